import QtQuick
import TarvoTV

// A media card's request-service media type when it is the card's only
// badge: one drawn label where the badge column would put it, without the
// column and the places of the badges the card does not have.
MediaTypeBadge {
    required property MediaCard card
    objectName: "mediaTypeBadge"
    // At the reading side's start: right to left the request's status
    // takes the other top corner.
    x: LayoutMirroring.enabled && parent ? parent.width - width - 6 : 6
    y: card.lowerBadges ? 32 : 6
    mediaType: card.requestMediaType
}
