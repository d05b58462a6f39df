import QtQuick
import TarvoTV
import TarvoTV.Design

// The up-next card's picture with the play mark over it.
Rectangle {
    id: root
    property ModernDetailPage page: null
    radius: 8
    clip: true
    color: Theme.withOpacity(Theme.colors.surface, 0.6)
    Image {
        anchors.fill: parent
        visible: status === Image.Ready
        source: root.page ? root.page.upNext.imageUrl : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize.width: 480
    }
    Text {
        anchors.centerIn: parent
        text: "\u25B6"
        textFormat: Text.PlainText
        font.pixelSize: 28
        color: Theme.withOpacity(Theme.colors.onSurface, 0.95)
    }
}
