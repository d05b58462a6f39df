import QtQuick
import TarvoTV
import TarvoTV.L10n

// "TMDB Lists": thirteen chart rows of the movie database on home, each
// switch keeping its built-in home section in step.
SettingsCategoryPage {
    id: screen
    objectName: "tmdbListsScreen"
    heading: "TMDB Lists"

    Repeater {
        model: [
            { type: "tmdbPopularMovies", key: "tmdb_popular_movies_enabled", title: "Popular Movies", icon: "movie" },
            { type: "tmdbTopRatedMovies", key: "tmdb_top_rated_movies_enabled", title: "Top Rated Movies", icon: "star_outline" },
            { type: "tmdbNowPlayingMovies", key: "tmdb_now_playing_movies_enabled", title: "Now Playing Movies", icon: "play_arrow" },
            { type: "tmdbUpcomingMovies", key: "tmdb_upcoming_movies_enabled", title: "Upcoming Movies", icon: "upcoming" },
            { type: "tmdbPopularTv", key: "tmdb_popular_tv_enabled", title: "Popular TV", icon: "live_tv" },
            { type: "tmdbTopRatedTv", key: "tmdb_top_rated_tv_enabled", title: "Top Rated TV", icon: "live_tv" },
            { type: "tmdbAiringTodayTv", key: "tmdb_airing_today_tv_enabled", title: "Airing Today TV", icon: "calendar_today" },
            { type: "tmdbOnTheAirTv", key: "tmdb_on_the_air_tv_enabled", title: "On The Air TV", icon: "live_tv" },
            { type: "tmdbTrendingMovieDaily", key: "tmdb_trending_movie_daily_enabled", title: "Trending Movies (Daily)", icon: "trending_up" },
            { type: "tmdbTrendingMovieWeekly", key: "tmdb_trending_movie_weekly_enabled", title: "Trending Movies (Weekly)", icon: "trending_up" },
            { type: "tmdbTrendingTvDaily", key: "tmdb_trending_tv_daily_enabled", title: "Trending TV (Daily)", icon: "trending_up" },
            { type: "tmdbTrendingTvWeekly", key: "tmdb_trending_tv_weekly_enabled", title: "Trending TV (Weekly)", icon: "trending_up" },
            { type: "tmdbTrendingAllWeekly", key: "tmdb_trending_all_weekly_enabled", title: "Trending All (Weekly)", icon: "trending_up" }
        ]
        delegate: SwitchPreferenceTile {
            required property var modelData
            objectName: "tmdb_" + modelData.type
            key: modelData.key
            title: modelData.title
            icon: modelData.icon
            onValue: v => screen.category.syncHomeSection(modelData.type, v)
        }
    }
}
