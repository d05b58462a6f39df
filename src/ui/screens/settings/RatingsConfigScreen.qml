import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Ratings": which rating sources show on items and in which order. Select
// switches a source (switched-on ones stay on top); Left and Right move the
// highlighted one (mirrored in right-to-left locales); off TV its handle
// drags it. The bar's restore button resets every ratings setting after a
// confirmation.
SettingsCategoryPage {
    id: screen
    objectName: "ratingsConfigScreen"
    heading: L10n.tr.ratings
    initialItem: null

    readonly property bool tvMode: ratings.tvLayout

    barAction: Component {
        ChromeButton {
            objectName: "ratingsRestore"
            icon: "restore"
            minHeight: 40
            fontSize: 14
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.resetToDefaults
            pressAction: () => resetConfirm.open()
        }
    }

    RatingsConfigScreenModel {
        id: ratings
        onFocusRequested: index => Qt.callLater(() => screen.focusRow(index))
        onMessageRequested: text => {
            if (!screen.visible)
                return
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 3000)
        }
    }

    SettingsConfirmDialog {
        id: resetConfirm
        objectName: "resetRatingsConfirm"
        title: L10n.tr.resetRatingsTitle
        message: L10n.tr.resetRatingsDescription
        confirmLabel: L10n.tr.resetToDefaults
        onConfirmed: if (screen.visible) ratings.reset()
    }

    function focusRow(index) {
        const row = rows.itemAt(index)
        if (!row || !screen.visible)
            return
        if (!row.tile.activeFocus)
            row.tile.forceActiveFocus()
        Qt.callLater(() => FocusScroll.ensureVisible(row.tile, 0.2, 120))
    }

    SettingsSectionHeader { title: L10n.tr.ratingSources }
    SettingsNote { text: L10n.tr.ratingSourcesDescription }

    Column {
        id: rowsColumn
        width: parent ? parent.width : 0
        bottomPadding: 16

        Repeater {
            id: rows
            model: ratings.sources
            // The first row takes the focus when the page opens.
            onItemAdded: (index, item) => { if (index === 0 && !screen.initialItem) screen.initialItem = item.tile }
            delegate: ReorderableRow {
                id: row
                required property int index
                required property string key
                required property string label
                required property bool sourceEnabled
                required property bool first
                required property bool last
                readonly property Item tile: tile

                position: index
                width: rowsColumn.width
                handleShown: !screen.tvMode
                holdToDrag: ratings.phoneLayout
                handleName: label
                onDropped: (from, to) => ratings.moveTo(from, from < to ? to - 1 : to)

                SettingsListTile {
                    id: tile
                    objectName: "ratingSource_" + row.key
                    width: parent ? parent.width : 0
                    icon: row.sourceEnabled ? "check_box" : "check_box_outline_blank"
                    title: row.label
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: row.sourceEnabled
                    tapAction: () => ratings.toggle(row.index)
                    Keys.onPressed: event => {
                        if (event.isAutoRepeat)
                            return
                        const back = LayoutMirroring.enabled ? DpadKeys.isRightKey(event.key) : DpadKeys.isLeftKey(event.key)
                        const on = LayoutMirroring.enabled ? DpadKeys.isLeftKey(event.key) : DpadKeys.isRightKey(event.key)
                        if (back && !row.first) {
                            ratings.moveTo(row.index, row.index - 1)
                            event.accepted = true
                        } else if (on && !row.last) {
                            ratings.moveTo(row.index, row.index + 1)
                            event.accepted = true
                        }
                    }
                    trailing: screen.tvMode ? arrows : nothing
                    Component { id: nothing; Item {} }
                    Component {
                        id: arrows
                        Row {
                            id: arrowHints
                            // The tile's trailing tint: dark on the focused tile.
                            readonly property color tint: parent ? parent.tint : FocusTheme.onSurface
                            spacing: 2
                            // The keys that move the row, each arrow pointing the
                            // way its key goes (the row mirrors in right to left).
                            SfSymbol {
                                objectName: "ratingSourceMoveUp_" + row.key
                                visible: !row.first
                                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                                size: 18
                                color: arrowHints.tint
                                Accessible.role: Accessible.Graphic
                                Accessible.name: L10n.tr.moveUp
                            }
                            SfSymbol {
                                objectName: "ratingSourceMoveDown_" + row.key
                                visible: !row.last
                                icon: LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                                size: 18
                                color: arrowHints.tint
                                Accessible.role: Accessible.Graphic
                                Accessible.name: L10n.tr.moveDown
                            }
                        }
                    }
                }
            }
        }
    }
}
