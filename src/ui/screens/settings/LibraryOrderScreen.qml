import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Library Order": the libraries in the order the server account keeps for
// every app. Left and Right move the highlighted library (mirrored in
// right-to-left locales); off TV its handle drags it. A failed save of the
// newest order puts the last saved one back and says so.
SettingsCategoryPage {
    id: screen
    objectName: "libraryOrderScreen"
    heading: L10n.tr.libraryOrder
    initialItem: null

    readonly property bool tvMode: order.tvLayout

    LibraryOrderScreenModel {
        id: order
        onFocusRequested: index => Qt.callLater(() => screen.focusRow(index))
        onSaveFailed: message => {
            if (!screen.visible)
                return
            SnackBarQueue.clear()
            SnackBarQueue.show(message, 4000)
        }
        // A failed load gives Retry the focus; a load gives it to the first row.
        onStateChanged: if (failed) Qt.callLater(() => { if (screen.visible) retryButton.forceActiveFocus() })
                        else if (!loading) Qt.callLater(() => {
            if (screen.visible && !rowsColumn.activeFocus)
                screen.focusRow(0)
        })
    }

    function focusRow(index) {
        const row = rows.itemAt(index)
        if (!row || !screen.visible)
            return
        if (!row.tile.activeFocus)
            row.tile.forceActiveFocus()
        Qt.callLater(() => FocusScroll.ensureVisible(row.tile, 0.2, 120))
    }

    SettingsNote { objectName: "libraryOrderDescription"; text: L10n.tr.libraryOrderDescription }
    SettingsNote { visible: screen.tvMode; text: L10n.tr.libraryOrderTvHint }

    Item {
        width: parent ? parent.width : 0
        height: 96
        visible: order.loading && rows.count === 0
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }
    Column {
        objectName: "libraryOrderFailed"
        width: parent ? parent.width : 0
        visible: order.failed && rows.count === 0
        spacing: 12
        topPadding: 24
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.failedToLoadLibraries
            color: FocusTheme.onSurface
            font.pixelSize: 16
        }
        ChromeButton {
            id: retryButton
            objectName: "libraryOrderRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            minHeight: 40
            fontSize: 14
            activeFocusOnTab: parent.visible
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.retry
            pressAction: () => order.retry()
        }
    }
    SettingsNote {
        objectName: "libraryOrderEmpty"
        visible: order.empty
        text: L10n.tr.noLibrariesFound
    }

    Column {
        id: rowsColumn
        width: parent ? parent.width : 0
        bottomPadding: screen.tvMode ? 24 : 16

        Repeater {
            id: rows
            model: order.libraries
            delegate: ReorderableRow {
                id: row
                required property int index
                required property string libraryId
                required property string name
                required property string icon
                required property bool hidden
                required property bool first
                required property bool last
                readonly property Item tile: tile

                position: index
                width: rowsColumn.width
                handleShown: !screen.tvMode
                holdToDrag: order.phoneLayout
                handleName: name
                onDropped: (from, to) => order.moveTo(from, from < to ? to - 1 : to)

                SettingsListTile {
                    id: tile
                    objectName: "libraryOrderRow_" + row.libraryId
                    width: parent ? parent.width : 0
                    icon: row.icon
                    title: row.name
                    subtitle: row.hidden ? L10n.tr.hidden : ""
                    Accessible.role: Accessible.ListItem
                    Keys.onPressed: event => {
                        if (event.isAutoRepeat)
                            return
                        const back = LayoutMirroring.enabled ? DpadKeys.isRightKey(event.key) : DpadKeys.isLeftKey(event.key)
                        const on = LayoutMirroring.enabled ? DpadKeys.isLeftKey(event.key) : DpadKeys.isRightKey(event.key)
                        if (back && !row.first) {
                            order.moveTo(row.index, row.index - 1)
                            event.accepted = true
                        } else if (on && !row.last) {
                            order.moveTo(row.index, row.index + 1)
                            event.accepted = true
                        }
                    }
                    trailing: screen.tvMode ? arrows : null
                    Component {
                        id: arrows
                        Row {
                            id: arrowHints
                            // The tile's trailing tint: dark on the focused tile.
                            readonly property color tint: parent ? parent.tint : FocusTheme.onSurface
                            spacing: 2
                            SfSymbol { visible: !row.first; icon: "chevron_left"; size: 18; color: arrowHints.tint }
                            SfSymbol { visible: !row.last; icon: "chevron_right"; size: 18; color: arrowHints.tint }
                        }
                    }
                }
            }
        }
    }
}
