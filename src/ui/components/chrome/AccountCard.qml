import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The card of one stored account, or the card that adds a user.
FocusScope {
    id: card
    property string title
    property string subtitle
    property string imageUrl
    property bool isActive: false
    property bool addCard: false
    property color accent: "white"
    property var pressAction: null
    property bool imageFailed: false
    onImageUrlChanged: imageFailed = false

    width: 140
    height: column.implicitHeight
    activeFocusOnTab: enabled
    scale: activeFocus ? 1.06 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }

    function activate() {
        if (!enabled || typeof pressAction !== "function")
            return false
        pressAction()
        return true
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 0
        Rectangle {
            objectName: "accountCardFocusFrame"
            width: 130; height: 130
            radius: 65
            anchors.horizontalCenter: parent.horizontalCenter
            border.width: 3
            border.color: card.activeFocus ? card.accent : Theme.withOpacity(Theme.colors.onSurface, card.addCard ? 0.25 : 0.15)
            color: card.addCard ? (card.activeFocus ? Theme.withOpacity(card.accent, 0.14) : Theme.withOpacity(Theme.colors.onSurface, 0.06))
                                : Theme.colors.surfaceVariant
            clip: true
            ChromeIcon {
                anchors.centerIn: parent
                visible: card.addCard || image.status !== Image.Ready
                icon: card.addCard ? "add" : "person"
                size: card.addCard ? 48 : 68
                color: card.addCard ? (card.activeFocus ? card.accent : Theme.withOpacity(Theme.colors.onSurface, 0.54))
                                    : Theme.withOpacity(Theme.colors.onSurface, 0.55)
            }
            ArtworkImage {
                id: image
                objectName: "accountAvatar"
                anchors.fill: parent
                anchors.margins: 3
                // The box's clip is square: the picture is cut round itself.
                cornerRadius: width / 2
                visible: !card.addCard && status === Image.Ready
                active: !card.addCard && !card.imageFailed
                source: card.imageUrl
                onStatusChanged: if (status === Image.Error) card.imageFailed = true
            }
        }
        Item { width: 1; height: 12 }
        // A user's name stays on one line; the add card's label, which has
        // no server line under it, wraps onto a second where a language's
        // words are longer than the card ("Benutzer hinzufügen").
        Text {
            objectName: card.addCard ? "addUserLabel" : "accountCardTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: card.title
            color: Theme.colors.onSurface
            font.pixelSize: 20
            font.weight: Font.Medium
            wrapMode: card.addCard ? Text.Wrap : Text.NoWrap
            maximumLineCount: card.addCard ? 2 : 1
            elide: Text.ElideRight
        }
        Item { width: 1; height: card.addCard ? 0 : 2 }
        Text {
            visible: !card.addCard
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: card.subtitle
            color: Theme.withOpacity(Theme.colors.onSurface, 0.45)
            font.pixelSize: 14
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        Text {
            visible: card.isActive
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "ACTIVE"
            color: Theme.colors.accent
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
        }
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: card.activate() }
}
