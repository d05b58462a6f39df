import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The small label of a request-service entry's media type ("movie" or "tv"),
// its box and text drawn as one image.
CardBadgeLabel {
    id: root
    property string mediaType
    property real scaleFactor: 1
    visible: mediaType.length > 0
    readonly property bool movie: mediaType.toLowerCase() === "movie"
    text: mediaType.length > 0 ? (movie ? L10n.tr.movie : L10n.tr.series).toUpperCase() : ""
    radius: Theme.radius(4 * scaleFactor)
    padding: 6 * scaleFactor
    verticalPadding: 2 * scaleFactor
    color: Theme.withOpacity(movie ? Theme.semantic.mediaTypeBadgeMovie : Theme.semantic.mediaTypeBadgeShow, 0.85)
    textColor: Theme.colors.onBadge
    font.pixelSize: 10 * scaleFactor
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
}
