import QtQuick
import QtQuick.Shapes
import TarvoTV.Design
import TarvoTV.L10n

// The catalogue's sample sentence drawn in a subtitle look (colours, 1.3
// times its size, bold from weight 700, line height 1.4), centred on the
// theme's surface colours. A sentence too long for the box wraps, and past
// the lines that fit it ends with an ellipsis: nothing is cut at the edges.
Item {
    id: preview

    property var look: ({})
    property string label
    readonly property real padding: 8
    readonly property real fontSize: Math.max(8, Number(preview.look.size || 20) * 1.3)
    readonly property real lineHeight: 1.4
    readonly property real cornerRadius: Math.min(12, height / 2)

    objectName: "subtitlePreview"
    height: 140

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
        width: preview.width - 2 * preview.padding - 16
        text: L10n.tr.subtitlePreviewText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        // As many lines as the box holds, the last one elided when more would follow.
        maximumLineCount: Math.max(1, Math.floor((preview.height - 2 * preview.padding)
                                                 / (metrics.height * preview.lineHeight)))
        elide: Text.ElideRight
        lineHeightMode: Text.ProportionalHeight
        lineHeight: preview.lineHeight
        color: preview.look.textColor || "white"
        style: Text.Outline
        styleColor: preview.look.outlineColor || "black"
        font.pixelSize: preview.fontSize
        font.weight: Number(preview.look.weight || 400) >= 700 ? Font.Bold : Font.Normal
    }
    FontMetrics {
        id: metrics
        font: line.font
    }
}
