// Home rows that come from outside the media server: the request service's
// titles and filter tiles, the chart lists, the seasonal suggestions and the
// download managers' release calendars, with the once-a-day refresh.

#include "data/viewmodels/home_external_rows.h"
#include "data/viewmodels/home_row_updates.h"
#include "data/viewmodels/home_sections.h"
#include "data/viewmodels/home_view_model_support.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/home_row_titles.h"
#include "data/catalogue/parental_filter.h"
#include "data/catalogue/seasonal_country.h"
#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_helpers.h"
#include "data/requests/seerr_shortcuts.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/row_data_source.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/preference_text_readers.h"
#include "preference/seerr_preferences.h"

#include <server_core/media_server_client.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <random>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHomeExternalRows, "tarvotv.home.external")

namespace tarvo {

using D = PreferenceDeclarations;
using pref::HomeSectionType;
using namespace home_detail;

namespace {

// One day in milliseconds, 24 x 3,600 x 1,000. It serves both as the grace period for movie
// releases and as the age limit of the daily refresh.
constexpr qint64 kDayMs = 86'400'000;
// How many detail lookups may run at once. The title enrichment and both calendar builders hand it
// to mapBounded.
constexpr int kDetailConcurrency = 5;
// Home shows every entry point of the request service, discover first.
constexpr std::array kHomeShortcuts{SeerrShortcut::discover, SeerrShortcut::movies, SeerrShortcut::series,
                                    SeerrShortcut::requests, SeerrShortcut::issues};

// Translates a home section into the row kind of the request service. Any other section gives
// none, which loadSeerrRow and loadMoreSeerrRow take as the sign to leave before they ask for the
// repository.
std::optional<pref::SeerrRowType> rowKindOf(HomeSectionType type)
{
    switch (type) {
    case HomeSectionType::seerrShortcuts: return pref::SeerrRowType::shortcuts;
    case HomeSectionType::seerrRecentRequests: return pref::SeerrRowType::recentRequests;
    case HomeSectionType::seerrWatchlist: return pref::SeerrRowType::yourWatchlist;
    case HomeSectionType::seerrRecentlyAdded: return pref::SeerrRowType::recentlyAdded;
    case HomeSectionType::seerrPopularMovies: return pref::SeerrRowType::popularMovies;
    case HomeSectionType::seerrUpcomingMovies: return pref::SeerrRowType::upcomingMovies;
    case HomeSectionType::seerrPopularSeries: return pref::SeerrRowType::popularSeries;
    case HomeSectionType::seerrUpcomingSeries: return pref::SeerrRowType::upcomingSeries;
    case HomeSectionType::seerrTrending: return pref::SeerrRowType::trending;
    case HomeSectionType::seerrMovieGenres: return pref::SeerrRowType::movieGenres;
    case HomeSectionType::seerrStudios: return pref::SeerrRowType::studios;
    case HomeSectionType::seerrSeriesGenres: return pref::SeerrRowType::seriesGenres;
    case HomeSectionType::seerrNetworks: return pref::SeerrRowType::networks;
    default: return std::nullopt;
    }
}

// The total stays 0 unless the caller passes one. Here only the title rows of loadSeerrRow do,
// because they are the ones that can announce a further page.
HomeRow externalRow(QString id, QString title, AggregatedItemList items, std::int64_t totalCount = 0)
{
    HomeRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.rowType = HomeRowType::pluginDynamic;
    row.items = std::move(items);
    row.totalCount = totalCount;
    return row;
}

// Takes the digits before the first hyphen: "2024-05-17" and "2024" both give 2024. Empty text, or
// text such as "May 2024" whose first part is no number, gives none.
std::optional<qint64> extractYear(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 year = text->section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(year) : std::nullopt;
}

// The first non-empty text, else "".
QString firstText(const std::optional<QString> &text, const std::optional<QString> &fallback = std::nullopt)
{
    if (text && !text->isEmpty())
        return *text;
    if (fallback && !fallback->isEmpty())
        return *fallback;
    return {};
}

// None both when the title has no media entry and when the entry has no status. The availability
// filter keeps such titles.
std::optional<qint64> mediaStatus(const SeerrDiscoverItem &title)
{
    return title.mediaInfo ? title.mediaInfo->status : std::nullopt;
}

// Turns a title into the item shape the home rows share, with the server id "seerr" marking it as
// not coming from the media server. Missing texts become "", while a missing year, media type or
// status becomes null, so "unknown" stays distinct from a value.
AggregatedItem titleItem(const SeerrDiscoverItem &title)
{
    const QString mediaType = title.mediaType.value_or(QString());
    Json raw = Json::object();
    raw["Name"] = firstText(title.title, title.name).toStdString();
    // Only "tv" makes a series. A title without a media type is shown as a movie, but its
    // SeerrMediaType below stays null.
    raw["Type"] = mediaType == QLatin1String("tv") ? "Series" : "Movie";
    raw["Overview"] = firstText(title.overview).toStdString();
    raw["PosterPath"] = firstText(title.posterPath).toStdString();
    raw["BackdropPath"] = firstText(title.backdropPath).toStdString();
    // The release date is asked first and the first air date second, so a title that has only
    // "2019-04-01" as its first air date still gets 2019.
    std::optional<qint64> year = extractYear(title.releaseDate);
    if (!year)
        year = extractYear(title.firstAirDate);
    raw["ProductionYear"] = year ? Json(*year) : Json(nullptr);
    raw["SeerrMediaType"] = mediaType.isEmpty() ? Json(nullptr) : Json(mediaType.toStdString());
    const std::optional<qint64> status = mediaStatus(title);
    raw["SeerrStatus"] = status ? Json(*status) : Json(nullptr);
    return AggregatedItem(QString::number(title.id), QStringLiteral("seerr"), std::move(raw));
}

AggregatedItemList seerrAggregatedItems(const std::vector<SeerrDiscoverItem> &titles, pref::SeerrRowType kind, bool blockNsfw)
{
    // Discovery lists are filtered by availability. The three rows named here list what was added,
    // requested or put on the watchlist, so their titles stay whatever their status is.
    const bool availabilityFilter = kind != pref::SeerrRowType::recentlyAdded && kind != pref::SeerrRowType::recentRequests
        && kind != pref::SeerrRowType::yourWatchlist;
    AggregatedItemList out;
    for (const SeerrDiscoverItem &title : titles) {
        if (availabilityFilter) {
            const std::optional<qint64> status = mediaStatus(title);
            // Titles with status 4, 5 or 6 are dropped from discovery rows. As a result a full
            // page of 20 may leave fewer items, and the paging must not judge from the number
            // shown.
            if (status && (*status == 5 || *status == 4 || *status == 6))
                continue;
        }
        if (blockNsfw && isAdultSeerrTitle(title))
            continue;
        out.push_back(titleItem(title));
    }
    return out;
}

// A discovery entry made from a media entry (recently added, or a request's media).
SeerrDiscoverItem titleFromMedia(const SeerrMedia &media, const std::optional<QString> &mediaType)
{
    SeerrDiscoverItem title;
    title.id = media.tmdbId.value_or(media.id);
    title.mediaType = mediaType;
    title.title = media.title;
    title.name = media.name;
    title.overview = media.overview;
    title.posterPath = media.posterPath;
    title.backdropPath = media.backdropPath;
    title.releaseDate = media.releaseDate;
    title.firstAirDate = media.firstAirDate;
    title.voteAverage = media.voteAverage;
    // The media entry's own id and status travel along here. The status is what titleItem later
    // writes as SeerrStatus, so without this step the item would carry null.
    title.mediaInfo = SeerrMediaInfo{.id = media.id, .tmdbId = media.tmdbId, .status = media.status};
    return title;
}

std::vector<SeerrDiscoverItem> itemsFromRequests(const SeerrRequestListResponse &answer)
{
    std::vector<SeerrDiscoverItem> out;
    for (const SeerrRequest &request : answer.results) {
        // A request without media has nothing to show and is skipped, so the result may be shorter
        // than the answer.
        if (!request.media)
            continue;
        SeerrDiscoverItem title = titleFromMedia(*request.media, request.type);
        // Title and name stand in for each other: a media entry that has only a name gets it as
        // its title too, and the other way round. Both are compared with the media entry and not
        // with each other, so the order of the two steps does not matter.
        if (!title.title)
            title.title = request.media->name;
        if (!title.name)
            title.name = request.media->title;
        out.push_back(std::move(title));
    }
    return out;
}

// What a title lacks, taken from its details: the name (also as `name` for
// a series), both dates, and the pictures, overview and vote the details have.
template <class Details>
void fillFromDetails(SeerrDiscoverItem &title, const Details &details, const std::optional<QString> &name,
                     bool alsoAsName, const std::optional<QString> &date)
{
    // Unlike the name and the dates, which only fill gaps, a value taken through this helper
    // replaces what the title already had. A value missing from the details leaves the field
    // alone.
    const auto take = [](std::optional<QString> &field, const std::optional<QString> &value) {
        if (value)
            field = value;
    };
    if (!title.title)
        title.title = name;
    if (alsoAsName && !title.name)
        title.name = name;
    take(title.posterPath, details.posterPath);
    take(title.backdropPath, details.backdropPath);
    take(title.overview, details.overview);
    // One date fills both fields where they are empty. For a series the first air date thus also
    // lands in releaseDate, which is the field titleItem reads first for the year.
    if (!title.releaseDate)
        title.releaseDate = date;
    if (!title.firstAirDate)
        title.firstAirDate = date;
    if (details.voteAverage)
        title.voteAverage = details.voteAverage;
}

QCoro::Task<SeerrDiscoverItem> enrichSeerrItem(std::shared_ptr<SeerrRepository> repository, SeerrDiscoverItem title)
{
    // Decides whether a lookup is worth its request: a missing backdrop, a missing vote or the
    // lack of both dates asks for one. A missing poster or overview alone does not, and one date
    // of the two is enough.
    const bool needs = !title.backdropPath || !title.voteAverage || (!title.releaseDate && !title.firstAirDate);
    if (!needs)
        co_return title;
    std::optional<qint64> tmdbId = title.mediaInfo ? title.mediaInfo->tmdbId : std::nullopt;
    if (!tmdbId)
        tmdbId = title.id;
    // An id of 0 or below cannot name a title, so no request is made and the title goes back as it
    // came.
    if (*tmdbId <= 0)
        co_return title;
    const bool series = title.mediaType == QStringLiteral("tv");
    // The title is changed only after the details have arrived. A lookup that throws therefore
    // leaves it as it was, and the row keeps the title instead of losing it.
    try {
        if (series) {
            const SeerrTvDetails details = co_await repository->getTvDetails(*tmdbId);
            fillFromDetails(title, details, details.name, true, details.firstAirDate);
        } else {
            const SeerrMovieDetails details = co_await repository->getMovieDetails(*tmdbId);
            fillFromDetails(title, details, details.title, false, details.releaseDate);
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SeerrHomeRow] Details left out:" << error.what();
    }
    co_return title;
}

QCoro::Task<std::vector<SeerrDiscoverItem>> enrichSeerrItems(std::shared_ptr<SeerrRepository> repository,
                                                             std::vector<SeerrDiscoverItem> titles)
{
    // The lambda is not a coroutine itself. It passes the repository and the title on to
    // enrichSeerrItem, whose parameters are taken by value, so each lookup owns what it works on
    // while it waits.
    const auto enrich = [repository](const SeerrDiscoverItem &title) { return enrichSeerrItem(repository, title); };
    co_return co_await mapBounded(std::move(titles), kDetailConcurrency, enrich);
}

// Builds a tile that stands for a filter and not for a title: its id is the genre's, network's or
// studio's id, and FilterType tells which of these it is. The single picture serves as both poster
// and backdrop, and may be empty.
AggregatedItem filterTile(const QString &filterType, qint64 id, const QString &image, const QString &mediaType,
                          const QString &name, const QString &typeLabel)
{
    Json raw = {{"Name", name.toStdString()},           {"Type", typeLabel.toStdString()},
                {"Overview", ""},                       {"PosterPath", image.toStdString()},
                {"BackdropPath", image.toStdString()},  {"MediaType", mediaType.toStdString()},
                {"FilterType", filterType.toStdString()}, {"FilterName", name.toStdString()}};
    return AggregatedItem(QString::number(id), QStringLiteral("seerr"), std::move(raw));
}

QCoro::Task<std::optional<SeerrDiscoverPage>> seerrPage(std::shared_ptr<SeerrRepository> repository,
                                                        pref::SeerrRowType kind, int limit, int page)
{
    // Pages count from 1 while offsets count from 0: with a limit of 20, page 1 starts at 0 and
    // page 3 at 40.
    const int offset = limit * (page - 1);
    // The service's lists page in two ways. The trending and popular ones take the limit and the
    // offset; the watchlist and the upcoming ones take the page number, so the limit has no effect
    // on them. Kinds without a list give none, which pagedSeerrTitles turns into an empty last
    // page.
    switch (kind) {
    case pref::SeerrRowType::yourWatchlist: co_return co_await repository->getWatchlist(page);
    case pref::SeerrRowType::trending: co_return co_await repository->getTrending(limit, offset);
    case pref::SeerrRowType::popularMovies: co_return co_await repository->getTrendingMovies(limit, offset);
    case pref::SeerrRowType::upcomingMovies: co_return co_await repository->getUpcomingMovies(page);
    case pref::SeerrRowType::popularSeries: co_return co_await repository->getTrendingTv(limit, offset);
    case pref::SeerrRowType::upcomingSeries: co_return co_await repository->getUpcomingTv(page);
    default: co_return std::nullopt;
    }
}

// One page (from 1) of a row that pages: the user's requests (everyone's
// when they may view them all) or a discovery list, the requests and the
// watchlist with their details filled in; and whether a further page follows.
QCoro::Task<std::pair<std::vector<SeerrDiscoverItem>, bool>> pagedSeerrTitles(std::shared_ptr<SeerrRepository> repository,
                                                                              pref::SeerrRowType kind, int limit, int page)
{
    if (kind == pref::SeerrRowType::recentRequests) {
        const SeerrUser user = co_await repository->getCurrentUser();
        // The current user is needed first, because it decides whose requests are listed. The
        // details are filled in afterwards, since the items made from requests may lack pictures,
        // votes or dates.
        const SeerrRequestListResponse answer =
            co_await repository->getRequests(limit, user.listedRequester(), std::nullopt, std::nullopt, limit * (page - 1));
        std::vector<SeerrDiscoverItem> titles = co_await enrichSeerrItems(repository, itemsFromRequests(answer));
        // Without page information the comparison becomes page < page, which is false, so the row
        // ends here. With 3 pages in all, pages 1 and 2 report a further one and page 3 does not.
        co_return std::pair{std::move(titles), page < (answer.pageInfo ? answer.pageInfo->pages : page)};
    }
    std::optional<SeerrDiscoverPage> answer = co_await seerrPage(repository, kind, limit, page);
    if (!answer)
        co_return std::pair{std::vector<SeerrDiscoverItem>(), false};
    std::vector<SeerrDiscoverItem> titles = std::move(answer->results);
    // Watchlist entries go through the same enrichment as requests. The other lists are used as
    // they come, which saves up to one request for each title.
    if (kind == pref::SeerrRowType::yourWatchlist)
        titles = co_await enrichSeerrItems(repository, std::move(titles));
    co_return std::pair{std::move(titles), page < answer->totalPages};
}

// The key under which the calendar builders store an item's date. It is empty for an item without
// one, and such items sort to the front.
QString dateKeyOf(const AggregatedItem &item)
{
    return jsonread::str(item.rawData(), "CalendarDate");
}

void sortByCalendarDate(AggregatedItemList &items)
{
    // Dates are compared as text. That matches the order in time as long as the texts share one
    // format and one offset, which is why the calendar code writes them through isoText. The sort
    // is stable, so items with equal dates keep the order they were added in.
    std::stable_sort(items.begin(), items.end(),
                     [](const AggregatedItem &a, const AggregatedItem &b) { return dateKeyOf(a) < dateKeyOf(b); });
}

QString isoText(const QDateTime &date)
{
    return date.toString(Qt::ISODateWithMs);
}

// The artwork of a download manager's record: (poster, backdrop), http addresses only.
std::pair<QString, QString> managerArtwork(const Json &record)
{
    QString poster;
    QString backdrop;
    for (const Json &image : jsonread::listOfMaps(jsonread::find(record, "images"))) {
        // The remote address is preferred; the plain one is the second choice and is often a path
        // on the manager itself. What does not start with "http", which also covers "https", is
        // passed over.
        QString address = jsonread::str(image, "remoteUrl");
        if (address.isEmpty())
            address = jsonread::str(image, "url");
        if (!address.startsWith(QLatin1String("http")))
            continue;
        const QString cover = jsonread::str(image, "coverType");
        // There is no early exit, so if a record lists two posters the later one is kept. Other
        // cover types are ignored.
        if (cover == QLatin1String("poster"))
            poster = address;
        else if (cover == QLatin1String("fanart"))
            backdrop = address;
    }
    return {poster, backdrop};
}

// A path on the movie database's image service at a width; full addresses pass unchanged.
QString movieDatabaseImage(QString root, const QString &path, int width)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("http")))
        return path;
    // The root may end in any number of slashes; they are cut from this local copy so that the
    // address has none doubled. The path is expected to bring its own leading slash: "/a.jpg" at
    // width 300 ends in "/t/p/w300/a.jpg".
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/t/p/w") + QString::number(width) + path;
}

