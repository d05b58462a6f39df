/*
 * Implements the Emby side of the sub-interfaces for sign-in, images, trickplay, users, views,
 * library and display preferences. Most methods build a request under the current user's path and
 * hand it to a free coroutine that owns what it needs, such as the shared HTTP client and cache.
 * User id, token and base URL are read through callables at the time of the call. Views and
 * display preferences are cached for a limited time, and an entry is written after its main
 * request has succeeded.
 */
#include "api/emby_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"

#include <algorithm>
#include <async_support/co_return_copy.h>

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
const char *const kQuickConnectUnsupported = "QuickConnect is not supported on Emby";

// The co_return after the throw is not reached, but it makes this a coroutine: the exception is
// stored in the task and raised where the caller awaits it, not at the call.
template <typename T>
QCoro::Task<T> refuse()
{
    throw UnsupportedOperationError(kQuickConnectUnsupported);
    co_return T();
}
} // namespace

// ---- authentication ----

QCoro::Task<json> EmbyAuthApi::initiateQuickConnect() { return refuse<json>(); }
QCoro::Task<json> EmbyAuthApi::checkQuickConnect(QString) { return refuse<json>(); }
QCoro::Task<bool> EmbyAuthApi::authorizeQuickConnect(QString, std::optional<QString>) { return refuse<bool>(); }
QCoro::Task<json> EmbyAuthApi::authenticateWithQuickConnect(QString) { return refuse<json>(); }

// ---- URLs carrying the token ----

QString embyTokenQuery(QList<std::pair<QString, QString>> entries, const std::optional<QString> &token)
{
    // The token goes last: an entry maxWidth=200 with token T gives "?maxWidth=200&api_key=T".
    if (token)
        entries.append({QStringLiteral("api_key"), *token});
    // With no entries and no token the result is empty, so no lone "?" ends up in the URL.
    if (entries.isEmpty())
        return {};
    QStringList parts;
    for (const auto &[key, value] : entries)
        parts << api::uriComponent(key) + QLatin1Char('=') + api::uriComponent(value);
    return QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QString EmbyImageApi::url(const QString &path, Entries entries) const
{
    // Base URL and token are fetched anew for each URL, so a URL built earlier does not follow a
    // later change.
    return m_baseUrl() + path + embyTokenQuery(std::move(entries), m_token());
}

// ---- trickplay ----

namespace {

QCoro::Task<std::optional<TrickplayThumbnailSet>> fetchThumbnailSet(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    HttpOutcome outcome = co_await http->fetchOutcome(std::move(options));
    if (!outcome.ok()) {
        // A 404 means that the item has no thumbnails and is no failure; every other error is
        // thrown on.
        if (api::hasStatus(outcome.error->exception, {404}))
            co_return std::nullopt;
        throw outcome.error->exception;
    }
    const json &body = outcome.response->data();
    // A successful answer without content also means no thumbnails, and would give fromJson
    // nothing to read.
    if (body.is_null() || (body.is_string() && body.get_ref<const std::string &>().empty()))
        co_return std::nullopt;
    co_return TrickplayThumbnailSet::fromJson(body);
}

} // namespace

QCoro::Task<std::optional<TrickplayThumbnailSet>> EmbyTrickplayApi::getThumbnailSet(QString itemId, std::optional<QString> mediaSourceId,
                                                                                    int width)
{
    QueryParams q;
    q.add(QStringLiteral("Width"), width);
    if (mediaSourceId && !mediaSourceId->isEmpty())
        q.add(QStringLiteral("MediaSourceId"), *mediaSourceId);
    // This method is not a coroutine itself. The task it returns holds its own client pointer and
    // request, and does not use this object afterwards.
    return fetchThumbnailSet(m_http, api::request("GET", QStringLiteral("/Items/") + api::segment(itemId) + QStringLiteral("/ThumbnailSet"), q));
}

QString EmbyTrickplayApi::getFrameImageUrl(const QString &itemId, const QString &imageTag, const std::optional<QString> &mediaSourceId,
                                           qint64 positionTicks, int maxWidth) const
{
    ImageUrlBuilder::Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)},
              {QStringLiteral("tag"), imageTag},
              {QStringLiteral("PositionTicks"), QString::number(positionTicks)}};
    if (mediaSourceId && !mediaSourceId->isEmpty())
        e.append({QStringLiteral("MediaSourceId"), *mediaSourceId});
    e.append({QStringLiteral("quality"), QStringLiteral("90")});
    const std::optional<QString> path = ImageUrlBuilder::idPath("Items", itemId, QStringLiteral("/Images/Thumbnail"));
    // An item id that yields no path gives an empty string instead of a broken URL.
    return path ? m_baseUrl() + *path + embyTokenQuery(e, m_token()) : QString();
}

