// The recommendation rows: local scoring over the visible libraries, the
// online mode through the request service and the movie database, the
// since-you-watched rows and the rewatch row.

#include "data/services/recommendation_row_loader.h"
#include "data/services/row_data_source_support.h"

#include "auth/services/log_service.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_helpers.h"
#include "data/services/library_scope_service.h"
#include "data/services/recommendation_cache.h"
#include "data/services/recommendation_scoring.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"

#include "server_core/api/items_api.h"
#include "server_core/http_client.h"
#include "server_core/media_server_client.h"

#include <QDebug>
#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <exception>
#include <async_support/co_return_copy.h>

namespace tarvo {

using D = PreferenceDeclarations;

namespace {

constexpr int kSourceSearchLimit = 30;
// Counts per library and per kind of search: with three visible libraries, the genre, tag and
// people searches together ask for up to 3 x 3 x 40 = 360 entries before repeats are merged by id.
constexpr int kCandidateSearchLimit = 40;
// Used twice: as the limit of the fallback request and as the number of scored candidates at which
// the fallback stops adding.
constexpr int kFallbackLimit = 30;
constexpr int kRecommendationLimit = 100;
// A since-you-watched row shows 15 entries, while the longer list of up to 100 behind it goes to
// the cache for paging.
constexpr int kRowItems = 15;
constexpr std::chrono::seconds kMovieDatabaseTimeout{10};

// An item without user data or without a date gives an empty text, which compares lower than any
// date and so ends up last in the newest-first sorts.
QString lastPlayedOf(const AggregatedItem &item)
{
    const Json *userData = jsonread::find(item.rawData(), "UserData");
    if (!userData || !userData->is_object())
        return QString();
    return jsonread::idText(jsonread::find(*userData, "LastPlayedDate")).value_or(QString());
}

// Most recently played first; never played last.
bool byLastPlayed(const AggregatedItem &a, const AggregatedItem &b)
{
    // The operands are swapped to get descending order. The dates are compared as text, and equal
    // texts count as equivalent, so a stable sort leaves such items in their earlier order.
    return lastPlayedOf(b) < lastPlayedOf(a);
}

std::vector<Json> rawItems(const Json &answer)
{
    return rows::itemMaps(answer);
}

// Client and query are taken by value, so the coroutine itself holds them while the request is
// pending and the caller's copies may go away.
QCoro::Task<Json> fetchItems(std::shared_ptr<MediaServerClient> client, ItemsQuery query)
{
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return answer;
}

// Candidates by id in first-seen order; a later copy replaces the map in place.
struct CandidatePool {
    // A deque, because push_back leaves references to existing elements valid. The scored list
    // keeps pointers to these elements while the fallback still adds more; a vector could move
    // them on growth.
    std::deque<Json> items;
    // Index into items. Entries are not removed, so a stored position stays right.
    QHash<QString, std::size_t> positions;