// A calendar entry's artwork: the manager's own pictures, else the title's on
// the movie database; a failed lookup keeps what the record had.
QCoro::Task<std::pair<QString, QString>> calendarArtwork(std::shared_ptr<SeerrRepository> repository, QString imageRoot,
                                                         Json record, qint64 tmdbId, bool series)
{
    std::pair<QString, QString> artwork = managerArtwork(record);
    // The poster alone decides. With one from the manager no request is made, even if the backdrop
    // is empty; without one, a successful lookup below supplies both pictures.
    if (!artwork.first.isEmpty())
        co_return artwork;
    try {
        std::optional<QString> poster;
        std::optional<QString> backdrop;
        if (series) {
            const SeerrTvDetails details = co_await repository->getTvDetails(tmdbId);
            poster = details.posterPath;
            backdrop = details.backdropPath;
        } else {
            const SeerrMovieDetails details = co_await repository->getMovieDetails(tmdbId);
            poster = details.posterPath;
            backdrop = details.backdropPath;
        }
        // The pair is assigned in one step after the lookup has returned, so an exception cannot
        // leave a new poster beside an old backdrop. A poster is asked at width 300 and a backdrop
        // at 1280.
        artwork = {movieDatabaseImage(imageRoot, poster.value_or(QString()), 300),
                   movieDatabaseImage(imageRoot, backdrop.value_or(QString()), 1280)};
    } catch (const std::exception &error) {
        qCDebug(lcHomeExternalRows) << "[Seerr] artwork of a request not fetched:" << error.what();
    }
    co_return artwork;
}

