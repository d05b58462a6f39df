#include "api/jellyfin_apis.h"

#include "server_core/api_support.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"
#include "server_core/models/server_user.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- authentication ----

QCoro::Task<json> JellyfinAuthApi::authenticateByName(QString userName, QString password)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Users/AuthenticateByName"));
    ordered_json body = ordered_json::object();
    body["Username"] = userName.toStdString();
    body["Pw"] = password.toStdString();
    options.setJsonBody(body);
    return api::fetchObject(m_http, std::move(options));
}

QCoro::Task<json> JellyfinAuthApi::initiateQuickConnect()
{
    return api::fetchObject(m_http, api::request("POST", QStringLiteral("/QuickConnect/Initiate")));
}

QCoro::Task<json> JellyfinAuthApi::checkQuickConnect(QString secret)
{
    QueryParams q;
    q.add(QStringLiteral("Secret"), secret);
    return api::fetchObject(m_http, api::request("GET", QStringLiteral("/QuickConnect/Connect"), q));
}

namespace {
QCoro::Task<bool> authorize(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json answer = co_await api::fetchJson(std::move(http), std::move(options));
    co_return answer.is_boolean() && answer.get<bool>();
}
} // namespace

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
    options.setJsonBody(ordered_json{{"Secret", secret.toStdString()}});
    return api::fetchObject(m_http, std::move(options));
}

QCoro::Task<void> JellyfinAuthApi::logout()
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Sessions/Logout")));
}

// ---- images ----

QString JellyfinImageApi::url(const QString &path, const QList<std::pair<QString, QString>> &entries) const
{
    QString out = m_baseUrl + path;
    if (entries.isEmpty())
        return out;
    QStringList parts;
    for (const auto &[key, value] : entries)
        parts << key + QLatin1Char('=') + api::queryValue(value);
    return out + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

namespace {
using Entries = QList<std::pair<QString, QString>>;
void addTag(Entries &entries, const std::optional<QString> &tag)
{
    if (tag)
        entries.append({QStringLiteral("tag"), *tag});
}
QString itemPath(const QString &itemId, const char *rest) { return QStringLiteral("/Items/") + api::segment(itemId) + QLatin1String(rest); }
} // namespace

QString JellyfinImageApi::getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth, std::optional<int> maxHeight,
                                             const std::optional<QString> &tag) const
{
    Entries e;
    if (maxWidth)
        e.append({QStringLiteral("maxWidth"), QString::number(*maxWidth)});
    if (maxHeight)
        e.append({QStringLiteral("maxHeight"), QString::number(*maxHeight)});
    e.append({QStringLiteral("quality"), QStringLiteral("90")});
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Primary"), e);
}

QString JellyfinImageApi::getBackdropImageUrl(const QString &itemId, int maxWidth, int index, const std::optional<QString> &tag) const
{
    Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}, {QStringLiteral("quality"), QStringLiteral("90")}};
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Backdrop/") + QString::number(index), e);
}

QString JellyfinImageApi::getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}, {QStringLiteral("quality"), QStringLiteral("90")}};
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Thumb"), e);
}

QString JellyfinImageApi::getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}};
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Logo"), e);
}

QString JellyfinImageApi::getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}};
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Banner"), e);
}

QString JellyfinImageApi::getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                                             const std::optional<QString> &tag) const
{
    Entries e{{QStringLiteral("maxWidth"), QString::number(maxWidth)}};
    addTag(e, tag);
    return url(itemPath(itemId, "/Images/Chapter/") + QString::number(chapterIndex), e);
}

QString JellyfinImageApi::getUserImageUrl(const QString &userId) const
{
    return url(QStringLiteral("/Users/") + api::segment(userId) + QStringLiteral("/Images/Primary"), {});
}

QString JellyfinImageApi::getTrickplayTileImageUrl(const QString &itemId, int tileIndex, const std::optional<QString> &mediaSourceId,
                                                   int tileWidth) const
{
    Entries e;
    if (mediaSourceId)
        e.append({QStringLiteral("mediaSourceId"), *mediaSourceId});
    return url(QStringLiteral("/Videos/") + api::segment(itemId) + QStringLiteral("/Trickplay/") + QString::number(tileWidth)
                   + QLatin1Char('/') + QString::number(tileIndex) + QStringLiteral(".jpg"),
               e);
}

// ---- users ----

namespace {

QCoro::Task<ServerUser> fetchUser(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchObject(std::move(http), std::move(options));
    co_return ServerUser::fromJson(body);
}

UserConfiguration configurationOf(const json &user)
{
    auto it = user.find("Configuration");
    if (it == user.end() || it->is_null())
        return UserConfiguration::fromJson(json::object());
    return UserConfiguration::fromJson(*it);
}

QCoro::Task<UserConfiguration> fetchConfiguration(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchObject(std::move(http), std::move(options));
    co_return configurationOf(body);
}

} // namespace

QCoro::Task<ServerUser> JellyfinUsersApi::getCurrentUser()
{
    return fetchUser(m_http, api::request("GET", QStringLiteral("/Users/Me")));
}

QCoro::Task<UserConfiguration> JellyfinUsersApi::getUserConfiguration()
{
    return fetchConfiguration(m_http, api::request("GET", QStringLiteral("/Users/Me")));
}

QCoro::Task<void> JellyfinUsersApi::updateUserConfiguration(UserConfiguration configuration)
{
    RequestOptions options = api::request("POST", QStringLiteral("/Users/Configuration"));
    options.setJsonBody(configuration.toJson());
    return api::fetchVoid(m_http, std::move(options));
}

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

namespace {
QCoro::Task<DisplayPreferences> fetchPreferences(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return DisplayPreferences::fromJson(body);
}
} // namespace

QCoro::Task<DisplayPreferences> JellyfinDisplayPreferencesApi::getDisplayPreferences(QString id, QString client)
{
    QueryParams q;
    q.add(QStringLiteral("client"), client);
    return fetchPreferences(m_http, api::request("GET", QStringLiteral("/DisplayPreferences/") + api::segment(id), q));
}

QCoro::Task<void> JellyfinDisplayPreferencesApi::saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client)
{
    QueryParams q;
    q.add(QStringLiteral("client"), client);
    RequestOptions options = api::request("POST", QStringLiteral("/DisplayPreferences/") + api::segment(id), q);
    options.setJsonBody(preferences.toJson());
    return api::fetchVoid(m_http, std::move(options));
}

} // namespace tarvo
