import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One library of the libraries page: its kind's icon tile, name, kind and
// folders, and a menu (Right, or the menu key) with refresh, edit, rename
// and delete. Enter or a tap on the card edits it.
FocusScope {
    id: card
    objectName: "adminLibraryCard_" + model.name

    required property int index
    required property var model
    signal actionRequested(string action)

    height: box.height + 12
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: model.name
    Accessible.description: model.kindLabel
    Keys.onPressed: event => {
        if (DpadKeys.isSelectKey(event.key) && !menuButton.activeFocus) {
            if (!event.isAutoRepeat)
                card.actionRequested("edit")
            event.accepted = true
        }
    }
    Keys.onMenuPressed: event => { card.openMenu(); event.accepted = true }
    Keys.onRightPressed: event => {
        if (!menuButton.activeFocus) {
            menuButton.forceActiveFocus()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }
    Keys.onLeftPressed: event => {
        if (menuButton.activeFocus) {
            menuButton.focus = false
            card.forceActiveFocus()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    // Under its button, ending at the button's end; the menu's margins keep
    // it inside the window on a narrow one.
    function openMenu() {
        const width = Math.max(menu.width, menu.implicitWidth)
        menu.popup(menuButton, menuButton.width - width, menuButton.height)
    }

    readonly property color accent: FocusTheme.accent
    readonly property color ink: FocusTheme.onSurface

    AdminGlassGroup {
        id: box
        width: parent.width
        implicitHeight: row.implicitHeight + 24

        Item {
            id: row
            implicitHeight: Math.max(40, texts.implicitHeight)
            height: implicitHeight + 16
            // Anchored, so that right to left the tile and the texts swap
            // sides with the menu button instead of piling up at one edge.
            Rectangle {
                id: tile
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 11
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.14)
                border.width: 1
                border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.25)
                SfSymbol { anchors.centerIn: parent; icon: card.model.icon; size: 20; color: card.accent }
            }
            Column {
                id: texts
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: menuButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: card.model.name
                    color: card.ink
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: card.model.kindLabel
                    color: Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.65)
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "adminLibraryLocations"
                    visible: card.model.locations !== ""
                    width: parent.width
                    textFormat: Text.PlainText
                    text: card.model.locations
                    color: Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.55)
                    font.family: "monospace"
                    font.pixelSize: 11
                    maximumLineCount: 2
                    wrapMode: Text.WrapAnywhere
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            AdminPanelButton {
                id: menuButton
                objectName: "adminLibraryMenu_" + card.model.name
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: "more_vert"
                accessibleName: L10n.tr.actions
                // The card, not its button, takes the keys when it comes back.
                onActiveFocusChanged: if (!activeFocus) focus = false
                onPressed: card.openMenu()
            }
        }
    }
    FocusRing { anchors.fill: box; focused: card.activeFocus && !menuButton.activeFocus; radius: 18; ringColor: FocusTheme.accent }
    TapHandler { onTapped: card.actionRequested("edit") }

    Menu {
        id: menu
        objectName: "adminLibraryMenu"
        margins: 8
        onOpened: Qt.callLater(() => { if (menu.itemAt(0)) menu.itemAt(0).forceActiveFocus() })
        // The page's dark surface under the light text of the rows.
        background: Rectangle {
            implicitWidth: 220
            radius: Theme.radius(12)
            color: Theme.withOpacity(Theme.colors.surface, 0.98)
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        }
        Repeater {
            model: [
                { action: "refresh", icon: "refresh", label: L10n.tr.adminRefreshLibrary },
                { action: "edit", icon: "edit", label: L10n.tr.edit },
                { action: "rename", icon: "drive_file_rename_outline", label: L10n.tr.rename },
                { action: "delete", icon: "delete", label: L10n.tr["delete"] }
            ]
            delegate: MenuItem {
                id: entry
                required property var modelData
                objectName: "adminLibraryAction_" + modelData.action
                text: modelData.label
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.label
                background: Rectangle {
                    implicitWidth: 220
                    implicitHeight: 40
                    radius: Theme.radius(8)
                    color: entry.highlighted || entry.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.24) : "transparent"
                    border.width: entry.activeFocus ? 1.5 : 0
                    border.color: FocusEnvironment.focusColor
                }
                contentItem: Row {
                    spacing: 10
                    SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: modelData.icon; size: 18; color: FocusTheme.onSurface }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: modelData.label
                        color: FocusTheme.onSurface
                        font.pixelSize: 14
                    }
                }
                onTriggered: {
                    const action = modelData.action
                    Qt.callLater(() => card.actionRequested(action))
                }
            }
        }
    }
}
