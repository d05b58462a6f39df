import QtQuick
import TarvoTV
import TarvoTV.Design

// The open tab's body: a row of its cards, its text, or while its list is
// empty the message that nothing is loaded (placeholder cards while the
// list still loads). Up on its cards goes back to the tab bar.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool compact: false
    property bool tv: false
    property var upAction: null
    property var focusedAction: null
    property var chapterAction: null
    readonly property string kind: page ? page.bodyKind : ""
    property var revealAction: null
    property ItemDetailScreenModel screenModel: null
    // Up from the first track, and a track's sheet (its index).
    property var trackUpAction: null
    property var trackActionsAction: null
    // (index): a grid card's context menu; (): the collection sort dialog.
    property var menuAction: null
    property var sortAction: null
    // The page's named focus handles (a grid's first card attaches there).
    property GridFocusNodes handles: null
    readonly property bool collectionPlaylistBody: kind === "collectionPlaylist"
    // An empty list still loading: placeholder cards instead of the message.
    readonly property bool reserving: !hasCards && !!page && page.bodyLoading && kind.length > 0 && kind !== "text"
                                      && kind !== "details" && !collectionPlaylistBody
    readonly property bool sectionsBody: (kind === "collectionRows" || kind === "peopleSections") && !!page && page.sections.rows.count > 0
    readonly property bool seerrBody: kind === "seerr"
    readonly property bool tracksBody: kind === "tracks" && !!page && page.tracks.count > 0
    readonly property bool studiosBody: kind === "studios" && !!page && page.studios.count > 0
    readonly property bool gridBody: (kind === "mediaGrid" || kind === "itemGrid") && !!page && page.bodyCards.count > 0
    property bool landscape: true
    readonly property bool seasonGrid: kind === "seasonGrid"
    // The episodes tab: a series' chooser, filters and season, or a season's list.
    readonly property bool episodesBody: (kind === "seriesEpisodes" && !!page && page.episodes.seasonOptions.count > 0)
                                         || (kind === "episodeList" && !!page && page.bodyCards.count > 0)
    readonly property bool detailsBody: kind === "details" && !!page && page.details.shown
    readonly property bool hasCards: !!page && kind !== "text" && kind !== "details" && kind.length > 0
                                     && (seasonGrid ? page.seasonCards.count > 0 : episodesBody || tracksBody || studiosBody || gridBody || seerrBody
                                                                          || collectionPlaylistBody || sectionsBody || page.bodyCards.count > 0)

    // Only the body the tab shows is built.
    implicitHeight: kind.length === 0 || (kind === "details" && !detailsBody) ? 0
                  : collectionPlaylistBody ? collectionPlaylist.implicitHeight
                  : sectionsBody ? sectionRows.implicitHeight
                  : seerrBody ? seerrPieces.implicitHeight
                  : detailsBody ? details.implicitHeight
                  : tracksBody ? tracks.implicitHeight
                  : studiosBody ? studios.implicitHeight
                  : gridBody ? mediaGrid.implicitHeight
                  : (hasCards ? (seasonGrid ? seasons.implicitHeight
                                            : episodesBody ? episodes.implicitHeight : row.implicitHeight)
                              : reserving ? skeleton.implicitHeight + 32
                              : message.implicitHeight + 64)
    height: implicitHeight

    // A track's row takes the focus (the list's first when it has no other).
    function focusTrack(i) {
        if (!root.tracksBody || !tracks.item || !tracks.item.focusRow(i))
            root.upAction && root.upAction()
    }
    // Gives the focus to the body's first element (once built, when the
    // body is still being built).
    function enter() {
        const bodies = [seasons, mediaGrid, collectionPlaylist, sectionRows, seerrPieces, studios, tracks, details, episodes, row]
        const building = bodies.find(body => body.shown && body.status === Loader.Loading)
        if (building) {
            building.enterWhenLoaded = true
            return
        }
        if (root.collectionPlaylistBody) {
            collectionPlaylist.item && collectionPlaylist.item.enter()
        } else if (root.sectionsBody) {
            sectionRows.item && sectionRows.item.enter()
        } else if (root.seerrBody) {
            seerrPieces.item && seerrPieces.item.enter()
        } else if (root.hasCards && root.seasonGrid) {
            seasons.item && seasons.item.enter()
        } else if (root.tracksBody) {
            tracks.item && tracks.item.enter()
        } else if (root.studiosBody) {
            studios.item && studios.item.enter()
        } else if (root.gridBody) {
            root.handles && root.handles.requestFocus(root.kind === "itemGrid" ? "gridFirst" : "similarFirst")
        } else if (root.detailsBody) {
            details.item && details.item.enter()
        } else if (root.episodesBody) {
            episodes.item && episodes.item.enter()
        } else if (root.hasCards && row.item) {
            row.item.reset()
            row.item.forceActiveFocus()
        } else if (typeof root.upAction === "function") {
            // Nothing to focus in the body (a details tab with nothing to
            // show): the tab keeps the focus, where its frame shows, rather
            // than a hidden body taking it.
            root.upAction()
        } else {
            root.forceActiveFocus()
        }
    }

    // A body built when first shown, then kept (hidden) for the next visit.
    // It is built between frames: the page's first frame shows the hero and
    // the tab bar without waiting for the body's cards.
    component KeptBody: Loader {
        property bool shown: false
        property bool kept: false
        property bool enterWhenLoaded: false
        onShownChanged: if (shown) kept = true
        Component.onCompleted: kept = shown
        active: shown || kept
        asynchronous: true
        visible: shown
        width: parent ? parent.width : 0
        onLoaded: if (enterWhenLoaded) {
            enterWhenLoaded = false
            if (shown)
                root.enter()
        }
    }
    KeptBody {
        id: seasons
        shown: root.hasCards && root.seasonGrid
        sourceComponent: ModernSeasonGrid {
            objectName: "modernSeasons"
            width: root.width
            page: root.page
            upAction: root.upAction
            focusedAction: root.focusedAction
        }
    }
    KeptBody {
        id: mediaGrid
        shown: root.gridBody
        sourceComponent: ModernMediaGrid {
            width: root.width
            page: root.page
            tv: root.tv
            itemGrid: root.kind === "itemGrid"
            handles: root.handles
            upAction: root.upAction
            focusedAction: root.focusedAction
            menuAction: root.menuAction
        }
    }
    KeptBody {
        id: collectionPlaylist
        shown: root.collectionPlaylistBody
        sourceComponent: ModernCollectionPlaylistBody {
            objectName: "modernCollectionPlaylist"
            width: root.width
            page: root.page
            screenModel: root.screenModel
            upAction: root.upAction
            focusedAction: root.focusedAction
            revealAction: root.revealAction
            sortAction: root.sortAction
        }
    }
    KeptBody {
        id: sectionRows
        shown: root.sectionsBody
        sourceComponent: ModernSectionsBody {
            width: root.width
            page: root.page
            compact: root.compact
            tv: root.tv
            upAction: root.upAction
            focusedAction: root.focusedAction
            revealAction: root.revealAction
        }
    }
    KeptBody {
        id: seerrPieces
        shown: root.seerrBody
        sourceComponent: ModernSeerrBody {
            width: root.width
            page: root.page
            compact: root.compact
            tv: root.tv
            upAction: root.upAction
            focusedAction: root.focusedAction
            revealAction: root.revealAction
        }
    }
    KeptBody {
        id: studios
        shown: root.studiosBody
        sourceComponent: ModernStudiosBody {
            width: root.width
            page: root.page
            landscape: root.landscape
            upAction: root.upAction
        }
    }
    KeptBody {
        id: tracks
        shown: root.tracksBody
        sourceComponent: ModernTracksBody {
            width: root.width
            page: root.page
            screenModel: root.screenModel
            upAction: root.trackUpAction
            focusedAction: root.focusedAction
            revealAction: root.revealAction
            actionsAction: root.trackActionsAction
        }
    }
    KeptBody {
        id: details
        shown: root.detailsBody
        sourceComponent: ModernDetailsBody {
            width: root.width
            tab: root.page ? root.page.details : null
            upAction: root.upAction
            revealAction: root.revealAction
        }
    }
    KeptBody {
        id: episodes
        shown: root.episodesBody
        sourceComponent: ModernEpisodesBody {
            width: root.width
            page: root.page
            compact: root.compact
            upAction: root.upAction
            focusedAction: root.focusedAction
            revealAction: root.revealAction
        }
    }
    // The open tab's row of cards (built when a tab first shows one).
    KeptBody {
        id: row
        shown: root.hasCards && !root.seasonGrid && !root.episodesBody && !root.tracksBody
               && !root.studiosBody && !root.gridBody && !root.collectionPlaylistBody
               && !root.sectionsBody && !root.seerrBody
        focus: true
        sourceComponent: DetailCardRow {
            id: cardRow
            objectName: "modernTabCards"
            width: root.width
            focus: true
            kind: row.shown && root.page ? root.page.bodyCardKind : DetailCardKind.Media
            cards: root.page && row.shown ? root.page.bodyCards : null
            compact: root.compact
            uiScale: root.page ? root.page.desktopScale : 1
            tv: root.tv
            keyHandler: (cardIndex, event) => {
                if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
                    root.upAction()
                    return true
                }
                // Right on the last card keeps the focus there.
                if (DpadKeys.isRightKey(event.key) && cardIndex === cardRow.count - 1)
                    return true
                if (DpadKeys.isLeftKey(event.key) && cardIndex === 0 && root.page && root.page.navbarLeft) {
                    NavigationChrome.focusNavbar()
                    return true
                }
                return false
            }
            focusedAction: root.focusedAction
            chapterAction: root.chapterAction
        }
    }
    Loader {
        id: skeleton
        active: root.reserving
        visible: active
        width: root.width
        sourceComponent: SkeletonHomeRow {
            objectName: "modernTabSkeleton"
            y: 8
            width: root.width
            cardWidth: root.page ? root.page.placeholderWidth : 150
            imageHeight: root.page ? root.page.placeholderHeight : 225
            spacing: 16
            leftPadding: 16
            count: 8
        }
    }
    Text {
        id: message
        objectName: "modernTabMessage"
        visible: !root.hasCards && !root.reserving && root.kind.length > 0 && root.kind !== "details"
        y: 32
        width: root.width
        horizontalAlignment: root.kind === "text" ? Text.AlignLeft : Text.AlignHCenter
        text: root.page ? root.page.bodyMessage : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.text.bodyMedium.size || 14
        color: Theme.withOpacity("white", 0.7)
    }
    Keys.onPressed: (event) => {
        if (DpadKeys.isUpKey(event.key) && typeof root.upAction === "function") {
            root.upAction()
            event.accepted = true
        }
    }
}
