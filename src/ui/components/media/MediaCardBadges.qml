import QtQuick
import TarvoTV

// A media card's badges in its artwork's top-left corner: the request
// service's media type, the anime audio kind and the favourite heart, for a
// card with the kind or the heart (the media type alone is
// MediaCardTypeBadge, without the column). Only the badges the card has are
// made.
Column {
    id: badges
    required property MediaCard card
    // At the reading side's start: right to left the request's status
    // takes the other top corner.
    x: LayoutMirroring.enabled && parent ? parent.width - width - 6 : 6
    y: card.lowerBadges ? 32 : 6
    spacing: 4
    MediaTypeBadge {
        objectName: "mediaTypeBadge"
        mediaType: badges.card.requestMediaType
    }
    // An empty loader has no size: the column leaves it out, with its gap.
    Loader {
        active: badges.card.animeAudioItemId.length > 0
        sourceComponent: AnimeItemAudioBadge { itemId: badges.card.animeAudioItemId }
    }
    Loader {
        active: badges.card.isFavorite
        sourceComponent: MediaFavoriteBadge { objectName: "favoriteBadge"; size: 22 }
    }
}
