import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// Slowly drifting colour blobs taken from an image, under a veil of the theme background.
Item {
    id: root
    default property alias content: holder.data
    property url image
    property real drift: 0
    readonly property var palette: Theme.ambientPalette(extractor.palette)
    readonly property real reach: 1.1 * Math.min(width, height)

    AmbientPaletteSource { id: extractor; source: root.image }

    SequentialAnimation on drift {
        running: !Theme.isPixel
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 24000 }
        NumberAnimation { from: 1; to: 0; duration: 24000 }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    Shape {
        anchors.fill: parent
        visible: !Theme.isPixel && root.width > 0
        component Blob: ShapePath {
            id: blob
            property real px: 0
            property real py: 0
            property color blobColor: "white"
            readonly property real cx: (px + 1) / 2 * root.width
            readonly property real cy: (py + 1) / 2 * root.height
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: blob.cx; centerY: blob.cy; centerRadius: Math.max(1, root.reach)
                focalX: blob.cx; focalY: blob.cy; focalRadius: 0
                GradientStop { position: 0; color: Qt.rgba(blob.blobColor.r, blob.blobColor.g, blob.blobColor.b, 0.55) }
                GradientStop { position: 1; color: Qt.rgba(blob.blobColor.r, blob.blobColor.g, blob.blobColor.b, 0) }
            }
            PathSvg { path: Theme.roundedRectPath(0, 0, root.width, root.height, 0) }
        }
        Blob { blobColor: root.palette[0]; px: -0.7 + 0.25 * root.drift; py: -0.75 + 0.2 * root.drift }
        Blob { blobColor: root.palette[1]; px: 0.8 - 0.2 * root.drift; py: -0.35 + 0.3 * root.drift }
        Blob { blobColor: root.palette[2]; px: -0.2 + 0.3 * root.drift; py: 0.85 - 0.25 * root.drift }
    }

    Rectangle {
        anchors.fill: parent
        visible: !Theme.isPixel
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.background, 0.15) }
            GradientStop { position: 0.55; color: Theme.withOpacity(Theme.colors.background, 0.4) }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.background, 0.86) }
        }
    }

    Item { id: holder; anchors.fill: parent }
}
