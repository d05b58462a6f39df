import QtQuick
import TarvoTV
import TarvoTV.Design

// A card's context menu over a browsing page: `open` takes the menu's item
// map (id, serverId, name, type, played, favorite) and shows the sheet over a
// dimmed page; closing it gives the focus back to the control that had it.
Rectangle {
    id: layer
    property var item: ({})
    property Item focusReturn: null

    anchors.fill: parent
    visible: false
    color: Theme.withOpacity(Theme.colors.scrim, 0.6)

    function open(menuItem) {
        if (!menuItem || !menuItem.id)
            return false
        // Taken first: the menu's first row takes the focus as soon as it exists.
        const focused = layer.Window.activeFocusItem
        item = menuItem
        // An item the menu has no action for opens nothing.
        if (menu.actions.count === 0)
            return false
        focusReturn = focused
        visible = true
        menu.forceActiveFocus()
        return true
    }
    function close() {
        if (!visible)
            return
        visible = false
        if (focusReturn)
            focusReturn.forceActiveFocus()
    }

    TapHandler { onTapped: layer.close() }
    ItemContextMenu {
        id: menu
        objectName: "cardContextMenu"
        anchors.centerIn: parent
        height: implicitHeight
        item: layer.item
        onCloseRequested: layer.close()
    }
    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: layer.visible
        onBackRequested: event => { layer.close(); event.accepted = true }
    }
}
