import QtQuick
import TarvoTV
import TarvoTV.Design

// A media card's marks over its artwork: the genre veil, the badges, the
// corner mark and the progress. Made by the card only while it shows one:
// most cards of a grid show none.
Item {
    id: marks
    required property MediaCard card
    anchors.fill: parent

    Loader {
        anchors.fill: parent
        active: marks.card.genreTile
        sourceComponent: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.45)
            radius: marks.card.artworkArea.radius
            Text {
                visible: marks.card.hasTitle && String(marks.card.title).length > 0
                anchors.fill: parent
                anchors.margins: 12
                textFormat: Text.PlainText
                // Shrunk to fit once the veil has its size (see CardPlaceholder).
                text: marks.card.hasTitle && width > 0 ? String(marks.card.title).toUpperCase() : ""
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 8
                readonly property real fontSize: CardRules.genreLabelFontSize(marks.card.artworkBox.width)
                font.pixelSize: fontSize
                font.weight: Font.Bold
                // From the size, not from the font, which it is part of.
                font.letterSpacing: 0.18 * fontSize
                color: Theme.withOpacity(Theme.toolkit.onSurface, 0.9)
            }
        }
    }

    // Top-left: media type, anime audio, favourite.
    Loader {
        x: 6
        y: marks.card.lowerBadges ? 32 : 6
        active: marks.card.badgesShown
        sourceComponent: Column {
            spacing: 4
            MediaTypeBadge {
                visible: mediaType.length > 0
                mediaType: marks.card.requestMediaType
            }
            AnimeItemAudioBadge { itemId: marks.card.animeAudioItemId }
            MediaFavoriteBadge { objectName: "favoriteBadge"; visible: marks.card.isFavorite; size: 22 }
        }
    }

    // Top-right: request status, or the watched mark.
    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        active: marks.card.cornerMark !== CardRules.NoMark
        sourceComponent: Item {
            width: childrenRect.width
            height: childrenRect.height
            SeerrStatusDot {
                visible: marks.card.cornerMark === CardRules.StatusDotMark
                status: visible ? Number(marks.card.seerrStatus) : 0
                size: 20
            }
            MediaWatchedBadge {
                objectName: "watchedBadge"
                visible: marks.card.cornerMark === CardRules.WatchedMark
                size: 22
            }
            MediaUnplayedBadge {
                objectName: "unplayedBadge"
                visible: marks.card.cornerMark === CardRules.UnplayedMark
                count: visible ? Number(marks.card.unplayedCount) : 0
            }
        }
    }

    // Progress.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        height: 6
        active: marks.card.progressFraction > 0
        sourceComponent: Rectangle {
            objectName: "progressTrack"
            radius: 3
            color: Theme.withOpacity(Theme.colors.scrim, 0.54)
            Rectangle {
                objectName: "progressValue"
                width: parent.width * marks.card.progressFraction
                height: parent.height
                radius: 3
                color: Theme.colors.accent
            }
        }
    }
}