// Calendar items by their dates, earliest first (equal dates keep their order).
AggregatedItemList inCalendarOrder(std::vector<std::pair<QDateTime, AggregatedItem>> dated)
{
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    AggregatedItemList out;
    for (auto &entry : dated)
        out.push_back(std::move(entry.second));
    return out;
}

} // namespace

// ---- the request service --------------------------------------------------------------

std::optional<HomeSectionType> HomeExternalRows::seerrSectionTypeForRowId(const QString &rowId)
{
    if (!rowId.startsWith(QLatin1String("seerr_")))
        return std::nullopt;
    // Walks the section types from seerrShortcuts to seerrNetworks by their numbers. This relies
    // on the enumeration keeping the request service's sections together between these two; one
    // declared outside the range would not be found from its row id.
    for (int i = int(HomeSectionType::seerrShortcuts); i <= int(HomeSectionType::seerrNetworks); ++i) {
        const auto type = HomeSectionType(i);
        if (HomeSections::externalRowId(type) == rowId)
            return type;
    }
    return std::nullopt;
}

// Builds the tiles in the fixed order of kHomeShortcuts. A shortcut missing from the map gets an
// empty picture, so an empty map still gives the complete row; loadSeerrShortcutsRow uses that
// whenever pictures cannot be had.
HomeRow HomeExternalRows::seerrShortcutsRow(const std::map<SeerrShortcut, QString> &backdrops) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    AggregatedItemList items;
    for (const SeerrShortcut shortcut : kHomeShortcuts) {
        const QString name = seerrShortcutName(shortcut);
        const auto backdrop = backdrops.find(shortcut);
        Json raw = {{"Name", seerrShortcutLabel(shortcut, l10n).toStdString()},
                    {"Type", "Folder"},
                    {"Overview", ""},
                    {"SeerrShortcut", name.toStdString()},
                    {"BackdropPath", backdrop == backdrops.end() ? std::string() : backdrop->second.toStdString()}};
        items.emplace_back(QStringLiteral("seerr_shortcut_") + name, QStringLiteral("seerr"), std::move(raw));
    }
    return externalRow(QStringLiteral("seerr_shortcuts"), l10n.seerrShortcutsRow(), std::move(items));
}

QCoro::Task<HomeRow> HomeExternalRows::loadSeerrShortcutsRow()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    // Tested after waits, before their result is used. The pointer above keeps the view model in
    // memory, while this ticket tells whether the step should still go on.
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    if (!m_vm.m_c.seerr)
        co_return seerrShortcutsRow({});
    const int limit = m_vm.m_c.seerrPreferences ? pref::resultCount(m_vm.m_c.seerrPreferences->fetchLimit()) : 20;
    std::map<SeerrShortcut, QString> backdrops;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await m_vm.m_c.seerr();
        co_await repository->ensureInitialized();
        // Without a sign-in the tiles are shown without pictures, because they are built locally.
        // An empty row is returned only when the ticket no longer holds.
        if (!repository->isSignedIn() || !alive)
            co_return alive ? seerrShortcutsRow({}) : HomeRow{};
        SeerrDiscoverPage page = co_await repository->getTrending(limit, 0);
        std::vector<SeerrDiscoverItem> results = std::move(page.results);
        // The trending titles are shuffled with a fresh seed, so the tiles can show other pictures
        // at the next load.
        std::shuffle(results.begin(), results.end(), std::mt19937(QRandomGenerator::global()->generate()));
        QStringList movies;
        QStringList series;
        // Movies and series are kept in separate lists for the choice below. A title without a
        // backdrop, or of another media type, is left out.
        for (const SeerrDiscoverItem &title : results) {
            const QString path = title.backdropPath.value_or(QString());
            if (path.isEmpty())
                continue;
            const QString type = title.mediaType.value_or(QString());
            if (type == QLatin1String("movie"))
                movies << path;
            else if (type == QLatin1String("tv"))
                series << path;
        }
        // The shortcuts are passed as a list of their own, built from the same array that
        // seerrShortcutsRow walks, so pictures are chosen for just the tiles that will be shown.
        backdrops = pickShortcutBackdrops(movies, {kHomeShortcuts.begin(), kHomeShortcuts.end()}, series);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SeerrHomeRow] Shortcut backdrops left out:" << error.what();
        // Emptied so that a failure gives the plain row, with no picture kept from a half-finished
        // choice.
        backdrops.clear();
    }
    co_return seerrShortcutsRow(backdrops);
}

// Loads one row of the request service in one of three ways: genre tiles from a request, network
// or studio tiles from a built-in list, or titles that are filtered and may page. The result holds
// one row, or none when the section is unknown, the user is not signed in or a request fails.
QCoro::Task<std::vector<HomeRow>> HomeExternalRows::loadSeerrRow(HomeSectionType type)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    std::vector<HomeRow> out;
    const std::optional<pref::SeerrRowType> kind = rowKindOf(type);
    if (!kind || !m_vm.m_c.seerr)
        co_return out;
    const QString id = HomeSections::externalRowId(type);
    const QString title = HomeSections::externalRowTitle(type, currentAppLocalizations());
    // Without preferences the stricter choice applies and adult titles are blocked.
    // loadMoreSeerrRow uses the same defaults for this and for the limit of 20, and the two must
    // stay equal, or later pages would not fit the first.
    const bool blockNsfw = m_vm.m_c.seerrPreferences ? m_vm.m_c.seerrPreferences->blockNsfw() : true;
    const int limit = m_vm.m_c.seerrPreferences ? pref::resultCount(m_vm.m_c.seerrPreferences->fetchLimit()) : 20;
    try {
        const std::shared_ptr<SeerrRepository> repository = co_await m_vm.m_c.seerr();
        co_await repository->ensureInitialized();
        if (!alive || !repository->isSignedIn())
            co_return out;
        if (*kind == pref::SeerrRowType::movieGenres || *kind == pref::SeerrRowType::seriesGenres) {
            const bool movies = *kind == pref::SeerrRowType::movieGenres;
            std::vector<SeerrGenre> genres;
            if (movies)
                genres = co_await repository->getGenreSliderMovies();
            else
                genres = co_await repository->getGenreSliderTv();
            AggregatedItemList tiles;
            for (const SeerrGenre &genre : genres) {
                const QStringList backdrops(genre.backdrops.begin(), genre.backdrops.end());
                // A genre for which no backdrop address can be made still gets its tile, with an
                // empty picture.
                const QString image = seerrGenreBackdropUrl(genre.id, backdrops, {m_vm.m_c.movieDatabaseImageRoot}).value_or(QString());
                tiles.push_back(filterTile(QStringLiteral("genre"), genre.id, image, movies ? QStringLiteral("movie") : QStringLiteral("tv"),
                                           genre.name, QStringLiteral("Genre")));
            }
            // Genre tiles come complete in one answer, so no page is recorded and the total stays
            // 0.
            out.push_back(externalRow(id, title, std::move(tiles)));
            co_return out;
        }
        if (*kind == pref::SeerrRowType::networks || *kind == pref::SeerrRowType::studios) {
            const bool networks = *kind == pref::SeerrRowType::networks;
            // The tiles for networks and studios are made from fixed lists without a further
            // request; only the root of their logo addresses comes from the settings. They still
            // need the sign-in tested above.
            const MovieDatabaseImageSettings images{m_vm.m_c.movieDatabaseImageRoot};
            AggregatedItemList tiles;
            for (const SeerrCompanyFilter &filter : networks ? seerrNetworks(images) : seerrStudios(images)) {
                tiles.push_back(filterTile(networks ? QStringLiteral("network") : QStringLiteral("studio"), filter.id,
                                           filter.logoUrl, networks ? QStringLiteral("tv") : QStringLiteral("movie"),
                                           filter.name, networks ? QStringLiteral("Network") : QStringLiteral("Studio")));
            }
            out.push_back(externalRow(id, title, std::move(tiles)));
            co_return out;
        }
        std::vector<SeerrDiscoverItem> titles;
        bool further = false;
        if (*kind == pref::SeerrRowType::recentlyAdded) {
            // The recently added list is read once with the limit and has no further pages, so the
            // flag above stays false. Its entries are media records and have to be turned into
            // titles before they can be enriched.
            const std::vector<SeerrMedia> media = co_await repository->getRecentlyAdded(limit);
            std::vector<SeerrDiscoverItem> made;
            for (const SeerrMedia &record : media)
                made.push_back(titleFromMedia(record, record.mediaType));
            titles = co_await enrichSeerrItems(repository, std::move(made));
        } else {
            std::tie(titles, further) = co_await pagedSeerrTitles(repository, *kind, limit, 1);
        }
        if (!alive)
            co_return out;
        AggregatedItemList items = seerrAggregatedItems(titles, *kind, blockNsfw);
        // Loading a row starts its paging again: whatever page had been reached before, the next
        // loadMoreSeerrRow asks for page 2.
        m_seerrPages.insert(id, 1);
        // A total one above the number of items says that more can be loaded. If 17 titles remain
        // after the filters and a page follows, the total is 18; on the last page it is 17, equal
        // to the items. It is a signal and not the service's real count.
        const std::int64_t total = std::int64_t(items.size()) + (further ? 1 : 0);
        out.push_back(externalRow(id, title, std::move(items), total));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SeerrHomeRow] Failed to load Seerr row " + id + ": " + QString::fromUtf8(error.what());
        out.clear();
    }
    co_return out;
}

