import QtQuick
import TarvoTV.Design
import TarvoTV.L10n

// The small label of a request-service entry's media type ("movie" or "tv").
Rectangle {
    id: root
    property string mediaType
    property real scaleFactor: 1
    visible: mediaType.length > 0
    width: label.implicitWidth + 10 * scaleFactor
    height: label.implicitHeight + 4 * scaleFactor
    radius: Theme.radius(4 * scaleFactor)
    color: Theme.withOpacity(mediaType === "movie" ? Theme.semantic.mediaTypeBadgeMovie : Theme.semantic.mediaTypeBadgeShow, 0.85)
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: (root.mediaType === "movie" ? L10n.tr.movie : L10n.tr.series).toUpperCase()
        color: "white"
        font.pixelSize: 10 * root.scaleFactor
        font.weight: Font.DemiBold
    }
}
