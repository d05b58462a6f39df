import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// An installed plugin's menu, built when it opens: Enable or Disable, the
// update when one is offered, Uninstall when the plugin may be removed.
FocusRestoringDialog {
    id: menu
    objectName: "adminPluginMenu"

    property string title
    property string toggleLabel
    property string updateLabel
    property bool canUninstall: false
    signal toggleChosen()
    signal updateChosen()
    signal uninstallChosen()

    function choose(action) {
        close()
        action()
    }
    onOpened: toggleItem.forceActiveFocus()

    Rectangle {
        width: Math.max(260, Math.min(360, (menu.parent ? menu.parent.width : 392) - 32))
        height: column.implicitHeight + 32
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 4
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: menu.title
                color: Theme.colors.onSurface
                font.pixelSize: 17
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                bottomPadding: 8
            }
            AdminPanelButton {
                id: toggleItem
                objectName: "adminPluginMenuToggle"
                width: parent.width
                text: menu.toggleLabel
                KeyNavigation.down: updateItem.visible ? updateItem : uninstallItem
                onPressed: menu.choose(() => menu.toggleChosen())
            }
            AdminPanelButton {
                id: updateItem
                objectName: "adminPluginMenuUpdate"
                visible: menu.updateLabel !== ""
                width: parent.width
                text: menu.updateLabel
                KeyNavigation.up: toggleItem
                KeyNavigation.down: uninstallItem
                onPressed: menu.choose(() => menu.updateChosen())
            }
            AdminPanelButton {
                id: uninstallItem
                objectName: "adminPluginMenuUninstall"
                visible: menu.canUninstall
                width: parent.width
                text: L10n.tr.uninstall
                KeyNavigation.up: updateItem.visible ? updateItem : toggleItem
                onPressed: menu.choose(() => menu.uninstallChosen())
            }
        }
    }
}
