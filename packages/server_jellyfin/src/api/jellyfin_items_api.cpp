/*
 * Fetches items, episodes, resume and next-up lists, genres, persons and per-item extras from
 * Jellyfin. A method builds its query, often with a builder of the base class, may pass it through
 * searchRequest or progressRequest to set timeouts and fixed parameters, and ends in a fetch
 * helper that checks or reshapes the JSON. Genre queries take a longer path: a cache of recent
 * answers first, then a request already in flight for the same key, and a new request last.
 */
#include "api/jellyfin_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include <async_support/co_return_copy.h>

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Used for persons, genres and item lists with a search term; the value is in milliseconds, so 30
// seconds.
const Milliseconds kSearchConnectTimeout{30000};
const Milliseconds kProgressTimeout{30000};
const Milliseconds kGenreReceiveTimeout{60000};
// Replaces the caller's field choice in next-up and video-resume requests, which keeps those
// answers small.
const char *const kProgressFields = "ProviderIds,ProductionYear,PrimaryImageAspectRatio";

// The search request: the client's request with a 30 s connect timeout.
RequestOptions searchRequest(const QString &path, QueryParams query, std::optional<Milliseconds> receiveTimeout = std::nullopt)
{
    RequestOptions options = api::listRequest("GET", path, std::move(query));
    options.connectTimeout = kSearchConnectTimeout;
    // Assigned even when empty, so without an argument the request carries no receive timeout of
    // its own. Genres pass 60 seconds, persons pass nothing.
    options.receiveTimeout = receiveTimeout;
    return options;
}

// Progress requests switch the total count off, so the field is set to 0 whatever the length of
// Items. The object check must come first: indexing an array by a string key throws, and indexing
// null would quietly turn it into an object.
json withZeroTotal(json body)
{
    jsonread::requireObject(body, "progress answer");
    body["TotalRecordCount"] = 0;
    return body;
}

QCoro::Task<json> fetchProgress(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return withZeroTotal(std::move(body));
}

// The next-up and video-resume queries rewritten for the progress request.
RequestOptions progressRequest(const QString &path, QueryParams query, const QString &userId, bool resume)
{
    // These use set and not add, since the incoming query may already hold the same keys.
    query.set(QStringLiteral("UserId"), userId);
    query.set(QStringLiteral("Fields"), QString::fromLatin1(kProgressFields));
    query.set(QStringLiteral("EnableUserData"), QStringLiteral("true"));
    query.set(QStringLiteral("EnableTotalRecordCount"), QStringLiteral("false"));
    // The two uses differ here: resume is narrowed to video, while next-up asks for no rewatching.
    if (resume)
        query.set(QStringLiteral("MediaTypes"), QStringLiteral("Video"));
    else
        query.set(QStringLiteral("EnableRewatching"), QStringLiteral("false"));
    query.remove(QStringLiteral("EnableImageTypes"));
    // For resume the path argument is not used: user id u1 gives /Users/u1/Items/Resume. Next-up
    // keeps the path it was given.
    const QString target = resume ? QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Items/Resume") : path;
    RequestOptions options = api::listRequest("GET", target, std::move(query));
    options.connectTimeout = kProgressTimeout;
    options.receiveTimeout = kProgressTimeout;
    return options;
}

// Accepts both answer forms. A bare array is turned into a list answer, an object passes through
// unchanged, and anything else is left to requireObject, with context naming the answer.
json listAnswerOrObject(json body, const char *context)
{
    if (body.is_array())
        return api::listAnswerFromArray(body);
    jsonread::requireObject(body, context);
    return body;
}

QCoro::Task<json> fetchListOrObject(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return listAnswerOrObject(std::move(body), "item list");
}

// ---- genre cache ----

using GenreCache = JellyfinItemsApi::GenreCache;

// Looks for an answer under this key that is younger than the limit and returns a copy of it. An
// expired entry is skipped but stays in the list until storeGenres replaces it or pushes it out.
std::optional<json> freshGenres(GenreCache &cache, const std::string &key, const QDateTime &now)
{
    for (const auto &entry : cache.entries) {
        if (entry.first == key && entry.second.second.secsTo(now) < JellyfinItemsApi::kGenreCacheSeconds)
            return entry.second.first;
    }
    return std::nullopt;
}

void storeGenres(GenreCache &cache, const std::string &key, const json &answer, const QDateTime &now)
{
    // Removing the old entry first keeps at most one per key and moves a refreshed key to the
    // newest end.
    cache.entries.remove_if([&](const auto &entry) { return entry.first == key; });
    cache.entries.push_back({key, {answer, now}});
    // The front is the oldest entry, so with eight stored a new key pushes out the first. Age
    // counts from storing; a read does not renew it.
    while (cache.entries.size() > std::size_t(JellyfinItemsApi::kGenreCacheSize))
        cache.entries.pop_front();
}

