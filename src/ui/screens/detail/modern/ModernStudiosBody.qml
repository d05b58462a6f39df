import QtQuick
import TarvoTV
import TarvoTV.Design

// The studios tab: one tile per studio of the item in a row, its logo on
// a white plate when a company of the item has one, else its name in
// capitals on a tinted plate. Select opens the studio's page; Up returns
// to the tab bar; Right on the last tile stays.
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
        delegate: Item {
            id: tile
            required property int index
            required property var model
            readonly property bool focused: ListView.isCurrentItem && list.activeFocus
            objectName: index === 0 ? "studiosFirst" : "modernStudio_" + index
            width: root.tileWidth
            height: root.tileHeight
            y: 10
            Accessible.role: Accessible.Button
            Accessible.name: model.name
            Accessible.focusable: true
            Accessible.focused: focused
            Accessible.onPressAction: open()
            function open() { if (model.route.length > 0) AppRouter.push(model.route) }

            Rectangle {
                anchors.fill: parent
                radius: 12
                clip: true
                border.width: 1
                border.color: Theme.withOpacity("white", 0.15)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.accent, 0.25) }
                    GradientStop { position: 0.5; color: Theme.withOpacity(Theme.colors.accent, 0.05) }
                    GradientStop { position: 1; color: "transparent" }
                }
                Text {
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: logo.status !== Image.Ready
                    text: tile.model.name.toUpperCase()
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    font.letterSpacing: 1.5
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                }
                Rectangle {
                    anchors.fill: parent
                    visible: logo.status === Image.Ready
                    radius: 12
                    color: "white"
                    // Through the artwork pipeline, which authorises the
                    // server's own pictures by header (the address holds no token).
                    ArtworkImage {
                        id: logo
                        objectName: "modernStudioLogo"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 8
                        anchors.bottomMargin: 8
                        source: tile.model.logoUrl
                        fillMode: Image.PreserveAspectFit
                        authorization: true
                    }
                }
            }
            // Around the tile, so that it shows on a logo's white plate too.
            FocusRing {
                anchors.fill: parent
                anchors.margins: -4
                focused: tile.focused
                radius: 16
                ringColor: FocusTheme.focusBorderColor
                suppressGlow: true
            }
            TapHandler { onTapped: { list.currentIndex = tile.index; tile.open() } }
        }
    }
}
