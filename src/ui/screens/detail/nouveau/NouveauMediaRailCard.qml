import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The chapters' and extras' card: 16:9 artwork with the watched mark and
// progress, the title and subtitle below as tickers that scroll while the
// card is active. The rail's row keeps the focus and sets `focused`.
NouveauMediaRailCardBase {
    id: card
    property string imageUrl: ""
    property real artworkHeight: Math.round(width * 9 / 16)
    readonly property color onSurface: Theme.colors.onSurface

    implicitWidth: 320
    implicitHeight: artworkHeight + 58
    scale: card.active ? 1.015 : 1
    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: artwork
        anchors.topMargin: 6
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.3)
        visible: card.active
    }
    Rectangle {
        id: artwork
        width: card.width
        height: card.artworkHeight
        radius: 16
        clip: true
        color: Theme.withOpacity(card.onSurface, 0.055)
        ArtworkImage {
            id: image
            anchors.fill: parent
            source: card.imageUrl
            fillMode: Image.PreserveAspectCrop
            authorization: true
            cornerRadius: 16
            visible: card.imageUrl.length > 0 && status === Image.Ready
        }
        Text {
            visible: !image.visible && card.placeholderLabel.trim().length > 0
            anchors.fill: parent
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            text: card.placeholderLabel.trim().toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.text.labelSmall.size || 11
            font.weight: Font.Bold
            font.letterSpacing: L10n.letterSpacingFor(text, 2.2)
            color: Theme.withOpacity(card.onSurface, 0.38)
        }
        AdaptiveIcon {
            visible: !image.visible && card.placeholderLabel.trim().length === 0
            anchors.centerIn: parent
            icon: "movie"
            size: 34
            color: Theme.withOpacity(card.onSurface, 0.28)
        }
        Rectangle {
            objectName: "watched"
            visible: card.watched
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: 10; width: 26; height: 26; radius: 13
            color: Theme.colors.accent
            border.width: 1.5
            border.color: Theme.colors.onAccent
            AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 17; color: Theme.colors.onAccent }
        }
        Rectangle {
            visible: card.showsProgress
            anchors.bottom: parent.bottom
            // Inside the rounded corners.
            x: 7
            width: parent.width - 14
            height: 3
            color: Theme.withOpacity(card.onSurface, 0.18)
            Rectangle { height: parent.height; width: parent.width * card.shownProgress; color: Theme.colors.accent }
        }
        Rectangle {
            objectName: "nouveauRailCardFocusFrame"
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: card.focused ? 2 : 1
            border.color: Theme.withOpacity(card.onSurface, card.focused ? 0.96 : 0.08)
        }
    }
    Column {
        anchors.top: artwork.bottom
        anchors.topMargin: 10
        width: card.width
        spacing: 3
        NouveauOverflowText {
            objectName: "nouveauRailCardTitle"
            visible: card.title.length > 0
            width: parent.width
            height: 22
            text: card.title
            active: card.active
            font.pixelSize: Theme.text.titleSmall.size || 14
            font.weight: Font.DemiBold
            color: Theme.withOpacity(card.onSurface, card.active ? 1 : 0.92)
            horizontalPadding: 8
            speed: 40
        }
        NouveauOverflowText {
            visible: card.subtitle.length > 0
            width: parent.width
            height: 18
            text: card.subtitle
            active: card.active
            font.pixelSize: Theme.text.bodySmall.size || 12
            font.weight: Font.Medium
            color: Theme.withOpacity(card.onSurface, 0.56)
            horizontalPadding: 8
            speed: 36
        }
    }
}
