import QtQuick
import TarvoTV
import TarvoTV.Design

// A horizontal row of detail cards: cast, chapters, extras, seasons, the
// season's episodes, similar titles and collections. It sizes its cards as
// the detail layouts do (compact or scaled), enters at its first card, and
// hands each key first to the layout's key callback (the vertical chain).
FocusScope {
    id: root
    property string kind
    property var cards
    property bool compact: false
    property real uiScale: 1
    property bool tv: false
    property bool growOnFocus: false
    // function(index, event) returning true when the layout used the key.
    property var keyHandler: null
    // function(startMs) for chapters, function(index) for the context menu,
    // function(itemId) when a card gains focus.
    property var chapterAction: null
    property var contextAction: null
    property var focusedAction: null
    readonly property alias count: list.count
    readonly property alias currentIndex: list.currentIndex
    readonly property real s: compact ? 1 : uiScale
    readonly property real cardWidth: kind === "cast" ? (compact ? 80 : 100 * s)
                                    : kind === "chapters" ? (compact ? 220 : 280 * s)
                                    : kind === "extras" ? (compact ? 140 : 170 * s)
                                    : kind === "seasonEpisodes" ? (compact ? 180 : 220 * s)
                                    : (compact ? 120 : 150 * s)
    readonly property real baseGap: kind === "cast" ? (compact ? 12 : 16 * s) : (compact ? 8 : 12 * s)
    readonly property real gap: kind === "similar" || kind === "collection"
                                ? (growOnFocus && !compact ? baseGap + cardWidth * ((tv ? 1.12 : 1.05) - 1) / 2 : baseGap)
                                : baseGap
    readonly property real rowHeight: kind === "cast" ? (compact ? 172 : 196 * s)
                                    : kind === "chapters" ? (compact ? 180 : 210 * s)
                                    : kind === "seasons" ? (compact ? 230 : 290 * s)
                                    : kind === "seasonEpisodes" ? (compact ? 100 : 124 * s) + 4 + 10 + 17 + 6 + 8
                                    : kind === "extras" ? cardWidth * 9 / 16 + 6 + 40 + 8
                                    : (compact ? 228 : 282 * s)

    implicitHeight: rowHeight

    // Enters the row at its first card.
    function reset() {
        list.currentIndex = 0
        list.positionViewAtBeginning()
    }

    ListView {
        id: list
        objectName: "detailRowList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: root.gap
        leftMargin: 4
        rightMargin: 4
        topMargin: 4
        clip: false
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: root.cards
        onCurrentIndexChanged: if (currentItem) positionViewAtIndex(currentIndex, ListView.Contain)
        delegate: Loader {
            id: slot
            required property int index
            required property var model
            width: root.cardWidth
            height: item ? item.implicitHeight : root.rowHeight
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) {
                list.currentIndex = index
                if (typeof root.focusedAction === "function" && model.itemId)
                    root.focusedAction(model.itemId)
            }
            readonly property var rowKey: (event, released) => !released && typeof root.keyHandler === "function"
                                                                 && root.keyHandler(slot.index, event)
            sourceComponent: root.kind === "cast" ? castCard
                           : root.kind === "chapters" ? chapterCard
                           : root.kind === "seasonEpisodes" ? episodeCard
                           : mediaCard
            Component {
                id: castCard
                DetailCastCard {
                    objectName: "detailCard_" + slot.index
                    width: root.cardWidth
                    focus: true
                    compact: root.compact
                    avatarRadius: root.compact ? 35 : 45 * root.s
                    growOnFocus: root.growOnFocus
                    name: slot.model.title
                    role: slot.model.subtitle
                    imageUrl: slot.model.imageUrl
                    route: slot.model.route
                    keyHandler: slot.rowKey
                }
            }
            Component {
                id: chapterCard
                DetailChapterCard {
                    objectName: "detailCard_" + slot.index
                    width: root.cardWidth
                    focus: true
                    compact: root.compact
                    caption: slot.model.title
                    imageUrl: slot.model.imageUrl
                    keyHandler: slot.rowKey
                    tapAction: () => { if (typeof root.chapterAction === "function") root.chapterAction(slot.model.startMs) }
                }
            }
            Component {
                id: episodeCard
                DetailEpisodeListCard {
                    objectName: "detailCard_" + slot.index
                    width: root.cardWidth
                    focus: true
                    compact: root.compact
                    uiScale: root.uiScale
                    title: slot.model.title
                    runtime: slot.model.runtime
                    imageUrl: slot.model.imageUrl
                    route: slot.model.route
                    played: slot.model.played
                    playedPercentage: slot.model.playedPercentage
                    current: slot.model.current
                    keyHandler: slot.rowKey
                    longPressAction: () => { if (typeof root.contextAction === "function") root.contextAction(slot.index) }
                }
            }
            Component {
                id: mediaCard
                MediaCard {
                    objectName: "detailCard_" + slot.index
                    focus: true
                    cardWidth: root.cardWidth
                    aspectRatio: root.kind === "seasons" ? 2 / 3 : slot.model.aspectRatio
                    title: slot.model.title
                    subtitle: slot.model.subtitle.length > 0 ? slot.model.subtitle : undefined
                    imageUrl: slot.model.imageUrl
                    itemType: slot.model.itemType
                    isFavorite: slot.model.favorite
                    isPlayed: slot.model.played
                    playedPercentage: slot.model.playedPercentage > 0 ? slot.model.playedPercentage : undefined
                    unplayedCount: slot.model.unplayedCount >= 0 ? slot.model.unplayedCount : undefined
                    expandOnFocus: root.growOnFocus
                    titleColor: Theme.isNeonPulse && root.kind !== "extras" ? Theme.colors.accent : undefined
                    hideFocusGlow: Theme.isNeonPulse && root.kind !== "extras"
                    tapAction: slot.model.route.length > 0 ? () => AppRouter.push(slot.model.route) : null
                    longPressAction: typeof root.contextAction === "function" ? () => root.contextAction(slot.index) : null
                    keyHandler: slot.rowKey
                }
            }
        }
    }
}
