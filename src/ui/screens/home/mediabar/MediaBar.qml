import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The home media bar: the loading and error boxes, nothing when it has no
// slides or is off, and otherwise the layout of its style. The controller
// decides everything; the layouts only draw the slide in front and forward
// the pointer. Nothing here animates while the controller says the bar is
// not shown.
Item {
    id: root
    objectName: "mediaBar"
    required property MediaBarController controller
    property bool focused: false
    // The space the toolbar takes over the top of the bar.
    property real contentTop: 0
    property bool phone: false
    property bool tv: false
    readonly property bool running: controller.animationsRunning

    readonly property int state: controller.state
    readonly property int style: controller.style

    Loader {
        id: body
        anchors.fill: parent
        active: root.state !== MediaBarController.Disabled && root.state !== MediaBarController.Empty
        sourceComponent: root.state === MediaBarController.Loading || root.state === MediaBarController.Error
                         ? statusBox
                         : root.style === MediaBarController.Gallery ? gallery
                         : root.style === MediaBarController.Tovrin ? tovrin
                         : root.style === MediaBarController.Quastel ? quastel
                         : root.style === MediaBarController.Banner ? banner
                         : root.style === MediaBarController.Bookshelf ? bookshelf
                         : classic
    }

    Component {
        id: statusBox
        MediaBarStatus {
            controller: root.controller
            focused: root.focused
            contentTop: root.contentTop
            running: root.visible && root.controller.shown
        }
    }
    Component {
        id: classic
        ClassicSlideshow { controller: root.controller; focused: root.focused; phone: root.phone; tv: root.tv; contentTop: root.contentTop }
    }
    Component {
        id: gallery
        GallerySlideshow { controller: root.controller; focused: root.focused; phone: root.phone; contentTop: root.contentTop }
    }
    Component {
        id: tovrin
        TovrinSlideshow { controller: root.controller; focused: root.focused; phone: root.phone; tv: root.tv; contentTop: root.contentTop }
    }
    Component {
        id: quastel
        QuastelSlideshow { controller: root.controller; focused: root.focused; phone: root.phone; tv: root.tv; contentTop: root.contentTop }
    }
    Component {
        id: banner
        BannerSlideshow { controller: root.controller; focused: root.focused; phone: root.phone; contentTop: root.contentTop }
    }
    Component {
        id: bookshelf
        BookshelfSlideshow { controller: root.controller; focused: root.focused; contentTop: root.contentTop }
    }

    // A player page stops the trailer preview; the navigation frame hears
    // of a playing trailer one frame later, never in the middle of a build.
    Binding {
        target: root.controller
        property: "playerRouteOpen"
        value: PlayerRouteObserver.playerRouteActive
    }
    Binding {
        target: NavigationChrome
        property: "trailerImmersive"
        value: root.controller.trailerPlaying
        delayed: true
    }

    // Hovering holds the rotation.
    HoverHandler {
        onHoveredChanged: root.controller.hovered = hovered
    }

    // The launch overlay of the gallery and the bookshelf.
    Rectangle {
        objectName: "mediaBarLaunching"
        anchors.fill: parent
        visible: root.controller.launching
        color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.86)
        Column {
            anchors.centerIn: parent
            spacing: 6
            BusyIndicatorRing {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 44
                visible: root.controller.launching
            }
            Item { width: 1; height: 16 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "BUFFERING"
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: Theme.text.titleLarge.size || 22
                font.weight: Font.Black
                font.letterSpacing: L10n.letterSpacingFor(text, 4)
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "OPTIMIZING FOR YOU"
                textFormat: Text.PlainText
                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.7)
                font.pixelSize: Theme.text.labelMedium.size || 12
                font.weight: Font.DemiBold
                font.letterSpacing: L10n.letterSpacingFor(text, 3)
            }
        }
    }
}