    bool has(const QString &id) const { return positions.contains(id); }
    // Returns the pool's own copy, or null when the candidate has no id and so can't be told apart
    // from others.
    Json *store(const Json &candidate)
    {
        const QString id = jsonread::idText(jsonread::find(candidate, "Id")).value_or(QString());
        if (id.isEmpty())
            return nullptr;
        if (const auto it = positions.constFind(id); it != positions.constEnd()) {
            // A title found by genre at position 3 and again by a person stays at position 3 with
            // the newer map, so it is scored once.
            items[*it] = candidate;
            return &items[*it];
        }
        positions.insert(id, items.size());
        items.push_back(candidate);
        return &items.back();
    }
};

// Fills the pool from the cache or from a live search. Several of these run at the same time on
// one pool, which merges their overlap by id. Errors are logged and swallowed here, so one failed
// search costs its own candidates but not those of the others.
QCoro::Task<void> runCandidateSearch(std::shared_ptr<RecommendationCache> cache, QString key,
                                     std::function<QCoro::Task<std::vector<Json>>()> search,
                                     std::shared_ptr<CandidatePool> pool)
{
    if (const auto cached = cache->search(key)) {
        for (const Json &candidate : *cached)
            pool->store(candidate);
        co_return;
    }
    std::vector<Json> answers;
    try {
        answers = co_await search();
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] recommendation search left out:" << redactedErrorText(error);
        // Leaves before storeSearch(), so the failed search is not cached and the next load tries
        // it again.
        co_return;
    }
    std::vector<Json> joined;
    for (const Json &answer : answers)
        for (Json &candidate : rawItems(answer))
            joined.push_back(std::move(candidate));
    // The pool copies the candidates first, because the next step moves the list into the cache.
    for (const Json &candidate : joined)
        pool->store(candidate);
    cache->storeSearch(key, std::move(joined));
}

// The fallback stands in for a missing or non-text value, not for an empty text: a "name" of ""
// comes back as "".
QString recommendTextOr(const Json &object, std::string_view key, const QString &fallback = QString())
{
    const Json *value = jsonread::find(object, key);
    return value && value->is_string() ? jsonread::str(value) : fallback;
}

// The year of an ISO 8601 date (with or without a time), or none.
std::optional<int> extractYear(const QString &text)
{
    // "2021-05-04" and "2021-05-04T10:00:00" both give 2021, while a bare "2021" is too short and
    // gives none. After the tenth character only "T" or a space is accepted, and the date part
    // must exist in the calendar, so "2021-02-30" gives none too.
    if (text.size() < 10)
        return std::nullopt;
    if (text.size() > 10 && text.at(10) != QLatin1Char('T') && text.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.year();
}

// Dresses a title of the request service as a library item, so the row can treat both alike. The
// server id is the fixed text "seerr" instead of a media server's id, and the original media type
// is kept under "SeerrMediaType".
AggregatedItem itemFromSeerrTitle(const SeerrDiscoverItem &title)
{
    QString name = title.title.value_or(QString());
    if (name.isEmpty())
        name = title.name.value_or(QString());
    const QString mediaType = title.mediaType.value_or(QString());
    // The release date is tried first; a title without a readable one takes its year from the
    // first air date. With neither, "ProductionYear" is written as null.
    std::optional<int> year = extractYear(title.releaseDate.value_or(QString()));
    if (!year)
        year = extractYear(title.firstAirDate.value_or(QString()));
    Json raw = {{"Name", name.toStdString()},
                {"Type", mediaType == QLatin1String("tv") ? "Series" : "Movie"},
                {"Overview", title.overview.value_or(QString()).toStdString()},
                {"PosterPath", title.posterPath.value_or(QString()).toStdString()},
                {"BackdropPath", title.backdropPath.value_or(QString()).toStdString()},
                {"ProductionYear", year ? Json(*year) : Json(nullptr)},
                {"SeerrMediaType", mediaType.toStdString()}};
    return AggregatedItem(QString::number(title.id), QStringLiteral("seerr"), std::move(raw));
}

// Same shape as the items from the request service, built from the movie database's own field
// names. "title" is tried before "name", and a result with neither is called "Unknown".
AggregatedItem itemFromMovieDatabaseResult(const Json &result, bool seriesSource)
{
    QString name = recommendTextOr(result, "title");
    if (name.isEmpty())
        name = recommendTextOr(result, "name", QStringLiteral("Unknown"));
    QString type = seriesSource ? QStringLiteral("Series") : QStringLiteral("Movie");
    // The result's own type outranks the type of the source: a "movie" found from a series becomes
    // "Movie". Without a textual "media_type" the source's type stands.
    if (const Json *mediaType = jsonread::find(result, "media_type"); mediaType && mediaType->is_string())
        type = jsonread::str(mediaType) == QLatin1String("tv") ? QStringLiteral("Series") : QStringLiteral("Movie");
    Json raw = {{"Name", name.toStdString()},
                {"Type", type.toStdString()},
                {"Overview", recommendTextOr(result, "overview").toStdString()},
                {"PosterPath", recommendTextOr(result, "poster_path").toStdString()},
                {"BackdropPath", recommendTextOr(result, "backdrop_path").toStdString()}};
    QString date = recommendTextOr(result, "release_date");
    if (date.isEmpty())
        date = recommendTextOr(result, "first_air_date");
    bool isNumber = false;
    // Reads the leading four characters, so "1999-10-15" gives 1999. The size test below keeps a
    // shorter text such as "99" from passing as a year, and without a year the key is left out
    // altogether.
    const int year = date.left(4).toInt(&isNumber);
    if (date.size() >= 4 && isNumber)
        raw["ProductionYear"] = year;
    raw["SeerrMediaType"] = type == QLatin1String("Series") ? "tv" : "movie";
    const QString id = jsonread::idText(jsonread::find(result, "id")).value_or(QString());
    return AggregatedItem(id, QStringLiteral("seerr"), std::move(raw));
}

// An empty id counts as missing, so callers can test the optional alone.
std::optional<QString> providerId(const Json &raw, std::string_view key)
{
    const Json *ids = jsonread::find(raw, "ProviderIds");
    if (!ids || !ids->is_object())
        return std::nullopt;
    std::optional<QString> value = jsonread::idText(jsonread::find(*ids, key));
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

// The count on the item itself has priority over the one in its user data; with neither, the item
// counts as having nothing unplayed.
qint64 unplayedCountOf(const AggregatedItem &item)
{
    if (const auto count = jsonread::toInt(jsonread::find(item.rawData(), "UnplayedItemCount")))
        return *count;
    const Json *userData = jsonread::find(item.rawData(), "UserData");
    if (userData && userData->is_object())
        return jsonread::toInt(jsonread::find(*userData, "UnplayedItemCount")).value_or(0);
    return 0;
}

bool isPlayedRaw(const Json &raw)
{
    const Json *userData = jsonread::find(raw, "UserData");
    return userData && userData->is_object() && jsonread::isTrue(jsonread::find(*userData, "Played"));
}

} // namespace

RecommendationRowLoader::RecommendationRowLoader(RowQueryContext &queries, Sources sources)
    : m_queries(queries), m_sources(std::move(sources))
{
}

RecommendationRowLoader::~RecommendationRowLoader() = default;

// ---- Visible-library searches ----------------------------------------------------------------

QCoro::Task<std::optional<QStringList>> RecommendationRowLoader::visibleLibraryIds(QStringList itemTypes)
{
    // Holds the query context through a shared pointer, so that it outlives the suspensions below
    // even if its other owners let go. The other coroutines of this class do the same before their
    // first await.
    const auto self = m_queries.shared_from_this();
    if (!m_queries.libraryScope())
        co_return std::nullopt;
    // No value means the search is not narrowed to libraries; an empty list means that there is no
    // library to search. searchLibraries() treats the two differently.
    std::optional<QStringList> ids = co_await m_queries.libraryScope()->visibleLibraryIds(std::move(itemTypes));
    co_return ids;
}

QCoro::Task<std::vector<Json>> RecommendationRowLoader::searchLibraries(std::optional<QStringList> libraryIds, LibraryFetch fetch)
{
    const auto self = m_queries.shared_from_this();
    std::vector<Json> answers;
    // The unscoped search is a single request and its error goes to the caller. In the scoped
    // search below an error costs just that library's answer.
    if (!libraryIds) {
        Json answer = co_await fetch(std::nullopt);
        answers.push_back(std::move(answer));
        co_return answers;
    }
    // QCoro tasks start when they are created, so this loop sends the requests for all libraries
    // at once. They are awaited afterwards in list order, which keeps the answers in library order
    // whichever comes back first.
    std::vector<QCoro::Task<Json>> pending;
    for (const QString &libraryId : *libraryIds)
        pending.push_back(fetch(libraryId));
    for (auto &request : pending) {
        try {
            Json answer = co_await std::move(request);
            answers.push_back(std::move(answer));
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] library left out of a search:" << redactedErrorText(error);
        }
    }
    co_return answers;
}

QCoro::Task<AggregatedItemList> RecommendationRowLoader::searchVisibleLibraryItems(QString serverId, QStringList itemTypes,
                                                                                   LibraryFetch fetch, bool mergeByLastPlayed)
{
    const auto self = m_queries.shared_from_this();
    const std::optional<QStringList> libraryIds = co_await visibleLibraryIds(itemTypes);
    std::vector<Json> answers = co_await searchLibraries(libraryIds, std::move(fetch));
    AggregatedItemList items;
    for (Json &answer : answers) {
        AggregatedItemList parsed = m_queries.parseItems(answer, serverId);
        items.insert(items.end(), parsed.begin(), parsed.end());
    }
    // Libraries answer separately, so two lists that are each sorted by date still need merging by
    // date. A single answer keeps the order the server gave it.
    if (mergeByLastPlayed && answers.size() > 1)
        std::stable_sort(items.begin(), items.end(), byLastPlayed);
    co_return items;
}

// ---- Local scoring ---------------------------------------------------------------------------

QCoro::Task<AggregatedItemList> RecommendationRowLoader::getRecommendations(AggregatedItem source, bool local, int limit,
                                                                            QString serverId,
                                                                            std::optional<QStringList> candidateItemTypes,
                                                                            std::optional<bool> includeWatched)
{
    const auto self = m_queries.shared_from_this();
    // The online path ignores the server id, the candidate types and the watched setting; it needs
    // just the source and the limit.
    if (!local) {
        AggregatedItemList online = co_await onlineRecommendations(source, limit);
        co_return online;
    }
    // Without given types the candidates are of the source's own kind: series for a series, and
    // films for anything else.
    const QStringList types = candidateItemTypes.value_or(
        QStringList{source.rawType() == "Series" ? QStringLiteral("Series") : QStringLiteral("Movie")});
    const RecommendationSource profile = RecommendationSource::fromRaw(source.rawData(), source.id());
    const std::optional<QStringList> libraryIds = co_await visibleLibraryIds(types);
    // The visible libraries go into the search keys along with the server, the types and the
    // terms.
    const QString libraryKey = libraryIds ? libraryIds->join(QLatin1Char(',')) : QString();

    const auto toTexts = [](const std::vector<std::string> &values) {
        QStringList out;
        for (const std::string &value : values)
            out << QString::fromStdString(value);
        return out;
    };
    const QStringList genres = toTexts(profile.genres);
    const QStringList tags = toTexts(profile.tags);
    const QStringList personIds = profile.personIds();

    // Common part of the searches below. Each one copies it and adds a single criterion, so
    // genres, tags and people widen the pool instead of narrowing one another.
    ItemsQuery base;
    base.includeItemTypes = types;
    base.recursive = true;
    base.limit = kCandidateSearchLimit;
    base.fields = recommendationCandidateFields();
    const std::shared_ptr<MediaServerClient> client = m_queries.client();
    // Builds a search without starting it; runCandidateSearch() calls it when the cache has no
    // answer. The lambdas capture by value, because the search may run on after the caller's query
    // variable has left its block.
    const auto searchWith = [self, this, client, libraryIds](ItemsQuery query) {
        return std::function<QCoro::Task<std::vector<Json>>()>([self, this, client, libraryIds, query] {
            return searchLibraries(libraryIds, [client, query](std::optional<QString> libraryId) {
                ItemsQuery perLibrary = query;
                perLibrary.parentId = libraryId;
                return fetchItems(client, std::move(perLibrary));
            });
        });
    };

    auto pool = std::make_shared<CandidatePool>();
    std::vector<QCoro::Task<void>> searches;
    // A profile without genres gets no genre search, since an empty list would leave the query
    // without its criterion. Tags and people are handled alike.
    if (!genres.isEmpty()) {
        ItemsQuery query = base;
        query.genres = genres;
        const QString key = recommendationSearchKey(serverId, libraryKey, QStringLiteral("genres"), types, genres);
        searches.push_back(runCandidateSearch(m_queries.recommendationCache(), key, searchWith(query), pool));
    }
    if (!tags.isEmpty()) {
        ItemsQuery query = base;
        query.tags = tags;
        const QString key = recommendationSearchKey(serverId, libraryKey, QStringLiteral("tags"), types, tags);
        searches.push_back(runCandidateSearch(m_queries.recommendationCache(), key, searchWith(query), pool));
    }
    if (!personIds.isEmpty()) {
        ItemsQuery query = base;
        query.personIds = personIds;
        const QString key = recommendationSearchKey(serverId, libraryKey, QStringLiteral("people"), types, personIds);
        searches.push_back(runCandidateSearch(m_queries.recommendationCache(), key, searchWith(query), pool));
    }
    // The searches are already under way; this waits until the last of them has filled the pool,
    // since scoring needs the complete set.
    for (auto &search : searches)
        co_await std::move(search);

    // The caller's choice comes first, and the preference decides when none is given.
    const bool watched = includeWatched.value_or(rows::setting(m_queries.preferences().get(), D::sinceYouWatchedIncludeWatched));
    const bool cap = m_queries.preferences() ? m_queries.preferences()->derived().effectiveRecommendationsApplyParentalRatingCap() : true;
    // The rules below hold the filter as a bare pointer, so this shared pointer must live for as
    // long as they are used.
    const std::shared_ptr<const ParentalFilter> filter = m_queries.parentalFilter();
    const RecommendationRules rules{watched, cap, filter.get()};

    std::vector<ScoredRecommendation> scored;
    for (const Json &candidate : pool->items) {
        const std::string id = jsonread::idTextStd(jsonread::find(candidate, "Id"));
        // The scored entry points at the element in the pool, which therefore has to outlive the
        // ranking and the copying at the end.
        if (passesRecommendationFilter(candidate, id, profile, rules))
            scored.push_back({&candidate, scoreRecommendationCandidate(candidate, profile)});
    }

    // The fallback runs when too few candidates passed, measured against the limit but at most 30.
    // With a limit of 100 and 12 passed, 12 < 30 starts it; with a limit of 10 the same 12 are
    // enough. A limit of zero or less never starts it.
    if (int(scored.size()) < std::clamp(limit, 0, kFallbackLimit)) {
        const QString key = recommendationSearchKey(serverId, libraryKey, QStringLiteral("fallback"), types, genres);
        std::shared_ptr<const std::vector<Json>> candidates = m_queries.recommendationCache()->search(key);
        if (!candidates) {
            ItemsQuery query = base;
            // With genres known the fallback stays within them; without them it takes the newest
            // titles of the right types.
            if (!genres.isEmpty())
                query.genres = genres;
            query.limit = kFallbackLimit;
            query.sortBy = QStringLiteral("ProductionYear,SortName");
            query.sortOrder = QStringLiteral("Descending");
            const std::function<QCoro::Task<std::vector<Json>>()> search = searchWith(query);
            try {
                const std::vector<Json> answers = co_await search();
                std::vector<Json> joined;
                for (const Json &answer : answers)
                    for (Json &candidate : rawItems(answer))
                        joined.push_back(std::move(candidate));
                m_queries.recommendationCache()->storeSearch(key, std::move(joined));
                // Read back from the cache because the list was moved into it. The shared pointer
                // then keeps the list usable even if the cache drops the entry.
                candidates = m_queries.recommendationCache()->search(key);
            } catch (const std::exception &error) {
                qDebug().noquote() << "[RowDataSource] recommendation fallback left out:" << redactedErrorText(error);
            }
        }
        if (candidates) {
            for (const Json &candidate : *candidates) {
                // Fills up to 30 even when the limit is smaller, so the ranking can still choose:
                // with a limit of 10 and 5 passed, up to 25 more are scored and the best 10 of
                // them all remain.
                if (int(scored.size()) >= kFallbackLimit)
                    break;
                const QString id = jsonread::idText(jsonread::find(candidate, "Id")).value_or(QString());
                // Being in the pool means the candidate was already tested, whether it passed or
                // was turned away, so it is not taken a second time.
                if (id.isEmpty() || pool->has(id))
                    continue;
                if (!passesRecommendationFilter(candidate, id.toStdString(), profile, rules))
                    continue;
                // Scored by its copy in the pool. The fallback list is released at the end of this
                // block, before the ranking reads the pointers.
                const Json *stored = pool->store(candidate);
                scored.push_back({stored, scoreRecommendationCandidate(*stored, profile)});
            }
        }
    }

    rankRecommendations(scored);
    AggregatedItemList out;
    // A negative limit is raised to zero before the cast; otherwise it would turn into a huge
    // unsigned number and keep the whole list.
    const std::size_t count = std::min(scored.size(), std::size_t(std::max(limit, 0)));
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Here the candidate is copied out of the pool, so the result no longer depends on it.
        const Json &candidate = *scored[i].candidate;
        out.emplace_back(jsonread::idText(jsonread::find(candidate, "Id")).value_or(QString()), serverId, candidate);
    }
    co_return out;
}

