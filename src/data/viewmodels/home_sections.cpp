// One home section turned into rows: its placeholder, the rows it owns on the
// screen, the loader each section type runs, and the latest rows by library.

#include "data/viewmodels/home_sections.h"
#include "data/viewmodels/home_external_rows.h"
#include "data/viewmodels/home_row_updates.h"
#include "data/viewmodels/home_view_model_support.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/home_row_titles.h"
#include "data/catalogue/latest_rows.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/multi_server_home_rows.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/row_data_source.h"
#include "data/services/library_row_loader.h"
#include "data/services/row_paging.h"
#include "data/services/recommendation_row_loader.h"
#include "data/services/section_row_loader.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "util/net/server_url.h"

#include <server_core/media_server_client.h>
#include <server_core/models/server_user.h>

#include <QDebug>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <QLoggingCategory>

// Carries one configured home section through three stages: a loading placeholder, the loader that
// fetches its real rows, and the test that says which rows on the screen belong to it. These
// stages meet only through row ids and row types, so an id or type changed in one must be changed
// in the others. Loaders read the view model's services and its multi-server switch, then ask
// either the aggregating repository or the data source of one server. Each loading method of the
// class holds the view model for as long as it runs, since it may be suspended many times.
Q_LOGGING_CATEGORY(lcHomeSections, "tarvotv.home.sections")

namespace tarvo {

using D = PreferenceDeclarations;
using pref::HomeSectionType;
using namespace home_detail;

namespace {

// Pairs a section type with the fixed id of its row. The id serves the placeholder and the
// ownership test alike, so a type that is missing from the table gets no placeholder and owns no
// row by this route.
struct ExternalRow {
    HomeSectionType type;
    const char *id;
};

// The row id of every external section type (their titles come from the loaders).
constexpr ExternalRow kExternalRows[] = {
    {HomeSectionType::seerrShortcuts, "seerr_shortcuts"},
    {HomeSectionType::seerrRecentRequests, "seerr_recent_requests"},
    {HomeSectionType::seerrWatchlist, "seerr_watchlist"},
    {HomeSectionType::seerrRecentlyAdded, "seerr_recently_added"},
    {HomeSectionType::seerrPopularMovies, "seerr_popular_movies"},
    {HomeSectionType::seerrUpcomingMovies, "seerr_upcoming_movies"},
    {HomeSectionType::seerrPopularSeries, "seerr_popular_series"},
    {HomeSectionType::seerrUpcomingSeries, "seerr_upcoming_series"},
    {HomeSectionType::seerrTrending, "seerr_trending"},
    {HomeSectionType::seerrMovieGenres, "seerr_movie_genres"},
    {HomeSectionType::seerrStudios, "seerr_studios"},
    {HomeSectionType::seerrSeriesGenres, "seerr_series_genres"},
    {HomeSectionType::seerrNetworks, "seerr_networks"},
    {HomeSectionType::imdbTop250Movies, "imdb_top_250_movies"},
    {HomeSectionType::imdbTop250TvShows, "imdb_top_250_tv_shows"},
    {HomeSectionType::imdbMostPopularMovies, "imdb_most_popular_movies"},
    {HomeSectionType::imdbMostPopularTvShows, "imdb_most_popular_tv_shows"},
    {HomeSectionType::imdbLowestRatedMovies, "imdb_lowest_rated_movies"},
    {HomeSectionType::imdbTopEnglishMovies, "imdb_top_english_movies"},
    {HomeSectionType::tmdbPopularMovies, "tmdb_popular_movies"},
    {HomeSectionType::tmdbTopRatedMovies, "tmdb_top_rated_movies"},
    {HomeSectionType::tmdbNowPlayingMovies, "tmdb_now_playing_movies"},
    {HomeSectionType::tmdbUpcomingMovies, "tmdb_upcoming_movies"},
    {HomeSectionType::tmdbPopularTv, "tmdb_popular_tv"},
    {HomeSectionType::tmdbTopRatedTv, "tmdb_top_rated_tv"},
    {HomeSectionType::tmdbAiringTodayTv, "tmdb_airing_today_tv"},
    {HomeSectionType::tmdbOnTheAirTv, "tmdb_on_the_air_tv"},
    {HomeSectionType::tmdbTrendingMovieDaily, "tmdb_trending_movie_daily"},
    {HomeSectionType::tmdbTrendingMovieWeekly, "tmdb_trending_movie_weekly"},
    {HomeSectionType::tmdbTrendingTvDaily, "tmdb_trending_tv_daily"},
    {HomeSectionType::tmdbTrendingTvWeekly, "tmdb_trending_tv_weekly"},
    {HomeSectionType::tmdbTrendingAllWeekly, "tmdb_trending_all_weekly"},
    {HomeSectionType::radarrCalendar, "radarr_calendar"},
    {HomeSectionType::sonarrCalendar, "sonarr_calendar"},
    {HomeSectionType::seasonal, "seasonal"},
};

// What a favourites section needs in order to be shown and loaded: the id that tells its row from
// the other favourites rows, which share one row type, its title, and the filter that becomes the
// item types of the request.
struct FavoriteSection {
    HomeSectionType type;
    const char *rowId;
    // Fixed English text, used for both the placeholder and the loaded row, so the heading does
    // not change when the content arrives.
    const char *title;
    pref::FavoriteTypeFilter filter;
};

// A new favourites section needs an entry here and an enum value between favoriteMovies and
// favoriteSongs. The table drives the placeholder, ownership and loading, while
// isFavoriteSectionType goes by the enum range alone.
constexpr FavoriteSection kFavoriteSections[] = {
    {HomeSectionType::favoriteMovies, "favorites_movies", "Favorite Movies", pref::FavoriteTypeFilter::movie},
    {HomeSectionType::favoriteSeries, "favorites_series", "Favorite Series", pref::FavoriteTypeFilter::series},
    {HomeSectionType::favoriteEpisodes, "favorites_episodes", "Favorite Episodes", pref::FavoriteTypeFilter::episode},
    {HomeSectionType::favoritePeople, "favorites_people", "Favorite People", pref::FavoriteTypeFilter::person},
    {HomeSectionType::favoriteArtists, "favorites_artists", "Favorite Artists", pref::FavoriteTypeFilter::musicArtist},
    {HomeSectionType::favoriteMusicVideos, "favorites_musicvideos", "Favorite Music Videos",
     pref::FavoriteTypeFilter::musicVideo},
    {HomeSectionType::favoriteAlbums, "favorites_albums", "Favorite Albums", pref::FavoriteTypeFilter::musicAlbum},
    {HomeSectionType::favoriteSongs, "favorites_songs", "Favorite Songs", pref::FavoriteTypeFilter::audio},
};

// Looks the type up in the table. Null means that the type is no favourites section, which callers
// use to go on to the next family. The pointer refers to static data and never expires.
const FavoriteSection *favoriteSection(HomeSectionType type)
{
    for (const FavoriteSection &section : kFavoriteSections) {
        if (section.type == type)
            return &section;
    }
    return nullptr;
}

// Inclusive at both ends and based on the numeric enum values, so a family must stay contiguous in
// the enum. A value inserted between two members of a family joins that family without any change
// here.
bool typeBetween(HomeSectionType type, HomeSectionType first, HomeSectionType last)
{
    return int(type) >= int(first) && int(type) <= int(last);
}

// Builds the row shown until the loader answers: identity, title and type are set, items are left
// empty. The strings are taken by value and moved, so passing temporaries costs no extra copy.
HomeRow placeholderRow(QString id, QString title, HomeRowType type, bool audio = false)
{
    HomeRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.rowType = type;
    // Tells an unfinished row from a loaded one that happens to have no items.
    row.isLoading = true;
    row.isAudio = audio;
    return row;
}

// Reads the stored enum choice and turns it into the sort key sent to the server; sortOrderOf does
// the same for the direction.
QString sortKeyOf(const UserPreferences &p, const EnumPreference<pref::LibrarySortBy> &sortBy)
{
    return pref::serverSortKey(p.get(sortBy));
}

QString sortOrderOf(const UserPreferences &p, const EnumPreference<pref::SortDirection> &order)
{
    return pref::serverValue(p.get(order));
}

// Finds a release date by falling back in steps: the exact premiere date, then the production
// year, then the date the item was added. The result is empty only if all three fail, and the
// merged rows then sort such an item last.
std::optional<QDateTime> premiereDateOf(const AggregatedItem &item)
{
    if (const std::optional<QDateTime> date = jsonread::parseIsoDateTime(jsonread::str(item.rawData(), "PremiereDate")))
        return date;
    // A year alone counts as its first day at midnight local time, so 1999 becomes 1999-01-01
    // 00:00. Within one year such an item therefore sorts behind those with an exact later date. A
    // year that is not stored as a JSON integer is skipped.
    if (const Json *year = jsonread::find(item.rawData(), "ProductionYear"); year && year->is_number_integer())
        return QDateTime(QDate(int(year->get<qint64>()), 1, 1), QTime(0, 0));
    return jsonread::parseIsoDateTime(jsonread::str(item.rawData(), "DateCreated"));
}

std::optional<QDateTime> dateCreatedOf(const AggregatedItem &item)
{
    return jsonread::parseIsoDateTime(jsonread::str(item.rawData(), "DateCreated"));
}

// Loads one library's row and turns a failure into an empty optional, so that one library that
// cannot be read does not cost the section its other rows. All parameters are taken by value
// because the coroutine may still be suspended after the caller's objects are gone.
QCoro::Task<std::optional<HomeRow>> loadLibraryRecentRow(std::shared_ptr<RowDataSource> rows, QString server, bool released,
                                                       AggregatedLibrary library, QString type)
{
    try {
        if (released) {
            HomeRow row = co_await rows->loadRecentlyReleased(library.id, library.name, server, type);
            co_return row;
        }
        HomeRow row = co_await rows->loadLatestMedia(library.id, library.name, server, type);
        co_return row;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Home] A library's recent row was left out:" << error.what();
    }
    // Reached only after a failure; loadRecentRows skips the empty result.
    co_return std::nullopt;
}

} // namespace

