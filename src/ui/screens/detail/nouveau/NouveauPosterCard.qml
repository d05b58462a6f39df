import QtQuick
import TarvoTV
import TarvoTV.Design

// The nouveau poster: badges, a progress bar and, once the focus has
// rested on it (at once under the pointer), its title overlay and the
// stronger zoom. The rail's row keeps the focus and sets `focused`.
NouveauPosterCardBase {
    id: card
    property string imageUrl: ""
    property string placeholderIcon: "movie"
    // Phone-sized and not a TV: the gradient overlay instead of the panel.
    property bool compactMobile: false
    // An extra badge over the watched mark (the request service's).
    property Component badge: null
    readonly property color onSurface: Theme.colors.onSurface
    // The overlay is made on the card's first emphasis.
    property bool overlayMade: false
    onEmphasisedChanged: if (emphasised) overlayMade = true

    implicitWidth: 150
    implicitHeight: 225

    Item {
        id: box
        anchors.fill: parent
        Rectangle {
            // The soft shadow of an active card.
            anchors.fill: parent
            anchors.topMargin: 6
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.27)
            visible: card.active
        }
        Rectangle {
            id: clipBox
            anchors.fill: parent
            radius: 16
            clip: true
            color: Theme.withOpacity(card.onSurface, 0.06)
            ArtworkImage {
                id: image
                anchors.fill: parent
                source: card.imageUrl
                fillMode: Image.PreserveAspectCrop
                authorization: true
                cornerRadius: 16
                visible: card.imageUrl.length > 0 && status === Image.Ready
                scale: card.imageScale
                Behavior on scale { NumberAnimation { duration: card.emphasised ? 210 : 160; easing.type: Easing.OutCubic } }
            }
            AdaptiveIcon {
                anchors.centerIn: parent
                visible: !image.visible
                icon: card.placeholderIcon
                size: 40
                color: Theme.withOpacity(card.onSurface, 0.38)
            }
            // The overlay: title and subtitle as tickers. Made the first
            // time the card is emphasised (most cards of a rail never are)
            // and kept, so it fades in and out as the emphasis comes and goes.
            Loader {
                active: card.hasOverlay && card.overlayMade
                sourceComponent: overlayPart
            }
            Component {
                id: overlayPart
                Item {
                    id: overlay
                    // Hidden as it is made, so the first emphasis fades it in too.
                    property bool made: false
                    readonly property bool shown: made && card.emphasised
                    Component.onCompleted: made = true
                    visible: card.hasOverlay
                    opacity: shown ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: card.emphasised ? 280 : 180; easing.type: Easing.OutCubic } }
                    x: 0
                    width: clipBox.width
                    height: card.compactMobile ? (card.hasSubtitle ? 92 : 70) : (card.hasSubtitle ? 62 : 42)
                    y: clipBox.height - height - (card.showsProgress ? 3 : 0)
                       + (shown ? 0 : height * (card.compactMobile ? 0.06 : 0.18))
                    Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    // Rounded at the bottom only: the top corners lie above the clip.
                    Item {
                        anchors.fill: parent
                        clip: true
                        Rectangle {
                            y: -16
                            width: parent.width
                            height: parent.height + 16
                            radius: 16
                            visible: !card.compactMobile
                            color: Qt.rgba(0, 0, 0, 0.34)
                        }
                        Rectangle { visible: !card.compactMobile; width: parent.width; height: 1; color: Theme.withOpacity(card.onSurface, 0.08) }
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: card.compactMobile
                        radius: 16
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: "transparent" }
                            GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.1) }
                            GradientStop { position: 0.62; color: Qt.rgba(0, 0, 0, 0.52) }
                            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.82) }
                        }
                    }
                    Column {
                        width: parent.width
                        anchors.verticalCenter: card.compactMobile ? undefined : parent.verticalCenter
                        anchors.bottom: card.compactMobile ? parent.bottom : undefined
                        anchors.bottomMargin: 10
                        spacing: 2
                        NouveauOverflowText {
                            objectName: "nouveauPosterTitle"
                            width: parent.width
                            height: 24
                            text: card.title
                            active: card.emphasised
                            font.pixelSize: Theme.text.labelMedium.size || 13
                            font.weight: Font.DemiBold
                            color: Theme.withOpacity(card.onSurface, 0.94)
                            horizontalPadding: 10
                            speed: 42
                        }
                        NouveauOverflowText {
                            visible: card.hasSubtitle
                            width: parent.width
                            height: 18
                            text: card.subtitle
                            active: card.emphasised
                            font.pixelSize: Theme.text.labelSmall.size || 11
                            font.weight: Font.Medium
                            color: Theme.withOpacity(card.onSurface, 0.66)
                            horizontalPadding: 10
                            speed: 36
                        }
                    }
                }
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
        }
        // The favourite and watched marks.
        Rectangle {
            objectName: "favorite"
            visible: card.favorite
            x: 10; y: 10; width: 26; height: 26; radius: 13
            color: Theme.colors.recordingActive
            border.width: 1.5
            border.color: "white"
            AdaptiveIcon { anchors.centerIn: parent; icon: "favorite"; size: 17; color: "white" }
        }
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: 10
            spacing: 4
            Loader { active: card.badge !== null; sourceComponent: card.badge; enabled: false }
            Rectangle {
                objectName: "watched"
                visible: card.watched
                width: 26; height: 26; radius: 13
                color: Theme.colors.accent
                border.width: 1.5
                border.color: Theme.colors.onAccent
                AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 17; color: Theme.colors.onAccent }
            }
        }
        Rectangle {
            objectName: "nouveauPosterFocusFrame"
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: card.focused ? 2 : 1
            border.color: Theme.withOpacity(card.onSurface, card.focused ? 0.92 : 0.08)
        }
    }
}