// ---- Online mode ---------------------------------------------------------------------------

QCoro::Task<AggregatedItemList> RecommendationRowLoader::onlineRecommendations(AggregatedItem source, int limit)
{
    const auto self = m_queries.shared_from_this();
    // Both online sources are asked by the movie database's number, so a source without one ends
    // with no recommendations.
    const std::optional<qint64> movieDatabaseId = co_await resolveMovieDatabaseId(source);
    if (!movieDatabaseId)
        co_return AggregatedItemList{};
    const bool series = source.rawType() == "Series";
    AggregatedItemList items = co_await seerrRecommendations(*movieDatabaseId, series, limit);
    // The direct query is the second choice: it runs when the request service gave nothing, be it
    // through sign-out, an error or an empty answer, and the user has entered a key.
    if (items.empty() && !rows::setting(m_queries.preferences().get(), D::tmdbApiKey).isEmpty())
        items = co_await directMovieDatabaseRecommendations(*movieDatabaseId, series, limit);
    co_return items;
}

QCoro::Task<std::optional<qint64>> RecommendationRowLoader::resolveMovieDatabaseId(AggregatedItem source)
{
    const auto self = m_queries.shared_from_this();
    // Tries the cheapest way first: the id on the item, then the item's provider ids read from the
    // server, then a search for its IMDb id through the request service.
    std::optional<QString> id = source.tmdbId();
    if (!id || id->isEmpty()) {
        id.reset();
        Json fetched;
        try {
            fetched = co_await m_queries.client()->itemsApi().getItem(source.id(), QStringLiteral("ProviderIds"));
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] Failed to resolve TMDB ID for online recommendations:" << redactedErrorText(error);
            co_return std::nullopt;
        }
        id = providerId(fetched, "Tmdb");
        const std::optional<QString> imdb = providerId(fetched, "Imdb");
        // Needs a missing movie database id, a known IMDb id and a configured request service. The
        // first search result is taken, and an error here leaves the id unset instead of ending
        // the load.
        if (!id && imdb && m_sources.seerr) {
            try {
                const std::shared_ptr<SeerrRepository> seerr = co_await m_sources.seerr();
                co_await seerr->ensureInitialized();
                if (seerr->isSignedIn()) {
                    const SeerrDiscoverPage page = co_await seerr->search(*imdb);
                    if (!page.results.empty())
                        id = QString::number(page.results.front().id);
                }
            } catch (const std::exception &error) {
                qDebug().noquote() << "[RowDataSource] IMDb id not found through the request service:" << redactedErrorText(error);
            }
        }
    }
    if (!id)
        co_return std::nullopt;
    bool isNumber = false;
    // Provider ids are free text, so the whole text must be a number: "603" gives 603, while
    // "tt0133093" gives none.
    const qint64 number = id->toLongLong(&isNumber);
    if (!isNumber)
        co_return std::nullopt;
    co_return number;
}