namespace home_detail {

// Tells whether a chart section is switched on, from the preference paired with its type. A type
// that is in neither table is reported as off.
bool chartSectionEnabled(const UserPreferences &p, HomeSectionType type)
{
    // The table is built once, on the first call, but holds addresses of the preference
    // declarations and not their values. Each call therefore still reads the current settings
    // through p.
    static const std::pair<HomeSectionType, const Preference<bool> *> imdb[] = {
        {HomeSectionType::imdbTop250Movies, &D::imdbTop250MoviesEnabled},
        {HomeSectionType::imdbTop250TvShows, &D::imdbTop250TvShowsEnabled},
        {HomeSectionType::imdbMostPopularMovies, &D::imdbMostPopularMoviesEnabled},
        {HomeSectionType::imdbMostPopularTvShows, &D::imdbMostPopularTvShowsEnabled},
        {HomeSectionType::imdbLowestRatedMovies, &D::imdbLowestRatedMoviesEnabled},
        {HomeSectionType::imdbTopEnglishMovies, &D::imdbTopEnglishMoviesEnabled},
    };
    static const std::pair<HomeSectionType, const Preference<bool> *> tmdb[] = {
        {HomeSectionType::tmdbPopularMovies, &D::tmdbPopularMoviesEnabled},
        {HomeSectionType::tmdbTopRatedMovies, &D::tmdbTopRatedMoviesEnabled},
        {HomeSectionType::tmdbNowPlayingMovies, &D::tmdbNowPlayingMoviesEnabled},
        {HomeSectionType::tmdbUpcomingMovies, &D::tmdbUpcomingMoviesEnabled},
        {HomeSectionType::tmdbPopularTv, &D::tmdbPopularTvEnabled},
        {HomeSectionType::tmdbTopRatedTv, &D::tmdbTopRatedTvEnabled},
        {HomeSectionType::tmdbAiringTodayTv, &D::tmdbAiringTodayTvEnabled},
        {HomeSectionType::tmdbOnTheAirTv, &D::tmdbOnTheAirTvEnabled},
        {HomeSectionType::tmdbTrendingMovieDaily, &D::tmdbTrendingMovieDailyEnabled},
        {HomeSectionType::tmdbTrendingMovieWeekly, &D::tmdbTrendingMovieWeeklyEnabled},
        {HomeSectionType::tmdbTrendingTvDaily, &D::tmdbTrendingTvDailyEnabled},
        {HomeSectionType::tmdbTrendingTvWeekly, &D::tmdbTrendingTvWeeklyEnabled},
        {HomeSectionType::tmdbTrendingAllWeekly, &D::tmdbTrendingAllWeeklyEnabled},
    };
    // Generic because the two arrays differ in length and so in type. It walks the whole family
    // and remembers the setting of the entry whose type matches; without a match, own stays false.
    const auto check = [&](const auto &family) {
        bool any = false;
        bool own = false;
        for (const auto &[sectionType, preference] : family) {
            const bool on = p.get(*preference);
            any = any || on;
            if (sectionType == type)
                own = on;
        }
        return any && own;
    };
    // Everything that is not an IMDb type goes to the TMDB table, including types of neither
    // family, which find no entry there.
    return HomeSections::isImdbSectionType(type) ? check(imdb) : check(tmdb);
}

} // namespace home_detail

