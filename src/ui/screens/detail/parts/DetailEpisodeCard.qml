import QtQuick
import TarvoTV
import TarvoTV.Design

// An episode as a wide card (the season page's list) or as the next-up card:
// the 16:9 thumbnail, the title, runtime and overview. Its input, its growth
// and the marks that show only sometimes (progress, played, play mark,
// border) are DetailEpisodeCardItem's; this lays out what always shows.
DetailEpisodeCardItem {
    id: root
    property string overview
    property string imageUrl

    implicitHeight: nextUp ? (compact ? 100 : 120 * uiScale) : (compact ? 90 : 110 * uiScale)
    thumbnail: thumb
    neon: Theme.isNeonPulse
    accentColor: Theme.colors.accent
    focusBorderColor: FocusTheme.focusBorderColor
    onOpenRequested: route => AppRouter.push(route)

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: !root.neon
        color: root.nextUp ? "#14ffffff" : "#0fffffff"
    }
    // The thumbnail and the texts stand at fixed places: no positioner for
    // the card. Anchored, they swap sides on a right-to-left page.
    Item {
        id: thumb
        objectName: "episodeCardThumbnail"
        anchors.left: parent.left
        width: root.nextUp ? (root.compact ? 178 : 213 * root.uiScale) : (root.compact ? 160 : 196 * root.uiScale)
        height: root.height
        ArtworkImage {
            anchors.fill: parent
            source: root.imageUrl
            cornerRadius: 8
            authorization: true
        }
    }
    Column {
        id: texts
        objectName: "episodeCardTexts"
        anchors.left: thumb.right
        anchors.leftMargin: root.gap
        width: root.width - thumb.width - 2 * root.gap - (root.nextUp ? root.playMarkSize + root.gap : 0) + 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft // mirrored with the page
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.text.titleMedium.size || 16
            font.weight: Font.DemiBold
            color: root.neon ? root.accentColor : Theme.colors.onSurface
        }
        Text {
            visible: root.runtime.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: root.runtime
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodySmall.size || 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
        }
        Text {
            width: parent.width
            visible: root.overview.length > 0
            horizontalAlignment: Text.AlignLeft
            text: root.overview
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: root.nextUp ? 3 : 2
            elide: Text.ElideRight
            font.pixelSize: Theme.text.bodySmall.size || 12
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
    }
}