QCoro::Task<AggregatedItemList> RecommendationRowLoader::seerrRecommendations(qint64 movieDatabaseId, bool series, int limit)
{
    const auto self = m_queries.shared_from_this();
    AggregatedItemList items;
    if (!m_sources.seerr)
        co_return items;
    try {
        const std::shared_ptr<SeerrRepository> seerr = co_await m_sources.seerr();
        co_await seerr->ensureInitialized();
        // Without a signed-in user the list stays empty, which lets the caller go on to the direct
        // query.
        if (!seerr->isSignedIn())
            co_return items;
        SeerrDiscoverPage page;
        if (series)
            page = co_await seerr->getTvRecommendations(movieDatabaseId);
        else
            page = co_await seerr->getMovieRecommendations(movieDatabaseId);
        // Without preferences adult titles are blocked.
        const bool blockAdult = m_sources.seerrPreferences ? m_sources.seerrPreferences->blockNsfw() : true;
        for (const SeerrDiscoverItem &title : page.results) {
            // Tested before adding and counted over the kept titles, so blocked ones don't use up
            // the limit: with a limit of 15 and 4 of the first 19 skipped, 15 still come through.
            if (int(items.size()) >= limit)
                break;
            if (title.mediaInfo && title.mediaInfo->status == 6)
                continue; // blocklisted in the request service
            if (blockAdult && isAdultSeerrTitle(title))
                continue;
            items.push_back(itemFromSeerrTitle(title));
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] request-service recommendations left out:" << redactedErrorText(error);
        // Drops a partly built list, so a failure looks the same to the caller as no
        // recommendations.
        items.clear();
    }
    co_return items;
}