// Sends the genre request and hands its outcome to every waiting caller.
QCoro::Task<void> runGenreRequest(std::shared_ptr<HttpClient> http, std::shared_ptr<GenreCache> cache, std::string key,
                                  QueryParams query, std::shared_ptr<SharedOutcome<json>> outcome)
{
    // This task is not awaited by its starter, so results and failures travel through outcome
    // instead of a return value or a throw.
    HttpOutcome result = co_await http->fetchOutcome(searchRequest(QStringLiteral("/Genres"), std::move(query), kGenreReceiveTimeout));
    // Erased on success and failure alike, so a failed request is never joined later and the next
    // caller sends a new one. There is no suspension between here and storeGenres, so on one
    // thread no caller can find both the pending map and the cache empty.
    cache->pending.erase(key);
    if (!result.ok()) {
        outcome->setError(std::make_exception_ptr(result.error->exception));
        co_return;
    }
    // Anything but an object becomes an error for all waiters and is not cached.
    if (!result.response->data().is_object()) {
        outcome->setError(std::make_exception_ptr(FormatError("/Genres: expected a JSON object")));
        co_return;
    }
    // Stored before the waiters are released, so a waiter that asks again at once finds the answer
    // in the cache.
    storeGenres(*cache, key, result.response->data(), http->clock().now());
    outcome->setValue(result.response->data());
}

// Serves a genre query from the cache, from an equal request already running, or from a new one.
// There is no suspension between the cache lookup and the entry in pending, so callers on one
// thread with the same key share a single request.
QCoro::Task<json> cachedGenres(std::shared_ptr<HttpClient> http, std::shared_ptr<GenreCache> cache, QueryParams query)
{
    // The key is the query written as JSON: a=1 and b=2 give {"a":"1","b":"2"}. ordered_json keeps
    // insertion order, so the same parameters in another order count as a different query.
    ordered_json keyJson = ordered_json::object();
    for (const auto &[k, v] : query.items())
        keyJson[k.toStdString()] = v.toStdString();
    const std::string key = keyJson.dump();
    if (auto cached = freshGenres(*cache, key, http->clock().now()))
        co_return copyOf(*cached);
    std::shared_ptr<SharedOutcome<json>> outcome;
    auto pending = cache->pending.find(key);
    if (pending != cache->pending.end()) {
        outcome = pending->second;
    } else {
        outcome = std::make_shared<SharedOutcome<json>>();
        // Registered before the request starts, because a QCoro task runs at once up to its first
        // suspension. If it finished right there, an entry added afterwards would never be erased.
        // The query is moved last, once the key has been made from it.
        cache->pending[key] = outcome;
        runGenreRequest(http, cache, key, std::move(query), outcome);
    }
    // The starter waits like everyone who joined. The local shared pointer keeps the outcome alive
    // after its map entry is gone.
    co_return co_await SharedOutcome<json>::wait(outcome);
}

} // namespace

JellyfinItemsApi::JellyfinItemsApi(std::shared_ptr<HttpClient> http, UserIdSupplier userId)
    : ItemsApiBase(std::move(http), std::move(userId))
    , m_genres(std::make_shared<GenreCache>())
{
}

// A term made of blanks alone does not count as a search and leaves the timeout as it was.
void JellyfinItemsApi::adjustItemsRequest(RequestOptions &options, const ItemsQuery &query) const
{
    if (query.searchTerm && !query.searchTerm->trimmed().isEmpty())
        options.connectTimeout = kSearchConnectTimeout;
}

QCoro::Task<json> JellyfinItemsApi::getItem(QString itemId, std::optional<QString> fields, std::optional<QString> mediaSourceId)
{
    QueryParams q;
    // The default list applies when fields is absent; a present but empty string is sent as it is.
    q.add(QStringLiteral("Fields"), fields.value_or(QString::fromLatin1(kDefaultItemFields)));
    api::addIf(q, QStringLiteral("mediaSourceId"), mediaSourceId);
    RequestOptions options = api::listRequest("GET", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items/") + api::segment(itemId), q);
    co_return co_await api::fetchObject(m_http, std::move(options));
}

// Unlike getItem, this adds no default fields when the caller names none.
QCoro::Task<json> JellyfinItemsApi::getEpisodes(QString seriesId, std::optional<QString> fields, std::optional<QString> seasonId)
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), m_userId());
    api::addIf(q, QStringLiteral("SeasonId"), seasonId);
    api::addIf(q, QStringLiteral("Fields"), fields);
    RequestOptions options = api::listRequest("GET", QStringLiteral("/Shows/") + api::segment(seriesId) + QStringLiteral("/Episodes"), q);
    co_return co_await api::fetchObject(m_http, std::move(options));
}

QCoro::Task<json> JellyfinItemsApi::getNextUp(NextUpQuery query)
{
    // Read once, so the query and the request built from it agree on the user.
    const QString userId = m_userId();
    QueryParams q = nextUpQuery(query, userId, true);
    co_return co_await fetchProgress(m_http, progressRequest(QStringLiteral("/Shows/NextUp"), std::move(q), userId, false));
}

