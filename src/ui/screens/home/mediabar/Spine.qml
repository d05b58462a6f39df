import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One book spine of the shelf: its number, a divider and its title reading
// upwards, shortened to whole words that fit.
Rectangle {
    id: root
    required property MediaBarController controller
    property var slide: ({})
    property bool compact: false
    signal picked()
    radius: Theme.radius(6)
    color: slide.glowColor || "#4a5a78"
    readonly property color ink: "#E5D5B8"

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.35) }
            GradientStop { position: 0.25; color: Qt.rgba(1, 1, 1, 0.12) }
            GradientStop { position: 0.6; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.45) }
        }
    }
    Text {
        id: number
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        text: root.slide.number || ""
        textFormat: Text.PlainText
        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.9)
        font.pixelSize: root.compact ? 11 : 10
        font.weight: Font.ExtraBold
        font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
        style: Text.Outline
        styleColor: Qt.rgba(0, 0, 0, 0.9)
    }
    Rectangle {
        id: divider
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: number.bottom
        anchors.topMargin: 4
        width: 1
        height: 16
        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.25)
    }
    Item {
        id: titleArea
        anchors.top: divider.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        readonly property real room: height - 2 * (root.compact ? 4 : 6)
        Text {
            anchors.centerIn: parent
            rotation: -90
            text: root.controller.textFit.spineTitle(root.slide.name || "", titleArea.room, font)
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: root.compact ? 11 : 10.5
            font.weight: Font.Bold
            font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
            style: Text.Outline
            styleColor: Qt.rgba(0, 0, 0, 0.9)
        }
    }
    HoverHandler { onHoveredChanged: if (hovered) root.picked() }
    TapHandler { onTapped: root.picked() }
}