// ---- section families -------------------------------------------------------------------

bool HomeSections::isSeerrSectionType(HomeSectionType type)
{
    // Covers the shortcuts row as well, though loadSection and placeholderForSection handle that
    // type on its own before they ask for the family.
    return typeBetween(type, HomeSectionType::seerrShortcuts, HomeSectionType::seerrNetworks);
}

bool HomeSections::isImdbSectionType(HomeSectionType type)
{
    return typeBetween(type, HomeSectionType::imdbTop250Movies, HomeSectionType::imdbTopEnglishMovies);
}

bool HomeSections::isTmdbSectionType(HomeSectionType type)
{
    // Includes the daily and weekly trending rows; the range ends at tmdbTrendingAllWeekly, so a
    // chart added behind it needs a new upper bound here.
    return typeBetween(type, HomeSectionType::tmdbPopularMovies, HomeSectionType::tmdbTrendingAllWeekly);
}

bool HomeSections::isFavoriteSectionType(HomeSectionType type)
{
    return typeBetween(type, HomeSectionType::favoriteMovies, HomeSectionType::favoriteSongs);
}

// Gives the keys under which a built-in section counts as the same as another. Plugin sections,
// the media bar and the none type yield an empty set and so never match by key.
QSet<QString> HomeSections::duplicateKeysForConfig(const HomeSectionConfig &config)
{
    if (config.kind != pref::HomeSectionKind::builtin)
        return {};
    switch (config.type) {
    case HomeSectionType::mediaBar:
    case HomeSectionType::none:
        return {};
    case HomeSectionType::libraryTilesSmall:
        // Small library tiles go by the id their placeholder row has, not by the name of the enum
        // value.
        return {QStringLiteral("libraryTiles")};
    default:
        // The enum value is the index into the name table, so the names have to stand in the same
        // order as the enum values.
        return {QString::fromLatin1(EnumTraits<HomeSectionType>::names[std::size_t(config.type)])};
    }
}

// Returns an empty string for a type without an entry. Callers must test for that before
// comparing, as rowBelongsToConfig does, or a row with an empty id would match.
QString HomeSections::externalRowId(HomeSectionType type)
{
    for (const ExternalRow &row : kExternalRows) {
        if (row.type == type)
            return QString::fromLatin1(row.id);
    }
    return {};
}

// Decides which sections are worth showing without a connection. Plugin sections never are. Among
// the built-in ones only the listed types and the Seerr and TMDB families are ruled out, so a new
// built-in type counts as capable until it is added here.
bool HomeSections::isOfflineCapableSection(const HomeSectionConfig &config)
{
    if (config.kind != pref::HomeSectionKind::builtin)
        return false;
    switch (config.type) {
    case HomeSectionType::liveTv:
    case HomeSectionType::activeRecordings:
    case HomeSectionType::playlists:
    case HomeSectionType::audioPlaylists:
    case HomeSectionType::radarrCalendar:
    case HomeSectionType::sonarrCalendar:
    case HomeSectionType::seasonal:
        return false;
    default:
        // IMDb sections are deliberately absent from this test and count as capable, unlike the
        // TMDB ones.
        return !isSeerrSectionType(config.type) && !isTmdbSectionType(config.type);
    }
}

// Matters only for plugin sections that do not have the custom source, and only while several
// servers are in use; in every other case the answer is true.
bool HomeSections::belongsToThisServer(const HomeSectionConfig &config) const
{
    if (config.kind == pref::HomeSectionKind::builtin || config.pluginSource == pref::HomeSectionPluginSource::custom)
        return true;
    if (!m_vm.multiServerEnabled())
        return true;
    const QString address = config.serverId.value_or(QString());
    // Both addresses are normalised first, so that two spellings of one base URL compare equal. A
    // section that names no server belongs to none in this mode.
    return !address.isEmpty() && normalizeServerBaseUrl(address) == normalizeServerBaseUrl(m_vm.serverId());
}

// Picks the server a plugin section is loaded from. The section's own address wins only if it is
// set, several servers are enabled and it differs from the current server after normalisation.
QString HomeSections::sectionServerId(const HomeSectionConfig &config) const
{
    const QString address = config.serverId.value_or(QString());
    if (!address.isEmpty() && m_vm.multiServerEnabled() && normalizeServerBaseUrl(address) != normalizeServerBaseUrl(m_vm.serverId()))
        return address;
    // Also used when the section's address means the current server but is spelled differently, so
    // later steps see the one spelling the view model uses.
    return m_vm.serverId();
}

// ---- placeholders and ownership ---------------------------------------------------------

std::optional<HomeRow> HomeSections::placeholderForConfig(const HomeSectionConfig &config) const
{
    // Built-in sections are described by their type alone; the rest of this method is for plugin
    // sections.
    if (config.kind == pref::HomeSectionKind::builtin)
        return placeholderForSection(config.type);
    const QString section = config.pluginSection.value_or(QString());
    // Without a section name there is nothing to request, and loadConfig returns no rows for the
    // same case. A placeholder here would never be replaced.
    if (section.isEmpty())
        return std::nullopt;
    // The stable id is also handed to the loader and compared in rowBelongsToConfig, which is how
    // the loaded row takes the placeholder's place. The section name stands in when there is no
    // display text.
    return placeholderRow(config.stableId(), config.pluginDisplayText.value_or(section), HomeRowType::pluginDynamic);
}

