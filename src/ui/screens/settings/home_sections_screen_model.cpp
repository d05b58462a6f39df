/*
 * Turns the editor's section entries into tile rows for QML and sends the page's actions back to
 * that editor. Attaching the services builds the editor and connects its signals. start() then
 * loads it, and each sectionsChanged or emptyChanged signal runs rebuild(), which derives the rows
 * anew from the editor's state. The rows are therefore only a view: toggle(), reorder() and step()
 * change the editor, never m_tiles. Actions arrive as tile positions, which differ from section
 * indices because hidden entries have no tile and merged entries share one.
 */
#include "ui/screens/settings/home_sections_screen_model.h"

#include "data/home_sections/home_sections_editor.h"
#include "data/services/plugin_sync_service.h"
#include "l10n/app_localizations.h"
#include "preference/home_section_config.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcHomeSectionsScreen, "tarvotv.settings.homesections.screen")

using pref::HomeSectionType;

QList<RecordListModel<HomeSectionTileRow>::Role> homeSectionTileRoles()
{
    using M = RecordListModel<HomeSectionTileRow>;
    using R = HomeSectionTileRow;
    // QML delegates bind to these role names, not to the field names: id is published as entryId
    // and enabled as entryEnabled. Renaming a role here breaks the delegates that use it.
    return {M::field("entryId", &R::id),          M::field("label", &R::label),
            M::field("subtitle", &R::subtitle),   M::field("entryEnabled", &R::enabled),
            M::field("empty", &R::empty),         M::field("secondId", &R::secondId),
            M::field("secondLabel", &R::secondLabel), M::field("secondEnabled", &R::secondEnabled),
            M::field("secondEmpty", &R::secondEmpty), M::field("first", &R::first),
            M::field("last", &R::last)};
}

QString message(const char *key)
{
    // The id is looked up from the key at run time, so a key absent from the catalogue yields a
    // negative id and an empty text here, not a build error.
    const int id = AppLocalizations::messageId(QString::fromLatin1(key));
    return id < 0 ? QString() : currentAppLocalizations().formatById(id, {});
}

// Catalogue keys by type; the fixed English labels below them.
const char *messageKeyOf(HomeSectionType type)
{
    using T = HomeSectionType;
    switch (type) {
    case T::mediaBar: return "mediaBar";
    case T::latestMedia: return "latestMedia";
    case T::recentlyReleased: return "recentlyReleased";
    case T::libraryTilesSmall: return "myMedia";
    case T::libraryButtons: return "myMediaSmall";
    case T::resume: return "continueWatching";
    case T::resumeAudio: return "resumeAudio";
    case T::resumeBook: return "resumeBooks";
    case T::activeRecordings: return "activeRecordings";
    case T::nextUp: return "nextUp";
    case T::playlists: return "playlists";
    case T::audioArtists: return "artists";
    case T::audioAlbums: return "albums";
    case T::audioPlaylists: return "audioPlaylists";
    case T::collections: return "collections";
    case T::genres: return "genres";
    case T::studios: return "studios";
    case T::liveTv: return "adminDrawerLiveTv";
    case T::seerrShortcuts: return "seerrShortcutsRow";
    case T::seerrRecentRequests: return "recentRequests";
    case T::seerrWatchlist: return "yourWatchlist";
    case T::seerrRecentlyAdded: return "recentlyAdded";
    case T::seerrPopularMovies: return "popularMovies";
    case T::seerrUpcomingMovies: return "upcomingMovies";
    case T::seerrPopularSeries: return "popularSeries";
    case T::seerrUpcomingSeries: return "upcomingSeries";
    case T::seerrTrending: return "trending";
    case T::seerrMovieGenres: return "movieGenres";
    // Shares its key with the studios type, so both rows carry the same label.
    case T::seerrStudios: return "studios";
    case T::seerrSeriesGenres: return "seriesGenres";
    case T::seerrNetworks: return "networks";
    case T::imdbTop250Movies: return "imdbTop250Movies";
    case T::imdbTop250TvShows: return "imdbTop250TvShows";
    case T::imdbMostPopularMovies: return "imdbMostPopularMovies";
    case T::imdbMostPopularTvShows: return "imdbMostPopularTvShows";
    case T::imdbLowestRatedMovies: return "imdbLowestRatedMovies";
    case T::imdbTopEnglishMovies: return "imdbTopEnglishMovies";
    // none has a key of its own, so it gets a translated label and does not reach the fixed ones.
    case T::none: return "none";
    // Null tells labelOf() to go on to the fixed English labels. A new section type needs a case
    // here or in fixedLabelOf(), or its tile has a blank label.
    default: return nullptr;
    }
}