QCoro::Task<AggregatedItemList> RecommendationRowLoader::directMovieDatabaseRecommendations(qint64 movieDatabaseId, bool series,
                                                                                            int limit)
{
    const auto self = m_queries.shared_from_this();
    AggregatedItemList items;
    // Created at the first direct query and kept, so later queries share one client and its
    // timeouts.
    if (!m_movieDatabaseHttp) {
        BaseOptions options;
        options.connectTimeout = kMovieDatabaseTimeout;
        options.receiveTimeout = kMovieDatabaseTimeout;
        m_movieDatabaseHttp = HttpClient::create(std::move(options));
    }
    QString root = m_sources.movieDatabaseRoot;
    // Removes trailing slashes so the path doesn't get a double one: a root ending in "//" is cut
    // twice before "/3/" is added.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    RequestOptions request;
    request.path = root + QStringLiteral("/3/") + (series ? QStringLiteral("tv/") : QStringLiteral("movie/"))
                   + QString::number(movieDatabaseId) + QStringLiteral("/recommendations");
    request.query.add(QStringLiteral("api_key"), rows::setting(m_queries.preferences().get(), D::tmdbApiKey));
    request.query.add(QStringLiteral("language"), QStringLiteral("en-US"));
    request.query.add(QStringLiteral("page"), QStringLiteral("1"));
    request.responseType = ResponseType::json;
    // A local shared pointer, so the client lives until the answer is there, whatever happens to
    // the member meanwhile.
    const std::shared_ptr<HttpClient> http = m_movieDatabaseHttp;
    try {
        const HttpResponse response = co_await http->fetch(std::move(request));
        // Another status or a body that is not an object yields an empty list without an error.
        if (response.statusCode == 200 && response.data().is_object()) {
            for (const Json &result : jsonread::listOfMaps(jsonread::find(response.data(), "results"))) {
                if (int(items.size()) >= limit)
                    break;
                // The source's kind is passed along for results that don't state their own media
                // type.
                items.push_back(itemFromMovieDatabaseResult(result, series));
            }
        }
    } catch (const std::exception &error) {
        // The client's error text holds the address with the key: redacted.
        qDebug().noquote() << "[RowDataSource] Direct TMDB recommendation query failed:" << redactedErrorText(error);
        items.clear();
    }
    co_return items;
}

// ---- Since-you-watched rows ----------------------------------------------------------------

AggregatedItemList RecommendationRowLoader::filterServerRecommendations(const AggregatedItemList &items,
                                                                        const AggregatedItem &source) const
{
    // Applies the watched setting and the rating cap to lists that came ready-made from the server
    // or the plugin. Local scoring has its own rules for this, and the order of the list is kept.
    const bool includeWatched = rows::setting(m_queries.preferences().get(), D::sinceYouWatchedIncludeWatched);
    const bool cap = m_queries.preferences() ? m_queries.preferences()->derived().effectiveRecommendationsApplyParentalRatingCap() : true;
    const std::optional<QString> sourceRating = source.officialRating();
    AggregatedItemList kept;
    for (const AggregatedItem &item : items) {
        if (!includeWatched && isPlayedRaw(item.rawData()))
            continue;
        // The cap is relative: each candidate's rating is measured against the rating of the
        // watched title.
        if (cap && exceedsRatingCap(item.officialRating(), sourceRating))
            continue;
        kept.push_back(item);
    }
    return kept;
}

