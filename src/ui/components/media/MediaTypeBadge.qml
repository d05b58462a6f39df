import QtQuick
import TarvoTV

// The small label of a request-service entry's media type ("movie" or "tv"),
// its box and text drawn as one image, in the look every card shares.
CardBadgeLabel {
    property string mediaType
    visible: mediaType.length > 0
    readonly property bool movie: mediaType.toLowerCase() === "movie"
    text: mediaType.length > 0 ? (movie ? CardStyle.movieBadgeText : CardStyle.seriesBadgeText) : ""
    radius: CardStyle.typeBadgeRadius
    padding: 6
    verticalPadding: 2
    color: movie ? CardStyle.movieBadgeColor : CardStyle.seriesBadgeColor
    textColor: CardStyle.typeBadgeTextColor
    font: CardStyle.typeBadgeFont
}
