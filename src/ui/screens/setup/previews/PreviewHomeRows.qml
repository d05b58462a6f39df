import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The home screen's rows from the preview items: Continue Watching,
// Recently Added (from item 3) and Next Up (from item 6). Modern rows show
// tall posters, the first card optionally as the focused landscape card;
// classic rows show landscape thumbnails with progress in the first and
// last rows, and on TV the first item's details above them. Laid out from
// the top at its natural height; the owner clips.
Column {
    id: root
    objectName: "setupPreviewRows"
    property var items: []
    property bool modern: true
    property bool focusFirst: false
    // Negative: the look's own gap.
    property real gapOverride: -1
    readonly property bool tv: NavigationChrome.isTV
    readonly property bool phone: NavigationChrome.isPhone && !tv
    readonly property var geometry: SetupPreviewRules.homeRows(tv, phone, modern, gapOverride)
    readonly property var first: SetupPreviewRules.itemAt(items, 0)

    // From the start edge: the right one in a right-to-left layout.
    anchors.left: parent ? parent.left : undefined
    anchors.leftMargin: geometry.left
    topPadding: geometry.top
    width: parent ? parent.width - geometry.left : 0
    spacing: geometry.gap

    // The first item's details, classic rows on TV only.
    Item {
        objectName: "setupPreviewRowsInfo"
        visible: !root.modern && root.tv
        width: parent.width
        height: visible ? 145 : 0
        Column {
            x: 16; y: 24
            width: parent.width - 32
            spacing: 6
            Text {
                width: parent.width
                text: root.first ? root.first.name : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 26
                font.weight: Font.ExtraBold
                color: Theme.colors.onSurface
            }
            PreviewMetaWrap { width: parent.width; item: root.first }
            Text {
                width: parent.width
                visible: text.length > 0
                topPadding: 2
                text: root.first ? root.first.overview : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                lineHeight: 1.4
                font.pixelSize: 13
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
        }
    }
    PreviewHomeRow {
        objectName: "setupPreviewRow_0"
        width: parent.width
        items: root.items
        geometry: root.geometry
        modern: root.modern
        title: L10n.tr.continueWatching
        thumbs: !root.modern
        withFocus: root.focusFirst
    }
    PreviewHomeRow {
        objectName: "setupPreviewRow_1"
        width: parent.width
        items: root.items
        geometry: root.geometry
        modern: root.modern
        title: L10n.tr.recentlyAdded
        offset: 3
    }
    PreviewHomeRow {
        objectName: "setupPreviewRow_2"
        width: parent.width
        items: root.items
        geometry: root.geometry
        modern: root.modern
        title: L10n.tr.nextUp
        thumbs: !root.modern
        offset: 6
    }
}