QString fixedLabelOf(HomeSectionType type)
{
    using T = HomeSectionType;
    switch (type) {
    case T::favoriteMovies: return QStringLiteral("Favorite Movies");
    case T::favoriteSeries: return QStringLiteral("Favorite Series");
    case T::favoriteEpisodes: return QStringLiteral("Favorite Episodes");
    case T::favoritePeople: return QStringLiteral("Favorite People");
    case T::favoriteArtists: return QStringLiteral("Favorite Artists");
    case T::favoriteMusicVideos: return QStringLiteral("Favorite Music Videos");
    case T::favoriteAlbums: return QStringLiteral("Favorite Albums");
    case T::favoriteSongs: return QStringLiteral("Favorite Songs");
    case T::tmdbPopularMovies: return QStringLiteral("Popular Movies");
    case T::tmdbTopRatedMovies: return QStringLiteral("Top Rated Movies");
    case T::tmdbNowPlayingMovies: return QStringLiteral("Now Playing Movies");
    case T::tmdbUpcomingMovies: return QStringLiteral("Upcoming Movies");
    case T::tmdbPopularTv: return QStringLiteral("Popular TV");
    case T::tmdbTopRatedTv: return QStringLiteral("Top Rated TV");
    case T::tmdbAiringTodayTv: return QStringLiteral("Airing Today TV");
    case T::tmdbOnTheAirTv: return QStringLiteral("On The Air TV");
    case T::tmdbTrendingMovieDaily: return QStringLiteral("Trending Movies (Daily)");
    case T::tmdbTrendingMovieWeekly: return QStringLiteral("Trending Movies (Weekly)");
    case T::tmdbTrendingTvDaily: return QStringLiteral("Trending TV (Daily)");
    case T::tmdbTrendingTvWeekly: return QStringLiteral("Trending TV (Weekly)");
    case T::tmdbTrendingAllWeekly: return QStringLiteral("Trending All (Weekly)");
    case T::radarrCalendar: return QStringLiteral("Upcoming Movies (Radarr)");
    case T::sonarrCalendar: return QStringLiteral("Upcoming TV Shows (Sonarr)");
    case T::rewatch: return QStringLiteral("Rewatch");
    case T::seasonal: return QStringLiteral("Seasonal Row");
    default: break;
    }
    // The number comes from the distance to sinceYouWatched1: that type gives 0 + 1, so Row 1, and
    // a type whose value is two higher gives Row 3. This holds only while these enumerators stay
    // consecutive and in order.
    if (home_sections::isSinceYouWatchedType(type))
        return QStringLiteral("Since You Watched Row %1").arg(int(type) - int(T::sinceYouWatched1) + 1);
    return {};
}

QString customSubtitle(const HomeSectionConfig &entry)
{
    // The keys are matched with case, exactly as the entry's custom list spells them.
    static const QHash<QString, QString> sources{{QStringLiteral("imdb"), QStringLiteral("IMDb")},
                                                 {QStringLiteral("tmdb"), QStringLiteral("TMDB")},
                                                 {QStringLiteral("letterboxd"), QStringLiteral("Letterboxd")},
                                                 {QStringLiteral("mdblist"), QStringLiteral("MDBList")}};
    static const QHash<QString, QString> types{{QStringLiteral("user_list"), QStringLiteral("Custom List")},
                                               {QStringLiteral("watchlist"), QStringLiteral("Watchlist")},
                                               {QStringLiteral("films"), QStringLiteral("Films")},
                                               {QStringLiteral("awards_events"), QStringLiteral("Awards/Events")},
                                               {QStringLiteral("movie_collection"), QStringLiteral("Movie Collection")}};
    const HomeSectionConfig::CustomList list = entry.customList();
    // A source or type without an entry above still shows: "imdb" with "watchlist" gives "IMDb
    // Watchlist", while an unlisted "abc" with "xyz" gives "ABC xyz".
    return sources.value(list.source, list.source.toUpper()) + QLatin1Char(' ') + types.value(list.type, list.type);
}

} // namespace

QString home_sections::labelOf(const HomeSectionConfig &entry)
{
    // A plugin entry is named from its own data and its type is not consulted: first the display
    // text if it is not empty, then the section name, and last the translated "none".
    if (entry.kind == pref::HomeSectionKind::pluginDynamic) {
        if (!entry.pluginDisplayText.value_or(QString()).isEmpty())
            return *entry.pluginDisplayText;
        if (entry.pluginSection)
            return *entry.pluginSection;
        return message("none");
    }
    // The catalogue goes first, so a type that has a key is translated even if a fixed label were
    // added for it too.
    if (const char *key = messageKeyOf(entry.type))
        return message(key);
    return fixedLabelOf(entry.type);
}

