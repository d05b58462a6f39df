import QtQuick
import TarvoTV

// A media card's badges in its artwork's top-left corner: the request
// service's media type, the anime audio kind and the favourite heart.
Column {
    id: badges
    required property MediaCard card
    x: 6
    y: card.lowerBadges ? 32 : 6
    spacing: 4
    MediaTypeBadge {
        visible: mediaType.length > 0
        mediaType: badges.card.requestMediaType
    }
    AnimeItemAudioBadge { itemId: badges.card.animeAudioItemId }
    MediaFavoriteBadge { objectName: "favoriteBadge"; visible: badges.card.isFavorite; size: 22 }
}