// Fetches the next page of a row and appends it. There is no catch here, so a failed request
// reaches whoever awaits this task, whereas loadSeerrRow logs the error and returns no row.
QCoro::Task<void> HomeExternalRows::loadMoreSeerrRow(QString rowId, HomeSectionType type)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const std::optional<pref::SeerrRowType> kind = rowKindOf(type);
    if (!kind || !m_vm.m_c.seerr)
        co_return;
    const bool blockNsfw = m_vm.m_c.seerrPreferences ? m_vm.m_c.seerrPreferences->blockNsfw() : true;
    const int limit = m_vm.m_c.seerrPreferences ? pref::resultCount(m_vm.m_c.seerrPreferences->fetchLimit()) : 20;
    const std::shared_ptr<SeerrRepository> repository = co_await m_vm.m_c.seerr();
    co_await repository->ensureInitialized();
    if (!alive || !repository->isSignedIn())
        co_return;
    // A row with no recorded page counts as being at page 1, so the first call asks for page 2.
    const int next = m_seerrPages.value(rowId, 1) + 1;
    auto [titles, further] = co_await pagedSeerrTitles(repository, *kind, limit, next);
    if (!alive)
        co_return;
    // The page is recorded only after its answer has arrived. If the request fails, the old number
    // remains and the next call asks for the same page again.
    m_seerrPages.insert(rowId, next);
    // The row is looked up after the wait, because the rows may have been reordered or replaced
    // meanwhile. If it has gone, the fetched titles are dropped.
    const int index = m_vm.indexOfRow(rowId);
    if (index < 0)
        co_return;
    AggregatedItemList items = m_vm.m_rows[index]->items;
    // The service's lists can shift between two requests, so a title at the end of page 1 may come
    // again on page 2. Ids already in the row are not added a second time.
    QSet<QString> known;
    for (const AggregatedItem &item : items)
        known.insert(item.id());
    for (const AggregatedItem &item : seerrAggregatedItems(titles, *kind, blockNsfw)) {
        if (!known.contains(item.id()))
            items.push_back(item);
    }
    // The shown rows are not changed in place. The list is copied, this one entry is exchanged for
    // a changed copy, and setRows receives the result, so holders of the old row keep seeing its
    // old items.
    HomeRowList rows = m_vm.m_rows;
    HomeRow::Changes changes;
    changes.totalCount = std::int64_t(items.size()) + (further ? 1 : 0);
    changes.items = std::move(items);
    rows[index] = share(rows[index]->copyWith(changes));
    m_vm.setRows(std::move(rows));
}

// ---- the chart lists ----------------------------------------------------------------------

HomeSectionConfig HomeExternalRows::chartRowConfig(HomeSectionType type, const AppLocalizations &l10n)
{
    const QString id = HomeSections::externalRowId(type);
    const bool imdb = HomeSections::isImdbSectionType(type);
    Json data = Json::object();
    // The list service is told what to load through this small JSON text. An IMDb chart is named
    // by its row id, a TMDB chart by the path from tmdbChartType, for example "movie/top_rated".
    // The title is for display and takes no part in that text.
    data["source"] = imdb ? "imdb" : "tmdb_chart";
    data["type"] = imdb ? id.toStdString() : tmdbChartType(type).toStdString();
    return HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, QStringLiteral("seerr"), id,
                                            QString::fromStdString(data.dump()), HomeSections::externalRowTitle(type, l10n));
}

