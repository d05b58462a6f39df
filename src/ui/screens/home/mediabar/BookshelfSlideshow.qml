import QtQuick
import TarvoTV
import TarvoTV.Design

// The bookshelf style: the current slide as a book seen from the front (its
// poster as the cover through a warm colour matrix, drawn flat under the
// software renderer), its neighbours as numbered spines on both sides, all
// on a wooden shelf. Hovering or tapping a spine picks it; tapping the book
// opens it; a swipe moves one book.
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property real contentTop: 0
    readonly property bool running: controller.animationsRunning
    readonly property int count: controller.count
    readonly property int current: controller.currentIndex
    readonly property var slide: controller.current

    Item {
        id: shelf
        anchors.fill: parent
        anchors.topMargin: Math.max(root.contentTop, compact ? 88 : 0)
        anchors.bottomMargin: compact ? 20 : 0
        readonly property bool compact: width < 600
        readonly property real spineWidth: compact ? 48 : 36
        readonly property real usable: compact ? height - 108 : height
        readonly property real bookHeight: 0.84 * usable
        readonly property real bookWidth: 0.72 * bookHeight
        readonly property real centreWidth: bookWidth + (compact ? 0 : 56)
        readonly property int perSide: Math.max(1, Math.floor((width - centreWidth) / 2 / (spineWidth + 4)))
        readonly property real spineHeight: 0.76 * usable

        // The back wall.
        Rectangle { anchors.fill: parent; color: "#1C100A" }
        Rectangle {
            visible: !shelf.compact
            x: 0; width: (shelf.width - shelf.centreWidth) / 2; height: shelf.height
            gradient: Gradient { orientation: Gradient.Horizontal; GradientStop { position: 0; color: "#130905" } GradientStop { position: 1; color: "#23150D" } }
        }
        Rectangle {
            visible: !shelf.compact
            x: (shelf.width + shelf.centreWidth) / 2; width: (shelf.width - shelf.centreWidth) / 2; height: shelf.height
            gradient: Gradient { orientation: Gradient.Horizontal; GradientStop { position: 0; color: "#23150D" } GradientStop { position: 1; color: "#130905" } }
        }
        // The centre frame.
        Rectangle { visible: !shelf.compact; x: (shelf.width - shelf.centreWidth) / 2; width: 8; height: shelf.height; color: "#382314" }
        Rectangle { visible: !shelf.compact; x: (shelf.width + shelf.centreWidth) / 2 - 8; width: 8; height: shelf.height; color: "#382314" }

        // Left spines, packed against the centre.
        Row {
            anchors.right: parent.horizontalCenter
            anchors.rightMargin: shelf.centreWidth / 2 + 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            spacing: 4
            Repeater {
                model: Math.max(0, root.current - Math.max(0, root.current - shelf.perSide))
                Spine {
                    required property int index
                    readonly property int position: Math.max(0, root.current - shelf.perSide) + index
                    slide: root.controller.slides.get(position)
                    compact: shelf.compact
                    width: shelf.spineWidth
                    height: shelf.spineHeight
                    controller: root.controller
                    onPicked: root.controller.select(position)
                }
            }
        }
        // Right spines.
        Row {
            anchors.left: parent.horizontalCenter
            anchors.leftMargin: shelf.centreWidth / 2 + 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            spacing: 4
            Repeater {
                model: Math.max(0, Math.min(root.count, root.current + shelf.perSide + 1) - root.current - 1)
                Spine {
                    required property int index
                    readonly property int position: root.current + 1 + index
                    slide: root.controller.slides.get(position)
                    compact: shelf.compact
                    width: shelf.spineWidth
                    height: shelf.spineHeight
                    controller: root.controller
                    onPicked: root.controller.select(position)
                }
            }
        }

        // The current book.
        Item {
            id: book
            objectName: "mediaBarBook"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: shelf.bookWidth
            height: shelf.bookHeight
            readonly property color binding: root.slide.glowColor || "#4a5a78"
            Rectangle { anchors.fill: parent; anchors.topMargin: 6; anchors.bottomMargin: -6; radius: 8; color: Qt.rgba(0, 0, 0, 0.45) }
            Rectangle { anchors.fill: parent; radius: 6; color: book.binding }
            Item {
                id: cover
                x: book.width * 0.12
                width: book.width - x
                height: book.height
                clip: true
                // The cover (or its placeholder) through the warm matrix, with
                // the paper tint multiplied in: a multiply of c at 18 % scales
                // each channel by 1 - 0.18 (1 - c), folded into the matrix rows.
                // Where shaders are not drawn, the tint lies over it flat.
                readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software
                readonly property vector3d paper: Qt.vector3d(1 - 0.18 * (1 - 0xC4 / 255), 1 - 0.18 * (1 - 0xB2 / 255),
                                                              1 - 0.18 * (1 - 0x93 / 255))
                Item {
                    objectName: "mediaBarCover"
                    anchors.fill: parent
                    layer.enabled: cover.shaded
                    layer.effect: ShaderEffect {
                        readonly property vector3d p: cover.paper
                        property matrix4x4 colorMatrix: Qt.matrix4x4(0.80315 * p.x, 0.1788 * p.x, 0.01805 * p.x, 0,
                                                                     0.05315 * p.y, 0.9288 * p.y, 0.01805 * p.y, 0,
                                                                     0.05315 * p.z, 0.1788 * p.z, 0.76805 * p.z, 0,
                                                                     0, 0, 0, 1)
                        property vector4d colorOffset: Qt.vector4d(0, 0, 0, 0)
                        fragmentShader: "qrc:/TarvoTV/Design/shaders/color_matrix.frag.qsb"
                    }
                    Rectangle { anchors.fill: parent; color: "#212121" }
                    Text {
                        anchors.centerIn: parent
                        visible: coverImage.status !== Image.Ready
                        text: "\u{1F39E}"
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.24)
                        font.pixelSize: 32
                    }
                    ArtworkImage {
                        id: coverImage
                        anchors.fill: parent
                        source: root.slide.posterUrl || ""
                        decodeWidth: Math.max(150, Math.min(400, Math.round(book.width * 0.88 * Screen.devicePixelRatio)))
                    }
                }
                Rectangle { anchors.fill: parent; visible: !cover.shaded; color: "#C4B293"; opacity: 0.18 }
            }
            // Binding shading.
            Rectangle {
                anchors.fill: parent
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.35) }
                    GradientStop { position: 0.05; color: Qt.rgba(1, 1, 1, 0.10) }
                    GradientStop { position: 0.08; color: Qt.rgba(0, 0, 0, 0.50) }
                    GradientStop { position: 0.11; color: "transparent" }
                    GradientStop { position: 0.14; color: Qt.rgba(1, 1, 1, 0.06) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.25) }
                }
            }
            Rectangle {
                objectName: "mediaBarFocusFrame"
                anchors.fill: parent
                anchors.margins: -4
                radius: 10
                color: "transparent"
                border.width: root.focused ? 3 : 0
                border.color: Theme.colors.accent
            }
            TapHandler { onTapped: root.controller.open() }
        }

        // The plank.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 12
            gradient: Gradient { GradientStop { position: 0; color: "#5A3D28" } GradientStop { position: 1; color: "#26180E" } }
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1.5; color: Qt.rgba(1, 1, 1, 0.08) }
        }

        DragHandler {
            target: null
            yAxis.enabled: false
            property real startX: 0
            property real startTime: 0
            onActiveChanged: {
                if (active) {
                    startX = centroid.position.x
                    startTime = Date.now()
                    return
                }
                const v = (centroid.position.x - startX) / (Math.max(1, Date.now() - startTime) / 1000)
                if (v < -200 && root.current < root.count - 1)
                    root.controller.select(root.current + 1)
                else if (v > 200 && root.current > 0)
                    root.controller.select(root.current - 1)
            }
        }
    }
}
