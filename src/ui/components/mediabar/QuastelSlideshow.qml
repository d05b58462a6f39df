import QtQuick
import TarvoTV
import TarvoTV.Design

// The Quastel style: one framed card with the slide's picture full-bleed and
// its logo or title at the top left. A new slide fades in (420 ms) once its
// picture is loaded; while the card is focused or hovered it shows its ring
// and glow, grows a little and gives the picture a slow depth zoom.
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
    property bool hovered: false
    readonly property bool active: focused || hovered
    readonly property bool portraitPhone: phone && width < height
    readonly property string artwork: portraitPhone && (slide.posterUrl || "").length > 0 ? slide.posterUrl : (slide.backdropUrl || "")
    readonly property real sideInset: phone ? 16 : tv ? 80 : 32

    HoverHandler { onHoveredChanged: root.hovered = hovered }

    Item {
        id: card
        x: root.sideInset
        y: (root.phone ? Math.max(root.contentTop, 60) + 12 : root.contentTop + 22)
        width: root.width - 2 * root.sideInset
        height: root.height - y - (root.phone ? 16 : 32)
        scale: root.active && root.controller.cardFocusExpansion ? 1.006 : 1.0
        Behavior on scale { enabled: root.running; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        // The shadow under the active card.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.bottomMargin: -10
            visible: root.active
            radius: Theme.radius(18)
            color: Qt.rgba(0, 0, 0, 0.22)
        }
        Rectangle {
            id: picture
            objectName: "mediaBarQuastelCard"
            anchors.fill: parent
            radius: Theme.radius(18)
            color: Theme.colors.background
            clip: true
            // Two layers: the incoming one fades in over the shown one.
            Repeater {
                id: layerRepeater
                model: 2
                Item {
                    id: layer
                    required property int index
                    anchors.fill: parent
                    property string url: ""
                    property var shown: ({})
                    readonly property bool front: layers.front === index
                    z: front ? 1 : 0
                    opacity: front ? layers.fade : 1
                    scale: front ? 1.006 - 0.006 * layers.fade : 1
                    ArtworkImage {
                        id: art
                        anchors.fill: parent
                        source: layer.url
                        priority: ArtworkSource.High
                        decodeWidth: 1280
                        scale: 1 + 0.012 * layers.depth
                    }
                    SlideLogo {
                        visible: !root.portraitPhone
                        x: 44
                        y: 40
                        width: 340
                        height: 100
                        logoUrl: layer.shown.logoUrl || ""
                        title: layer.shown.name || ""
                    }
                }
            }
            // The indicators.
            Row {
                visible: root.count >= 2
                anchors.top: parent.top
                anchors.topMargin: 22
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 5
                Repeater {
                    model: root.count
                    Rectangle {
                        required property int index
                        readonly property bool current: index === root.controller.currentIndex
                        width: current ? 16 : 10
                        height: 2
                        radius: Theme.radius(2)
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, current ? 1 : 0.3)
                        Behavior on width { enabled: root.running; NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
                    }
                }
            }
        }
        // The focus ring, 3.5 outside the card.
        Rectangle {
            objectName: "mediaBarFocusFrame"
            anchors.fill: parent
            anchors.margins: -3.5
            visible: root.active
            radius: Theme.radius(21.5)
            color: "transparent"
            border.width: 3
            border.color: Theme.borders.focusBorder.color
        }
    }

    // The slide host: the next picture fades in once it has loaded.
    QtObject {
        id: layers
        property int front: 0
        property real fade: 1
        property real depth: 0
        property string wanted: ""
    }
    function layerAt(i) { return layerRepeater.itemAt(i) }
    NumberAnimation {
        id: fadeIn
        target: layers
        property: "fade"
        from: 0
        to: 1
        duration: root.running ? 420 : 0
        easing.type: Easing.OutCubic
    }
    SequentialAnimation {
        id: depthCycle
        NumberAnimation { target: layers; property: "depth"; to: 1; duration: 320; easing.type: Easing.OutCubic }
        NumberAnimation { target: layers; property: "depth"; to: 0; duration: 8000 }
    }
    onActiveChanged: {
        if (active && running) {
            depthCycle.restart()
        } else {
            depthCycle.stop()
            layers.depth = 0
        }
    }
    onRunningChanged: if (!running) { depthCycle.stop(); layers.depth = 0 }
    function show() {
        const next = 1 - layers.front
        const target = layerAt(next)
        if (!target)
            return
        target.url = root.artwork
        target.shown = root.slide
        layers.front = next
        fadeIn.restart()
    }
    onArtworkChanged: Qt.callLater(root.show)
    Component.onCompleted: Qt.callLater(root.show)

    TapHandler {
        onTapped: root.controller.open()
        onLongPressed: root.controller.play()
    }
}