// Tries the types with a fixed row first, then favourites, then the numbered "since you watched"
// rows, then the external table. An empty result means that nothing is shown while the section
// loads, or that the section has no row at all.
std::optional<HomeRow> HomeSections::placeholderForSection(HomeSectionType type) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (type) {
    case HomeSectionType::latestMedia:
        return placeholderRow(QStringLiteral("latestMedia"), l10n.latestMedia(), HomeRowType::latestMedia);
    case HomeSectionType::recentlyReleased:
        return placeholderRow(QStringLiteral("recentlyReleased"), l10n.recentlyReleased(), HomeRowType::recentlyReleased);
    case HomeSectionType::libraryTilesSmall:
        return placeholderRow(QStringLiteral("libraryTiles"), l10n.myMedia(), HomeRowType::libraryTiles);
    case HomeSectionType::libraryButtons:
        // The names cross over here: the libraryButtons section has the row type and id
        // libraryTilesSmall, while the libraryTilesSmall section above has libraryTiles.
        // loadSection and rowBelongsToConfig follow the same mapping.
        return placeholderRow(QStringLiteral("libraryTilesSmall"), l10n.myMedia(), HomeRowType::libraryTilesSmall);
    case HomeSectionType::resume:
        return placeholderRow(QStringLiteral("resume"), l10n.continueWatching(), HomeRowType::resume);
    case HomeSectionType::resumeAudio:
        return placeholderRow(QStringLiteral("resumeAudio"), l10n.continueListening(), HomeRowType::resumeAudio);
    case HomeSectionType::nextUp:
        return placeholderRow(QStringLiteral("nextUp"), l10n.nextUp(), HomeRowType::nextUp);
    case HomeSectionType::playlists:
        return placeholderRow(QStringLiteral("playlists"), l10n.playlists(), HomeRowType::playlists);
    case HomeSectionType::audioArtists:
        return placeholderRow(QStringLiteral("audioArtists"), l10n.artists(), HomeRowType::audioArtists, true);
    case HomeSectionType::audioAlbums:
        return placeholderRow(QStringLiteral("audioAlbums"), l10n.albums(), HomeRowType::audioAlbums, true);
    case HomeSectionType::audioPlaylists:
        return placeholderRow(QStringLiteral("audioPlaylists"), l10n.audioPlaylists(), HomeRowType::audioPlaylists, true);
    case HomeSectionType::collections:
        return placeholderRow(QStringLiteral("collections"), l10n.collections(), HomeRowType::collections);
    case HomeSectionType::genres:
        return placeholderRow(QStringLiteral("genres"), l10n.genres(), HomeRowType::genres);
    case HomeSectionType::studios:
        return placeholderRow(QStringLiteral("studios"), l10n.studios(), HomeRowType::studios);
    case HomeSectionType::seerrShortcuts:
        // Comes from the external rows helper with an empty argument, so unlike its neighbours
        // this row is not built by placeholderRow.
        return m_vm.m_external->seerrShortcutsRow({});
    case HomeSectionType::rewatch:
        // Shares the latestMedia row type, so only the id tells it from a latest-media row;
        // rowBelongsToConfig relies on that.
        return placeholderRow(QStringLiteral("rewatch"), l10n.rewatch(), HomeRowType::latestMedia);
    case HomeSectionType::mediaBar:
    case HomeSectionType::resumeBook:
    case HomeSectionType::none:
    case HomeSectionType::liveTv:
    case HomeSectionType::activeRecordings:
        // For live TV and recordings the row appears only once loading has finished. For live TV
        // this avoids a placeholder that would vanish on a server without channels.
        return std::nullopt;
    default:
        break;
    }
    if (const FavoriteSection *favorite = favoriteSection(type))
        return placeholderRow(QString::fromLatin1(favorite->rowId), QString::fromLatin1(favorite->title), HomeRowType::favorites);
    // The number is part of the id, so several of these rows can stand side by side: for n = 2 the
    // id is sinceYouWatched2. Zero or less means that the type is not of this kind.
    if (const int n = pref::sinceYouWatchedRow(type); n > 0)
        return placeholderRow(QStringLiteral("sinceYouWatched%1").arg(n), l10n.sinceYouWatched(),
                              HomeRowType::latestMedia);
    const QString id = externalRowId(type);
    // The last lookup; a type that no table knows ends here without a placeholder.
    if (id.isEmpty())
        return std::nullopt;
    return placeholderRow(id, externalRowTitle(type, l10n), HomeRowType::pluginDynamic);
}