QString home_sections::subtitleOf(const HomeSectionConfig &entry)
{
    if (entry.kind == pref::HomeSectionKind::pluginDynamic) {
        // Each listed source returns. Any other value leaves the switch and is judged by the
        // entry's type below, like a built-in row.
        switch (entry.pluginSource) {
        case pref::HomeSectionPluginSource::collections: return QStringLiteral("Collections row");
        case pref::HomeSectionPluginSource::genres: return QStringLiteral("Genres row");
        case pref::HomeSectionPluginSource::playlists: return QStringLiteral("Playlists row");
        case pref::HomeSectionPluginSource::custom: return customSubtitle(entry);
        }
    }
    const HomeSectionType type = entry.type;
    // These three are told by name, the later groups by the shared type predicates. A type in none
    // of the groups has no subtitle.
    if (type == HomeSectionType::audioArtists || type == HomeSectionType::audioAlbums
        || type == HomeSectionType::audioPlaylists)
        return QStringLiteral("Audio row");
    if (isSeerrType(type))
        return QStringLiteral("Seerr Discovery Rows");
    if (isImdbType(type))
        return QStringLiteral("IMDb List");
    if (isTmdbType(type))
        return QStringLiteral("TMDB Lists");
    return {};
}

// The row model is made here, before any services are attached, so the constant tiles property has
// a valid, empty model from the beginning. Its QObject parent owns it, hence the plain pointer.
HomeSectionsScreenModel::HomeSectionsScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_tiles(new RecordListModel<HomeSectionTileRow>(homeSectionTileRoles(), this))
{
}

HomeSectionsScreenModel::HomeSectionsScreenModel(SettingsServices &services, QObject *parent)
    : HomeSectionsScreenModel(parent)
{
    // The delegated constructor has finished by now, so m_tiles exists when the services arrive.
    attachServices(services);
}

// Defined here and not in the header, because the unique_ptr needs the complete HomeSectionsEditor
// type to delete it. The editor is closed while this object's members are all still alive.
HomeSectionsScreenModel::~HomeSectionsScreenModel()
{
    if (m_editor)
        m_editor->close();
}

void HomeSectionsScreenModel::componentComplete()
{
    start();
}

void HomeSectionsScreenModel::attached(SettingsServices &services)
{
    // Without preferences no editor is made, and the page stays without tiles. That is why the
    // other methods check m_editor before using it.
    if (!services.preferences)
        return;
    HomeSectionsEditor::Collaborators c;
    c.preferences = services.preferences;
    const std::shared_ptr<SettingsSession> session = services.session;
    // Without a session these collaborators keep their default values. The callbacks hold the
    // session by shared pointer, so it lives at least as long as the editor keeps them.
    if (session) {
        c.seerr = session->seerrPreferences();
        c.source = session->homeSectionsSource();
        c.push = [session] { session->pushPersonalizationSync(); };
        c.reloadHome = [session] { session->reloadHomeRows(); };
    }
    const std::shared_ptr<PluginSyncService> plugin = services.plugin;
    // Availability is asked of the plugin service at each call and not stored, so the editor sees
    // later changes. A null service counts as unavailable.
    c.pluginAvailable = [plugin] { return plugin && plugin->pluginAvailable(); };
    c.seerrAvailable = [plugin] { return plugin && plugin->seerrAvailable(); };
    m_editor = std::make_unique<HomeSectionsEditor>(std::move(c));
    // Both signals lead to a full rebuild, since a row holds the entry's empty flag as well as its
    // order and labels. They are connected before start() loads the editor, so the first list is
    // not missed.
    connect(m_editor.get(), &HomeSectionsEditor::sectionsChanged, this, &HomeSectionsScreenModel::rebuild);
    connect(m_editor.get(), &HomeSectionsEditor::emptyChanged, this, &HomeSectionsScreenModel::rebuild);
    connect(m_editor.get(), &HomeSectionsEditor::loadingChanged, this, &HomeSectionsScreenModel::loadingChanged);
    connect(m_editor.get(), &HomeSectionsEditor::focusRequested, this, &HomeSectionsScreenModel::focusRequested);
}

void HomeSectionsScreenModel::start()
{
    // Only the first call with an editor takes effect. A call made before the services are
    // attached leaves m_started false, so a later one can still start the page.
    if (m_started || !m_editor)
        return;
    m_started = true;
    // The stored sections are loaded first, then the search for the server's rows runs as a
    // detached task, so this call does not wait for it.
    m_editor->load();
    runDetached(m_editor->refresh(), lcHomeSectionsScreen, "finding home's server rows");
}