QCoro::Task<json> JellyfinItemsApi::getResumeItems(ResumeQuery query)
{
    QueryParams q = resumeQuery(query);
    // The match is exact and case-sensitive, so "Audio,Video" takes the video route below. Audio
    // keeps the caller's own query and its answer is returned without the object check or the zero
    // total.
    if (query.mediaTypes == QStringLiteral("Audio"))
        co_return co_await api::fetchJson(m_http, api::listRequest("GET", QStringLiteral("/UserItems/Resume"), std::move(q)));
    const QString userId = m_userId();
    co_return co_await fetchProgress(m_http, progressRequest(QStringLiteral("/UserItems/Resume"), std::move(q), userId, true));
}

QCoro::Task<json> JellyfinItemsApi::getLatestItems(LatestQuery query)
{
    const QString userId = m_userId();
    QueryParams q = latestQuery(query);
    // Without a user id the path has no user part; with u1 it is /Users/u1/Items/Latest. The
    // answer may be an array or an object, which fetchListOrObject evens out.
    const QString path = userId.isEmpty() ? QStringLiteral("/Items/Latest")
                                          : QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Items/Latest");
    co_return co_await fetchListOrObject(m_http, api::listRequest("GET", path, std::move(q)));
}

QCoro::Task<json> JellyfinItemsApi::getRecentlyReleasedItems(RecentlyReleasedQuery query)
{
    const QString userId = m_userId();
    QueryParams q = recentlyReleasedQuery(query);
    co_return co_await fetchListOrObject(m_http, api::listRequest("GET", QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Items"), std::move(q)));
}

// The supplier, client and cache are members, but the work runs in a free coroutine holding its
// own shared pointers to client and cache.
QCoro::Task<json> JellyfinItemsApi::getGenres(GenresQuery query)
{
    co_return co_await cachedGenres(m_http, m_genres, genresQuery(query));
}

// Builds its query by hand and goes through searchRequest, so it gets the 30 second connect
// timeout whatever the search term. The total count is switched off.
QCoro::Task<json> JellyfinItemsApi::getPersons(PersonsQuery query)
{
    QueryParams q;
    q.add(QStringLiteral("UserId"), m_userId());
    q.add(QStringLiteral("SearchTerm"), query.searchTerm);
    q.add(QStringLiteral("Limit"), query.limit);
    q.add(QStringLiteral("Fields"), query.fields);
    api::addIf(q, QStringLiteral("EnableImageTypes"), query.enableImageTypes);
    q.add(QStringLiteral("EnableTotalRecordCount"), false);
    co_return co_await api::fetchObject(m_http, searchRequest(QStringLiteral("/Persons"), std::move(q)));
}

namespace {

// In lenient mode an answer that is not an array becomes an empty array; otherwise objectsOfArray
// deals with it. Leniency covers the form of the answer, and errors thrown by fetchJson pass
// through in both modes.
QCoro::Task<json> fetchObjects(std::shared_ptr<HttpClient> http, RequestOptions options, bool lenient)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    if (lenient && !body.is_array())
        co_return json::array();
    co_return api::objectsOfArray(body, "item list");
}

// Takes the Items list out of the answer, or an empty array when there is none. The list is
// copied, since the pointer refers into body.
json segmentsOf(const json &body)
{
    jsonread::requireObject(body, "MediaSegments");
    const json *items = jsonread::list(body, "Items");
    return items ? *items : json::array();
}

QCoro::Task<json> fetchSegments(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return segmentsOf(body);
}

// Mirrors the server's form, two results each with an empty Items array, so readers need no
// special case.
json emptyThemeMedia()
{
    json empty = {{"Items", json::array()}};
    return {{"ThemeSongsResult", empty}, {"ThemeVideosResult", empty}};
}

// Wraps a ready value in a task, so a method that is not a coroutine can answer without sending a
// request.
QCoro::Task<json> immediately(json value) { co_return value; }

} // namespace

QCoro::Task<json> JellyfinItemsApi::getAncestors(QString itemId)
{
    return fetchObjects(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/Ancestors")), false);
}

// Lenient, so an answer of another form means no special features, while getAncestors above is
// strict.
QCoro::Task<json> JellyfinItemsApi::getSpecialFeatures(QString itemId)
{
    return fetchObjects(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/SpecialFeatures")), true);
}

QCoro::Task<json> JellyfinItemsApi::getThemeMedia(QString itemId)
{
    // Ids with this prefix are answered locally with empty lists, and no request is sent.
    if (itemId.startsWith(QLatin1String("tmdb:")))
        return immediately(emptyThemeMedia());
    QueryParams q;
    q.add(QStringLiteral("InheritFromParent"), true);
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/ThemeMedia"), q));
}

QCoro::Task<json> JellyfinItemsApi::getLyrics(QString itemId)
{
    return api::fetchObject(m_http, api::listRequest("GET", QStringLiteral("/Audio/") + api::segment(itemId) + QStringLiteral("/Lyrics")));
}

// Callers receive the bare segment array and not the object the server wraps around it.
QCoro::Task<json> JellyfinItemsApi::getMediaSegments(QString itemId)
{
    return fetchSegments(m_http, api::listRequest("GET", QStringLiteral("/MediaSegments/") + api::segment(itemId)));
}

} // namespace tarvo