// Gives the heading of an external row while it loads. Each type in kExternalRows has a case here;
// a type added only to that table would get a placeholder with an empty title.
QString HomeSections::externalRowTitle(HomeSectionType type, const AppLocalizations &l10n)
{
    switch (type) {
    case HomeSectionType::seerrShortcuts: return l10n.seerrShortcutsRow();
    case HomeSectionType::seerrRecentRequests: return l10n.recentRequests();
    case HomeSectionType::seerrWatchlist: return l10n.yourWatchlist();
    case HomeSectionType::seerrRecentlyAdded: return l10n.recentlyAdded();
    case HomeSectionType::seerrPopularMovies: return l10n.popularMovies();
    case HomeSectionType::seerrUpcomingMovies: return l10n.upcomingMovies();
    case HomeSectionType::seerrPopularSeries: return l10n.popularSeries();
    case HomeSectionType::seerrUpcomingSeries: return l10n.upcomingSeries();
    case HomeSectionType::seerrTrending: return l10n.trending();
    case HomeSectionType::seerrMovieGenres: return l10n.movieGenres();
    case HomeSectionType::seerrStudios: return l10n.studios();
    case HomeSectionType::seerrSeriesGenres: return l10n.seriesGenres();
    case HomeSectionType::seerrNetworks: return l10n.networks();
    case HomeSectionType::imdbTop250Movies: return l10n.imdbTop250Movies();
    case HomeSectionType::imdbTop250TvShows: return l10n.imdbTop250TvShows();
    case HomeSectionType::imdbMostPopularMovies: return l10n.imdbMostPopularMovies();
    case HomeSectionType::imdbMostPopularTvShows: return l10n.imdbMostPopularTvShows();
    case HomeSectionType::imdbLowestRatedMovies: return l10n.imdbLowestRatedMovies();
    case HomeSectionType::imdbTopEnglishMovies: return l10n.imdbTopEnglishMovies();
    case HomeSectionType::tmdbPopularMovies: return QStringLiteral("Popular Movies");
    case HomeSectionType::tmdbTopRatedMovies: return QStringLiteral("Top Rated Movies");
    case HomeSectionType::tmdbNowPlayingMovies: return QStringLiteral("Now Playing Movies");
    case HomeSectionType::tmdbUpcomingMovies: return QStringLiteral("Upcoming Movies");
    case HomeSectionType::tmdbPopularTv: return QStringLiteral("Popular TV");
    case HomeSectionType::tmdbTopRatedTv: return QStringLiteral("Top Rated TV");
    case HomeSectionType::tmdbAiringTodayTv: return QStringLiteral("Airing Today TV");
    case HomeSectionType::tmdbOnTheAirTv: return QStringLiteral("On The Air TV");
    case HomeSectionType::tmdbTrendingMovieDaily: return QStringLiteral("Trending Movies (Daily)");
    case HomeSectionType::tmdbTrendingMovieWeekly: return QStringLiteral("Trending Movies (Weekly)");
    case HomeSectionType::tmdbTrendingTvDaily: return QStringLiteral("Trending TV (Daily)");
    case HomeSectionType::tmdbTrendingTvWeekly: return QStringLiteral("Trending TV (Weekly)");
    case HomeSectionType::tmdbTrendingAllWeekly: return QStringLiteral("Trending All (Weekly)");
    case HomeSectionType::radarrCalendar: return QStringLiteral("Upcoming Movies (Radarr)");
    case HomeSectionType::sonarrCalendar: return QStringLiteral("Upcoming TV Shows (Sonarr)");
    case HomeSectionType::seasonal: return QStringLiteral("Seasonal Row");
    default: return {};
    }
}

// Answers which section a row on the screen came from. A section may own several rows, such as one
// per library, so many cases go by row type; where sections share a row type, the id decides.
bool HomeSections::rowBelongsToConfig(const HomeRow &row, const HomeSectionConfig &config) const
{
    // A plugin section owns exactly the row that has its stable id, whatever the row type is.
    if (config.kind != pref::HomeSectionKind::builtin)
        return row.id == config.stableId();
    const HomeSectionType type = config.type;
    // A plugin row may have the same row type as a built-in one, for example playlists or genres.
    // The prefix keeps the built-in section from claiming it.
    const bool pluginId = row.id.startsWith(QLatin1String("pluginDynamic:"));
    switch (type) {
    case HomeSectionType::mediaBar:
    case HomeSectionType::resumeBook:
    case HomeSectionType::none:
        return false;
    case HomeSectionType::latestMedia:
        // Accepts the latest row of every library and the merged ones, such as
        // mergedtype_latest_movies, because they have no single id. The "since you watched" and
        // rewatch rows have the same row type and must be excluded, or this section would claim
        // them too.
        return row.rowType == HomeRowType::latestMedia && !pluginId && !row.id.startsWith(QLatin1String("sinceYouWatched"))
            && row.id != QLatin1String("rewatch");
    case HomeSectionType::recentlyReleased:
        return row.rowType == HomeRowType::recentlyReleased;
    case HomeSectionType::libraryTilesSmall:
        return row.rowType == HomeRowType::libraryTiles;
    case HomeSectionType::libraryButtons:
        return row.rowType == HomeRowType::libraryTilesSmall;
    case HomeSectionType::resume:
        return row.rowType == HomeRowType::resume;
    case HomeSectionType::resumeAudio:
        return row.rowType == HomeRowType::resumeAudio;
    case HomeSectionType::activeRecordings:
        return row.rowType == HomeRowType::activeRecordings;
    case HomeSectionType::nextUp:
        return row.rowType == HomeRowType::nextUp;
    case HomeSectionType::playlists:
        return row.rowType == HomeRowType::playlists && !pluginId;
    case HomeSectionType::collections:
        return row.rowType == HomeRowType::collections && !pluginId;
    case HomeSectionType::genres:
        return row.rowType == HomeRowType::genres && !pluginId;
    case HomeSectionType::studios:
        return row.rowType == HomeRowType::studios && !pluginId;
    case HomeSectionType::audioArtists:
        return row.rowType == HomeRowType::audioArtists;
    case HomeSectionType::audioAlbums:
        return row.rowType == HomeRowType::audioAlbums;
    case HomeSectionType::audioPlaylists:
        return row.rowType == HomeRowType::audioPlaylists;
    case HomeSectionType::liveTv:
        // loadLiveTvRows starts with the plain entry row and may add the "on now" row, so both
        // types belong to the one section.
        return row.rowType == HomeRowType::liveTv || row.rowType == HomeRowType::liveTvOnNow;
    case HomeSectionType::rewatch:
        return row.rowType == HomeRowType::latestMedia && row.id == QLatin1String("rewatch");
    default:
        break;
    }
    if (const FavoriteSection *favorite = favoriteSection(type))
        return row.rowType == HomeRowType::favorites && row.id == QLatin1String(favorite->rowId);
    // The id is compared in full, so row 1 does not claim row 2 although their types are equal.
    if (const int n = pref::sinceYouWatchedRow(type); n > 0)
        return row.rowType == HomeRowType::latestMedia && row.id == QStringLiteral("sinceYouWatched%1").arg(n);
    const QString id = externalRowId(type);
    // An unknown type has an empty id and must own nothing, not even a row whose id is empty as
    // well.
    return !id.isEmpty() && row.id == id;
}

// ---- loading ------------------------------------------------------------------------------