bool HomeSectionsScreenModel::loading() const
{
    return m_editor && m_editor->loading();
}

bool HomeSectionsScreenModel::tvLayout() const { return PlatformDetection::isTV(); }

bool HomeSectionsScreenModel::phoneLayout() const { return PlatformDetection::useMobileUi(); }

void HomeSectionsScreenModel::rebuild()
{
    if (!m_editor)
        return;
    const QList<HomeSectionConfig> &sections = m_editor->sections();
    // These are indices into sections, in the order the tiles are shown. With {0, 2, 5}, the tile
    // at position 1 shows sections[2].
    const QList<int> visible = m_editor->visibleIndices();
    QList<HomeSectionTileRow> rows;
    for (int p = 0; p < visible.size(); ++p) {
        const HomeSectionConfig &entry = sections[visible[p]];
        HomeSectionTileRow row;
        // Later rebuilds match old and new rows by this id, so it has to be unique among the tiles
        // and stay the same for an entry.
        row.id = entry.stableId();
        row.label = home_sections::labelOf(entry);
        row.empty = m_editor->isEmpty(entry);
        row.enabled = entry.enabled;
        // The ends are judged by tile position, not section index, so hidden entries do not count.
        // A lone tile is both first and last.
        row.first = p == 0;
        row.last = p == visible.size() - 1;
        const int partner = m_editor->mergedPartnerOf(visible[p]);
        // A partner index of 0 is valid; only a negative one means the entry stands alone. A
        // combined tile fills the second half's fields and keeps an empty subtitle, while a single
        // one leaves secondId empty, which marks it as single.
        if (partner >= 0) {
            const HomeSectionConfig &second = sections[partner];
            row.secondId = second.stableId();
            row.secondLabel = home_sections::labelOf(second);
            row.secondEnabled = second.enabled;
            row.secondEmpty = m_editor->isEmpty(second);
        } else {
            row.subtitle = home_sections::subtitleOf(entry);
        }
        rows.append(row);
    }
    // The first list comes in at once; later ones move the tiles that stay.
    if (m_tiles->rowCount() == 0)
        m_tiles->appendRows(rows);
    else
        m_tiles->setRowsByKey(rows, &HomeSectionTileRow::id);
}

void HomeSectionsScreenModel::toggle(int position, bool second)
{
    // Positions come from QML and index the row model directly, so they are checked against the
    // current row count first.
    if (!m_editor || m_editor->loading() || position < 0 || position >= m_tiles->rowCount())
        return;
    const HomeSectionTileRow &row = m_tiles->at(position);
    const QString id = second ? row.secondId : row.id;
    const bool empty = second ? row.secondEmpty : row.empty;
    // The tile is traced back to its section by stable id, because its position is no index into
    // sections.
    const int index = m_editor->indexOf(id);
    // The id is empty when the second half of a single tile is asked for. Such a call is ignored,
    // and so is one for an entry the editor no longer has.
    if (id.isEmpty() || empty || index < 0)
        return;
    // The new state is the inverse of the editor's current value, not of the copy in the row.
    m_editor->toggle(index, !m_editor->sections()[index].enabled);
}

void HomeSectionsScreenModel::reorder(int oldPosition, int newPosition)
{
    // Tile positions are passed on as they are; unlike in toggle(), no section index is worked out
    // here. Nothing is moved while the editor is loading.
    if (m_editor && !m_editor->loading())
        m_editor->reorder(oldPosition, newPosition);
}

void HomeSectionsScreenModel::step(int position, int delta)
{
    if (m_editor && !m_editor->loading())
        m_editor->moveByPosition(position, delta);
}

void HomeSectionsScreenModel::reset()
{
    // Unlike the toggle and the moves, this also goes through while the editor is loading.
    if (m_editor)
        m_editor->reset();
}

void HomeSectionsScreenModel::returned()
{
    if (m_editor)
        m_editor->returned();
}

int HomeSectionsScreenModel::positionOf(const QString &id) const
{
    // Both halves of a combined tile give the same position. The id has to be non-empty, because
    // single tiles carry an empty secondId that would match it.
    for (int i = 0; i < m_tiles->rowCount(); ++i) {
        if (m_tiles->at(i).id == id || m_tiles->at(i).secondId == id)
            return i;
    }
    return -1;
}

bool HomeSectionsScreenModel::isSecondHalf(const QString &id) const
{
    // False covers three cases: an id no tile shows, a single tile and the first half of a
    // combined one.
    const int p = positionOf(id);
    return p >= 0 && m_tiles->at(p).secondId == id;
}

} // namespace tarvo
