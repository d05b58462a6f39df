import QtQuick
import TarvoTV
import TarvoTV.Design

// One game's box-art card: the artwork (or the game's coloured tile with a
// controller) 1.34 times as high as wide, its display title below in up to
// two lines. The active card (focused, or hovered while the pointer is in
// use) grows from its bottom centre and gets the focus frame.
Item {
    id: card
    property string title
    property string gameId
    property string imageUrl
    // The page's retro artwork; the card shows its source or address for the game.
    property GameArtwork artwork: null
    property string fallbackColor: "#333"
    property bool artworkActive: true
    property bool focused: false
    property bool focusExpansion: FocusEnvironment.cardFocusExpansion
    property bool blockRightKey: false
    readonly property bool hovered: hover.containsMouse
    readonly property bool isActive: hovered || focused
    readonly property real posterHeight: width * 1.34
    signal tapped()
    signal hoverStarted()
    signal hoverEnded()

    implicitHeight: posterHeight + 6 + label.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.focused: card.focused

    Item {
        id: art
        width: card.width
        height: card.posterHeight
        transformOrigin: Item.Bottom
        scale: card.focusExpansion && card.isActive ? (FocusEnvironment.isTV ? 1.12 : 1.05) : 1
        Behavior on scale { NumberAnimation { duration: 150 } }
        z: 1

        Rectangle {
            id: face
            anchors.fill: parent
            radius: Theme.radius("cardRadius")
            color: card.fallbackColor
            clip: true
            AdaptiveIcon {
                anchors.centerIn: parent
                icon: "sports_esports"
                size: card.width * 0.3
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            RetroArtworkImage {
                id: retroArt
                objectName: "gamePosterRetroArt"
                anchors.fill: parent
                artwork: card.artwork
                gameId: card.gameId
                fallbackAddress: card.imageUrl
                radius: face.radius
            }
            ArtworkImage {
                objectName: "gamePosterArt"
                anchors.fill: parent
                active: card.artworkActive && !retroArt.managed && retroArt.address.length > 0
                source: retroArt.address
                authorization: true
                maxDecodeWidth: 1024
                cornerRadius: face.radius
            }
        }
        GameCardFocusFrame {
            anchors.fill: parent
            active: card.isActive
        }
    }
    Text {
        id: label
        y: card.posterHeight + 6
        width: card.width
        textFormat: Text.PlainText
        text: card.title
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
        style: Text.Raised
        styleColor: Qt.rgba(0, 0, 0, 0.54)
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
        onContainsMouseChanged: containsMouse ? card.hoverStarted() : card.hoverEnded()
    }
}