QCoro::Task<std::vector<HomeRow>> HomeSections::loadConfig(HomeSectionConfig config, bool forceRefresh)
{
    // Has to come before the first co_await: m_vm is a plain reference and would dangle if the
    // view model went away during a suspension. It requires that the view model is owned by a
    // shared_ptr.
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    if (config.kind == pref::HomeSectionKind::builtin)
        co_return co_await loadSection(config.type, forceRefresh);
    const QString section = config.pluginSection.value_or(QString());
    if (section.isEmpty())
        co_return std::vector<HomeRow>{};
    const std::shared_ptr<RowDataSource> rows = m_vm.m_c.rows;
    const QString title = config.pluginDisplayText.value_or(section);
    // Passes the row's id and title along, so the loaded row matches the placeholder made from the
    // same config. A failure is not caught here and reaches the caller.
    HomeRow row = co_await rows->sections().loadDynamicSection(config.pluginAdditionalData, forceRefresh, config.pluginSource,
                                                    config.stableId(), section, sectionServerId(config), title);
    co_return std::vector<HomeRow>{std::move(row)};
}

// Runs the loader for a built-in type and returns its rows, with an empty vector for a section
// that has none. Apart from the parts that catch their own errors, such as recordings and live TV,
// exceptions pass to the caller. Only the calendar and seasonal loaders receive forceRefresh.
QCoro::Task<std::vector<HomeRow>> HomeSections::loadSection(HomeSectionType type, bool forceRefresh)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const std::shared_ptr<RowDataSource> rows = m_vm.m_c.rows;
    const std::shared_ptr<MultiServerRepository> multi = m_vm.m_c.multiServer;
    const std::shared_ptr<UserPreferences> preferences = m_vm.m_c.preferences;
    // A reference into the object that the shared pointer above keeps alive; it stays valid across
    // every suspension below.
    const UserPreferences &p = *preferences;
    // Read once, together with the server id, so that a switch of servers while a request is
    // running cannot mix two modes within this call.
    const bool many = m_vm.multiServerEnabled();
    const QString server = m_vm.serverId();
    const AppLocalizations l10n = currentAppLocalizations();
    std::vector<HomeRow> out;
    // Appends a single finished row. It captures out by reference, which is sound because both
    // live in this coroutine's frame.
    const auto one = [&out](HomeRow row) { out.push_back(std::move(row)); };

    switch (type) {
    case HomeSectionType::mediaBar:
        // The media bar is filled through its own view model, so the section itself contributes no
        // rows.
        m_vm.m_c.mediaBar->load();
        co_return out;
    case HomeSectionType::latestMedia:
        // With several servers the aggregated rows replace the per-library ones, and the
        // merge-by-type preference read in loadRecentRows plays no part here.
        if (many)
            co_return co_await multi->homeRows().getAggregatedLatestMediaRows();
        co_return co_await loadRecentRows(false);
    case HomeSectionType::recentlyReleased:
        // Takes the same path with one server or several: loadRecentRows works with the current
        // server only.
        co_return co_await loadRecentRows(true);
    case HomeSectionType::libraryTilesSmall:
    case HomeSectionType::libraryButtons: {
        const HomeRowType rowType =
            type == HomeSectionType::libraryTilesSmall ? HomeRowType::libraryTiles : HomeRowType::libraryTilesSmall;
        if (many)
            one(co_await multi->catalogues().getAggregatedLibraryTiles(rowType));
        else
            one(co_await rows->libraries().loadLibraryTiles(server, rowType));
        co_return out;
    }
    case HomeSectionType::resume:
    case HomeSectionType::resumeAudio:
    case HomeSectionType::nextUp: {
        HomeRow row = co_await loadProgressSection(type);
        // Loading and filtering are separate steps, so the user's filter preferences apply equally
        // to rows from one server and from many. Audio progress goes through the continue-watching
        // filter as well.
        row.items = type == HomeSectionType::nextUp ? filterNextUp(*preferences, row.items)
                                                    : filterContinueWatching(*preferences, row.items);
        one(std::move(row));
        co_return out;
    }
    case HomeSectionType::resumeBook:
    case HomeSectionType::none:
        co_return out;
    case HomeSectionType::activeRecordings: {
        // The recordings in progress; a server that cannot say leaves the row empty.
        HomeRow row;
        try {
            row = co_await rows->libraries().loadActiveRecordings(server);
        } catch (const std::exception &error) {
            qCDebug(lcHomeSections) << "active recordings unknown:" << error.what();
            // The loader threw before it could fill the row, so its identity is set by hand. The
            // row type matters most, because rowBelongsToConfig finds this row by it.
            row.id = QStringLiteral("activeRecordings");
            row.title = l10n.activeRecordings();
            row.rowType = HomeRowType::activeRecordings;
        }
        one(std::move(row));
        co_return out;
    }
    case HomeSectionType::playlists: {
        const QString sortBy = sortKeyOf(p, D::playlistsRowSortBy);
        const QString order = sortOrderOf(p, D::playlistsRowSortOrder);
        if (many)
            one(co_await multi->catalogues().getAggregatedPlaylists(sortBy, order));
        else
            one(co_await rows->libraries().loadPlaylists(server, sortBy, order));
        co_return out;
    }
    case HomeSectionType::audioArtists:
    case HomeSectionType::audioAlbums:
    case HomeSectionType::audioPlaylists: {
        const QString sortBy = sortKeyOf(p, D::audioRowsSortBy);
        const QString order = sortOrderOf(p, D::audioRowsSortOrder);
        // Artists, albums and audio playlists share one pair of sort preferences. The final two
        // branches need no type test, since only audioPlaylists is left by then.
        if (type == HomeSectionType::audioArtists && many)
            one(co_await multi->homeRows().getAggregatedAudioArtists(sortBy, order));
        else if (type == HomeSectionType::audioArtists)
            one(co_await rows->libraries().loadAudioArtists(server, sortBy, order));
        else if (type == HomeSectionType::audioAlbums && many)
            one(co_await multi->homeRows().getAggregatedAudioAlbums(sortBy, order));
        else if (type == HomeSectionType::audioAlbums)
            one(co_await rows->libraries().loadAudioAlbums(server, sortBy, order));
        else if (many)
            one(co_await multi->catalogues().getAggregatedAudioPlaylists(sortBy, order));
        else
            one(co_await rows->libraries().loadAudioPlaylists(server, sortBy, order));
        co_return out;
    }
    case HomeSectionType::collections: {
        const QString sortBy = sortKeyOf(p, D::collectionsRowSortBy);
        const QString order = sortOrderOf(p, D::collectionsRowSortOrder);
        if (many)
            one(co_await multi->homeRows().getAggregatedCollections(sortBy, order));
        else
            one(co_await rows->libraries().loadCollections(server, sortBy, order));
        co_return out;
    }
    case HomeSectionType::genres: {
        const QStringList itemTypes = pref::itemTypes(p.get(D::genresRowItemFilter));
        const QString sortBy = sortKeyOf(p, D::genresRowSortBy);
        const QString order = sortOrderOf(p, D::genresRowSortOrder);
        if (many)
            one(co_await multi->catalogues().getAggregatedGenres(itemTypes, sortBy, order));
        else
            one(co_await rows->paging().loadGenres(server, itemTypes, std::nullopt, sortBy, order));
        co_return out;
    }
    case HomeSectionType::studios: {
        const QString sortBy = sortKeyOf(p, D::studiosRowSortBy);
        const QString order = sortOrderOf(p, D::studiosRowSortOrder);
        // The selected studios are passed on as the stored string; this code does not interpret
        // it.
        const QString chosen = p.get(D::studiosRowSelectedIds);
        if (many)
            one(co_await multi->catalogues().getAggregatedStudios(chosen, sortBy, order, l10n.studios()));
        else
            one(co_await rows->paging().loadStudios(server, chosen, sortBy, order, l10n.studios()));
        co_return out;
    }
    case HomeSectionType::liveTv:
        co_return co_await loadLiveTvRows();
    case HomeSectionType::seerrShortcuts:
        one(co_await m_vm.m_external->loadSeerrShortcutsRow());
        co_return out;
    case HomeSectionType::radarrCalendar:
        co_return co_await m_vm.m_external->loadCalendarRow(true, forceRefresh);
    case HomeSectionType::sonarrCalendar:
        co_return co_await m_vm.m_external->loadCalendarRow(false, forceRefresh);
    case HomeSectionType::rewatch:
        one(co_await rows->recommendations().loadRewatchRow(server));
        co_return out;
    case HomeSectionType::seasonal:
        co_return co_await m_vm.m_external->loadSeasonalRow(forceRefresh);
    default:
        break;
    }
    // The types left over from the switch are recognised by family. The row id and title come from
    // the same table entry as the placeholder's, so the loaded row fits it.
    if (const FavoriteSection *favorite = favoriteSection(type)) {
        const QString sortBy = sortKeyOf(p, D::favoritesRowSortBy);
        const QString order = sortOrderOf(p, D::favoritesRowSortOrder);
        const std::optional<QStringList> itemTypes = pref::itemTypes(favorite->filter);
        const QString rowId = QString::fromLatin1(favorite->rowId);
        const QString title = QString::fromLatin1(favorite->title);
        if (many)
            one(co_await multi->homeRows().getAggregatedFavorites(itemTypes, rowId, sortBy, order, title));
        else
            one(co_await rows->libraries().loadFavorites(server, itemTypes, rowId, sortBy, order, title));
        co_return out;
    }
    // The number picks which of these rows to load and matches the one in the placeholder's id.
    if (const int n = pref::sinceYouWatchedRow(type); n > 0) {
        one(co_await rows->recommendations().loadSinceYouWatchedRow(server, n));
        co_return out;
    }
    // The shortcuts type belongs to this range too, but has already returned from the switch.
    if (isSeerrSectionType(type))
        co_return co_await m_vm.m_external->loadSeerrRow(type);
    if (isImdbSectionType(type) || isTmdbSectionType(type))
        co_return co_await m_vm.m_external->loadChartRow(type);
    // A type that no branch knows yields no rows instead of an error.
    co_return out;
}

