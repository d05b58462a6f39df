import QtQuick
import TarvoTV
import TarvoTV.Design

// One card of the minimalist episode rail: the 16:9 picture with the
// episode's number and its watched mark, the name under it. The rail keeps
// the keyboard focus and marks its focused card (`focused`); the card takes
// the pointer itself. Its input, border and marks are DetailEpisodeCardItem's.
DetailEpisodeCardItem {
    id: root
    property var modelData: null
    // The row's entry, empty while the delegate outlives its row.
    readonly property var card: modelData || ({})
    property int index: -1
    property bool focused: false
    property real nameSize: 18
    signal opened(int index)
    signal menuRequested(int index)

    objectName: "minimalistEpisodeCard_" + index
    title: card.title || ""
    route: card.route || ""
    played: card.played === true
    playedPercentage: card.playedPercentage || 0
    highlighted: focused
    thumbnail: picture
    ringOnThumbnail: true
    ringWidth: 3
    ringRadius: 14
    focusBorderColor: Theme.colors.onSurface
    accentColor: Theme.colors.accent
    neon: false
    activeFocusOnTab: false
    longPressAction: () => root.menuRequested(root.index)
    onOpenRequested: root.opened(root.index)

    Item {
        id: picture
        width: root.width
        height: root.width * 9 / 16
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.colors.surfaceVariant
        }
        ArtworkImage {
            anchors.fill: parent
            visible: source.length > 0
            source: root.card.imageUrl || ""
            cornerRadius: 14
            authorization: true
        }
        MinimalistNumberBadge {
            objectName: "minimalistNumberBadge"
            visible: root.card.number !== undefined && root.card.number >= 0
            number: Math.max(0, root.card.number || 0)
            textColor: Theme.colors.onSurface
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 8
            width: implicitWidth
            height: implicitHeight
        }
    }
    Text {
        objectName: "minimalistEpisodeName"
        y: picture.height + 8
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        lineHeight: 1.25
        font.pixelSize: root.nameSize
        font.weight: Font.Bold
        color: Theme.colors.onSurface
        style: Text.Raised
        styleColor: "#EB000000"
    }
}
