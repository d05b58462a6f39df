import QtQuick
import TarvoTV
import TarvoTV.L10n

// "IMDb Lists": six chart rows of home. Switching one on first downloads it
// once through the companion plugin into its cache; a chart that does not
// come is never switched on. Off never asks the plugin.
SettingsCategoryPage {
    id: screen
    objectName: "imdbListsScreen"
    heading: "IMDb Lists"

    SettingsScreenActions {
        id: actions
        onSnackBarRequested: (text, ms) => SnackBarQueue.show(text, ms)
        onBusyChanged: if (!busy) progress.finish()
        onChartFetched: (type, ok) => {
            const tile = screen.tileOf(type)
            if (ok)
                screen.category.syncHomeSection(type, true)
            else if (tile)
                tile.binding.value = false
        }
    }
    SettingsProgressDialog { id: progress }

    function tileOf(type) {
        for (let i = 0; i < charts.count; ++i) {
            const tile = charts.itemAt(i)
            if (tile && tile.modelData.type === type)
                return tile
        }
        return null
    }

    Repeater {
        id: charts
        model: [
            { type: "imdbTop250Movies", key: "imdb_top_250_movies_enabled", title: L10n.tr.imdbTop250Movies, icon: "movie" },
            { type: "imdbTop250TvShows", key: "imdb_top_250_tv_shows_enabled", title: L10n.tr.imdbTop250TvShows, icon: "live_tv" },
            { type: "imdbMostPopularMovies", key: "imdb_most_popular_movies_enabled", title: L10n.tr.imdbMostPopularMovies, icon: "trending_up" },
            { type: "imdbMostPopularTvShows", key: "imdb_most_popular_tv_shows_enabled", title: L10n.tr.imdbMostPopularTvShows, icon: "live_tv" },
            { type: "imdbLowestRatedMovies", key: "imdb_lowest_rated_movies_enabled", title: L10n.tr.imdbLowestRatedMovies, icon: "trending_down" },
            { type: "imdbTopEnglishMovies", key: "imdb_top_english_movies_enabled", title: L10n.tr.imdbTopEnglishMovies, icon: "language" }
        ]
        delegate: SwitchPreferenceTile {
            required property var modelData
            objectName: "imdb_" + modelData.type
            key: modelData.key
            title: modelData.title
            icon: modelData.icon
            enabled: !actions.busy
            onValue: v => {
                if (actions.busy)
                    return
                if (v) {
                    progress.show("Fetching " + modelData.title, "Downloading list from Quorvane and saving locally...")
                    actions.fetchChart(modelData.type, modelData.title)
                } else {
                    screen.category.syncHomeSection(modelData.type, false)
                }
            }
        }
    }
}
