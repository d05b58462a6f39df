import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The wide card of the nouveau landscape rails: the artwork part (the
// rail's row keeps the focus and sets `focused`) over the details part,
// which takes the focus itself (requestDetailsFocus) and hands its keys
// back to the rail through the actions.
NouveauLandscapeMediaCardBase {
    id: card
    property string imageUrl: ""
    property real artworkHeight: Math.round(width * 9 / 16)
    property alias upAction: detailsPart.upAction
    property alias downAction: detailsPart.downAction
    property alias previousAction: detailsPart.previousAction
    property alias nextAction: detailsPart.nextAction
    signal detailsActivated()
    signal detailsFocusChange(bool hasFocus)
    readonly property color onSurface: Theme.colors.onSurface
    readonly property bool hasOverview: card.overview.trim().length > 0

    details: detailsPart
    implicitWidth: 360
    implicitHeight: artworkBox.height + (card.compact ? 10 : 8) + detailsPart.height

    Item {
        id: artworkBox
        width: card.width
        height: card.artworkHeight
        scale: card.artworkActive && !card.compact ? 1.016 : 1
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        // The shade under the active card's box: the rounded artwork covers
        // all of it, so it is drawn only where no artwork shows (its placeholder).
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 6
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.27)
            visible: card.artworkActive && !card.compact && !image.visible
        }
        Rectangle {
            anchors.fill: parent
            radius: card.compact ? 14 : 16
            // The rounded artwork zooms inside its own box: only the software
            // renderer, which shows the plain image, clips it. A clip per card
            // kept each card's parts in draw calls of their own.
            clip: !image.cornersApart
            // The placeholder's tint is drawn only where no artwork covers it.
            color: image.visible ? "transparent" : Theme.withOpacity(card.onSurface, 0.06)
            ArtworkImage {
                id: image
                readonly property real emphasis: card.emphasised && !card.compact ? 1.018 : 1
                property real grown: emphasis
                Behavior on grown { NumberAnimation { duration: 210; easing.type: Easing.OutCubic } }
                anchors.fill: parent
                source: card.imageUrl
                fillMode: Image.PreserveAspectCrop
                authorization: true
                cornerRadius: card.compact ? 14 : 16
                visible: card.imageUrl.length > 0 && status === Image.Ready
                zoom: cornersApart ? grown : 1
                scale: cornersApart ? 1 : grown
            }
            AdaptiveIcon {
                visible: !image.visible
                anchors.centerIn: parent
                icon: card.itemType === "Series" ? "tv" : card.itemType === "Season" ? "video_library"
                    : card.itemType === "Video" ? "video_file" : "movie"
                size: 36
                color: Theme.withOpacity(card.onSurface, 0.38)
            }
            // The shade is transparent down to 62 % of the height: only the
            // part below is drawn.
            NouveauBlankTrim {
                objectName: "nouveauCardShade"
                anchors.fill: parent
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "transparent" }
                        GradientStop { position: 0.62; color: "transparent" }
                        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, card.compact ? 0.5 : 0.62) }
                    }
                }
            }
            // The progress bar and the border come before the chip and the
            // marks, which they never cover: each card's flat shapes then follow
            // one another, and the renderer draws those of all the cards
            // together instead of a few draw calls per card.
            Rectangle {
                visible: card.showsProgress
                anchors.bottom: parent.bottom
                // Inside the rounded corners.
                x: 7
                width: parent.width - 14
                height: card.compact ? 3.5 : 3
                color: Theme.withOpacity(card.onSurface, 0.18)
                Rectangle { height: parent.height; width: parent.width * card.shownProgress; color: Theme.colors.accent }
            }
            // The border alone: its transparent inside is not drawn.
            NouveauBlankTrim {
                objectName: "nouveauCardBorder"
                anchors.fill: parent
                Rectangle {
                    objectName: "nouveauCardFocusFrame"
                    anchors.fill: parent
                    radius: parent.parent.radius
                    color: "transparent"
                    border.width: card.artworkFocused ? 2 : 1
                    border.color: Theme.withOpacity(card.onSurface, card.artworkFocused ? 0.92 : (card.compact ? 0.1 : 0.08))
                }
            }
            Rectangle {
                objectName: "nouveauEpisodeChip"
                visible: card.showsEpisodeChip
                x: card.compact ? 12 : 14
                y: parent.height - height - (card.compact ? 12 : 14)
                width: chipText.implicitWidth + 16
                height: chipText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.3)
                border.width: 1
                border.color: Theme.withOpacity(card.onSurface, 0.16)
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: L10n.tr.format("episodeLabel", [card.episodeNumber]).toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.labelSmall.size || 11
                    font.weight: Font.DemiBold
                    color: Theme.withOpacity(card.onSurface, 0.88)
                }
            }
            Rectangle {
                objectName: "favorite"
                visible: card.favorite
                x: card.compact ? 9 : 10; y: x; width: 26; height: 26; radius: 13
                color: Theme.colors.recordingActive
                border.width: 1.5
                border.color: "white"
                AdaptiveIcon { anchors.centerIn: parent; icon: "favorite"; size: 17; color: "white" }
            }
            Rectangle {
                objectName: card.played ? "watched" : "next-up"
                visible: card.played || card.showsNextUp
                anchors.right: parent.right
                anchors.rightMargin: card.compact ? 9 : 10
                y: anchors.rightMargin
                width: card.played ? 26 : upNext.implicitWidth + 16
                height: 26
                radius: 13
                color: card.played ? Theme.colors.accent : Theme.withOpacity(Theme.colors.background, 0.68)
                border.width: card.played ? 0 : 1
                border.color: Theme.withOpacity(card.onSurface, 0.18)
                AdaptiveIcon { visible: card.played; anchors.centerIn: parent; icon: "check"; size: 17; color: Theme.colors.onAccent }
                Text {
                    id: upNext
                    visible: !card.played
                    anchors.centerIn: parent
                    text: L10n.tr.upNext.toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.labelSmall.size || 11
                    font.weight: Font.Bold
                    color: card.onSurface
                }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: card.compact ? 10 : 12
                width: card.compact ? 42 : 44
                height: width
                radius: width / 2
                color: Theme.withOpacity(card.onSurface, card.compact ? 0.92 : 0.96)
                opacity: card.showsPlayBadge ? 1 : 0
                scale: card.showsPlayBadge ? 1 : 0.94
                Behavior on opacity { NumberAnimation { duration: card.showsPlayBadge ? 190 : 130; easing.type: Easing.OutCubic } }
                AdaptiveIcon { anchors.centerIn: parent; icon: "play_arrow"; size: card.compact ? 27 : 29; color: Theme.colors.background }
            }
        }
    }

    NouveauLandscapeDetailsPart {
        id: detailsPart
        objectName: "nouveauLandscapeDetails"
        y: artworkBox.height + (card.compact ? 10 : 8)
        width: card.width
        height: texts.implicitHeight + (card.compact ? 12 : 30)
        title: card.title
        overview: card.overview
        scale: active && !card.compact ? 1.012 : 1
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        onActivated: card.detailsActivated()
        onContextMenuRequested: card.contextMenuRequested()
        onDetailsFocusChanged: (hasFocus) => card.detailsFocusChange(hasFocus)
        Rectangle {
            anchors.fill: parent
            radius: card.compact ? 12 : 16
            color: card.compact ? (detailsPart.active ? Theme.withOpacity(card.onSurface, 0.055) : "transparent")
                                : Theme.withOpacity(Theme.colors.background, detailsPart.active ? 0.96 : 0.88)
            border.width: card.compact ? 0 : 1
            border.color: Theme.withOpacity(card.onSurface, detailsPart.activeFocus ? 0.2 : 0.11)
        }
        FocusRing {
            anchors.fill: parent
            anchors.margins: -3
            radius: card.compact ? 14 : 18
            focused: detailsPart.activeFocus
            ringColor: FocusTheme.focusBorderColor
            suppressGlow: true
        }
        Column {
            id: texts
            x: card.compact ? 10 : 16
            y: card.compact ? 4 : 14
            width: parent.width - 2 * x
            spacing: card.compact ? 6 : 7
            Text {
                width: parent.width - (card.compact ? 31 : 0)
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: card.compact ? 16 : (Theme.text.titleMedium.size || 18)
                font.weight: detailsPart.active ? Font.Bold : Font.DemiBold
                color: card.onSurface
                AdaptiveIcon {
                    visible: card.compact
                    x: parent.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "chevron_right"
                    size: 23
                    color: Theme.withOpacity(card.onSurface, detailsPart.active ? 0.82 : 0.46)
                }
            }
            Text {
                visible: card.hasOverview
                width: parent.width - (card.compact ? 24 : 0)
                height: card.compact ? implicitHeight : font.pixelSize * 1.35 * 2
                text: card.overview.trim()
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: card.compact ? 1.38 : 1.35
                font.pixelSize: card.compact ? 13.5 : (Theme.text.bodySmall.size || 14)
                color: Theme.withOpacity(card.onSurface, detailsPart.active ? (card.compact ? 0.74 : 0.76) : (card.compact ? 0.66 : 0.62))
            }
        }
    }
}