// Turns a chart list into a row, preferring what is stored over a new request. An empty list gives
// no row, while a list that the parental filter empties still gives a row without items.
QCoro::Task<std::vector<HomeRow>> HomeExternalRows::loadChartRow(HomeSectionType type)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    std::vector<HomeRow> out;
    const std::shared_ptr<CustomExternalListsService> lists = m_vm.m_c.customLists;
    if (!lists)
        co_return out;
    const QString id = HomeSections::externalRowId(type);
    const QString title = HomeSections::externalRowTitle(type, currentAppLocalizations());
    const HomeSectionConfig config = chartRowConfig(type, currentAppLocalizations());
    try {
        // A stored list up to 86,400 seconds old, one day, is used first. Only when that brings no
        // entries is the list fetched, so on most days the row needs no request of its own beyond
        // the daily refresh.
        ExternalList entries = co_await lists->loadCustomRowFromCache(config, std::chrono::seconds(86'400));
        if (entries.empty())
            entries = co_await lists->fetchCustomRow(config, false);
        if (!alive || entries.empty())
            co_return out;
        AggregatedItemList items;
        for (const ImdbExternalListItem &entry : entries) {
            // The IMDb id is preferred as the item's id and the TMDB id is the second choice. Both
            // are also kept under ProviderIds, each only if it is known, so that a missing id does
            // not appear there as empty text.
            const QString itemId = entry.imdbId.isEmpty() ? entry.tmdbId : entry.imdbId;
            const QString kind = entry.type.isEmpty() ? QStringLiteral("Movie") : entry.type;
            Json providers = Json::object();
            if (!entry.imdbId.isEmpty())
                providers["Imdb"] = entry.imdbId.toStdString();
            if (!entry.tmdbId.isEmpty())
                providers["Tmdb"] = entry.tmdbId.toStdString();
            const QString poster = entry.posterUrl.value_or(QString());
            // The poster stands in for a missing backdrop. If neither is known, both stay empty.
            const QString backdrop = entry.backdropUrl.value_or(poster);
            Json raw = {{"Name", entry.title.toStdString()},
                        {"Type", kind.toStdString()},
                        {"Overview", ""},
                        {"PosterPath", poster.toStdString()},
                        {"BackdropPath", backdrop.toStdString()},
                        {"ProductionYear", entry.year ? Json(*entry.year) : Json(nullptr)},
                        {"SeerrMediaType", kind == QLatin1String("Series") ? "tv" : "movie"},
                        {"OfficialRating", entry.officialRating ? Json(entry.officialRating->toStdString()) : Json(nullptr)},
                        {"ProviderIds", providers}};
            items.emplace_back(itemId, QStringLiteral("seerr"), std::move(raw));
        }
        // The stricter form of the filter is used, as for the seasonal suggestions. This makes the
        // OfficialRating written above matter: a null there counts as unrated.
        items = withoutUnratedOrBlockedItems(items, *parentalFilterOf(*m_vm.m_c.preferences));
        out.push_back(externalRow(id, title, std::move(items)));
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1(HomeSections::isImdbSectionType(type) ? "[ImdbRow] Failed to load IMDb row " : "[TmdbChartRow] Failed to load TMDB chart row ")
                + id + QStringLiteral(": ") + QString::fromUtf8(error.what());
        out.clear();
    }
    co_return out;
}

// Gives the path of a chart on the movie database. A type without a line of its own falls to
// "movie/popular", so a newly added chart section needs a line here, or it would show the popular
// movies under its own title.
QString HomeExternalRows::tmdbChartType(HomeSectionType type)
{
    switch (type) {
    case HomeSectionType::tmdbTopRatedMovies: return QStringLiteral("movie/top_rated");
    case HomeSectionType::tmdbNowPlayingMovies: return QStringLiteral("movie/now_playing");
    case HomeSectionType::tmdbUpcomingMovies: return QStringLiteral("movie/upcoming");
    case HomeSectionType::tmdbPopularTv: return QStringLiteral("tv/popular");
    case HomeSectionType::tmdbTopRatedTv: return QStringLiteral("tv/top_rated");
    case HomeSectionType::tmdbAiringTodayTv: return QStringLiteral("tv/airing_today");
    case HomeSectionType::tmdbOnTheAirTv: return QStringLiteral("tv/on_the_air");
    case HomeSectionType::tmdbTrendingMovieDaily: return QStringLiteral("trending/movie/day");
    case HomeSectionType::tmdbTrendingMovieWeekly: return QStringLiteral("trending/movie/week");
    case HomeSectionType::tmdbTrendingTvDaily: return QStringLiteral("trending/tv/day");
    case HomeSectionType::tmdbTrendingTvWeekly: return QStringLiteral("trending/tv/week");
    case HomeSectionType::tmdbTrendingAllWeekly: return QStringLiteral("trending/all/week");
    default: return QStringLiteral("movie/popular");
    }
}

// ---- the seasonal row -----------------------------------------------------------------------

std::optional<HomeExternalRows::SeasonalRowData> HomeExternalRows::mapSeasonalResponse(const Json &response,
                                                                                       const QSet<QString> &hiddenHolidays,
                                                                                       const QString &serverId)
{
    const QString holiday = jsonread::str(response, "holiday");
    // An answer without a holiday means that there is no season to show. A holiday the user has
    // hidden gives none as well, so the caller does not have to tell the two apart.
    if (holiday.isEmpty() || hiddenHolidays.contains(holiday))
        return std::nullopt;
    SeasonalRowData data;
    data.holiday = holiday;
    if (const Json *items = jsonread::find(response, "items"); items && items->is_array()) {
        for (const Json &entry : *items) {
            if (!entry.is_object())
                continue;
            const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
            if (id.isEmpty())
                continue;
            // Library items keep the whole entry as their data and carry the real server id,
            // because they can be opened on the media server. Entries that are not objects or have
            // no id are skipped one by one and do not spoil the rest.
            data.libraryItems.emplace_back(id, serverId, entry);
        }
    }
    if (const Json *suggestions = jsonread::find(response, "suggestions"); suggestions && suggestions->is_array()) {
        for (const Json &entry : *suggestions) {
            if (!entry.is_object())
                continue;
            const Json *providers = jsonread::find(entry, "providerIds");
            QString tmdb;
            QString imdb;
            // The movie database id is looked for among the provider ids first and then in the
            // entry's own id. The IMDb id has no such second source. A suggestion without either
            // cannot be identified and is skipped.
            if (providers && providers->is_object()) {
                tmdb = jsonread::idText(jsonread::find(*providers, "Tmdb")).value_or(QString());
                imdb = jsonread::idText(jsonread::find(*providers, "Imdb")).value_or(QString());
            }
            if (tmdb.isEmpty())
                tmdb = jsonread::idText(jsonread::find(entry, "id")).value_or(QString());
            if (tmdb.isEmpty() && imdb.isEmpty())
                continue;
            Json ids = Json::object();
            if (!imdb.isEmpty())
                ids["Imdb"] = imdb.toStdString();
            if (!tmdb.isEmpty())
                ids["Tmdb"] = tmdb.toStdString();
            const QString poster = jsonread::str(entry, "posterUrl");
            QString backdrop = jsonread::str(entry, "backdropUrl");
            if (backdrop.isEmpty())
                backdrop = poster;
            // Passes a field on with its original JSON type, or null when it is missing. The call
            // needs an object, as value throws on other JSON types; the test at the top of the
            // loop ensures that.
            const auto value = [&entry](const char *key) { return entry.value(key, Json(nullptr)); };
            Json raw = {{"Name", jsonread::str(entry, "name").toStdString()},
                        {"Type", "Movie"},
                        {"Overview", jsonread::str(entry, "overview").toStdString()},
                        {"PosterPath", poster.toStdString()},
                        {"BackdropPath", backdrop.toStdString()},
                        {"ProductionYear", value("productionYear")},
                        {"CommunityRating", value("rating")},
                        {"Genres", value("genres")},
                        {"RunTimeTicks", value("runTimeTicks")},
                        {"SeerrMediaType", "movie"},
                        {"OfficialRating", value("officialRating")},
                        {"ProviderIds", ids}};
            // Here the movie database id comes first and the IMDb id second, the opposite of the
            // chart rows. The same title can therefore have different item ids in the two rows.
            data.suggestions.emplace_back(tmdb.isEmpty() ? imdb : tmdb, QStringLiteral("seerr"), std::move(raw));
        }
    }
    // A holiday without any usable entry counts as no row, so no heading appears above an empty
    // list.
    if (data.libraryItems.empty() && data.suggestions.empty())
        return std::nullopt;
    return data;
}

QCoro::Task<std::vector<HomeRow>> HomeExternalRows::loadSeasonalRow(bool forceRefresh)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    std::vector<HomeRow> out;
    // Forgetting the answer is what forces a new request. It is dropped before the request runs,
    // so if that fails nothing older remains to be shown.
    if (forceRefresh)
        m_seasonalResponse.reset();
    try {
        // The raw answer is kept between loads and not the finished row. A change to the hidden
        // holidays, the parental filter or the request service therefore takes effect at the next
        // load without asking the server again.
        if (!m_seasonalResponse) {
            if (!m_vm.m_c.fetchSeasonalRow)
                co_return out;
            const QString stored = m_vm.m_c.preferences->get(D::seasonalRowCountry);
            const std::optional<QString> device = m_vm.m_c.deviceCountry ? m_vm.m_c.deviceCountry() : deviceCountryCode();
            // The user's stored choice and the device's country are both passed on, and
            // seasonalCountryParam settles which one is sent, if any.
            const std::optional<QString> country = seasonalCountryParam(stored, device);
            const std::optional<Json> response = co_await m_vm.m_c.fetchSeasonalRow(country);
            // A missing answer is not stored, so the next load asks again.
            if (!alive || !response)
                co_return out;
            m_seasonalResponse = *response;
        }
        const QSet<QString> hidden = PreferenceTextReaders::parseSeasonalRowHiddenHolidays(m_vm.m_c.preferences->get(D::seasonalRowHiddenHolidays));
        const std::optional<SeasonalRowData> data = mapSeasonalResponse(*m_seasonalResponse, hidden, m_vm.serverId());
        if (!data)
            co_return out;
        const std::shared_ptr<const ParentalFilter> filter = parentalFilterOf(*m_vm.m_c.preferences);
        // Library items only have to pass the block list, while suggestions from outside must also
        // have a rating. The suggestions are added behind the library items, and only if the
        // request service can be used.
        AggregatedItemList items = withoutBlockedItems(data->libraryItems, *filter);
        const bool seerr = m_vm.m_c.seerrAvailable ? m_vm.m_c.seerrAvailable() : false;
        if (seerr) {
            const AggregatedItemList suggestions = withoutUnratedOrBlockedItems(data->suggestions, *filter);
            items.insert(items.end(), suggestions.begin(), suggestions.end());
        }
        if (items.empty())
            co_return out;
        out.push_back(externalRow(QStringLiteral("seasonal"), seasonalHolidayTitle(data->holiday, currentAppLocalizations()),
                                  std::move(items)));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SeasonalRow] Failed to load the seasonal row: " + QString::fromUtf8(error.what());
        out.clear();
    }
    co_return out;
}

// ---- the release calendars --------------------------------------------------------------------

QString HomeExternalRows::tmdbImageUrl(const QString &path, int width) const
{
    return movieDatabaseImage(m_vm.m_c.movieDatabaseImageRoot, path, width);
}