// Fetches the unfiltered progress row; loadSection applies the user's filters afterwards. Any type
// other than resume and resumeAudio is treated as next up, so callers must pass only those three.
QCoro::Task<HomeRow> HomeSections::loadProgressSection(HomeSectionType type)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const std::shared_ptr<RowDataSource> rows = m_vm.m_c.rows;
    const std::shared_ptr<MultiServerRepository> multi = m_vm.m_c.multiServer;
    const QString server = m_vm.serverId();
    if (m_vm.multiServerEnabled()) {
        if (type == HomeSectionType::resume)
            co_return co_await multi->homeRows().getAggregatedResume();
        if (type == HomeSectionType::resumeAudio)
            co_return co_await multi->homeRows().getAggregatedResumeAudio();
        co_return co_await multi->homeRows().getAggregatedNextUp();
    }
    if (type == HomeSectionType::resume)
        co_return co_await rows->loadResume(server);
    if (type == HomeSectionType::resumeAudio)
        co_return co_await rows->loadResumeAudio(server);
    co_return co_await rows->loadNextUp(server);
}

// Builds up to three rows: the entry row, what is on now, and favourite channels. Nothing is
// returned unless the server reports channels.
QCoro::Task<std::vector<HomeRow>> HomeSections::loadLiveTvRows()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const std::shared_ptr<RowDataSource> rows = m_vm.m_c.rows;
    const QString server = m_vm.serverId();
    std::vector<HomeRow> out;
    bool channels = false;
    try {
        channels = co_await rows->libraries().hasLiveTvChannels();
    } catch (const std::exception &error) {
        qCDebug(lcHomeSections) << "live TV channels unknown:" << error.what();
        // A failed check counts as having no channels, so the section stays hidden and the rest of
        // the home screen is unaffected.
        channels = false;
    }
    if (!channels)
        co_return out;
    HomeRow entry;
    entry.id = QStringLiteral("liveTv");
    entry.title = QStringLiteral("Live TV");
    entry.rowType = HomeRowType::liveTv;
    // Added before the two requests below, so it is kept even if both of them fail. It has no
    // items of its own.
    out.push_back(std::move(entry));
    try {
        HomeRow onNow = co_await rows->libraries().loadOnNow(server);
        if (!onNow.items.empty())
            out.push_back(std::move(onNow));
        // Requested only after the "on now" request has succeeded. If this one throws, the rows
        // added so far remain; if the earlier one throws, this one is not tried and only the entry
        // row is left.
        HomeRow favourites = co_await rows->libraries().loadFavoritesChannels(server);
        if (!favourites.items.empty())
            out.push_back(std::move(favourites));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Home] Live TV rows cut short:" << error.what();
    }
    co_return out;
}

