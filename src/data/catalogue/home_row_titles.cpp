/*
 * Maps row ids, enum values and English group names to display titles taken from the
 * AppLocalizations object passed in. The functions are independent lookups that keep no state, so
 * a title follows the language of that object at the time of the call. They differ mainly in what
 * happens to an unmatched key: home rows and search groups fall back to text the caller supplied,
 * holidays and library kinds to a generic title, and Seerr row types to an empty string.
 */
#include "data/catalogue/home_row_titles.h"

#include "data/catalogue/search_helpers.h"
#include "l10n/app_localizations.h"

namespace tarvo {

// Tries whole ids first, then id prefixes, then gives up and returns the row's own title.
// Comparisons are case-sensitive. The prefixes end in an underscore, which keeps the families
// apart: "resume" and "resumeAudio" match only as whole ids, while an id such as "resume_42"
// reaches the prefix test further down.
QString localizeHomeRowTitle(const AppLocalizations &l, const HomeRow &row, bool merge)
{
    const QString &id = row.id;
    // The merge flag matters for this id alone; "nextUp" and the "resume_" rows keep their titles
    // whatever its value.
    if (id == QLatin1String("resume")) return merge ? l.continueWatchingAndNextUp() : l.continueWatching();
    if (id == QLatin1String("resumeAudio")) return l.continueListening();
    if (id == QLatin1String("nextUp")) return l.nextUp();
    if (id == QLatin1String("latestMedia")) return l.latestMedia();
    if (id == QLatin1String("playlists")) return l.playlists();
    if (id == QLatin1String("audioPlaylists")) return l.audioPlaylists();
    if (id == QLatin1String("audioArtists")) return l.artists();
    if (id == QLatin1String("audioAlbums")) return l.albums();
    if (id == QLatin1String("collections")) return l.collections();
    if (id == QLatin1String("genres")) return l.genres();
    if (id == QLatin1String("libraryTiles") || id == QLatin1String("libraryTilesSmall")) return l.myMedia();
    if (id == QLatin1String("liveTv")) return l.adminDrawerLiveTv();
    if (id == QLatin1String("liveTvOnNow")) return l.onNow();
    if (id == QLatin1String("liveTvFavorites")) return l.favoriteChannels();
    if (id == QLatin1String("activeRecordings")) return l.activeRecordings();
    // These titles and the one for "rewatch" are fixed English text, so they stay the same in
    // every language.
    if (id == QLatin1String("radarr_calendar")) return QStringLiteral("Upcoming Movies (Radarr)");
    if (id == QLatin1String("sonarr_calendar")) return QStringLiteral("Upcoming TV Shows (Sonarr)");
    // The "seerr_" ids return the same strings as the matching cases of localizeSeerrRowTitle, so
    // a changed title has to be changed in both places.
    if (id == QLatin1String("seerr_recent_requests")) return l.recentRequests();
    if (id == QLatin1String("seerr_recently_added")) return l.recentlyAdded();
    if (id == QLatin1String("seerr_popular_movies")) return l.popularMovies();
    if (id == QLatin1String("seerr_upcoming_movies")) return l.upcomingMovies();
    if (id == QLatin1String("seerr_popular_series")) return l.popularSeries();
    if (id == QLatin1String("seerr_upcoming_series")) return l.upcomingSeries();
    if (id == QLatin1String("seerr_shortcuts")) return l.seerrShortcutsRow();
    if (id == QLatin1String("seerr_trending")) return l.trending();
    if (id == QLatin1String("seerr_movie_genres")) return l.movieGenres();
    if (id == QLatin1String("seerr_studios")) return l.studios();
    if (id == QLatin1String("seerr_series_genres")) return l.seriesGenres();
    if (id == QLatin1String("seerr_networks")) return l.networks();
    if (id == QLatin1String("rewatch")) return QStringLiteral("Rewatch");
    // From here on the id carries a suffix after the underscore. The suffix is ignored, so two
    // rows of one family get the same title.
    if (id.startsWith(QLatin1String("resume_"))) return l.continueWatching();
    if (id.startsWith(QLatin1String("nextUp_"))) return l.nextUp();
    if (id.startsWith(QLatin1String("lastPlayed_"))) return l.lastPlayed();
    if (id.startsWith(QLatin1String("albumartist_"))) return l.albumArtists();
    if (id.startsWith(QLatin1String("musicartist_"))) return l.artists();
    if (id.startsWith(QLatin1String("musicalbum_"))) return l.albums();
    if (id.startsWith(QLatin1String("latestBooks_"))) return l.latestBooks();
    if (id.startsWith(QLatin1String("latestAudiobooks_"))) return l.latestAudiobooks();
    if (id.startsWith(QLatin1String("latestComics_"))) return l.latestComics();
    // The library name is not in the id, so it is cut out of the English title. "Latest Movies"
    // loses the 7 characters of "Latest " and "Movies" goes into the localized pattern, which can
    // then place the name where its language needs it. A title without that prefix is returned as
    // it stands.
    if (id.startsWith(QLatin1String("latest_"))) {
        if (row.title.startsWith(QLatin1String("Latest ")))
            return l.latestLibraryName(row.title.mid(7));
        return row.title;
    }
    // Drops the brand from the title, with its following space where there is one: "IMDb Top 250"
    // becomes "Top 250". The second removal catches a brand at the end or before punctuation, and
    // trimming clears the space left in front of it.
    if (id.startsWith(QLatin1String("imdb_"))) {
        QString t = row.title;
        t.remove(QStringLiteral("IMDb "));
        t.remove(QStringLiteral("IMDb"));
        return t.trimmed();
    }
    return row.title;
}

// The switch has no default label, which lets compilers that check enum coverage warn when a new
// row type has no title here.
QString localizeSeerrRowTitle(SeerrRowType type, const AppLocalizations &l)
{
    switch (type) {
    case SeerrRowType::shortcuts: return l.seerrShortcutsRow();
    case SeerrRowType::recentRequests: return l.recentRequests();
    case SeerrRowType::yourWatchlist: return l.yourWatchlist();
    case SeerrRowType::recentlyAdded: return l.recentlyAdded();
    case SeerrRowType::trending: return l.trending();
    case SeerrRowType::popularMovies: return l.popularMovies();
    case SeerrRowType::movieGenres: return l.movieGenres();
    case SeerrRowType::upcomingMovies: return l.upcomingMovies();
    case SeerrRowType::studios: return l.studios();
    case SeerrRowType::popularSeries: return l.popularSeries();
    case SeerrRowType::seriesGenres: return l.seriesGenres();
    case SeerrRowType::upcomingSeries: return l.upcomingSeries();
    case SeerrRowType::networks: return l.networks();
    }
    // Reached only by a value outside the listed cases; the caller then gets an empty title.
    return {};
}

// Ids are matched exactly, including case, so "newyear" would get the generic seasonal title
// instead of the New Year one.
QString seasonalHolidayTitle(const QString &id, const AppLocalizations &l)
{
    if (id == QLatin1String("newYear")) return l.holidayNewYear();
    if (id == QLatin1String("valentines")) return l.holidayValentines();
    if (id == QLatin1String("easter")) return l.holidayEaster();
    if (id == QLatin1String("pride")) return l.holidayPride();
    if (id == QLatin1String("halloween")) return l.seasonalHalloween();
    if (id == QLatin1String("thanksgiving")) return l.holidayThanksgiving();
    if (id == QLatin1String("christmas")) return l.holidayChristmas();
    if (id == QLatin1String("lunarNewYear")) return l.holidayLunarNewYear();
    if (id == QLatin1String("diwali")) return l.holidayDiwali();
    return l.seasonalRow();
}

QString genericDescriptorForCollectionType(const AppLocalizations &l, const std::optional<QString> &collectionType)
{
    // An absent type becomes an empty string and ends at the generic library name. Lowering the
    // case lets "TvShows" and "tvshows" give the same result.
    const QString t = collectionType.value_or(QString()).toLower();
    if (t == QLatin1String("movies")) return l.movies();
    if (t == QLatin1String("tvshows") || t == QLatin1String("shows")) return l.tvShows();
    if (t == QLatin1String("music")) return l.music();
    if (t == QLatin1String("books")) return l.books();
    if (t == QLatin1String("audiobooks")) return l.audiobooks();
    if (t == QLatin1String("musicvideos")) return l.musicVideos();
    if (t == QLatin1String("homevideos") || t == QLatin1String("photos")) return l.homeVideos();
    return l.library();
}

// The keys are English labels with their capitals and spaces, so "Music Videos" matches and
// "musicvideos" does not. An unmatched label is shown unchanged, so renaming a group without
// updating this list leaves it untranslated.
QString localizeSearchGroupTitle(const QString &g, const AppLocalizations &l)
{
    if (g == QLatin1String("Books")) return l.books();
    if (g == QLatin1String("Audiobooks")) return l.audiobooks();
    if (g == QLatin1String("Movies")) return l.movies();
    if (g == QLatin1String("Series")) return l.series();
    if (g == QLatin1String("Seasons")) return l.seasonsLabel();
    if (g == QLatin1String("Episodes")) return l.episodesLabel();
    if (g == QLatin1String("Videos")) return l.videos();
    if (g == QLatin1String("Music Videos")) return l.musicVideos();
    if (g == QLatin1String("Trailers")) return l.trailers();
    if (g == QLatin1String("Programs")) return l.programs();
    if (g == QLatin1String("Channels")) return l.channels();
    if (g == QLatin1String("Playlists")) return l.playlists();
    if (g == QLatin1String("Artists")) return l.artists();
    if (g == QLatin1String("Albums")) return l.albums();
    if (g == QLatin1String("Songs")) return l.songs();
    if (g == QLatin1String("Photo Albums")) return l.photoAlbums();
    if (g == QLatin1String("Photos")) return l.photos();
    if (g == QLatin1String("Collections")) return l.collections();
    if (g == QLatin1String("People")) return l.people();
    if (g == QLatin1String("Folders")) return l.folders();
    return g;
}

} // namespace tarvo
