/*
 * Builds the Jellyfin requests for sign-in, image addresses, users, library marks and display
 * preferences. Except for the image builder, a method fills a RequestOptions with verb, path,
 * query or JSON body, then returns the task of a fetch helper that sends it through the shared
 * HttpClient and reads the answer. These methods are plain functions rather than coroutines, so
 * the request is complete before the task reaches the caller. Ids that go into a path pass through
 * api::segment first.
 */
#include "api/jellyfin_apis.h"

#include "server_core/api_support.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include "server_core/models/server_user.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- authentication ----

QCoro::Task<json> JellyfinAuthApi::initiateQuickConnect()
{
    return api::fetchObject(m_http, api::request("POST", QStringLiteral("/QuickConnect/Initiate")));
}

// The secret travels as a query parameter here, while authenticateWithQuickConnect sends the same
// value in a JSON body.
QCoro::Task<json> JellyfinAuthApi::checkQuickConnect(QString secret)
{
    QueryParams q;
    q.add(QStringLiteral("Secret"), secret);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/QuickConnect/Connect"), q));
}

namespace {
// Gives true for the JSON value true alone; an answer such as null, {} or "true" reads as false.
// Both parameters are taken by value so that they live in the coroutine frame while the request is
// running.
QCoro::Task<bool> authorize(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json answer = co_await api::fetchJson(std::move(http), std::move(options));
    // The type test has to come first, because get<bool>() throws on any other JSON type.
    co_return answer.is_boolean() && answer.get<bool>();
}
} // namespace

// A missing user id and an empty one are treated alike: the userId parameter is left out of the
// query.
QCoro::Task<bool> JellyfinAuthApi::authorizeQuickConnect(QString code, std::optional<QString> userId)
{
    QueryParams q;
    q.add(QStringLiteral("code"), code);
    if (userId && !userId->isEmpty())
        q.add(QStringLiteral("userId"), *userId);
    return authorize(m_http, api::request("POST", QStringLiteral("/QuickConnect/Authorize"), q));
}

QCoro::Task<json> JellyfinAuthApi::authenticateWithQuickConnect(QString secret)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Users/AuthenticateWithQuickConnect"));
    // The inner braces are a key and value pair, so this builds the object {"Secret": "..."} and
    // not an array.
    options.setJsonBody(ordered_json{{"Secret", secret.toStdString()}});
    return api::fetchObject(m_http, std::move(options));
}

// ---- images ----

QString JellyfinImageApi::url(const QString &path, Entries entries) const
{
    // Base and path are joined as they are, so the slash between them has to come from one of the
    // two.
    QString out = m_baseUrl + path;
    // Without entries the address ends at the path, with no trailing question mark.
    if (entries.isEmpty())
        return out;
    QStringList parts;
    // Values go through api::queryValue but keys are copied unchanged. Entries a=1 and b=2 give
    // path?a=1&b=2, in the order they were passed.
    for (const auto &[key, value] : entries)
        parts << key + QLatin1Char('=') + api::queryValue(value);
    return out + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

// ---- users ----

QCoro::Task<ServerUser> JellyfinUsersApi::getCurrentUser()
{
    return fetchServerUser(m_http, api::request("GET", QStringLiteral("/Users/Me")));
}

// Reads the same /Users/Me answer as getCurrentUser, but through the reader for the configuration
// part.
QCoro::Task<UserConfiguration> JellyfinUsersApi::getUserConfiguration()
{
    return fetchUserConfiguration(m_http, api::request("GET", QStringLiteral("/Users/Me")));
}

QCoro::Task<void> JellyfinUsersApi::updateUserConfiguration(UserConfiguration configuration)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Users/Configuration"));
    options.setJsonBody(configuration.toJson());
    return api::fetchVoid(m_http, std::move(options));
}

// The flag is sent when true; for false the parameter is absent and the server's default applies.
QCoro::Task<json> JellyfinUserViewsApi::getUserViews(bool includeHidden)
{
    QueryParams q;
    if (includeHidden)
        q.add(QStringLiteral("includeHidden"), true);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/UserViews"), q));
}

// ---- user library ----

QCoro::Task<json> JellyfinUserLibraryApi::getItem(QString itemId)
{
    QueryParams q;
    q.add(QStringLiteral("Fields"), QString::fromLatin1(ItemsApiBase::kDefaultItemFields));
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/Items/") + api::segment(itemId), q));
}

// Favorite and played marks share one pattern: POST on the item's path sets the mark and DELETE on
// the same path clears it.
QCoro::Task<void> JellyfinUserLibraryApi::markFavorite(QString itemId)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/UserFavoriteItems/") + api::segment(itemId)));
}

QCoro::Task<void> JellyfinUserLibraryApi::unmarkFavorite(QString itemId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/UserFavoriteItems/") + api::segment(itemId)));
}

QCoro::Task<void> JellyfinUserLibraryApi::markPlayed(QString itemId)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/UserPlayedItems/") + api::segment(itemId)));
}

QCoro::Task<void> JellyfinUserLibraryApi::unmarkPlayed(QString itemId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/UserPlayedItems/") + api::segment(itemId)));
}

// A like or dislike goes to /Rating as a query parameter, the path that deleteUserRating clears.
// The numeric rating below goes to /UserData in a JSON body instead.
QCoro::Task<void> JellyfinUserLibraryApi::updateUserRating(QString itemId, bool likes)
{
    QueryParams q;
    q.add(QStringLiteral("Likes"), likes);
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/UserItems/") + api::segment(itemId) + QStringLiteral("/Rating"), q));
}

QCoro::Task<void> JellyfinUserLibraryApi::updateNumericUserRating(QString itemId, double rating)
{
    RequestOptions options = api::request("POST", QStringLiteral("/UserItems/") + api::segment(itemId) + QStringLiteral("/UserData"));
    options.setJsonBody(ordered_json{{"Rating", rating}});
    return api::fetchVoid(m_http, std::move(options));
}

QCoro::Task<void> JellyfinUserLibraryApi::deleteUserRating(QString itemId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/UserItems/") + api::segment(itemId) + QStringLiteral("/Rating")));
}

// ---- display preferences ----

QCoro::Task<DisplayPreferences> JellyfinDisplayPreferencesApi::getDisplayPreferences(QString id, QString client)
{
    return fetchDisplayPreferences(m_http, displayPreferencesRequest(id, client));
}

// Uses the same request builder as the load; the extra pointer to the preferences is what makes it
// a save. The pointer refers to this function's own parameter, so the builder has to be done with
// it before the call returns.
QCoro::Task<void> JellyfinDisplayPreferencesApi::saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client)
{
    return api::fetchVoid(m_http, displayPreferencesRequest(id, client, &preferences));
}

} // namespace tarvo