// ---- users ----

namespace {

QCoro::Task<void> postConfiguration(std::shared_ptr<HttpClient> http, RequestOptions options, std::function<void()> changed)
{
    // A failed request throws here, so the change callback runs only after the server has accepted
    // the configuration.
    co_await http->fetch(std::move(options));
    if (changed)
        changed();
}

} // namespace

QCoro::Task<ServerUser> EmbyUsersApi::getCurrentUser()
{
    RequestOptions options = api::request("GET", QStringLiteral("/Users/") + api::segment(m_userId()));
    co_return co_await fetchServerUser(m_http, std::move(options));
}

QCoro::Task<UserConfiguration> EmbyUsersApi::getUserConfiguration()
{
    RequestOptions options = api::request("GET", QStringLiteral("/Users/") + api::segment(m_userId()));
    co_return co_await fetchUserConfiguration(m_http, std::move(options));
}

QCoro::Task<void> EmbyUsersApi::updateUserConfiguration(UserConfiguration configuration)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Configuration"));
    options.setJsonBody(configuration.toJson());
    // Client and callback are copied into the helper's parameters, so the helper needs nothing
    // from this object while it waits.
    co_await postConfiguration(m_http, std::move(options), m_configurationChanged);
}

// ---- user views ----

json EmbyUserViewsApi::inSavedOrder(const json &items, const QStringList &orderedViews)
{
    if (orderedViews.isEmpty())
        return items;
    QHash<QString, int> position;
    // If an id is listed twice, its last position counts, because insert replaces the earlier one.
    for (int i = 0; i < orderedViews.size(); ++i)
        position.insert(orderedViews[i], i);
    std::vector<std::pair<int, int>> ranks; // (rank, input position)
    for (int i = 0; i < int(items.size()); ++i) {
        const json &item = items[i];
        // Views missing from the saved order get the rank after the last position. With the order
        // B, A and the input A, C, B, the ranks are 1, 2 and 0, which gives B, A, C.
        int rank = int(orderedViews.size());
        if (item.is_object() && item.contains("Id") && !item["Id"].is_null())
            rank = position.value(jsonread::textForm(item["Id"]), rank);
        ranks.push_back({rank, i});
    }
    // Pairs compare by rank first and by input position second, so views of equal rank keep their
    // input order without a stable sort.
    std::sort(ranks.begin(), ranks.end());
    json out = json::array();
    for (const auto &[rank, index] : ranks)
        out.push_back(items[index]);
    return out;
}

