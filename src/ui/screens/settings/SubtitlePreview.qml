import QtQuick
import QtQuick.Shapes
import TarvoTV.Design
import TarvoTV.L10n

// The catalogue's sample sentence drawn in a subtitle look (colours, 1.3
// times its size, bold from weight 700, line height 1.4), centred on the
// theme's surface colours. The box is 140 high; a sentence that wraps to
// more lines than that holds (a large size, a long language) makes it
// taller, up to twice that, and past that the sentence is drawn smaller to
// fit: the whole sentence always shows, and the controls under the preview
// move by at most the one extra box height while the size is dragged.
Item {
    id: preview

    property var look: ({})
    property string label
    readonly property real padding: 8
    readonly property real fontSize: Math.max(8, Number(preview.look.size || 20) * 1.3)
    readonly property real lineHeight: 1.4
    readonly property real cornerRadius: Math.min(12, height / 2)
    // Room above the lines for the label, when there is one.
    readonly property real labelRoom: label.length > 0 ? 24 : 0

    objectName: "subtitlePreview"
    height: Math.min(280, Math.max(140, measure.implicitHeight + 2 * padding + 16 + labelRoom))

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: preview.width; y2: preview.height
                GradientStop { position: 0; color: Theme.colors.surfaceVariant }
                GradientStop { position: 1; color: Theme.colors.surface }
            }
            startX: preview.cornerRadius; startY: 0
            PathLine { x: preview.width - preview.cornerRadius; y: 0 }
            PathArc { x: preview.width; y: preview.cornerRadius; radiusX: preview.cornerRadius; radiusY: preview.cornerRadius }
            PathLine { x: preview.width; y: preview.height - preview.cornerRadius }
            PathArc { x: preview.width - preview.cornerRadius; y: preview.height; radiusX: preview.cornerRadius; radiusY: preview.cornerRadius }
            PathLine { x: preview.cornerRadius; y: preview.height }
            PathArc { x: 0; y: preview.height - preview.cornerRadius; radiusX: preview.cornerRadius; radiusY: preview.cornerRadius }
            PathLine { x: 0; y: preview.cornerRadius }
            PathArc { x: preview.cornerRadius; y: 0; radiusX: preview.cornerRadius; radiusY: preview.cornerRadius }
        }
    }

    Text {
        x: 12; y: 6
        visible: preview.label.length > 0
        text: preview.label
        textFormat: Text.PlainText
        color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
        font.pixelSize: 12
    }

    // The background colour stands behind the drawn lines only.
    Rectangle {
        objectName: "subtitlePreviewBackground"
        x: line.x + (line.width - width) / 2
        y: line.y + (line.height - height) / 2
        width: Math.min(preview.width - preview.padding, line.contentWidth + 16)
        height: Math.min(preview.height - preview.padding, line.contentHeight + 8)
        color: preview.look.backgroundColor || "transparent"
    }

    Text {
        id: line
        objectName: "subtitlePreviewLine"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: preview.labelRoom / 2
        width: preview.width - 2 * preview.padding - 16
        height: preview.height - 2 * preview.padding - preview.labelRoom
        text: L10n.tr.subtitlePreviewText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A word longer than the line is broken inside it.
        wrapMode: Text.Wrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        lineHeightMode: Text.ProportionalHeight
        lineHeight: preview.lineHeight
        color: preview.look.textColor || "white"
        style: Text.Outline
        styleColor: preview.look.outlineColor || "black"
        font.pixelSize: preview.fontSize
        font.weight: Number(preview.look.weight || 400) >= 700 ? Font.Bold : Font.Normal
    }
    // The sentence's height at its true size, which the box grows to.
    Text {
        id: measure
        visible: false
        width: line.width
        text: line.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.ProportionalHeight
        lineHeight: preview.lineHeight
        font: line.font
    }
}
