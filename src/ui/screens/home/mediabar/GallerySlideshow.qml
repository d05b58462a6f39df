import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The gallery style: the slides in groups of five tall panels, the current
// one opened wide with its facts, overview, director and cast, under a glow
// in the colour of its genres. On a phone held upright, a cover flow of
// posters instead. Hovering or tapping an idle panel picks it; tapping the
// open one opens the slide.
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property bool phone: false
    property real contentTop: 0
    readonly property bool running: controller.animationsRunning
    readonly property bool portraitPhone: phone && width <= height * 1.0 && width < 700
    readonly property var slide: controller.current
    readonly property color glow: slide.glowColor || "#4a5a78"
    // The trailer preview shows over the active panel or the centred cover.
    readonly property bool trailerVisible: controller.trailerBusy && controller.trailerOutput !== null
                                           && controller.trailerOpacity > 0

    clip: true

    // The glow of the current slide's genres, from the left.
    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    Shape {
        id: glowLayer
        anchors.fill: parent
        readonly property color tint: root.glow
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glowLayer.width * (root.portraitPhone ? 0.5 : 0.4)
                centerY: glowLayer.height * (root.portraitPhone ? 0.325 : 0.55)
                centerRadius: Math.min(glowLayer.width, glowLayer.height) * (root.portraitPhone ? 1.0 : 1.1)
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: Qt.rgba(glowLayer.tint.r, glowLayer.tint.g, glowLayer.tint.b, root.portraitPhone ? 0.40 : 0.42) }
                GradientStop { position: 0.45; color: Qt.rgba(glowLayer.tint.r, glowLayer.tint.g, glowLayer.tint.b, root.portraitPhone ? 0.12 : 0.14) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0
            startY: 0
            PathLine { x: glowLayer.width; y: 0 }
            PathLine { x: glowLayer.width; y: glowLayer.height }
            PathLine { x: 0; y: glowLayer.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Loader {
        id: layout
        anchors.fill: parent
        anchors.topMargin: root.phone ? Math.max(root.contentTop, 64) : root.contentTop
        sourceComponent: root.portraitPhone ? coverflow : panels
    }

    // The focus frame of the bar around the panels; the cover flow frames
    // its centred cover instead.
    Rectangle {
        objectName: "mediaBarFocusFrame"
        anchors.fill: layout
        visible: !root.portraitPhone
        color: "transparent"
        border.width: root.focused ? 3 : 0
        border.color: Theme.colors.accent
    }

    Component {
        id: panels
        Item {
            id: area
            readonly property var group: root.controller.count, root.controller.currentIndex, root.controller.slideInfo.galleryGroup()
            Row {
                id: row
                objectName: "mediaBarGalleryPanels"
                x: 24
                y: area.height * 0.09
                width: area.width - 48
                height: area.height * 0.88
                spacing: 8
                readonly property real share: (width - spacing * Math.max(0, area.group.size - 1)) / (16 + Math.max(0, area.group.size - 1))
                Repeater {
                    model: area.group.size
                    GalleryPanel {
                        required property int index
                        readonly property int position: area.group.first + index
                        controller: root.controller
                        // Read again whenever the slide in front changes (a reload
                        // may bring other slides at the same positions).
                        slide: root.controller.current, root.controller.count > 0 ? root.controller.slides.get(position) : ({})
                        active: index === area.group.active
                        trailerVisible: active && root.trailerVisible
                        running: root.running
                        height: row.height
                        width: active ? row.share * 16 : row.share
                        onPicked: root.controller.select(position)
                    }
                }
            }
        }
    }

    Component {
        id: coverflow
        Item {
            ListView {
                id: covers
                objectName: "mediaBarCoverflow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 8
                height: parent.height - info.height - 40
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: width * 0.18
                preferredHighlightEnd: width * 0.82
                highlightMoveDuration: root.running ? 450 : 0
                interactive: true
                model: root.controller.slides
                currentIndex: root.controller.currentIndex
                onCurrentIndexChanged: if (currentIndex !== root.controller.currentIndex) root.controller.select(currentIndex)
                delegate: Item {
                    required property int index
                    required property string posterUrl
                    required property color glowColor
                    readonly property real p: Math.max(0, 1 - Math.abs(index - covers.currentIndex))
                    width: covers.width * 0.64
                    height: covers.height
                    Rectangle {
                        anchors.centerIn: parent
                        height: parent.height
                        width: height * 2 / 3
                        scale: 0.82 + 0.18 * parent.p
                        radius: Theme.radius(12)
                        color: Theme.colors.surface
                        clip: true
                        // Rounded as its frame: the clip above is square.
                        ArtworkImage {
                            anchors.fill: parent
                            source: posterUrl
                            decodeWidth: 600
                            cornerRadius: parent.radius
                        }
                        Rectangle { anchors.fill: parent; radius: parent.radius; color: "black"; opacity: 0.55 * (1 - parent.parent.p) }
                        Loader {
                            anchors.fill: parent
                            active: index === root.controller.currentIndex
                            sourceComponent: TrailerLayer { controller: root.controller }
                        }
                        Rectangle {
                            objectName: "mediaBarFocusFrame"
                            anchors.fill: parent
                            radius: parent.radius
                            color: "transparent"
                            border.width: root.focused && index === root.controller.currentIndex ? 3 : 0
                            border.color: Theme.colors.accent
                        }
                        TapHandler {
                            onTapped: index === root.controller.currentIndex ? root.controller.open() : root.controller.select(index)
                            onLongPressed: if (index === root.controller.currentIndex) root.controller.play()
                        }
                    }
                }
            }
            Column {
                id: info
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                spacing: 6
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: (root.slide.name || "").toUpperCase()
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.onSurface
                    font.pixelSize: Theme.text.titleMedium.size || 16
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: [root.slide.year, root.slide.runtime, root.slide.officialRating].filter(x => x && x.length > 0).join("  \u00B7  ")
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.75)
                    font.pixelSize: Theme.text.labelMedium.size || 12
                }
                GalleryDots {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !root.trailerVisible
                    controller: root.controller
                    running: root.running
                }
            }
        }
    }
}
