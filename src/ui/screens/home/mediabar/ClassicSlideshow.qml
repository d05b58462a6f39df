import QtQuick
import TarvoTV
import TarvoTV.Design

// The classic style: the slide's backdrop filling the bar under a gradient
// in the overlay colour, its logo at the top left, its facts, ratings and
// overview in a panel at the bottom, dots for the slides and arrows for the
// pointer. A new slide cross-fades the backdrop (600 ms), logo and text
// (300 ms). Tapping opens the slide, a long press plays it.
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property bool phone: false
    property bool tv: false
    property real contentTop: 0
    readonly property bool running: controller.animationsRunning
    readonly property var slide: controller.current
    readonly property int count: controller.count
    readonly property bool sidebar: controller.look.leftSidebar
    readonly property real sideInset: sidebar ? 72 : tv ? 25 : 24
    readonly property bool tablet: phone && Math.min(width, height) >= 600
    readonly property color overlay: controller.look.overlayColor
    readonly property real strength: controller.look.overlayOpacity

    clip: true

    FullscreenBackdrop {
        id: slideBackdrop
        objectName: "mediaBarBackdrop"
        anchors.fill: parent
        source: root.slide.backdropUrl || ""
        fadeDuration: root.running ? 600 : 0
        decodeWidth: Math.min(1280, Math.max(640, Math.ceil(root.width * Math.min(2, Math.max(1, Screen.devicePixelRatio)) / 20) * 20))
        // Gives way to the trailer once its picture runs.
        opacity: root.controller.trailerOpacity > 0 ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 800 } }
    }
    TrailerLayer { anchors.fill: parent; controller: root.controller }

    // Darker at the bottom where the text stands.
    Rectangle {
        anchors.fill: parent
        visible: root.strength > 0
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.3 * root.strength) }
            GradientStop { position: 0.4; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.1 * root.strength) }
            GradientStop { position: 1.0; color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, 0.8 * root.strength) }
        }
    }

    // The focus frame of the bar.
    Rectangle {
        objectName: "mediaBarFocusFrame"
        anchors.fill: parent
        anchors.topMargin: root.contentTop
        color: "transparent"
        border.width: root.focused ? 3 : 0
        border.color: Theme.colors.accent
    }

    SlideCrossFade {
        objectName: "mediaBarLogoBox"
        visible: !(root.phone && !root.tablet)
        anchors.left: parent.left
        anchors.leftMargin: root.sidebar ? 128 : 40
        y: root.contentTop + 56
        width: 280
        height: 120
        slide: root.slide
        animate: root.running
        delegate: SlideLogo {
            readonly property var slide: parent ? parent.slide : ({})
            logoUrl: slide.logoUrl || ""
            title: slide.name || ""
            phone: root.phone
            shadow: true
        }
    }

    SlideCrossFade {
        id: text
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: info.implicitHeight
        slide: root.slide
        animate: root.running
        delegate: SlideInfo {
            slide: parent ? parent.slide : ({})
            controller: root.controller
            phone: root.phone
            tablet: root.tablet
            sideInset: root.sideInset
            backdrop: slideBackdrop
        }
        // Measures the panel for the current slide.
        SlideInfo {
            id: info
            visible: false
            slide: root.slide
            controller: root.controller
            phone: root.phone
            tablet: root.tablet
            sideInset: root.sideInset
            backdrop: slideBackdrop
        }
    }

    // One dot per slide.
    Rectangle {
        objectName: "mediaBarDots"
        visible: root.count >= 2
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: dots.implicitWidth + 24
        height: dots.implicitHeight + 12
        radius: Theme.radius(12)
        color: Qt.rgba(root.overlay.r, root.overlay.g, root.overlay.b, root.strength * 0.6)
        Row {
            id: dots
            anchors.centerIn: parent
            Repeater {
                model: root.count
                Item {
                    required property int index
                    readonly property bool current: index === root.controller.currentIndex
                    width: 18
                    height: 10
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.current ? 10 : 8
                        height: width
                        radius: width / 2
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b,
                                       parent.current ? 1 : 0.5)
                        Behavior on width { enabled: root.running; NumberAnimation { duration: 200 } }
                    }
                }
            }
        }
    }

    NavArrow {
        objectName: "mediaBarPrevious"
        visible: root.count >= 2 && !root.phone && !root.sidebar
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        next: false
        enabledAction: root.controller.currentIndex > 0
        running: root.running
        onActivated: root.controller.previous()
    }
    NavArrow {
        objectName: "mediaBarNext"
        visible: root.count >= 2 && !root.phone
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        running: root.running
        onActivated: root.controller.goToPage((root.controller.currentIndex + 1) % root.count)
    }

    TapHandler {
        onTapped: root.controller.open()
        onLongPressed: root.controller.play()
    }
    DragHandler {
        enabled: root.phone
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        property real startX: 0
        property real startTime: 0
        onActiveChanged: {
            if (active) {
                startX = centroid.position.x
                startTime = Date.now()
                return
            }
            const dt = Math.max(1, Date.now() - startTime) / 1000
            const v = (centroid.position.x - startX) / dt
            if (v < -300 && root.controller.currentIndex < root.count - 1)
                root.controller.goToPage(root.controller.currentIndex + 1)
            else if (v > 300 && root.controller.currentIndex > 0)
                root.controller.goToPage(root.controller.currentIndex - 1)
        }
    }
}