namespace {

struct ViewsPlan {
    QStringList missing;
    QStringList orderedViews;
};

// The excluded libraries the plain answer lacks.
std::optional<ViewsPlan> missingViews(const json &views, const std::optional<UserConfiguration> &configuration)
{
    // Without a configuration, or with nothing missing, no plan is returned. The caller then
    // passes the plain answer through, and the saved order is not applied to it.
    if (!configuration)
        return std::nullopt;
    QSet<QString> present;
    if (const json *items = jsonread::list(views, "Items")) {
        for (const auto &item : *items) {
            if (item.is_object() && item.contains("Id") && !item["Id"].is_null())
                present.insert(jsonread::textForm(item["Id"]));
        }
    }
    ViewsPlan plan;
    plan.orderedViews = configuration->orderedViews;
    for (const QString &id : configuration->myMediaExcludes) {
        // Empty ids, ids already present and repeated ids are skipped, so each library is asked
        // for once.
        if (!id.isEmpty() && !present.contains(id) && !plan.missing.contains(id))
            plan.missing << id;
    }
    if (plan.missing.isEmpty())
        return std::nullopt;
    return plan;
}

json namedViews(const HttpOutcome &outcome)
{
    // Every failure or unexpected shape gives an empty list. The caller then falls back to the
    // plain views, so this extra request cannot make them fail.
    json out = json::array();
    if (!outcome.ok() || !outcome.response->data().is_object())
        return out;
    auto items = outcome.response->data().find("Items");
    if (items == outcome.response->data().end() || !items->is_array())
        return out;
    for (const auto &item : *items) {
        // Entries without a name are left out, as are entries that are not objects.
        if (item.is_object() && !jsonread::textForm(item.value("Name", json())).isEmpty())
            out.push_back(item);
    }
    return out;
}

json merged(json views, const json &fetched, const QStringList &orderedViews)
{
    json items = views.contains("Items") && views["Items"].is_array() ? views["Items"] : json::array();
    // The count is taken before the fetched views are appended. Three plain and two fetched views
    // give a TotalRecordCount of 5, which replaces the server's own total.
    const std::size_t plainCount = items.size();
    for (const auto &item : fetched)
        items.push_back(item);
    views["Items"] = EmbyUserViewsApi::inSavedOrder(items, orderedViews);
    views["TotalRecordCount"] = plainCount + fetched.size();
    return views;
}

// Turns a failed configuration request into "nothing", so the views still load without the
// excluded ones.
QCoro::Task<std::optional<UserConfiguration>> configurationOrNothing(QCoro::Task<UserConfiguration> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<json> withExcludedViews(std::shared_ptr<HttpClient> http, QString userId, json views,
                                    QCoro::Task<std::optional<UserConfiguration>> configuration)
{
    jsonread::list(views, "Items"); // fails when "Items" is not a list
    std::optional<UserConfiguration> config = co_await std::move(configuration);
    std::optional<ViewsPlan> plan = missingViews(views, config);
    if (!plan)
        co_return views;
    QueryParams q;
    q.add(QStringLiteral("Ids"), plan->missing.join(QLatin1Char(',')));
    // All missing libraries are asked for in one request, with their ids joined by commas. A
    // failure stays in the outcome for namedViews to handle.
    HttpOutcome outcome = co_await http->fetchOutcome(
        api::listRequest("GET", QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Items"), q));
    json fetched = namedViews(outcome);
    if (fetched.empty())
        co_return views;
    co_return merged(std::move(views), fetched, plan->orderedViews);
}

std::optional<json> freshViews(const EmbyUserViewsApi::Cache &cache, bool includeHidden, const QDateTime &now)
{
    // The answers with and without hidden views are separate entries with their own age. An entry
    // whose age has reached kCacheSeconds no longer counts.
    auto it = cache.find(includeHidden);
    if (it != cache.end() && it->second.at.secsTo(now) < EmbyUserViewsApi::kCacheSeconds)
        return it->second.views;
    return std::nullopt;
}

QCoro::Task<json> loadViews(std::shared_ptr<HttpClient> http, std::shared_ptr<EmbyUserViewsApi::Cache> cache, QString userId,
                            bool includeHidden, std::function<UsersApi &()> usersApi)
{
    // A failure here throws before the cache is written, so an existing entry stays as it was.
    json views = co_await api::fetchObject(http, api::request("GET", QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Views")));
    // The configuration is requested only when hidden views are wanted, and after the plain views
    // have arrived.
    if (includeHidden)
        views = co_await withExcludedViews(http, userId, std::move(views), configurationOrNothing(usersApi().getUserConfiguration()));
    (*cache)[includeHidden] = EmbyUserViewsApi::CacheEntry{http->clock().now(), views};
    co_return views;
}

} // namespace

QCoro::Task<json> EmbyUserViewsApi::getUserViews(bool includeHidden)
{
    if (auto cached = freshViews(*m_cache, includeHidden, m_http->clock().now()))
        co_return copyOf(*cached);
    // The user id is read once, before the first wait, so all requests of one load concern the
    // same user even if the current user changes meanwhile.
    const QString userId = m_userId();
    co_return co_await loadViews(m_http, m_cache, userId, includeHidden, m_usersApi);
}

// ---- user library ----

QCoro::Task<json> EmbyUserLibraryApi::getItem(QString itemId)
{
    RequestOptions options = api::request("GET", QStringLiteral("/Users/") + api::segment(m_userId()) + QStringLiteral("/Items/") + api::segment(itemId));
    co_return co_await api::fetchObject(m_http, std::move(options));
}

// Setting and clearing a mark use the same address and differ in the method: POST to
// /Users/{user}/FavoriteItems/{item} sets a favorite, DELETE removes it.
QCoro::Task<void> EmbyUserLibraryApi::userRequest(QByteArray method, QString section, QString itemId)
{
    RequestOptions options = api::request(method, QStringLiteral("/Users/") + api::segment(m_userId()) + QLatin1Char('/') + section
                                                       + QLatin1Char('/') + api::segment(itemId));
    co_await api::fetchVoid(m_http, std::move(options));
}

QCoro::Task<void> EmbyUserLibraryApi::markFavorite(QString itemId) { return userRequest("POST", QStringLiteral("FavoriteItems"), itemId); }
QCoro::Task<void> EmbyUserLibraryApi::unmarkFavorite(QString itemId) { return userRequest("DELETE", QStringLiteral("FavoriteItems"), itemId); }
QCoro::Task<void> EmbyUserLibraryApi::markPlayed(QString itemId) { return userRequest("POST", QStringLiteral("PlayedItems"), itemId); }
QCoro::Task<void> EmbyUserLibraryApi::unmarkPlayed(QString itemId) { return userRequest("DELETE", QStringLiteral("PlayedItems"), itemId); }

namespace {

// The companion plugin's ratings; a plugin that is not installed (404) is no failure.
QCoro::Task<void> rate(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    HttpOutcome outcome = co_await http->fetchOutcome(std::move(options));
    if (!outcome.ok() && !api::hasStatus(outcome.error->exception, {404}))
        throw outcome.error->exception;
}

QString ratingPath(const QString &itemId) { return QStringLiteral("/Velkora/UserRatings/") + api::segment(itemId); }

} // namespace

QCoro::Task<void> EmbyUserLibraryApi::updateUserRating(QString itemId, bool likes)
{
    QueryParams q;
    q.add(QStringLiteral("Likes"), likes);
    return rate(m_http, api::request("POST", ratingPath(itemId), q));
}

QCoro::Task<void> EmbyUserLibraryApi::updateNumericUserRating(QString itemId, double rating)
{
    QueryParams q;
    // QString::number writes at most six significant digits here, so 7.5 is sent as "7.5".
    q.add(QStringLiteral("Rating"), QString::number(rating));
    return rate(m_http, api::request("POST", ratingPath(itemId), q));
}

QCoro::Task<void> EmbyUserLibraryApi::deleteUserRating(QString itemId)
{
    return rate(m_http, api::request("DELETE", ratingPath(itemId)));
}

// ---- display preferences ----

namespace {

// Loading and saving must build the key the same way, or a saved value would not be found by the
// next read. Id "home" with client "tv" gives "home:tv".
QString cacheKey(const QString &id, const QString &client) { return id + QLatin1Char(':') + client; }

QCoro::Task<DisplayPreferences> loadPreferences(std::shared_ptr<HttpClient> http, std::shared_ptr<EmbyDisplayPreferencesApi::Cache> cache,
                                                QString key, RequestOptions options)
{
    // A failed request throws here and leaves the cache untouched.
    DisplayPreferences preferences = co_await fetchDisplayPreferences(http, std::move(options));
    (*cache)[key] = {preferences, http->clock().now()};
    co_return preferences;
}

QCoro::Task<void> savePreferences(std::shared_ptr<HttpClient> http, std::shared_ptr<EmbyDisplayPreferencesApi::Cache> cache, QString key,
                                  DisplayPreferences preferences, RequestOptions options)
{
    // The cache takes the new value only after the server has accepted it. Until then, and after a
    // failure, reads can still get the earlier entry.
    co_await http->fetch(std::move(options));
    (*cache)[key] = {preferences, http->clock().now()};
}

// Wraps a cached value in a finished task, so that getDisplayPreferences can return a task on both
// of its ways.
QCoro::Task<DisplayPreferences> cachedPreferences(DisplayPreferences value) { co_return value; }

} // namespace

QCoro::Task<DisplayPreferences> EmbyDisplayPreferencesApi::getDisplayPreferences(QString id, QString client)
{
    const QString key = cacheKey(id, client);
    auto it = m_cache->find(key);
    // Each entry pairs the preferences with the time they were stored. A save renews that time
    // too, so a read soon after it is answered without a request.
    if (it != m_cache->end() && it->second.second.secsTo(m_http->clock().now()) < kCacheSeconds)
        return cachedPreferences(it->second.first);
    return loadPreferences(m_http, m_cache, key, displayPreferencesRequest(id, client));
}

QCoro::Task<void> EmbyDisplayPreferencesApi::saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client)
{
    // The request must be built first: the next statement moves the preferences into the task that
    // later stores them in the cache.
    RequestOptions options = displayPreferencesRequest(id, client, &preferences);
    return savePreferences(m_http, m_cache, cacheKey(id, client), std::move(preferences), std::move(options));
}

} // namespace tarvo