QCoro::Task<HomeRow> RecommendationRowLoader::loadSinceYouWatchedRow(QString serverId, int n)
{
    const auto self = m_queries.shared_from_this();
    using pref::SinceYouWatchedSourceItem;
    using pref::SinceYouWatchedSourceType;
    const auto sourceType = rows::setting(m_queries.preferences().get(), D::sinceYouWatchedSourceType);
    const auto sourceItem = rows::setting(m_queries.preferences().get(), D::sinceYouWatchedSourceItem);
    const bool recentlyWatched = sourceItem == SinceYouWatchedSourceItem::recentlyWatched;

    // Sources and candidates can differ in type. With recently watched shows the sources are
    // episodes, as those carry the play dates, and the candidates are series. Any source type
    // other than shows or movies alone takes both branches.
    QStringList sourceTypes;
    QStringList candidateTypes;
    if (sourceType != SinceYouWatchedSourceType::shows) {
        sourceTypes << QStringLiteral("Movie");
        candidateTypes << QStringLiteral("Movie");
    }
    if (sourceType != SinceYouWatchedSourceType::movies) {
        sourceTypes << (recentlyWatched ? QStringLiteral("Episode") : QStringLiteral("Series"));
        candidateTypes << QStringLiteral("Series");
    }

    RowItemsRequest request;
    request.limit = kSourceSearchLimit;
    request.recursive = true;
    request.includeItemTypes = sourceTypes;
    request.filters = QStringList{QStringLiteral("IsPlayed")};
    request.fields = RowFields::standard() + QStringLiteral(",Tags,People");
    if (sourceItem == SinceYouWatchedSourceItem::favorites) {
        request.isFavorite = true;
    } else if (sourceItem == SinceYouWatchedSourceItem::random) {
        request.sortBy = QStringLiteral("Random");
    } else {
        request.sortBy = QStringLiteral("DatePlayed");
        request.sortOrder = QStringLiteral("Descending");
        // The series id is asked for in addition, because collapseSourcesToSeries() needs it to
        // get from an episode to its show.
        request.fields = RowFields::standard() + QStringLiteral(",Tags,People,SeriesId");
    }
    // The lambda holds the context and its own copy of the request, so it can be called once per
    // library, each time with another parent.
    const LibraryFetch fetch = [self, request](std::optional<QString> libraryId) {
        RowItemsRequest perLibrary = request;
        perLibrary.parentId = libraryId;
        return self->getItemsWithFallback(std::move(perLibrary));
    };
    // Favourites and random picks stay in the order they came in; sorting them by date would undo
    // the random order.
    AggregatedItemList sources = co_await searchVisibleLibraryItems(serverId, sourceTypes, fetch, recentlyWatched);
    if (recentlyWatched)
        sources = co_await collapseSourcesToSeries(std::move(sources), serverId);

    HomeRow row;
    row.id = QStringLiteral("sinceYouWatched") + QString::number(n);
    row.title = currentAppLocalizations().sinceYouWatched();
    row.rowType = HomeRowType::latestMedia;
    // n counts from 1: with three sources, n = 3 takes the last one and n = 4 returns a row that
    // has its id and general title but no items.
    if (n < 1 || sources.size() < std::size_t(n))
        co_return row;

    const AggregatedItem source = sources[std::size_t(n - 1)];
    AggregatedItemList recommendations = co_await sinceYouWatchedRecommendations(source, serverId, candidateTypes);
    // Stored in full before the list is cut for display. With 40 recommendations the cache holds
    // 40, totalCount says 40 and the row carries the first 15.
    m_queries.recommendationCache()->setRowList(row.id, recommendations);
    row.title = currentAppLocalizations().sinceYouWatchedTitle(source.name());
    row.totalCount = qint64(recommendations.size());
    if (recommendations.size() > std::size_t(kRowItems))
        recommendations.erase(recommendations.begin() + kRowItems, recommendations.end());
    row.items = std::move(recommendations);
    co_return row;
}

QCoro::Task<AggregatedItemList> RecommendationRowLoader::sinceYouWatchedRecommendations(AggregatedItem source, QString serverId,
                                                                                        QStringList candidateTypes)
{
    const auto self = m_queries.shared_from_this();
    const auto mode = rows::setting(m_queries.preferences().get(), D::sinceYouWatchedSource);
    // The server and online modes are final: when they fail or find nothing, the row stays empty.
    // The remaining mode asks the plugin first and falls back to local scoring.
    if (mode == pref::SinceYouWatchedSource::server) {
        try {
            Json answer =
                co_await m_queries.client()->itemsApi().getSimilarItems(source.id(), kRecommendationLimit, QStringLiteral("velkora"));
            co_return filterServerRecommendations(m_queries.parseItems(answer, serverId), source);
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] Server recommendation failed:" << redactedErrorText(error);
            co_return AggregatedItemList{};
        }
    }
    if (mode == pref::SinceYouWatchedSource::online) {
        AggregatedItemList online =
            co_await getRecommendations(source, false, kRecommendationLimit, serverId, candidateTypes);
        co_return online;
    }
    if (m_sources.pluginSimilarItems) {
        try {
            std::optional<Json> answer = co_await m_sources.pluginSimilarItems(source.id(), kRecommendationLimit);
            if (answer) {
                AggregatedItemList fromPlugin = filterServerRecommendations(m_queries.parseItems(*answer, serverId), source);
                // An answer that is empty, or becomes empty through the filter, counts as no
                // answer and leads on to local scoring.
                if (!fromPlugin.empty())
                    co_return fromPlugin;
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] Quorvane server recommendation failed, falling back to local:"
                               << redactedErrorText(error);
        }
    }
    AggregatedItemList local = co_await getRecommendations(source, true, kRecommendationLimit, serverId, candidateTypes);
    co_return local;
}

// Replaces watched episodes by their series, so several episodes of one show make a single source.
// Episodes of A, a film M, then episodes of B and again A become A, M, B: a series stands where
// its most recent episode stood.
QCoro::Task<AggregatedItemList> RecommendationRowLoader::collapseSourcesToSeries(AggregatedItemList merged, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    // Films and series without the episodes: the result when no episode names a series, which
    // spares the request.
    AggregatedItemList walked;
    QStringList seriesIds;
    std::vector<QString> seriesOfEpisode(merged.size()); // by position in merged
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const AggregatedItem &item = merged[i];
        const std::string_view type = item.rawType();
        if (type == "Movie" || type == "Series") {
            walked.push_back(item);
        } else if (type == "Episode") {
            const QString seriesId = item.seriesId().value_or(QString());
            // An episode without a series id can't be traced to a show; its slot in
            // seriesOfEpisode stays empty, and the second pass skips it.
            if (seriesId.isEmpty())
                continue;
            seriesOfEpisode[i] = seriesId;
            if (!seriesIds.contains(seriesId))
                seriesIds << seriesId;
        }
    }
    if (seriesIds.isEmpty())
        co_return walked;

    // The server may answer in another order than the ids were sent, so the series are looked up
    // by id and the order is taken from the merged list.
    QHash<QString, AggregatedItem> seriesById;
    try {
        ItemsQuery query;
        query.ids = seriesIds;
        query.fields = RowFields::standard() + QStringLiteral(",Tags,People");
        Json answer = co_await m_queries.client()->itemsApi().getItems(std::move(query));
        for (const AggregatedItem &series : m_queries.parseItems(answer, serverId))
            seriesById.insert(series.id(), series);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] series of the watched episodes not fetched:" << redactedErrorText(error);
        co_return merged;
    }

    AggregatedItemList sources;
    QSet<QString> seen;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const AggregatedItem &item = merged[i];
        const std::string_view type = item.rawType();
        if (type == "Movie") {
            sources.push_back(item);
        } else if (type == "Episode") {
            const QString &seriesId = seriesOfEpisode[i];
            const auto series = seriesById.constFind(seriesId);
            // Skips an episode with no series id, one whose series is already placed, and one
            // whose series the server did not return.
            if (seriesId.isEmpty() || seen.contains(seriesId) || series == seriesById.constEnd())
                continue;
            seen.insert(seriesId);
            sources.push_back(*series);
        } else if (type == "Series") {
            // The same set serves episodes and series, so a show that appears in both forms is
            // placed once.
            if (seen.contains(item.id()))
                continue;
            seen.insert(item.id());
            sources.push_back(item);
        }
    }
    co_return sources;
}

