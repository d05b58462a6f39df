import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// Debug page: the shared media widgets in their states (cards loading,
// without image, focused, watched, in progress, favourite, with badges and a
// marqueeing title; the information area; grid cards and rows; the poster
// size dialog; the context menu; the live TV and episode controls; the
// server and request-service marks; the anime markers of the series
// "gallery-anime" and the film "gallery-anime-film", as the companion plugin
// tells them).
Rectangle {
    id: page
    // Artwork addresses for the cards (none: placeholders), and one that is
    // still loading.
    property var images: []
    property string loadingImage
    readonly property real unit: width < 700 ? 0.75 : (width > 1600 ? 1.2 : 1)
    readonly property real cardWidth: 130 * unit
    function image(i) { return images.length > i ? images[i] : "" }

    color: Theme.colors.background
    implicitWidth: 1280
    implicitHeight: 800

    function openPosterDialog() { posterDialog.open() }
    function scrollTo(y) { scroller.contentY = Math.min(y, Math.max(0, scroller.contentHeight - scroller.height)) }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.height + 40
        clip: true
        Column {
            id: content
            x: 20
            y: 16
            width: page.width - 40
            spacing: 14

            GallerySectionTitle { text: "Media cards" }
            Flow {
                width: parent.width
                spacing: CardRules.focusGap(page.cardWidth) + 6
                MediaCard { objectName: "galleryLoading"; cardWidth: page.cardWidth; title: "Loading"; subtitle: "2024"; imageUrl: page.loadingImage }
                MediaCard { cardWidth: page.cardWidth; title: "No Image Here"; subtitle: "Movie"; itemType: "Movie" }
                MediaCard { cardWidth: page.cardWidth; title: "Focused"; subtitle: "2021"; imageUrl: page.image(0); isFocused: true; expandOnFocus: true }
                MediaCard { cardWidth: page.cardWidth; title: "Watched"; subtitle: "2019"; imageUrl: page.image(1); isPlayed: true }
                MediaCard { cardWidth: page.cardWidth; title: "In Progress"; subtitle: "45 min left"; imageUrl: page.image(2); playedPercentage: 62 }
                MediaCard { cardWidth: page.cardWidth; title: "Favourite"; subtitle: "Series"; imageUrl: page.image(3); isFavorite: true; itemType: "Series"; unplayedCount: 120 }
                MediaCard { cardWidth: page.cardWidth; title: "Badges"; subtitle: "Requested"; imageUrl: page.image(4); seerrMediaType: "tv"; seerrStatus: SeerrMediaStatus.Processing; animeAudioItemId: "gallery-anime-film"; isFavorite: true }
                MediaCard { objectName: "galleryMarquee"; cardWidth: page.cardWidth; isFocused: true; title: "An Exceptionally Long Title That Keeps Going"; subtitle: "Season 3 · Episode 12 · The Long Way Round"; imageUrl: page.image(5) }
                MediaCard { cardWidth: page.cardWidth; aspectRatio: 1; itemType: "Person"; title: "Ann Actor"; subtitle: "Lead" }
                MediaCard { cardWidth: page.cardWidth; aspectRatio: 1.5; itemType: "Studio"; title: "Studio"; imageUrl: page.image(6) }
                MediaCard { cardWidth: page.cardWidth * 1.6; aspectRatio: 16 / 9; title: "Episode Card"; subtitle: "S1:E4"; bannerLabel: true; imageUrl: page.image(7); playedPercentage: 100 }
                MediaCard { cardWidth: page.cardWidth; title: "Thriller"; genreTile: true; imageUrl: page.image(8) }
            }

            GallerySectionTitle { text: "Anime markers" }
            Flow {
                width: parent.width
                spacing: 16
                Repeater {
                    model: ["gallery-ep-1", "gallery-ep-2", "gallery-ep-3"]
                    AnimeMarkerBadge {
                        objectName: "galleryAnime_" + index
                        seriesId: "gallery-anime"
                        itemId: modelData
                        padding: 4
                        leading: Text {
                            textFormat: Text.PlainText
                            text: "E" + (index + 1)
                            color: Theme.colors.onSurface
                            font.pixelSize: 13
                        }
                    }
                }
                AnimeMarkerBadge {
                    seriesId: "gallery-anime-pending"
                    itemId: "gallery-ep-1"
                    padding: 4
                    leading: Text { textFormat: Text.PlainText; text: "Preparing"; color: Theme.colors.onSurface; font.pixelSize: 13 }
                }
                Rectangle {
                    width: 150
                    height: 40
                    radius: Theme.radius(6)
                    color: "#304050"
                    AnimeMarkerBadge {
                        anchors.centerIn: parent
                        seriesId: "gallery-anime"
                        itemId: "gallery-ep-3"
                        solid: true
                        scaleFactor: 0.9
                    }
                }
                AnimeSeasonAudioBadge { seriesId: "gallery-anime"; seasonId: "gallery-season-1" }
                AnimeItemAudioBadge { itemId: "gallery-anime-film" }
            }

            GallerySectionTitle { text: "Information area" }
            Rectangle {
                width: parent.width
                height: info.height + 16
                color: Theme.withOpacity(Theme.colors.surface, 0.6)
                radius: Theme.radius(8)
                InfoArea {
                    id: info
                    x: 12
                    y: 8
                    width: parent.width - 24
                    item: ({ Id: "gallery-film", ServerId: "gallery", Type: "Movie", Name: "The Gallery Film",
                             ProductionYear: 2019, OfficialRating: "PG-13", RunTimeTicks: 75000000000,
                             Genres: ["Action", "Drama", "Thriller", "War"], CommunityRating: 7.4, CriticRating: 91,
                             MediaStreams: [{ Type: "Video", Width: 1920, Height: 1080 }],
                             Overview: "A widget gallery wakes up in a world of cards. It must find its ratings, learn its facts and scroll its long titles before the focus moves on." })
                }
            }
            RatingsRow {
                width: parent.width
                ratings: ({ imdb: 7.9, tmdb: 81, metacritic: 74, popcorn: 88, letterboxd: 3.9 })
                communityRating: 7.4
                criticRating: 91
                personalRating: 8
                enableAdditionalRatings: true
                enabledRatings: "stars,imdb,tmdb,tomatoes,popcorn,metacritic,letterboxd,personal"
                personalStars: true
            }

            GallerySectionTitle { text: "Grid cards" }
            Flow {
                width: parent.width
                spacing: 16
                GenreGridCard { width: 220 * page.unit; height: 124 * page.unit; name: "Science Fiction"; itemCount: 42; imageUrl: page.image(9) }
                GenreGridCard { width: 220 * page.unit; height: 124 * page.unit; name: "Documentary"; itemCount: 1 }
                GenreGridCard { width: 124 * page.unit; height: 124 * page.unit; name: "Jazz"; musicStyle: true; imageUrl: page.image(10) }
                GridButtonCard { width: 124 * page.unit; height: 124 * page.unit; icon: "movie"; label: "Movies" }
                GridButtonCard { width: 124 * page.unit; height: 124 * page.unit; icon: "tv"; label: "Shows"; focused: true }
                GridButtonCard { width: 124 * page.unit; height: 124 * page.unit; icon: "live_tv"; label: "Guide" }
            }
            LibraryRow {
                width: parent.width
                title: "Recently Added"
                cardHeight: page.cardWidth * 1.5 + 40
                cards: [
                    MediaCard { cardWidth: page.cardWidth; title: "First"; imageUrl: page.image(11) },
                    MediaCard { cardWidth: page.cardWidth; title: "Second"; imageUrl: page.image(12); isPlayed: true },
                    MediaCard { cardWidth: page.cardWidth; title: "Third"; imageUrl: page.image(13); playedPercentage: 30 }
                ]
            }
            Row {
                spacing: 20
                LibraryRow { width: 300; title: "Empty Row"; cardHeight: 60 }
                LibraryRow { width: 300; title: "Loading Row"; cardHeight: 60; loading: true }
            }

            GallerySectionTitle { text: "Context menu and live TV" }
            Flow {
                width: parent.width
                spacing: 20
                ItemContextMenu {
                    width: 300
                    height: implicitHeight
                    item: ({ id: "gallery-episode", name: "The Pilot", type: "Episode", seriesId: "s", seriesName: "Show",
                             playbackPositionTicks: 1000, favorite: true })
                }
                Column {
                    width: Math.min(640, content.width)
                    spacing: 12
                    Rectangle {
                        width: parent.width
                        height: nowNext.implicitHeight
                        color: Theme.withOpacity(Theme.colors.surface, 0.6)
                        TarvoPickerNowNext {
                            id: nowNext
                            width: parent.width
                            showChannel: true
                            channelLabel: "101 / Gallery One"
                            nowTitle: "Evening News"
                            nowTime: "20:00 - 21:00"
                            nextTitle: ""
                        }
                    }
                    Rectangle {
                        width: Math.min(420, parent.width)
                        height: nowNextNarrow.implicitHeight
                        color: Theme.withOpacity(Theme.colors.surface, 0.6)
                        TarvoPickerNowNext { id: nowNextNarrow; width: parent.width; loading: true; nowTitle: "News"; nextTime: "21:00 - 22:00" }
                    }
                    Row {
                        spacing: 12
                        TarvoPreviousChannelButton { previousChannelName: "Gallery Two"; action: function() {} }
                        TarvoPreviousChannelButton { }
                        TarvoSeasonSelector {
                            width: 220
                            label: "Season"
                            selectedSeason: 2
                            model: ListModel {
                                ListElement { season: 1; text: "Season 1 - 10/10 watched" }
                                ListElement { season: 2; text: "Season 2 - 3/10 watched" }
                            }
                        }
                    }
                    TarvoEpisodeFilters { width: parent.width; selectedFilter: 1; jumpToNextUpAction: function() {} }
                }
            }

            GallerySectionTitle { text: "Server and request-service marks" }
            Row {
                spacing: 24
                ServerTypeIcon { serverKind: "jellyfin"; size: 24 }
                ServerTypeIcon { serverKind: "emby"; size: 24 }
                ServerTypeIcon { serverKind: "jellyfin"; size: 48; color: "#AA5CC3" }
                ServerTypeIcon { serverKind: "emby"; size: 48; color: "#52B54B" }
                SeerrIcon { size: 48; color: Theme.colors.onSurface }
                Rectangle {
                    width: 48; height: 48; radius: 24; color: "#6366F1"
                    SeerrIcon { anchors.centerIn: parent; size: 34; solid: true; color: "white" }
                }
                MediaWatchedBadge { size: 26 }
                MediaUnplayedBadge { count: 7 }
                MediaFavoriteBadge { size: 26 }
                SeerrStatusDot { status: SeerrMediaStatus.Available }
                SeerrStatusDot { status: SeerrMediaStatus.PartiallyAvailable }
                SeerrStatusDot { status: SeerrMediaStatus.Pending }
            }

            GallerySectionTitle { text: "Request-service downloads" }
            Column {
                spacing: 16
                // The three caption widths: sizes in full, short, percentage only.
                SeerrDownloadProgressBar {
                    objectName: "galleryDownloadFull"
                    width: 320
                    progress: 0.4; downloadedBytes: 1288490189; totalBytes: 3221225472
                }
                SeerrDownloadProgressBar {
                    objectName: "galleryDownloadShort"
                    width: 200
                    labelPrefix: "HD"
                    progress: 0.0003; downloadedBytes: 307200; totalBytes: 943718400
                }
                SeerrDownloadProgressBar {
                    objectName: "galleryDownloadPercent"
                    width: 80
                    progress: 0.125; downloadedBytes: 1; totalBytes: 8
                }
                SeerrDownloadProgressBar {
                    objectName: "galleryDownloadImporting"
                    width: 320
                    labelPrefix: "4K"
                    importing: true; progress: 1; downloadedBytes: 8; totalBytes: 8
                }
            }

            GallerySectionTitle { text: "Administration forms" }
            Column {
                objectName: "galleryAdminForm"
                width: Math.min(parent.width, 560)
                AdminScreenHeader { width: parent.width; title: "Server"; icon: "dns"; subtitle: "The pieces every administration form is made of" }
                AdminSection {
                    width: parent.width
                    title: "General"
                    icon: "tune"
                    AdminSwitchRow { title: "Enable the feature"; subtitle: "A switch row with its subtitle"; checked: true; onToggled: value => checked = value }
                    AdminSwitchRow { title: "Another switch"; onToggled: value => checked = value }
                    AdminCodeDropdown { label: "Language"; emptyLabel: "Any"; value: "pt"; options: [["en", "English"], ["de", "German"]] }
                }
                Item { width: 1; height: 16 }
                AdminTextField { width: parent.width; label: "Cache path"; hint: "/var/cache"; helper: "Where the server keeps its cache" }
                Item { width: 1; height: 16 }
                AdminSaveButton { width: parent.width; label: "Save" }
            }

            // Lists the signed-in server's folders when it offers administration.
            GallerySectionTitle { text: "Server folder browser" }
            AdminListCard {
                width: Math.min(parent.width, 640)
                height: 340
                FilesystemBrowserPanel {
                    objectName: "galleryFilesystemBrowser"
                    anchors.fill: parent
                    anchors.margins: 12
                }
            }

            // The nouveau detail rails' cards and the segmented selector;
            // the first card of each shows the focused look.
            GallerySectionTitle { text: "Nouveau cards" }
            Row {
                spacing: 24
                NouveauPosterCard {
                    objectName: "galleryNouveauPoster"
                    width: 150
                    height: 225
                    title: "A poster title far too long for its card"
                    subtitle: "2019"
                    focused: true
                    favorite: true
                    watched: true
                    progress: 0.4
                }
                NouveauPosterCard { width: 150; height: 225; title: "Quiet"; subtitle: "2021" }
                NouveauMediaRailCard {
                    objectName: "galleryNouveauRailCard"
                    width: 320
                    title: "A chapter whose name runs past its card"
                    subtitle: "12:40"
                    placeholderLabel: "The Opening"
                    focused: true
                    progress: 0.6
                }
                NouveauLandscapeMediaCard {
                    objectName: "galleryNouveauLandscape"
                    width: 360
                    title: "Pilot"
                    overview: "The first episode of the gallery series, where every card learns to wait 120 ms."
                    itemType: "Episode"
                    episodeNumber: 1
                    focused: true
                    nextUp: true
                    playedPercentage: 35
                }
            }
            NouveauSegmentedSelector {
                objectName: "galleryNouveauSelector"
                values: [1, 2, 3, 4]
                selected: 2
                labelFor: (v) => "Season " + v
                onValueSelected: (v) => selected = v
            }
        }
    }

    PosterSizeSettingsDialog { id: posterDialog }
}
