import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Saved themes": the signed-in server's plugin themes kept on this device.
// On TV a row opens its dialog (apply, delete); elsewhere a row applies its
// theme and its delete button asks before removing the local copy.
CleanSettingsTypography {
    id: screen
    objectName: "savedThemesScreen"

    property string section
    property string title
    property var host: null
    property int dialogRow: -1

    function showActions(row) {
        if (menu.opened || menu.visible)
            return
        const name = saved.dialogFor(row)
        if (name === "")
            return
        screen.dialogRow = row
        menu.title = name
        menu.message = ""
        menu.open()
    }
    function confirmDelete(row) {
        const question = saved.deleteQuestion(row)
        if (question === "")
            return
        screen.dialogRow = row
        confirm.message = question
        confirm.open()
    }

    SavedThemesScreenModel {
        id: saved
        onDeleteConfirmationRequested: row => screen.confirmDelete(row)
    }

    // The first row (or the refresh button without rows) takes the focus
    // once the folder is read.
    Timer {
        id: firstFocus
        property int attempt: 0
        interval: 16
        running: true
        onTriggered: {
            if (!screen.visible || saved.loading) {
                if (++attempt < 1500)
                    restart()
                return
            }
            const first = list.itemAtIndex(0)
            if (first)
                first.forceActiveFocus()
            else if (++attempt < 1500 && list.count > 0)
                restart()
            else
                refresh.forceActiveFocus()
        }
    }
    Connections {
        target: saved
        function onLoadingChanged() {
            if (!saved.loading && refresh.activeFocus) {
                firstFocus.attempt = 0
                firstFocus.restart()
            }
        }
    }

    SavedMediaMenu {
        id: menu
        objectName: "savedThemeActions"
        entries: saved.actions
        onChosen: kind => saved.choose(screen.dialogRow, kind)
    }
    SettingsConfirmDialog {
        id: confirm
        objectName: "savedThemeDeleteConfirm"
        title: L10n.tr.savedThemesDeleteDialogTitle
        confirmLabel: L10n.tr["delete"]
        onConfirmed: saved.deleteTheme(screen.dialogRow)
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: L10n.tr.savedThemesTitle
            leadingName: L10n.tr.back
            onLeadingPressed: if (screen.host) screen.host.popScreen()

            FocusableButton {
                id: refresh
                objectName: "saved_themes_refresh"
                width: 44
                height: 44
                cornerRadius: 22
                focusColor: Theme.withOpacity(Theme.colors.accent, 0.18)
                semanticLabel: L10n.tr.refresh
                Accessible.role: Accessible.Button
                pressAction: saved.loading ? null : () => saved.load()
                opacity: saved.loading ? 0.38 : 1
                SfSymbol {
                    anchors.centerIn: parent
                    icon: "refresh"
                    size: 22
                    color: FocusTheme.onSurface
                }
                PlainToolTip { visible: refreshHover.hovered; text: L10n.tr.refresh }
                HoverHandler { id: refreshHover }
            }
        }

        BusyIndicatorRing {
            objectName: "savedThemesLoading"
            visible: saved.loading
            anchors.centerIn: parent
            size: 32
        }

        ListView {
            id: list
            objectName: "savedThemesList"
            visible: !saved.loading
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 8
            topMargin: 20
            bottomMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            model: saved.themes

            header: Column {
                x: 20
                width: list.width - 40
                bottomPadding: 20
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.savedThemesDescription
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.74)
                    font.pixelSize: 14
                }
                Text {
                    objectName: "savedThemesStatus"
                    width: parent.width
                    topPadding: 16
                    visible: saved.statusMessage !== ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: saved.statusMessage
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.78)
                    font.pixelSize: 14
                }
                Text {
                    objectName: "savedThemesEmpty"
                    width: parent.width
                    topPadding: 20
                    visible: list.count === 0
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.savedThemesEmpty
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.74)
                    font.pixelSize: 14
                }
            }

            delegate: SettingsListTile {
                id: row
                required property int index
                required property string themeId
                required property string name
                required property string detail
                required property bool busy
                objectName: index === 0 ? "saved_themes_first_item" : "savedTheme_" + index
                x: 20
                width: list.width - 40
                icon: "download_done"
                title: name
                subtitle: detail
                opacity: busy ? 0.6 : 1
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                tapAction: () => {
                    if (row.busy)
                        return
                    if (FocusEnvironment.isTV)
                        screen.showActions(row.index)
                    else
                        saved.apply(row.index)
                }
                trailing: row.busy ? busyRing : (FocusEnvironment.isTV ? deleteMark : deleteRoom)
                Keys.onDeletePressed: if (!row.busy) screen.confirmDelete(row.index)
                // Off TV the delete button is the row's trailing control: Right
                // (Left when mirrored) and Tab reach it, Left and Shift+Tab come back.
                Keys.onPressed: event => {
                    if (FocusEnvironment.isTV || row.busy || !deleteButton.visible)
                        return
                    const toward = row.LayoutMirroring.enabled ? Qt.Key_Left : Qt.Key_Right
                    if (event.key === toward || event.key === Qt.Key_Tab) {
                        deleteButton.forceActiveFocus()
                        event.accepted = true
                    }
                }

                Component {
                    id: deleteRoom
                    Item { implicitWidth: 36; implicitHeight: 36 }
                }
                // Above the row's own pointer area, over the room kept for it.
                SettingsIconButton {
                    id: deleteButton
                    objectName: "savedThemeDelete_" + row.index
                    visible: !FocusEnvironment.isTV && !row.busy
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "delete"
                    accessibleName: L10n.tr.savedThemesDeleteTooltip
                    // On the focused row's light fill, in the row's focused ink.
                    ink: row.focusVisible && !FocusTheme.appleStyleActive ? FocusTheme.surface : FocusTheme.onSurface
                    onClicked: screen.confirmDelete(row.index)
                    // The row is a focus scope: the button gives up its place in
                    // it first, or the row would hand the focus straight back.
                    function leaveTo(target) {
                        focus = false
                        target.forceActiveFocus()
                    }
                    Keys.onPressed: event => {
                        const back = row.LayoutMirroring.enabled ? Qt.Key_Right : Qt.Key_Left
                        if (event.key === back || event.key === Qt.Key_Backtab) {
                            leaveTo(row)
                        } else if (DpadKeys.isSelectKey(event.key) || event.key === Qt.Key_Delete) {
                            if (!event.isAutoRepeat)
                                screen.confirmDelete(row.index)
                        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
                            const next = list.itemAtIndex(row.index + (event.key === Qt.Key_Up ? -1 : 1))
                            if (next)
                                leaveTo(next)
                        } else {
                            return
                        }
                        event.accepted = true
                    }
                    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }
                }

                Rectangle {
                    visible: !FocusEnvironment.isTV
                    z: -1
                    anchors.fill: parent
                    radius: 12
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.06)
                }
            }
        }
    }

    Component {
        id: busyRing
        BusyIndicatorRing { size: 20 }
    }
    Component {
        id: deleteMark
        SfSymbol {
            icon: "delete"
            size: 20
            color: parent && parent.tint !== undefined ? parent.tint : FocusTheme.onSurface
        }
    }
}
