import QtQuick
import TarvoTV
import TarvoTV.Design

// One search hit: the shared media card with its marks always shown and, in a
// search of several servers, the server's name on the artwork.
MediaCard {
    id: card
    // The card's row of the search's card model.
    required property var model
    readonly property string serverName: model.serverName
    readonly property string location: model.location
    readonly property string playLocation: model.playLocation
    readonly property real progress: model.progress

    title: model.title
    subtitle: model.subtitle.length > 0 ? model.subtitle : undefined
    imageUrl: model.imageUrl
    itemType: model.itemType
    aspectRatio: model.aspectRatio
    isFavorite: model.isFavorite
    isPlayed: model.isPlayed
    unplayedCount: model.unplayedCount >= 0 ? model.unplayedCount : undefined
    playedPercentage: model.progress >= 0 ? model.progress : undefined
    // function(event, released): the play keys; true when used.
    property var playHandler: null

    signal opened(string location)

    tapAction: function() { card.opened(card.location) }
    keyHandler: function(event, released) {
        return typeof card.playHandler === "function" ? card.playHandler(event, released) : false
    }

    Rectangle {
        objectName: "searchServerBadge"
        visible: card.serverName.length > 0
        x: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: card.progress > 0 ? 16 : 6
        width: Math.min(badgeText.implicitWidth + 12, parent.width - 12)
        height: badgeText.implicitHeight + 4
        radius: 4
        color: Theme.withOpacity(Theme.colors.scrim, 0.75)
        Text {
            id: badgeText
            anchors.centerIn: parent
            width: parent.width - 12
            textFormat: Text.PlainText
            text: card.serverName
            elide: Text.ElideRight
            color: Theme.colors.onBadge
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
    }
}
