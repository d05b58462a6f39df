import QtQuick
import TarvoTV
import TarvoTV.Design

// The user's avatar in the bottom navigation: the image, or the first letter
// of the name on a tinted circle ("?" without a name).
Item {
    id: root
    property string imageUrl
    property string name
    property real size: 26
    property color ringColor: "white"
    property color foreground: "white"
    property bool pixel: Theme.isPixel
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: root.pixel ? 0 : width / 2
        color: Theme.withOpacity(root.foreground, 0.18)
        border.width: 2
        border.color: root.ringColor
        clip: true
        Text {
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            textFormat: Text.PlainText
            text: ChromeFormat.initialOf(root.name)
            color: root.foreground
            font.pixelSize: root.size * 0.46
            font.weight: Font.Bold
        }
        ArtworkImage {
            id: image
            objectName: "bottomNavAvatar"
            anchors.fill: parent
            anchors.margins: 2
            cornerRadius: root.pixel ? 0 : width / 2
            source: root.imageUrl
            visible: status === Image.Ready
        }
    }
}
