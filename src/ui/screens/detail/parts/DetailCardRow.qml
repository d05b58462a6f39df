import QtQuick
import TarvoTV
import TarvoTV.Design

// A horizontal row of detail cards: cast, chapters, extras, seasons, the
// season's episodes, similar titles and collections. It sizes its cards as
// the detail layouts do (compact or scaled), enters at its first card, and
// hands each key first to the layout's key callback (the vertical chain).
FocusScope {
    id: root
    property int kind: DetailCardKind.Media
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
    readonly property real cardWidth: kind === DetailCardKind.Cast ? (compact ? 80 : 100 * s)
                                    : kind === DetailCardKind.Chapters ? (compact ? 220 : 280 * s)
                                    : kind === DetailCardKind.Extras ? (compact ? 140 : 170 * s)
                                    : kind === DetailCardKind.SeasonEpisodes ? (compact ? 180 : 220 * s)
                                    : (compact ? 120 : 150 * s)
    readonly property real baseGap: kind === DetailCardKind.Cast ? (compact ? 12 : 16 * s) : (compact ? 8 : 12 * s)
    readonly property real gap: kind === DetailCardKind.Similar || kind === DetailCardKind.Collection
                                ? (growOnFocus && !compact ? baseGap + cardWidth * ((tv ? 1.12 : 1.05) - 1) / 2 : baseGap)
                                : baseGap
    readonly property real rowHeight: kind === DetailCardKind.Cast ? (compact ? 172 : 196 * s)
                                    : kind === DetailCardKind.Chapters ? (compact ? 180 : 210 * s)
                                    : kind === DetailCardKind.Seasons ? (compact ? 230 : 290 * s)
                                    : kind === DetailCardKind.SeasonEpisodes ? (compact ? 100 : 124 * s) + 4 + 10 + 17 + 6 + 8
                                    : kind === DetailCardKind.Extras ? cardWidth * 9 / 16 + 6 + 40 + 8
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
        // One delegate per card, chosen once per row: no wrapper per card.
        delegate: root.kind === DetailCardKind.Cast ? castCard
                : root.kind === DetailCardKind.Chapters ? chapterCard
                : root.kind === DetailCardKind.SeasonEpisodes ? episodeCard
                : mediaCard
    }

    // What every card of the row does with the focus and with a key the row
    // may want (the vertical chain, the sidebar).
    function cardFocused(card, index, itemId) {
        if (!card.activeFocus)
            return
        list.currentIndex = index
        if (typeof root.focusedAction === "function" && itemId)
            root.focusedAction(itemId)
    }
    function cardKey(index, event, released) {
        return !released && typeof root.keyHandler === "function" && root.keyHandler(index, event)
    }

    Component {
        id: castCard
        DetailCastCard {
            required property int index
            required property var model
            objectName: "detailCard_" + index
            width: root.cardWidth
            height: implicitHeight
            focus: ListView.isCurrentItem
            compact: root.compact
            avatarRadius: root.compact ? 35 : 45 * root.s
            growOnFocus: root.growOnFocus
            name: model.title
            role: model.subtitle
            imageUrl: model.imageUrl
            route: model.route
            keyHandler: (event, released) => root.cardKey(index, event, released)
            onActiveFocusChanged: root.cardFocused(this, index, model.itemId)
        }
    }
    Component {
        id: chapterCard
        DetailChapterCard {
            required property int index
            required property var model
            objectName: "detailCard_" + index
            width: root.cardWidth
            height: implicitHeight
            focus: ListView.isCurrentItem
            compact: root.compact
            caption: model.title
            imageUrl: model.imageUrl
            keyHandler: (event, released) => root.cardKey(index, event, released)
            tapAction: () => { if (typeof root.chapterAction === "function") root.chapterAction(model.startMs) }
            onActiveFocusChanged: root.cardFocused(this, index, model.itemId)
        }
    }
    Component {
        id: episodeCard
        DetailEpisodeListCard {
            required property int index
            required property var model
            objectName: "detailCard_" + index
            width: root.cardWidth
            height: implicitHeight
            focus: ListView.isCurrentItem
            compact: root.compact
            uiScale: root.uiScale
            title: model.title
            runtime: model.runtime
            imageUrl: model.imageUrl
            route: model.route
            played: model.played
            playedPercentage: model.playedPercentage
            current: model.current
            keyHandler: (event, released) => root.cardKey(index, event, released)
            longPressAction: () => { if (typeof root.contextAction === "function") root.contextAction(index) }
            onActiveFocusChanged: root.cardFocused(this, index, model.itemId)
        }
    }
    Component {
        id: mediaCard
        MediaCard {
            required property int index
            required property var model
            objectName: "detailCard_" + index
            focus: ListView.isCurrentItem
            cardWidth: root.cardWidth
            aspectRatio: root.kind === DetailCardKind.Seasons ? 2 / 3 : model.aspectRatio
            title: model.title
            subtitle: model.subtitle.length > 0 ? model.subtitle : undefined
            imageUrl: model.imageUrl
            itemType: model.itemType
            isFavorite: model.favorite
            isPlayed: model.played
            playedPercentage: model.playedPercentage > 0 ? model.playedPercentage : undefined
            unplayedCount: model.unplayedCount >= 0 ? model.unplayedCount : undefined
            expandOnFocus: root.growOnFocus
            titleColor: Theme.isNeonPulse && root.kind !== DetailCardKind.Extras ? Theme.colors.accent : undefined
            hideFocusGlow: Theme.isNeonPulse && root.kind !== DetailCardKind.Extras
            tapAction: model.route.length > 0 ? () => AppRouter.push(model.route) : null
            longPressAction: typeof root.contextAction === "function" ? () => root.contextAction(index) : null
            keyHandler: (event, released) => root.cardKey(index, event, released)
            onActiveFocusChanged: root.cardFocused(this, index, model.itemId)
        }
    }
}
