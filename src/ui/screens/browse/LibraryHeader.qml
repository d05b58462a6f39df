import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The library page's header: title and count, the search field, the
// focused item's line, the toolbar and the letter bar.
FocusScope {
    id: header
    property LibraryBrowseScreenModel screenModel: null
    property LibraryBrowseViewModel viewModel: null
    property bool compact: false
    property bool isTV: false
    readonly property real side: compact ? 16 : 60
    readonly property bool letters: screenModel ? screenModel.showsLetterBar : false
    readonly property bool lettersBelow: letters && compact && header.width <= (Window.window ? Window.window.height : 0)
    readonly property bool songs: viewModel ? viewModel.libraryKind.isSongsBrowse : false
    readonly property bool music: viewModel ? viewModel.libraryKind.isMusicBrowse : false
    readonly property bool movieOrSeries: viewModel ? viewModel.libraryKind.isMovieOrSeriesLibrary : false

    signal sortRequested()
    signal settingsRequested()
    signal groupRequested()
    signal downRequested()

    function focusFirstButton() { firstButton.forceActiveFocus() }
    function focusSearch() { search.forceActiveFocus() }

    height: column.height + 12

    Column {
        id: column
        x: header.side
        y: 8
        width: header.width - 2 * header.side
        spacing: 8

        Item {
            width: parent.width
            height: header.compact ? titleLine.height + 8 + search.height : Math.max(titleLine.height, search.height)

            Row {
                id: titleLine
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Text {
                    id: titleText
                    objectName: "libraryTitle"
                    textFormat: Text.PlainText
                    text: header.screenModel ? header.screenModel.title : ""
                    color: "white"
                    font.pixelSize: 26
                    font.weight: L10n.weightFor(text, Font.Light)
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, header.compact ? column.width - 80 : column.width - 2 * searchBox.width - 80)
                }
                Text {
                    objectName: "libraryCount"
                    anchors.baseline: titleText.baseline
                    textFormat: Text.PlainText
                    visible: header.viewModel && header.viewModel.totalCount > 0
                    text: header.viewModel ? L10n.tr.format("totalCountItems", [header.viewModel.totalCount]) : ""
                    color: Qt.rgba(1, 1, 1, 0.4)
                    font.pixelSize: 12
                }
            }

            Item {
                id: searchBox
                width: header.compact ? Math.min(parent.width, 560)
                                      : Math.max(160, Math.min(400, Math.min(320, (parent.width - 220) / 2)))
                height: search.height
                anchors.right: header.compact ? undefined : parent.right
                anchors.horizontalCenter: header.compact ? parent.horizontalCenter : undefined
                anchors.bottom: parent.bottom
                LocalSearchField {
                    id: search
                    objectName: "librarySearch"
                    width: parent.width
                    keyHandler: function(event) {
                        if (header.isTV && event.key === Qt.Key_Down) {
                            header.focusFirstButton()
                            return true
                        }
                        return false
                    }
                    onChanged: text => header.screenModel.searchChanged(text)
                    KeyNavigation.down: firstButton
                }
            }
        }

        // The focused item: name, year and run time with the status and
        // rating badges, and its ratings; the same height with nothing focused.
        Item {
            id: panel
            objectName: "libraryFocusedPanel"
            visible: !header.compact && header.screenModel && header.screenModel.showMediaDetails
            width: parent.width
            height: visible ? (header.screenModel.ratingLabels ? 105 : 86) : 0
            clip: true


            Column {
                id: panelContent
                width: parent.width
                y: 2
                spacing: 2
                opacity: 1
                visible: header.screenModel && header.screenModel.focusedId.length > 0

                Text {
                    objectName: "libraryFocusedTitle"
                    width: parent.width
                    // At the reading side with its facts, whatever the
                    // title's own direction (a Latin title in Hebrew).
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: header.screenModel ? header.screenModel.focusedTitle : ""
                    color: "white"
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Flow {
                    objectName: "libraryFocusedFacts"
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: header.screenModel ? header.screenModel.focusedFacts : []
                        delegate: Text {
                            required property string modelData
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            text: modelData
                            color: Qt.rgba(1, 1, 1, 0.7)
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                    }
                    Rectangle {
                        objectName: "libraryFocusedStatus"
                        readonly property string status: header.screenModel ? header.screenModel.focusedStatus : ""
                        visible: status.length > 0
                        anchors.verticalCenter: undefined
                        y: 2
                        width: statusText.implicitWidth + 12
                        height: statusText.implicitHeight + 4
                        radius: Theme.radius(4)
                        color: header.screenModel && header.screenModel.focusedContinuing ? "#22C55E" : "#EF4444"
                        Text {
                            id: statusText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: parent.status
                            color: "white"
                            font.pixelSize: 11
                            font.weight: Font.Black
                        }
                    }
                    Rectangle {
                        objectName: "libraryFocusedRating"
                        readonly property string rating: header.screenModel ? header.screenModel.focusedOfficialRating : ""
                        visible: rating.length > 0
                        y: 2
                        width: ratingText.implicitWidth + 12
                        height: ratingText.implicitHeight + 4
                        radius: Theme.radius(4)
                        color: Qt.rgba(1, 1, 1, 0.15)
                        Text {
                            id: ratingText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: parent.rating
                            color: "white"
                            font.pixelSize: 11
                            font.weight: Font.Black
                        }
                    }
                }
                Item { width: 1; height: 2 }
                RatingsRow {
                    width: parent.width
                    ratings: header.screenModel ? header.screenModel.focusedRatings : ({})
                    communityRating: header.screenModel ? header.screenModel.focusedCommunityRating : undefined
                    criticRating: header.screenModel ? header.screenModel.focusedCriticRating : undefined
                    personalRating: header.screenModel ? header.screenModel.focusedPersonalRating : undefined
                    enableAdditionalRatings: header.screenModel ? header.screenModel.additionalRatings : false
                    enabledRatings: header.screenModel ? header.screenModel.enabledRatings : ""
                    showRatingLabels: header.screenModel ? header.screenModel.ratingLabels : true
                    showRatingBadges: header.screenModel ? header.screenModel.ratingBadges : true
                }
            }

            // A new focused item fades in.
            Connections {
                target: header.screenModel
                function onFocusedIdChanged() { fadeIn.restart() }
            }
            NumberAnimation {
                id: fadeIn
                target: panelContent
                property: "opacity"
                from: 0
                to: 1
                duration: 200
            }
        }

        Row {
            id: buttons
            objectName: "libraryToolbar"
            spacing: 2
            // The width of the shown children before `item` with their
            // spacing: the room the row's end has, read from the children's
            // widths and not from the places a mirrored row gives them.
            function widthBefore(item) {
                let w = 0
                for (let i = 0; i < children.length && children[i] !== item; ++i) {
                    if (children[i].visible)
                        w += children[i].width + spacing
                }
                return w
            }
            // At the start: the right of a right-to-left page.
            anchors.left: header.compact && !header.letters ? undefined : parent.left
            anchors.horizontalCenter: header.compact && !header.letters ? parent.horizontalCenter : undefined

            FocusableToolbarButton {
                id: firstButton
                objectName: "libraryFirstButton"
                tooltip: header.isTV ? L10n.tr.home : L10n.tr.back
                icon: header.isTV ? "home" : LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                size: 30
                unfocusedIconAlpha: 128
                pressAction: function() { header.isTV ? AppRouter.go("/home") : AppRouter.pop() }
                upAction: function() { header.focusSearch() }
                KeyNavigation.right: sortButton
                Keys.onDownPressed: header.downRequested()
            }
            FocusableToolbarButton {
                id: sortButton
                objectName: "librarySortButton"
                tooltip: L10n.tr.sortBy
                icon: "sort"
                size: 30
                pressAction: function() { header.sortRequested() }
                upAction: function() { header.focusSearch() }
                KeyNavigation.right: groupButton.visible ? groupButton : shuffleButton.visible ? shuffleButton
                                   : settingsButton.visible ? settingsButton : letterBar
                Keys.onDownPressed: header.downRequested()
            }
            FocusableToolbarButton {
                id: groupButton
                objectName: "libraryGroupButton"
                tooltip: L10n.tr.groupByTitle
                visible: header.movieOrSeries
                icon: "category"
                size: 30
                pressAction: function() { header.groupRequested() }
                upAction: function() { header.focusSearch() }
                KeyNavigation.right: settingsButton.visible ? settingsButton : letterBar
                Keys.onDownPressed: header.downRequested()
            }
            FocusableToolbarButton {
                id: shuffleButton
                objectName: "libraryShuffleButton"
                tooltip: L10n.tr.shuffle
                visible: header.songs
                icon: "shuffle"
                size: 30
                pressAction: function() { header.screenModel.shuffle() }
                upAction: function() { header.focusSearch() }
                KeyNavigation.right: settingsButton.visible ? settingsButton : letterBar
                Keys.onDownPressed: header.downRequested()
            }
            FocusableToolbarButton {
                id: settingsButton
                objectName: "librarySettingsButton"
                tooltip: L10n.tr.settings
                visible: !header.music
                icon: "settings"
                size: 30
                pressAction: function() { header.settingsRequested() }
                upAction: function() { header.focusSearch() }
                KeyNavigation.right: letterBar
                Keys.onDownPressed: header.downRequested()
            }
            Item { width: 10; height: 1; visible: header.letters && !header.lettersBelow }
            LibraryLetterBar {
                id: rowLetters
                visible: header.letters && !header.lettersBelow
                width: visible ? column.width - buttons.widthBefore(rowLetters) : 0
                onLetterChosen: letter => header.screenModel.jumpToLetter(letter)
                onUpRequested: header.focusSearch()
                onDownRequested: header.downRequested()
            }
        }

        LibraryLetterBar {
            id: belowLetters
            visible: header.letters && header.lettersBelow
            width: parent.width
            onLetterChosen: letter => header.screenModel.jumpToLetter(letter)
            onUpRequested: header.focusSearch()
            onDownRequested: header.downRequested()
        }
    }

    readonly property Item letterBar: rowLetters.visible ? rowLetters : belowLetters
}
