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
    ArtworkImage {
        anchors.fill: parent
        source: root.page ? root.page.upNext.imageUrl : ""
        authorization: true
    }
    Text {
        anchors.centerIn: parent
        text: "\u25B6"
        textFormat: Text.PlainText
        font.pixelSize: 28
        color: Theme.withOpacity(Theme.colors.onSurface, 0.95)
    }
}
