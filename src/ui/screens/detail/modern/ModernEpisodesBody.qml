import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The episodes tab. A series ("seriesEpisodes"): the season chooser, the
// episode filters with the jump to the episode to watch next, the chosen
// season's heading (Select opens or closes its list) and its episodes that
// pass the filter. A season or an episode ("episodeList"): the season's
// episodes as they come. The episode to watch next is marked; Select on a
// card opens the episode's page. The page's `episodes` holds the choices.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool compact: false
    property var upAction: null
    property var focusedAction: null
    // function(item, alignment): scrolls the page to show `item`.
    property var revealAction: null
    readonly property bool series: !!page && page.bodyKind === "seriesEpisodes"
    readonly property ModernEpisodesChooser choices: page ? page.episodes : null

    implicitHeight: column.height

    function enter() {
        if (root.series)
            selector.forceActiveFocus()
        else
            root.focusCard(0)
    }
    function up() { if (typeof root.upAction === "function") root.upAction() }
    function reveal(item, alignment) { if (typeof root.revealAction === "function") root.revealAction(item, alignment) }
    function focusCard(i) {
        const card = cards.itemAt(i)
        if (!card)
            return false
        card.forceActiveFocus()
        return true
    }
    function focusHeading() { heading.forceActiveFocus() }
    function focusBelowHeading() {
        if (!(root.choices && root.choices.seasonExpanded && root.focusCard(0)))
            heading.forceActiveFocus()
    }

    Connections {
        target: root.choices
        // The jump: once the list is laid out, its target card comes into view.
        function onTargetRequested(index) {
            Qt.callLater(() => {
                const card = cards.itemAt(index)
                if (card)
                    root.reveal(card, 0.15)
            })
        }
    }

    Column {
        id: column
        width: root.width

        TarvoSeasonSelector {
            id: selector
            objectName: "episodesFirst"
            visible: root.series
            width: Math.min(root.width, 360)
            height: visible ? implicitHeight : 0
            label: L10n.tr.seasonsLabel
            model: root.choices ? root.choices.seasonOptions : null
            selectedSeason: root.choices ? root.choices.selectedSeason : -1
            upAction: () => root.up()
            downAction: () => filters.enter()
            onSeasonChosen: season => root.choices.chooseSeason(season)
            onActiveFocusChanged: if (activeFocus) root.reveal(selector, 0.3)
        }
        Item { width: 1; height: root.series ? 16 : 0 }
        TarvoEpisodeFilters {
            id: filters
            objectName: "modernEpisodeFilters"
            visible: root.series
            width: root.width
            height: visible ? implicitHeight : 0
            selectedFilter: root.choices ? root.choices.filter : 0
            jumpToNextUpAction: root.choices && root.choices.hasTarget ? () => root.choices.jumpToNextUp() : null
            upAction: () => selector.forceActiveFocus()
            downAction: () => root.focusHeading()
            onFilterChosen: filter => root.choices.chooseFilter(filter)
        }
        Item { width: 1; height: root.series ? 16 : 0 }
        FocusableWrapper {
            id: heading
            objectName: "modernSeasonHeading"
            visible: root.series && !!root.choices && root.choices.seasonHeading.length > 0
            width: headingRow.implicitWidth + 24
            height: visible ? headingRow.implicitHeight + 16 : 0
            borderRadius: 8
            suppressFocusGlow: true
            semanticLabel: root.choices ? root.choices.seasonHeading + ", " + root.choices.seasonWatched : ""
            tapAction: function() { root.choices.toggleSeason() }
            upAction: function() { filters.enter() }
            downAction: function() { if (root.choices.seasonExpanded) root.focusCard(0) }
            leftAction: function() { if (root.page.navbarLeft) NavigationChrome.focusNavbar() }
            rightAction: function() {}
            onActiveFocusChanged: if (activeFocus) root.reveal(heading, 0.3)
            Row {
                id: headingRow
                x: 12
                y: 8
                spacing: 8
                SfSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: root.choices && root.choices.seasonExpanded ? "keyboard_arrow_down" : "chevron_right"
                    size: 20
                    color: Theme.withOpacity("white", 0.7)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.choices ? root.choices.seasonHeading : ""
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.titleMedium.size || 16
                    font.bold: true
                    color: "white"
                }
                Item { width: 2; height: 1 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.choices ? root.choices.seasonWatched : ""
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.bodyMedium.size || 14
                    color: Theme.withOpacity("white", 0.38)
                }
            }
        }
        Item { width: 1; height: heading.visible ? 6 : 0 }
        Column {
            id: list
            objectName: "modernEpisodeList"
            x: root.series ? 12 : 0
            width: root.width - x
            spacing: 8
            bottomPadding: root.series ? 12 : 0
            Repeater {
                id: cards
                model: root.page ? root.page.bodyCards : null
                delegate: DetailEpisodeCard {
                    id: card
                    required property int index
                    required property var model
                    objectName: !root.series && index === 0 ? "episodesFirst" : "modernEpisode_" + index
                    width: list.width
                    compact: root.compact
                    uiScale: root.page ? root.page.desktopScale : 1
                    title: model.title
                    runtime: model.runtime
                    overview: model.overview
                    imageUrl: model.imageUrl
                    route: model.route
                    played: model.played
                    playedPercentage: model.playedPercentage
                    current: model.current
                    keyHandler: (event, released) => {
                        if (released)
                            return false
                        if (DpadKeys.isUpKey(event.key)) {
                            if (index > 0)
                                root.focusCard(index - 1)
                            else if (root.series)
                                root.focusHeading()
                            else
                                root.up()
                            return true
                        }
                        if (DpadKeys.isDownKey(event.key))
                            return root.focusCard(index + 1) || true
                        if (DpadKeys.isLeftKey(event.key) && root.page && root.page.navbarLeft) {
                            NavigationChrome.focusNavbar()
                            return true
                        }
                        return false
                    }
                    onActiveFocusChanged: if (activeFocus) {
                        root.reveal(card, 0.5)
                        if (typeof root.focusedAction === "function")
                            root.focusedAction(model.itemId)
                    }
                }
            }
        }
        Text {
            objectName: "modernEpisodesMessage"
            visible: root.series && !!root.page && root.page.bodyMessage.length > 0 && cards.count === 0
            width: root.width
            topPadding: 24
            bottomPadding: 24
            horizontalAlignment: Text.AlignHCenter
            text: root.page ? root.page.bodyMessage : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodyMedium.size || 14
            color: Theme.withOpacity("white", 0.7)
        }
    }
}