// Writes a date such as "May 3rd" or "Nov. 11th". The date must be valid: the month of an invalid
// QDate is 0, and the table below is read at month minus 1.
QString HomeExternalRows::formatDateHuman(const QDateTime &date)
{
    static const char *months[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.",
                                   "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    const int day = date.date().day();
    // "th" is the default and the exceptions are compared as whole days and not by their last
    // digit. That is why 21 gives "21st" while 11, 12 and 13 keep "th".
    const char *suffix = "th";
    if (day == 1 || day == 21 || day == 31)
        suffix = "st";
    else if (day == 2 || day == 22)
        suffix = "nd";
    else if (day == 3 || day == 23)
        suffix = "rd";
    return QString::fromLatin1(months[date.date().month() - 1]) + QLatin1Char(' ') + QString::number(day)
        + QString::fromLatin1(suffix);
}

// Each manager has its own file in the data folder, so one unreadable file costs only that
// manager's stored calendar.
QString HomeExternalRows::calendarCacheFile(bool radarr) const
{
    const QString name = radarr ? QStringLiteral("radarr_calendar_cache.json") : QStringLiteral("sonarr_calendar_cache.json");
    return QDir(m_vm.m_c.dataFolder).filePath(name);
}

namespace {

// Runs on a worker: the file, its parsing and its removal never touch the UI thread.
AggregatedItemList readCalendarCacheFile(const QString &path, bool radarr)
{
    const char *tag = radarr ? "[RadarrCalendarCache]" : "[SonarrCalendarCache]";
    QFile file(path);
    if (!file.exists())
        return {};
    AggregatedItemList items;
    try {
        // A file over 16,777,216 bytes is refused before it is read into memory. Throwing here
        // leads to the same handling as broken JSON: the file is removed and the list is empty.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
            throw std::runtime_error("the file could not be read");
        const Json all = Json::parse(file.readAll().toStdString());
        if (!all.is_array())
            throw std::runtime_error("not a list");
        bool stale = false;
        for (const Json &entry : all) {
            const Json *raw = jsonread::find(entry, "rawData");
            // Entries must carry the marker that buildRadarrItem and buildSonarrItem write. A
            // single entry without it discards the whole file, because a partly read calendar
            // would look complete. A change to the stored fields needs a new marker here and in
            // both builders.
            if (!raw || !raw->is_object() || !raw->contains("CacheVerV2")) {
                stale = true;
                break;
            }
            items.emplace_back(jsonread::str(entry, "id"), jsonread::str(entry, "serverId"), *raw);
        }
        if (stale) {
            qDebug().noquote() << tag << "Old cache detected, invalidating to force fresh fetch";
            // The file is closed before it is removed, since Windows does not delete a file that
            // is still open. The empty list then makes calendarItems fetch a new calendar.
            file.close();
            QFile::remove(path);
            return {};
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << tag << "Failed to load:" << error.what();
        // A file that does not read as a cache is not kept for the next start.
        file.close();
        QFile::remove(path);
        return {};
    }
    return items;
}

// Runs on a worker, like the read.
void writeCalendarCacheFile(const QString &path, bool radarr, const AggregatedItemList &items)
{
    Json all = Json::array();
    // Stores what the read above needs to rebuild an item: its id, its server id and its raw data.
    // The three key names must match on both sides.
    for (const AggregatedItem &item : items)
        all.push_back({{"id", item.id().toStdString()}, {"serverId", item.serverId().toStdString()}, {"rawData", item.rawData()}});
    // QSaveFile writes to a temporary file and puts it in place only on commit. If the write fails
    // or the program ends midway, the earlier cache remains whole.
    QSaveFile file(path);
    const QByteArray text = QByteArray::fromStdString(all.dump());
    // The three steps run in order and the first failure stops the rest, so a short write is not
    // committed. A failure is only logged; the items are still shown from memory.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qDebug().noquote() << (radarr ? "[RadarrCalendarCache]" : "[SonarrCalendarCache]") << "Failed to save:" << file.errorString();
}

} // namespace

QCoro::Task<AggregatedItemList> HomeExternalRows::loadCalendarCache(bool radarr) const
{
    const QString path = calendarCacheFile(radarr);
    // The future first: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<AggregatedItemList> reading = QtConcurrent::run([path, radarr] { return readCalendarCacheFile(path, radarr); });
    AggregatedItemList items = co_await reading;
    co_return items;
}

QCoro::Task<void> HomeExternalRows::saveCalendarCache(bool radarr, AggregatedItemList items) const
{
    // The path is worked out here, before the worker starts, so the worker handles only its own
    // copies and does not read the view model from another thread.
    const QString path = calendarCacheFile(radarr);
    QFuture<void> writing =
        QtConcurrent::run([path, radarr, items = std::move(items)] { writeCalendarCacheFile(path, radarr, items); });
    co_await writing;
}

// Chooses for each movie the earliest release that is still of interest and of a kind the user
// wants to see. It works on the stored dates, so a changed setting or the passing of a day takes
// effect without a new request.
AggregatedItemList HomeExternalRows::filterAndFormatRadarrItems(const AggregatedItemList &items) const
{
    const UserPreferences &p = *m_vm.m_c.preferences;
    // Releases stay listed for one day after their date. At noon on the 10th, a release from the
    // evening of the 9th is kept and one from the morning of the 9th is dropped.
    const QDateTime cutoff = m_vm.m_clock->now().addMSecs(-kDayMs);
    const bool showDate = p.get(D::radarrCalendarShowDate);
    const std::pair<const char *, bool> kinds[] = {{"InCinemas", p.get(D::radarrCalendarShowCinema)},
                                                   {"DigitalRelease", p.get(D::radarrCalendarShowDigital)},
                                                   {"PhysicalRelease", p.get(D::radarrCalendarShowPhysical)}};
    const char *labels[] = {"Cinema: ", "Digital: ", "Physical: "};
    AggregatedItemList out;
    for (const AggregatedItem &item : items) {
        // The map sorts by date, so its first entry is the earliest release. With digital on May 3
        // and physical on June 7, the first is "Digital: ". If two kinds have the same time, the
        // later one in the table replaces the earlier.
        QMap<QDateTime, QString> dates;
        for (int i = 0; i < 3; ++i) {
            if (!kinds[i].second)
                continue;
            const std::optional<QDateTime> date = jsonread::parseIsoDateTime(jsonread::str(item.rawData(), kinds[i].first));
            if (date && *date > cutoff)
                dates.insert(*date, QString::fromLatin1(labels[i]));
        }
        // A movie whose wanted dates are all past or missing is left out. A cache with entries can
        // therefore become an empty row, which calendarItems may answer with a new fetch.
        if (dates.isEmpty())
            continue;
        const QDateTime first = dates.firstKey();
        Json raw = item.rawData();
        raw["Subtitle"] = showDate ? Json((dates.first() + formatDateHuman(first)).toStdString()) : Json(nullptr);
        // The stored date was the earliest of the three kinds, whatever the settings. It is
        // replaced by the date chosen here, and as this can change the order, the list is sorted
        // again below.
        raw["CalendarDate"] = isoText(first).toStdString();
        out.push_back(item.withRawData(std::move(raw)));
    }
    sortByCalendarDate(out);
    return out;
}

// Adds a subtitle to each series and changes nothing else: there is no cutoff by date, and the
// order of the fetch is kept because CalendarDate stays the same.
AggregatedItemList HomeExternalRows::formatSonarrItems(const AggregatedItemList &items) const
{
    const bool showDate = m_vm.m_c.preferences->get(D::sonarrCalendarShowDate);
    const bool showEpisode = m_vm.m_c.preferences->get(D::sonarrCalendarShowEpisodeInfo);
    AggregatedItemList out;
    for (const AggregatedItem &item : items) {
        const std::optional<QDateTime> date = jsonread::parseIsoDateTime(jsonread::str(item.rawData(), "CalendarDate"));
        // An item whose date cannot be read passes through without a new subtitle, so it is not
        // lost from the row.
        if (!date) {
            out.push_back(item);
            continue;
        }
        QString season = jsonread::str(item.rawData(), "SeasonNumber");
        QString episode = jsonread::str(item.rawData(), "EpisodeNumber");
        if (season.isEmpty())
            season = QStringLiteral("0");
        if (episode.isEmpty())
            episode = QStringLiteral("0");
        const QString info = QStringLiteral("(S") + season + QStringLiteral(":E") + episode + QLatin1Char(')');
        // With both settings on, the text reads like "Next Episode: May 3rd (S2:E5)". With only
        // one on, the other part is missing, and with both off the subtitle is null.
        Json subtitle(nullptr);
        if (showDate && showEpisode)
            subtitle = (QStringLiteral("Next Episode: ") + formatDateHuman(*date) + QLatin1Char(' ') + info).toStdString();
        else if (showDate)
            subtitle = (QStringLiteral("Next Episode: ") + formatDateHuman(*date)).toStdString();
        else if (showEpisode)
            subtitle = (QStringLiteral("Next Episode: ") + info).toStdString();
        Json raw = item.rawData();
        raw["Subtitle"] = subtitle;
        out.push_back(item.withRawData(std::move(raw)));
    }
    return out;
}

// The manager's list for the 90 days from today (local dates), with the
// repository that asked; no request service, or anything but a list, fails.
QCoro::Task<std::pair<std::shared_ptr<SeerrRepository>, Json>> HomeExternalRows::calendarAnswer(
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr, bool radarr, QDateTime now)
{
    if (!seerr)
        throw std::runtime_error("no request service");
    const std::shared_ptr<SeerrRepository> repository = co_await seerr();
    const QDate start = now.toLocalTime().date();
    // 7,776,000 seconds are 90 days of 86,400. Both ends are reduced to dates only after the
    // change to local time, so the range begins with the user's today.
    const QDate end = now.toLocalTime().addSecs(7'776'000).date();
    Json answer;
    if (radarr)
        answer = co_await repository->getRadarrCalendar(start, end);
    else
        answer = co_await repository->getSonarrCalendar(start, end);
    // An error object from the manager must not pass for an empty calendar, which would then
    // overwrite the cache. The exception becomes a missing result in fetchCalendar, and the cache
    // is used instead.
    if (!answer.is_array())
        throw std::runtime_error("the calendar answer is not a list");
    co_return std::pair{repository, std::move(answer)};
}

// Returns none on failure, and an empty list when the manager answered that nothing is due.
// calendarItems relies on the difference: it stores an empty list but not a failure.
QCoro::Task<std::optional<AggregatedItemList>> HomeExternalRows::fetchCalendar(bool radarr)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    try {
        const QDateTime now = m_vm.m_clock->now();
        std::pair<std::shared_ptr<SeerrRepository>, Json> fetched = co_await calendarAnswer(m_vm.m_c.seerr, radarr, now);
        if (!alive)
            co_return std::nullopt;
        const QString imageRoot = m_vm.m_c.movieDatabaseImageRoot;
        std::vector<std::pair<QDateTime, AggregatedItem>> dated;
        if (radarr)
            dated = co_await datedRadarrItems(fetched.first, imageRoot, std::move(fetched.second), now);
        else
            dated = co_await datedSonarrItems(fetched.first, imageRoot, std::move(fetched.second));
        // The items are put in order before they are stored, so a cached series calendar can be
        // shown later without another sort.
        co_return inCalendarOrder(std::move(dated));
    } catch (const std::exception &error) {
        qDebug().noquote() << (radarr ? "[RadarrCalendarApi]" : "[SonarrCalendarApi]")
                           << "Failed to fetch: " + QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> HomeExternalRows::datedRadarrItems(
    std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer, QDateTime now)
{
    // The same one-day grace period as in filterAndFormatRadarrItems. If this one were shorter,
    // movies which that filter still wants to show would be missing from the fetched list.
    const QDateTime counted = now.addSecs(-86'400);
    struct Entry {
        Json movie;
        QDateTime date;
    };
    std::vector<Entry> entries;
    for (const Json &movie : answer) {
        // A movie without a movie database id is skipped, because that id becomes the item's id
        // and is needed for the artwork.
        if (!movie.is_object() || jsonread::toInt(jsonread::find(movie, "tmdbId")).value_or(0) == 0)
            continue;
        std::optional<QDateTime> earliest;
        // Looks for the earliest date that still counts. For a cinema date last month, a digital
        // one on May 3 and a physical one on June 7, it takes May 3. The user's choice of kinds is
        // not applied here, so the cache serves any later setting.
        for (const char *key : {"inCinemas", "digitalRelease", "physicalRelease"}) {
            const std::optional<QDateTime> date = jsonread::parseIsoDateTime(jsonread::str(movie, key));
            if (date && *date > counted && (!earliest || *date < *earliest))
                earliest = date;
        }
        if (earliest)
            entries.push_back({movie, *earliest});
    }
    const auto build = [source, imageRoot](const Entry &entry) {
        return buildRadarrItem(source, imageRoot, entry.movie, entry.date);
    };
    // The entries are passed as a copy because their dates are needed again below. Pairing the two
    // lists by index requires one result for each entry, in the same order.
    std::vector<AggregatedItem> built = co_await mapBounded(entries, kDetailConcurrency, build);
    std::vector<std::pair<QDateTime, AggregatedItem>> dated;
    for (std::size_t i = 0; i < built.size(); ++i)
        dated.emplace_back(entries[i].date, built[i]);
    co_return dated;
}

QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> HomeExternalRows::datedSonarrItems(
    std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer)
{
    // One show with its earliest episode in the answer; a show with several episodes due appears
    // once.
    struct Group {
        Json series;
        Json episode;
        QDateTime airs;
    };
    std::vector<Group> groups;
    // Holds positions in the vector and not pointers, because push_back may move the groups to new
    // memory.
    QHash<qint64, std::size_t> byTvdb;
    for (const Json &episode : answer) {
        if (!episode.is_object())
            continue;
        const Json *series = jsonread::find(episode, "series");
        if (!series || !series->is_object())
            continue;
        const qint64 tvdb = jsonread::toInt(jsonread::find(*series, "tvdbId")).value_or(0);
        const std::optional<QDateTime> airs = jsonread::parseIsoDateTime(jsonread::str(episode, "airDateUtc"));
        if (tvdb == 0 || !airs)
            continue;
        if (auto it = byTvdb.find(tvdb); it != byTvdb.end()) {
            Group &group = groups[*it];
            // An earlier episode takes the place of the stored one. If episodes come for the 10th,
            // the 3rd and the 17th, the group ends with the 3rd. All three fields change together,
            // so the numbers and the date belong to the same episode.
            if (*airs < group.airs) {
                group.series = *series;
                group.episode = episode;
                group.airs = *airs;
            }
            continue;
        }
        byTvdb.insert(tvdb, groups.size());
        groups.push_back({*series, episode, *airs});
    }
    const auto build = [source, imageRoot](const Group &group) {
        return buildSonarrItem(source, imageRoot, group.series, group.episode, group.airs);
    };
    std::vector<std::optional<AggregatedItem>> built = co_await mapBounded(groups, kDetailConcurrency, build);
    std::vector<std::pair<QDateTime, AggregatedItem>> dated;
    for (std::size_t i = 0; i < built.size(); ++i) {
        // A series without a movie database id comes back as none and is dropped here. The index
        // still matches its group, because missing results keep their place in the list.
        if (built[i])
            dated.emplace_back(groups[i].airs, *built[i]);
    }
    co_return dated;
}

QCoro::Task<AggregatedItem> HomeExternalRows::buildRadarrItem(std::shared_ptr<SeerrRepository> repository, QString imageRoot,
                                                              Json movie, QDateTime date)
{
    const qint64 tmdbId = jsonread::toInt(jsonread::find(movie, "tmdbId")).value_or(0);
    const std::pair<QString, QString> artwork = co_await calendarArtwork(repository, imageRoot, movie, tmdbId, false);
    const QString &poster = artwork.first;
    const QString &backdrop = artwork.second;
    const QString name = jsonread::str(movie, "title");
    // All three release dates are stored as the manager sent them, and filterAndFormatRadarrItems
    // reads them under these names. CalendarDate is the earliest of them that still counts.
    // Without CacheVerV2 the next read would treat the file as outdated.
    Json raw = {{"Name", name.isEmpty() ? "Unknown" : name.toStdString()},
                {"Type", "Movie"},
                {"Overview", jsonread::str(movie, "overview").toStdString()},
                {"PosterPath", poster.toStdString()},
                {"BackdropPath", backdrop.toStdString()},
                {"ProductionYear", movie.value("year", Json(nullptr))},
                {"SeerrMediaType", "movie"},
                {"InCinemas", movie.value("inCinemas", Json(nullptr))},
                {"DigitalRelease", movie.value("digitalRelease", Json(nullptr))},
                {"PhysicalRelease", movie.value("physicalRelease", Json(nullptr))},
                {"CalendarDate", isoText(date).toStdString()},
                {"CacheVerV2", true}};
    co_return AggregatedItem(QString::number(tmdbId), QStringLiteral("seerr"), std::move(raw));
}

QCoro::Task<std::optional<AggregatedItem>> HomeExternalRows::buildSonarrItem(std::shared_ptr<SeerrRepository> repository,
                                                                             QString imageRoot, Json series, Json episode,
                                                                             QDateTime airs)
{
    // Series are grouped by their TVDB id, but the item needs the movie database id. If the record
    // lacks it, one more lookup finds it; if that fails or gives 0, the series is left out and the
    // others go on.
    qint64 tmdbId = jsonread::toInt(jsonread::find(series, "tmdbId")).value_or(0);
    if (tmdbId == 0) {
        try {
            const SeerrTvDetails details = co_await repository->getTvDetailsByTvdb(jsonread::toInt(jsonread::find(series, "tvdbId")).value_or(0));
            tmdbId = details.id;
        } catch (const std::exception &error) {
            qCDebug(lcHomeExternalRows) << "[Seerr] movie database id of a series not found:" << error.what();
            co_return std::nullopt;
        }
        if (tmdbId == 0)
            co_return std::nullopt;
    }
    const std::pair<QString, QString> artwork = co_await calendarArtwork(repository, imageRoot, series, tmdbId, true);
    const QString &poster = artwork.first;
    const QString &backdrop = artwork.second;
    const QString name = jsonread::str(series, "title");
    // Gives the number as text, with "0" for a missing one. formatSonarrItems reads these fields
    // as text to build the "(S2:E5)" part.
    const auto number = [&episode](const char *key) {
        return jsonread::idText(jsonread::find(episode, key)).value_or(QStringLiteral("0")).toStdString();
    };
    Json raw = {{"Name", name.isEmpty() ? "Unknown" : name.toStdString()},
                {"Type", "Series"},
                {"Overview", jsonread::str(series, "overview").toStdString()},
                {"PosterPath", poster.toStdString()},
                {"BackdropPath", backdrop.toStdString()},
                {"SeerrMediaType", "tv"},
                {"SeasonNumber", number("seasonNumber")},
                {"EpisodeNumber", number("episodeNumber")},
                {"CalendarDate", isoText(airs).toStdString()},
                {"CacheVerV2", true}};
    co_return AggregatedItem(QString::number(tmdbId), QStringLiteral("seerr"), std::move(raw));
}

// Gives a manager's items, ready to show, from the cache or from a new fetch. None means that the
// ticket no longer held after a wait; a failed fetch with no usable cache gives an empty list
// instead.
QCoro::Task<std::optional<AggregatedItemList>> HomeExternalRows::calendarItems(bool radarr, bool forceRefresh, qint64 now,
                                                                               bool formatBeforeEmptyTest)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const Preference<qint64> &lastKey = radarr ? D::lastRadarrCalendarFetchTime : D::lastSonarrCalendarFetchTime;
    const qint64 last = m_vm.m_c.preferences->get(lastKey);
    const auto format = [this, radarr](const AggregatedItemList &items) {
        return radarr ? filterAndFormatRadarrItems(items) : formatSonarrItems(items);
    };
    // A reference of its own keeps the preferences in being across the waits that store the cache
    // and the time.
    const std::shared_ptr<UserPreferences> preferences = m_vm.m_c.preferences;
    // A forced refresh or a fetch longer ago than the limit goes to the manager first. The time is
    // that of the last successful fetch, so after a failure the next load tries again.
    if (forceRefresh || now - last > HomeViewModel::kCalendarMaxAgeMs) {
        const std::optional<AggregatedItemList> fetched = co_await fetchCalendar(radarr);
        if (!alive)
            co_return std::nullopt;
        // When the manager cannot be reached, the cache is used whatever its age. The formatting
        // still removes movies whose dates have passed.
        if (!fetched) {
            const AggregatedItemList cached = co_await loadCalendarCache(radarr);
            if (!alive)
                co_return std::nullopt;
            co_return format(cached);
        }
        // The unformatted items are stored, so that the display settings can change without a new
        // fetch. The time is written after the file: if the program ends between the two, the old
        // time remains and the calendar is fetched again.
        co_await saveCalendarCache(radarr, *fetched);
        co_await preferences->set(lastKey, now);
        if (!alive)
            co_return std::nullopt;
        co_return format(*fetched);
    }
    const AggregatedItemList cached = co_await loadCalendarCache(radarr);
    if (!alive)
        co_return std::nullopt;
    AggregatedItemList formatted = format(cached);
    // The flag chooses which emptiness calls for a fetch. Suppose the cache holds four movies that
    // were all released last week: with the flag set, the empty formatted list triggers a fetch;
    // without it, the four cached entries count as a filled cache and the result stays empty.
    const bool empty = formatBeforeEmptyTest ? formatted.empty() : cached.empty();
    if (empty) {
        const std::optional<AggregatedItemList> fetched = co_await fetchCalendar(radarr);
        if (!alive)
            co_return std::nullopt;
        // If this second fetch fails too, the formatted list from the cache is returned as it is,
        // which may be empty.
        if (fetched) {
            co_await saveCalendarCache(radarr, *fetched);
            co_await preferences->set(lastKey, now);
            if (!alive)
                co_return std::nullopt;
            formatted = format(*fetched);
        }
    }
    co_return formatted;
}

QCoro::Task<std::vector<HomeRow>> HomeExternalRows::loadCalendarRow(bool radarr, bool forceRefresh)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    std::vector<HomeRow> out;
    try {
        if (m_vm.m_c.preferences->get(D::mergeRadarrSonarrCalendars)) {
            // With merging on, both calendar sections lead to the same merged row. If the Radarr
            // section is enabled, the Sonarr one returns nothing, so the row does not appear
            // twice. If only the Sonarr section is enabled, it loads the merged row itself.
            if (!radarr) {
                for (const HomeSectionConfig &config : HomeSectionConfig::fromJsonString(m_vm.m_c.preferences->get(D::homeSectionsJson))) {
                    if (config.enabled && config.kind == pref::HomeSectionKind::builtin && config.type == HomeSectionType::radarrCalendar)
                        co_return out;
                }
            }
            co_return co_await loadMergedCalendarRow(forceRefresh);
        }
        const qint64 now = m_vm.m_clock->now().toMSecsSinceEpoch();
        // A single calendar row sets the flag, so a cache that the display settings or the cutoff
        // have emptied leads to a new fetch.
        const std::optional<AggregatedItemList> items = co_await calendarItems(radarr, forceRefresh, now, true);
        if (!items)
            co_return out;
        const HomeSectionType type = radarr ? HomeSectionType::radarrCalendar : HomeSectionType::sonarrCalendar;
        out.push_back(externalRow(HomeSections::externalRowId(type), HomeSections::externalRowTitle(type, currentAppLocalizations()), *items));
    } catch (const std::exception &error) {
        qDebug().noquote() << (radarr ? "[RadarrCalendar] Failed to load: " : "[SonarrCalendar] Failed to load: ") + QString::fromUtf8(error.what());
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<HomeRow>> HomeExternalRows::loadMergedCalendarRow(bool forceRefresh)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    std::vector<HomeRow> out;
    try {
        const qint64 now = m_vm.m_clock->now().toMSecsSinceEpoch();
        // Both calendars are given the same time, so their ages are judged and their stamps
        // written from one moment. They are loaded one after the other, movies first, and one that
        // is missing does not keep the other from being shown.
        const std::optional<AggregatedItemList> movies = co_await calendarItems(true, forceRefresh, now, false);
        const std::optional<AggregatedItemList> series = co_await calendarItems(false, forceRefresh, now, false);
        AggregatedItemList items;
        if (movies)
            items.insert(items.end(), movies->begin(), movies->end());
        if (series)
            items.insert(items.end(), series->begin(), series->end());
        // Each list is already sorted, but joined they are not. The sort is stable, so a movie
        // comes before a series with the same date text.
        sortByCalendarDate(items);
        out.push_back(externalRow(QStringLiteral("merged_calendar"), QStringLiteral("Upcoming Releases"), std::move(items)));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[MergedCalendar] Failed to load merged calendar: " + QString::fromUtf8(error.what());
        out.clear();
    }
    co_return out;
}

// ---- the daily refresh ------------------------------------------------------------------------

QCoro::Task<void> HomeExternalRows::checkAndTriggerDailyExternalRowsRefresh()
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const QDateTime now = m_vm.m_clock->now();
    const qint64 last = m_vm.m_c.preferences->get(D::lastExternalRowsRefreshTime);
    // A stored time of 0 means that no refresh has run yet, so the refresh goes ahead at once.
    if (last != 0) {
        const QDateTime then = QDateTime::fromMSecsSinceEpoch(last);
        const bool sameDay = then.toLocalTime().date() == now.toLocalTime().date();
        // The local date decides: after a refresh at 23:50 the next one is due from midnight, ten
        // minutes later. The second test only matters on a day of more than 24 hours, as when the
        // clocks go back.
        if (sameDay && now.toMSecsSinceEpoch() - last < kDayMs)
            co_return;
    }
    qDebug().noquote() << "[DailyRefresh] Day changed or first run. Triggering background cache refresh of enabled lists...";
    // The kept seasonal answer may belong to yesterday. Without it, the next seasonal load asks
    // the server again.
    m_seasonalResponse.reset();
    // The time is written before the refresh has done its work, so a refresh that fails is not
    // repeated at every later check on the same day. A QCoro task starts when it is created, so
    // the write is already under way when the next line runs.
    QCoro::Task<void> stored = m_vm.m_c.preferences->set(D::lastExternalRowsRefreshTime, now.toMSecsSinceEpoch());
    // This task is deliberately not awaited: it runs on by itself, and the caller does not wait
    // for the delay and the downloads. The user id is passed as a copy, to be compared after the
    // delay.
    runDailyRefresh(m_vm.m_userId);
    co_await std::move(stored);
}

QCoro::Task<void> HomeExternalRows::runDailyRefresh(QString userId)
{
    const std::shared_ptr<HomeViewModel> keep = m_vm.shared_from_this(); // lives until this step ends
    const FlowTicket alive = FlowGeneration::ownerOnly(&m_vm);
    const std::shared_ptr<Clock> clock = m_vm.m_clock;
    co_await clock->after(HomeViewModel::kDailyRefreshDelay);
    // Much can change during the delay. The refresh stops if the view model was disposed, the
    // client is missing or another user has signed in; a client without a user is compared as
    // empty text.
    if (!alive || m_vm.m_disposed || !m_vm.m_c.client || m_vm.m_c.client->userId().value_or(QString()) != userId)
        co_return;
    const std::shared_ptr<CustomExternalListsService> lists = m_vm.m_c.customLists;
    if (!lists)
        co_return;
    try {
        std::vector<HomeSectionConfig> custom;
        for (const HomeSectionConfig &config : HomeSectionConfig::fromJsonString(m_vm.m_c.preferences->get(D::homeSectionsJson))) {
            if (config.enabled && config.kind == pref::HomeSectionKind::pluginDynamic
                && config.pluginSource == pref::HomeSectionPluginSource::custom)
                custom.push_back(config);
        }
        // With no custom lists enabled there is nothing to renew, and the rows are not reloaded.
        // It also ensures that the bound passed to mapBounded below is at least 1.
        if (custom.empty())
            co_return;
        const auto refresh = [lists](const HomeSectionConfig &config) { return refreshCustomList(lists, config); };
        // The bound equals the number of lists, so all of them may run at once. The results are
        // not looked at: the rows are reloaded even if some lists failed, and those then show what
        // is still stored.
        co_await mapBounded(custom, int(custom.size()), refresh);
        if (!alive || m_vm.m_disposed)
            co_return;
        qDebug().noquote() << "[DailyRefresh] Background cache refresh complete. Reloading HomeViewModel rows...";
        // Runs inside the try because nobody awaits this task; an exception from the reload would
        // otherwise go unnoticed, and here it is logged.
        co_await m_vm.load(false, true);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[DailyRefresh] Error during background refresh: " + QString::fromUtf8(error.what());
    }
}

// Renews one list and turns a failure into false, so that one unreachable source does not end the
// refresh of the others. Both parameters are taken by value, since the coroutine may outlast the
// caller's objects.
QCoro::Task<bool> HomeExternalRows::refreshCustomList(std::shared_ptr<CustomExternalListsService> lists, HomeSectionConfig config)
{
    try {
        co_await lists->fetchCustomRow(config, true, true);
        co_return true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[DailyRefresh] Failed to refresh custom row " + config.pluginSection.value_or(QString()) + ": "
                + QString::fromUtf8(error.what());
    }
    co_return false;
}

} // namespace tarvo
