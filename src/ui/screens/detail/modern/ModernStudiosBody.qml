import QtQuick
import TarvoTV
import TarvoTV.Design

// The studios tab: one tile per studio of the item in a row (StudioTile,
// as the spotlight layout's studios grid shows them). Select opens the
// studio's page; Up returns to the tab bar; Right on the last tile stays.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool landscape: true
    property var upAction: null
    readonly property real s: page && page.desktopScale > 0 ? page.desktopScale : 1
    readonly property real tileWidth: landscape ? 160 * s : 120
    readonly property real tileHeight: landscape ? 100 * s : 80

    implicitHeight: list.height + 8

    function enter() {
        list.currentIndex = 0
        list.forceActiveFocus()
    }

    ListView {
        id: list
        objectName: "modernStudios"
        y: 8
        width: root.width
        height: root.tileHeight + 20
        orientation: ListView.Horizontal
        spacing: 16
        clip: false
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: root.page ? root.page.studios : null
        Keys.onPressed: event => {
            if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
                root.upAction()
                event.accepted = true
            } else if (DpadKeys.isRightKey(event.key) && currentIndex === count - 1) {
                event.accepted = true
            } else if (DpadKeys.isLeftKey(event.key) && currentIndex === 0 && root.page && root.page.navbarLeft) {
                NavigationChrome.focusNavbar()
                event.accepted = true
            } else if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat && currentItem) {
                currentItem.open()
                event.accepted = true
            }
        }
        delegate: StudioTile {
            id: tile
            required property int index
            required property var model
            objectName: index === 0 ? "studiosFirst" : "modernStudio_" + index
            width: root.tileWidth
            height: root.tileHeight
            y: 10
            name: model.name
            logoUrl: model.logoUrl
            focused: ListView.isCurrentItem && list.activeFocus
            Accessible.role: Accessible.Button
            Accessible.name: model.name
            Accessible.focusable: true
            Accessible.focused: focused
            Accessible.onPressAction: open()
            function open() { if (model.route.length > 0) AppRouter.push(model.route) }

            TapHandler { onTapped: { list.currentIndex = tile.index; tile.open() } }
        }
    }
}
