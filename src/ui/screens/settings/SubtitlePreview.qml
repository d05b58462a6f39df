import QtQuick
import TarvoTV.Design
import TarvoTV.L10n

// A sample frame with one subtitle line drawn in a look (colours, size and
// offset as the player applies them).
Rectangle {
    id: preview

    property var look: ({})
    property string label

    objectName: "subtitlePreview"
    height: 200
    radius: 12
    clip: true
    gradient: Gradient {
        GradientStop { position: 0; color: "#3a4a5c" }
        GradientStop { position: 0.6; color: "#6d7f86" }
        GradientStop { position: 1; color: "#2b2f33" }
    }

    Text {
        x: 12; y: 8
        text: preview.label
        textFormat: Text.PlainText
        color: "#ccffffff"
        font.pixelSize: 12
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - parent.height * Math.max(0, Math.min(0.5, Number(preview.look.offset || 0)))
        width: line.implicitWidth + 16
        height: line.implicitHeight + 8
        color: preview.look.backgroundColor || "transparent"
        Text {
            id: line
            objectName: "subtitlePreviewLine"
            anchors.centerIn: parent
            text: L10n.tr.subtitleCustomization
            textFormat: Text.PlainText
            color: preview.look.textColor || "white"
            style: Text.Outline
            styleColor: preview.look.outlineColor || "black"
            font.pixelSize: Math.max(8, Number(preview.look.size || 20) * 1.2)
            font.weight: Font.DemiBold
        }
    }
}