// ---- Rewatch row ---------------------------------------------------------------------------

QCoro::Task<HomeRow> RecommendationRowLoader::loadRewatchRow(QString serverId)
{
    const auto self = m_queries.shared_from_this();
    const bool movies = rows::setting(m_queries.preferences().get(), D::rewatchIncludeMovies);
    const bool shows = rows::setting(m_queries.preferences().get(), D::rewatchIncludeShows);
    const bool collections = rows::setting(m_queries.preferences().get(), D::rewatchIncludeCollections);
    const bool random = rows::setting(m_queries.preferences().get(), D::rewatchSortBy) == pref::RewatchSortBy::random;

    // Films, shows and collections are gathered one after the other, each in its own try block, so
    // a failed part leaves the others in place.
    AggregatedItemList entries;
    // The sort prefers these dates to the item's own user data; films have no entry here and use
    // their own.
    QHash<QString, QString> lastPlayed; // series and collections: their own latest play

    if (movies) {
        RowItemsRequest request;
        request.limit = 50;
        request.includeItemTypes = QStringList{QStringLiteral("Movie")};
        request.filters = QStringList{QStringLiteral("IsPlayed")};
        request.sortBy = QStringLiteral("DatePlayed");
        request.sortOrder = QStringLiteral("Descending");
        // The user data brings the play date that both the merge across libraries and the final
        // sort read.
        request.fields = RowFields::standard() + QStringLiteral(",UserData");
        const LibraryFetch fetch = [self, request](std::optional<QString> libraryId) {
            RowItemsRequest perLibrary = request;
            perLibrary.parentId = libraryId;
            return self->getItemsWithFallback(std::move(perLibrary));
        };
        try {
            const AggregatedItemList films =
                co_await searchVisibleLibraryItems(serverId, request.includeItemTypes.value(), fetch, true);
            entries.insert(entries.end(), films.begin(), films.end());
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] rewatch films left out:" << redactedErrorText(error);
        }
    }

    if (shows) {
        try {
            RowItemsRequest request;
            request.limit = 100;
            // Shows are found through their played episodes, since those carry the dates. The list
            // is limited to 100 per library, so a show whose episodes all lie further back is not
            // considered.
            request.includeItemTypes = QStringList{QStringLiteral("Episode")};
            request.filters = QStringList{QStringLiteral("IsPlayed")};
            request.sortBy = QStringLiteral("DatePlayed");
            request.sortOrder = QStringLiteral("Descending");
            request.fields = QStringLiteral("SeriesId,UserData");
            const LibraryFetch fetch = [self, request](std::optional<QString> libraryId) {
                RowItemsRequest perLibrary = request;
                perLibrary.parentId = libraryId;
                return self->getItemsWithFallback(std::move(perLibrary));
            };
            const AggregatedItemList episodes =
                co_await searchVisibleLibraryItems(serverId, request.includeItemTypes.value(), fetch, true);
            QStringList seriesIds;
            QHash<QString, QString> seriesLastPlayed;
            for (const AggregatedItem &episode : episodes) {
                const QString seriesId = episode.seriesId().value_or(QString());
                if (seriesId.isEmpty())
                    continue;
                const QString played = lastPlayedOf(episode);
                // Keeps the latest date per series. For the first episode the stored value is
                // empty, so any date wins; an episode without a date still brings its series into
                // the list.
                if (!played.isEmpty() && played > seriesLastPlayed.value(seriesId))
                    seriesLastPlayed.insert(seriesId, played);
                if (!seriesIds.contains(seriesId))
                    seriesIds << seriesId;
            }
            if (!seriesIds.isEmpty()) {
                ItemsQuery query;
                query.ids = seriesIds;
                query.fields = RowFields::standard() + QStringLiteral(",UserData");
                Json answer = co_await m_queries.client()->itemsApi().getItems(std::move(query));
                const AggregatedItemList series = m_queries.parseItems(answer, serverId);
                std::vector<QCoro::Task<bool>> checks;
                // The checks start together, one request at most for each series. Their positions
                // match those in series, which the loop below relies on when it pairs check i with
                // series[i].
                for (const AggregatedItem &one : series)
                    checks.push_back(seriesFullyPlayed(one));
                for (std::size_t i = 0; i < checks.size(); ++i) {
                    const bool finished = co_await std::move(checks[i]);
                    if (!finished)
                        continue;
                    entries.push_back(series[i]);
                    // A series without a dated episode gets no entry and is sorted by the date in
                    // its own user data.
                    if (const auto it = seriesLastPlayed.constFind(series[i].id()); it != seriesLastPlayed.constEnd())
                        lastPlayed.insert(series[i].id(), *it);
                }
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] rewatch series left out:" << redactedErrorText(error);
        }
    }

    if (collections) {
        try {
            RowItemsRequest request;
            request.limit = 50;
            request.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
            // There is no played filter here: whether a collection counts as finished is worked
            // out from its members by collectionLastPlayed().
            request.fields = RowFields::standard();
            const LibraryFetch fetch = [self, request](std::optional<QString> libraryId) {
                RowItemsRequest perLibrary = request;
                perLibrary.parentId = libraryId;
                return self->getItemsWithFallback(std::move(perLibrary));
            };
            const AggregatedItemList boxSets =
                co_await searchVisibleLibraryItems(serverId, request.includeItemTypes.value(), fetch, false);
            std::vector<QCoro::Task<std::optional<QString>>> checks;
            for (const AggregatedItem &boxSet : boxSets)
                checks.push_back(collectionLastPlayed(boxSet.id()));
            for (std::size_t i = 0; i < checks.size(); ++i) {
                const std::optional<QString> played = co_await std::move(checks[i]);
                // No value means that the collection is empty, has an unplayed member or could not
                // be read; it is then left out.
                if (!played)
                    continue;
                entries.push_back(boxSets[i]);
                // May be an empty text when the members are played but undated. The entry still
                // counts, so the collection sorts last.
                lastPlayed.insert(boxSets[i].id(), *played);
            }
        } catch (const std::exception &error) {
            qDebug().noquote() << "[RowDataSource] rewatch collections left out:" << redactedErrorText(error);
        }
    }

    if (random) {
        // Shuffled before the cut, so the 15 shown are drawn from all the entries and not just
        // from the first ones.
        std::shuffle(entries.begin(), entries.end(), *QRandomGenerator::global());
    } else {
        const auto keyOf = [&lastPlayed](const AggregatedItem &item) {
            const auto it = lastPlayed.constFind(item.id());
            return it != lastPlayed.constEnd() ? *it : lastPlayedOf(item);
        };
        // Newest first over all three kinds. A stable sort keeps entries with equal dates in the
        // order films, shows, collections.
        std::stable_sort(entries.begin(), entries.end(),
                         [&keyOf](const AggregatedItem &a, const AggregatedItem &b) { return keyOf(b) < keyOf(a); });
    }
    if (entries.size() > std::size_t(kRowItems))
        entries.erase(entries.begin() + kRowItems, entries.end());

    // Started after the cut, so at most 15 first-episode requests go out, all at the same time.
    // Awaiting them in order keeps the row in its sorted order.
    std::vector<QCoro::Task<AggregatedItem>> resolving;
    for (const AggregatedItem &entry : entries)
        resolving.push_back(firstEpisodeOrSelf(entry, serverId));
    HomeRow row;
    row.id = QStringLiteral("rewatch");
    row.title = currentAppLocalizations().rewatch();
    row.rowType = HomeRowType::latestMedia;
    for (auto &entry : resolving) {
        AggregatedItem resolved = co_await std::move(entry);
        row.items.push_back(std::move(resolved));
    }
    co_return row;
}