// Produces the latest or, with released set, the recently released rows of the current server: one
// per library, or one per collection type if the user merges them. Libraries are filtered first,
// then loaded together, and rows without items are dropped.
QCoro::Task<std::vector<HomeRow>> HomeSections::loadRecentRows(bool released)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const std::shared_ptr<RowDataSource> rows = m_vm.m_c.rows;
    // Uses the shared repository if there is one and otherwise makes one for this call from the
    // client. The local shared pointer keeps either alive through the awaits.
    const std::shared_ptr<UserViewsRepository> views =
        m_vm.m_c.userViews ? m_vm.m_c.userViews : std::make_shared<UserViewsRepository>(m_vm.m_c.client);
    const QString server = m_vm.serverId();
    const bool mergeByType = m_vm.m_c.preferences->get(D::mergeRecentRowsByType);
    const AppLocalizations l10n = currentAppLocalizations();

    // Not guarded, unlike the exclusions below: without the list of libraries there is nothing to
    // load, so a failure goes to the caller.
    const std::vector<AggregatedLibrary> libraries = co_await views->getAllViewsIncludingHidden();
    QSet<QString> excluded;
    try {
        const UserConfiguration configuration = co_await views->cachedUserConfiguration();
        excluded = QSet<QString>(configuration.latestItemsExcludes.begin(), configuration.latestItemsExcludes.end());
    } catch (const std::exception &error) {
        qCDebug(lcHomeSections) << "latest-items exclusions unavailable:" << error.what();
        // If the user's configuration cannot be read, nothing is excluded. Showing a library too
        // many is preferred to losing the whole section.
        excluded.clear();
    }
    // Keeps the lower-case collection type next to its library, so that filtering, grouping and
    // the request all use the same spelling.
    struct Library {
        AggregatedLibrary library;
        QString type;
    };
    std::vector<Library> kept;
    for (const AggregatedLibrary &library : libraries) {
        const QString type = library.collectionType.toLower();
        // Playlists, collections and live TV have sections of their own and get no recent row.
        if (type == QLatin1String("playlists") || type == QLatin1String("boxsets") || type == QLatin1String("livetv"))
            continue;
        if (excluded.contains(library.id))
            continue;
        kept.push_back({library, type});
    }
    // A plain function that returns the task, not a coroutine itself. Its captures and the entry
    // are copied into the parameters of loadLibraryRecentRow, so the running task does not depend
    // on this lambda or on the vector.
    const auto loadOne = [rows, server, released](const Library &entry) -> QCoro::Task<std::optional<HomeRow>> {
        return loadLibraryRecentRow(rows, server, released, entry.library, entry.type);
    };
    std::vector<HomeRow> out;
    if (!mergeByType) {
        // The limit equals the number of libraries, so none has to wait for another.
        std::vector<std::optional<HomeRow>> loaded = co_await mapBounded(kept, int(kept.size()), loadOne);
        for (std::optional<HomeRow> &row : loaded) {
            // Skips both the libraries that failed, which have no value, and those that loaded but
            // have no items.
            if (row && !row->items.empty())
                out.push_back(std::move(*row));
        }
        co_return out;
    }
    // QHash has no defined order, so the types are also listed in the order in which they first
    // appear. Libraries of type movies, tvshows, movies give the order movies, tvshows, with two
    // entries in the first group. Libraries without a type form a group under the empty string.
    QStringList order;
    QHash<QString, std::vector<Library>> groups;
    for (const Library &entry : kept) {
        if (!groups.contains(entry.type))
            order.append(entry.type);
        groups[entry.type].push_back(entry);
    }
    for (const QString &type : order) {
        std::vector<std::optional<HomeRow>> loaded = co_await mapBounded(groups.value(type), int(groups.value(type).size()), loadOne);
        AggregatedItemList items;
        // One item may come from several libraries of the same type. The first occurrence is kept:
        // rows with a, b and b, c merge into a, b, c.
        QSet<QString> seen;
        for (const std::optional<HomeRow> &row : loaded) {
            if (!row)
                continue;
            for (const AggregatedItem &item : row->items) {
                if (!seen.contains(item.id())) {
                    seen.insert(item.id());
                    items.push_back(item);
                }
            }
        }
        if (items.empty())
            continue;
        // Released rows sort by premiere date with its fallbacks, latest rows by the date the item
        // was added.
        const auto dateOf = released ? premiereDateOf : dateCreatedOf;
        // Newest first. The sort is stable, so items with equal dates keep the order in which the
        // libraries delivered them.
        std::stable_sort(items.begin(), items.end(), [&](const AggregatedItem &a, const AggregatedItem &b) {
            const std::optional<QDateTime> da = dateOf(a);
            const std::optional<QDateTime> db = dateOf(b);
            // A dated item goes before an undated one, and two undated items count as equal.
            // Returning true for both orders of such a pair would break the strict ordering that
            // std::stable_sort requires.
            if (!da || !db)
                return da.has_value() && !db.has_value();
            return *da > *db;
        });
        // Comes after the sort, so it works on the final order across all libraries of the type.
        // It may leave nothing, hence the second check for an empty list.
        items = normalizeLatestMediaItems(items, HomeViewModel::kPageSize, type);
        if (items.empty())
            continue;
        const QString descriptor = genericDescriptorForCollectionType(l10n, type);
        HomeRow row;
        // Yields ids such as mergedtype_latest_movies or mergedtype_recently_released_tvshows. The
        // type at the end keeps the rows of one section apart; ownership of these rows goes by row
        // type, with the id only ruling out other kinds.
        row.id = QStringLiteral("mergedtype_") + (released ? QStringLiteral("recently_released") : QStringLiteral("latest"))
            + QLatin1Char('_') + type;
        row.title = released ? l10n.recentlyReleasedLibraryName(descriptor) : l10n.latestLibraryName(descriptor);
        row.rowType = released ? HomeRowType::recentlyReleased : HomeRowType::latestMedia;
        // Must be read before the items are moved into the row below. It counts the items of the
        // merged row, not everything the libraries hold.
        row.totalCount = std::int64_t(items.size());
        row.isAudio = type == QLatin1String("music");
        row.items = std::move(items);
        out.push_back(std::move(row));
    }
    co_return out;
}

} // namespace tarvo