QCoro::Task<bool> RecommendationRowLoader::seriesFullyPlayed(AggregatedItem series)
{
    const auto self = m_queries.shared_from_this();
    // Decided from the data at hand where possible: a series that is not marked played, or still
    // has unplayed episodes by its own count, needs no request.
    if (!isPlayedRaw(series.rawData()) || unplayedCountOf(series) > 0)
        co_return false;
    ItemsQuery query;
    query.parentId = series.id();
    query.includeItemTypes = QStringList{QStringLiteral("Episode")};
    query.recursive = true;
    query.filters = QStringList{QStringLiteral("IsUnplayed")};
    // One unplayed episode is enough to settle the question.
    query.limit = 1;
    try {
        const Json answer = co_await m_queries.client()->itemsApi().getItems(std::move(query));
        // The total is preferred. If the answer has none, the returned items are counted, which
        // with the limit of 1 gives 0 or 1 and still tells finished from unfinished.
        qint64 count = rows::totalRecordCount(answer).value_or(-1);
        if (count < 0)
            count = qint64(rows::itemMaps(answer).size());
        co_return count == 0;
    } catch (const std::exception &error) {
        // Unknown: the series stays.
        qDebug().noquote() << "[RowDataSource] unplayed episodes not counted:" << redactedErrorText(error);
        co_return true;
    }
}

QCoro::Task<std::optional<QString>> RecommendationRowLoader::collectionLastPlayed(QString collectionId)
{
    const auto self = m_queries.shared_from_this();
    ItemsQuery query;
    query.parentId = collectionId;
    query.recursive = true;
    query.fields = QStringLiteral("UserData");
    try {
        const Json answer = co_await m_queries.client()->itemsApi().getItems(std::move(query));
        const std::vector<Json> members = rows::itemMaps(answer);
        // Without this test an empty collection would pass as fully played, since the loop would
        // find no unplayed member.
        if (members.empty())
            co_return std::nullopt;
        QString latest;
        for (const Json &member : members) {
            // One unplayed member ends the check for the whole collection.
            if (!isPlayedRaw(member))
                co_return std::nullopt;
            const Json *userData = jsonread::find(member, "UserData");
            // The pointer can be used without a test because isPlayedRaw() was true, which
            // requires the user data to be there.
            const QString played = jsonread::idText(jsonread::find(*userData, "LastPlayedDate")).value_or(QString());
            // Keeps the greatest date text: members played on "2024-01-05" and "2024-03-01" give
            // "2024-03-01", and a member without a date changes nothing.
            latest = std::max(latest, played);
        }
        co_return latest;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] collection members not read:" << redactedErrorText(error);
        co_return std::nullopt;
    }
}

QCoro::Task<AggregatedItem> RecommendationRowLoader::firstEpisodeOrSelf(AggregatedItem item, QString serverId)
{
    const auto self = m_queries.shared_from_this();
    // Films and collections pass through unchanged and without a request.
    if (item.rawType() != "Series")
        co_return item;
    RowItemsRequest request;
    request.limit = 1;
    request.parentId = item.id();
    request.includeItemTypes = QStringList{QStringLiteral("Episode")};
    // Ascending by sort name, then by year, so with the limit of 1 the answer is the series' first
    // episode in that order.
    request.sortBy = QStringLiteral("SortName,ProductionYear");
    request.sortOrder = QStringLiteral("Ascending");
    try {
        Json answer = co_await m_queries.getItemsWithFallback(std::move(request));
        AggregatedItemList episodes = m_queries.parseItems(answer, serverId);
        if (!episodes.empty())
            co_return copyOf(episodes.front());
    } catch (const std::exception &error) {
        qDebug().noquote() << "[RowDataSource] first episode not fetched:" << redactedErrorText(error);
    }
    // Reached when the series has no episodes or the request failed: the row then shows the series
    // itself instead of losing the entry.
    co_return item;
}

} // namespace tarvo
