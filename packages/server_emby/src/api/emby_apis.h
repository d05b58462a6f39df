/*
 * Declares the Emby versions of the server-neutral API interfaces, from login and item lists to
 * display preferences and image URLs. Classes that send requests are given a shared HttpClient,
 * while base URL, token and user id arrive as supplier callbacks that are asked when a value is
 * needed. EmbyUsersApi and EmbyUserViewsApi are linked through two further callbacks: one reports
 * a configuration change, the other looks up the users API. Methods returning a task take their
 * parameters by value, because a coroutine may still need them after it has been suspended.
 */
#pragma once

#include "server_core/api/display_preferences_api.h"
#include "server_core/api/trickplay_api.h"
#include "server_core/common_apis.h"
#include "server_core/image_url_builder.h"
#include "server_core/models/server_user.h"

#include <QDateTime>

#include <map>

namespace tarvo {

// Emby refuses the field "ItemCounts": it is dropped from every "Fields" value.
std::optional<QString> embyKnownFields(const std::optional<QString> &fields);

// Quick Connect is refused before any request.
class EmbyAuthApi : public AuthApiBase {
public:
    using AuthApiBase::AuthApiBase;
    // The Emby capabilities report quickConnect as false, so a caller can tell beforehand that
    // these four calls are of no use. The flag and these overrides have to change together.
    QCoro::Task<nlohmann::json> initiateQuickConnect() override;
    QCoro::Task<nlohmann::json> checkQuickConnect(QString secret) override;
    QCoro::Task<bool> authorizeQuickConnect(QString code, std::optional<QString> userId) override;
    QCoro::Task<nlohmann::json> authenticateWithQuickConnect(QString secret) override;
};

// The base class builds the queries for next up, resume, latest, recently released and genres. The
// overrides pick the path, decide whether it is a per-user one, and bring the answer into the
// shape that callers of ItemsApi expect.
class EmbyItemsApi : public ItemsApiBase {
public:
    using ItemsApiBase::ItemsApiBase;

    QCoro::Task<nlohmann::json> getItem(QString itemId, std::optional<QString> fields,
                                        std::optional<QString> mediaSourceId) override;
    QCoro::Task<nlohmann::json> getEpisodes(QString seriesId, std::optional<QString> fields,
                                            std::optional<QString> seasonId) override;
    QCoro::Task<nlohmann::json> getNextUp(NextUpQuery query) override;
    QCoro::Task<nlohmann::json> getResumeItems(ResumeQuery query) override;
    QCoro::Task<nlohmann::json> getLatestItems(LatestQuery query) override;
    QCoro::Task<nlohmann::json> getRecentlyReleasedItems(RecentlyReleasedQuery query) override;
    QCoro::Task<nlohmann::json> getGenres(GenresQuery query) override;
    QCoro::Task<nlohmann::json> getPersons(PersonsQuery query) override;
    // Ancestors and special features come back as a plain array, and a failed request looks the
    // same as an item that has none. getThemeMedia has no such fallback.
    QCoro::Task<nlohmann::json> getAncestors(QString itemId) override;
    QCoro::Task<nlohmann::json> getSpecialFeatures(QString itemId) override;
    QCoro::Task<nlohmann::json> getThemeMedia(QString itemId) override;
    QCoro::Task<nlohmann::json> getLyrics(QString itemId) override;
    // Sends no request of its own kind: it loads the item with its chapters through getItem and
    // hands the result to segmentsFromChapters. That function is static because it runs after the
    // wait and needs nothing from this object.
    QCoro::Task<nlohmann::json> getMediaSegments(QString itemId) override;

    // Intro and credits segments derived from an item's chapter markers.
    static nlohmann::json segmentsFromChapters(const QString &itemId, const nlohmann::json &item);

protected:
    // Every "Fields" value has to pass through this hook, otherwise a refused name reaches the
    // server. getItem, getEpisodes and getPersons call it themselves when they build their
    // queries.
    std::optional<QString> fieldsValue(const std::optional<QString> &fields) const override { return embyKnownFields(fields); }
    QString isHdKey() const override { return QStringLiteral("IsHD"); }
};

class EmbyImageApi : public ImageUrlBuilder {
public:
    // No HttpClient is taken, since this class only composes URLs and leaves loading them to the
    // caller.
    EmbyImageApi(BaseUrlSupplier baseUrl, TokenSupplier token) : m_baseUrl(std::move(baseUrl)), m_token(std::move(token)) {}

protected:
    QString url(const QString &path, Entries entries) const override;

private:
    BaseUrlSupplier m_baseUrl;
    TokenSupplier m_token;
};

// The query of URLs that carry the access token as "api_key" (percent-encoded entries).
QString embyTokenQuery(QList<std::pair<QString, QString>> entries, const std::optional<QString> &token);

class EmbyTrickplayApi : public TrickplayApi {
public:
    EmbyTrickplayApi(std::shared_ptr<HttpClient> http, BaseUrlSupplier baseUrl, TokenSupplier token)
        : m_http(std::move(http)), m_baseUrl(std::move(baseUrl)), m_token(std::move(token))
    {
    }
    QCoro::Task<std::optional<TrickplayThumbnailSet>> getThumbnailSet(QString itemId, std::optional<QString> mediaSourceId,
                                                                      int width) override;
    // Returns a plain string, not a task, so it cannot wait for a request. For the same reason its
    // parameters can be references, unlike those of getThumbnailSet.
    QString getFrameImageUrl(const QString &itemId, const QString &imageTag, const std::optional<QString> &mediaSourceId,
                             qint64 positionTicks, int maxWidth) const override;

private:
    std::shared_ptr<HttpClient> m_http;
    BaseUrlSupplier m_baseUrl;
    TokenSupplier m_token;
};

class EmbyUsersApi : public UsersApi {
public:
    EmbyUsersApi(std::shared_ptr<HttpClient> http, UserIdSupplier userId, std::function<void()> configurationChanged)
        : m_http(std::move(http)), m_userId(std::move(userId)), m_configurationChanged(std::move(configurationChanged))
    {
    }
    QCoro::Task<ServerUser> getCurrentUser() override;
    QCoro::Task<UserConfiguration> getUserConfiguration() override;
    QCoro::Task<void> updateUserConfiguration(UserConfiguration configuration) override;

private:
    std::shared_ptr<HttpClient> m_http;
    UserIdSupplier m_userId;
    // The client passes a callback here that empties the cache of EmbyUserViewsApi, because
    // library views depend on the user configuration.
    std::function<void()> m_configurationChanged;
};

class EmbyUserViewsApi : public UserViewsApi {
public:
    static constexpr int kCacheSeconds = 300;

    // Pairs an answer with a time stamp, which is what an age limit such as kCacheSeconds is
    // measured against. With a bool as key, the map holds two entries at most.
    struct CacheEntry {
        QDateTime at;
        nlohmann::json views;
    };
    using Cache = std::map<bool, CacheEntry>;

    EmbyUserViewsApi(std::shared_ptr<HttpClient> http, UserIdSupplier userId, std::function<UsersApi &()> usersApi)
        : m_http(std::move(http))
        , m_userId(std::move(userId))
        , m_usersApi(std::move(usersApi))
        , m_cache(std::make_shared<Cache>())
    {
    }
    QCoro::Task<nlohmann::json> getUserViews(bool includeHidden) override;
    // Empties the map in place instead of replacing it, so whoever else holds the shared pointer
    // sees the cleared cache too.
    void invalidateCache() { m_cache->clear(); }
    bool isCacheEmpty() const { return m_cache->empty(); }

    // The saved library order applied to a list of library objects (stable).
    static nlohmann::json inSavedOrder(const nlohmann::json &items, const QStringList &orderedViews);

private:
    std::shared_ptr<HttpClient> m_http;
    UserIdSupplier m_userId;
    // Returns the users API on demand instead of storing a reference, so neither API has to exist
    // before the other. A call can throw: the client's version does so once the client has been
    // disposed.
    std::function<UsersApi &()> m_usersApi;
    std::shared_ptr<Cache> m_cache;
};

class EmbyUserLibraryApi : public UserLibraryApi {
public:
    EmbyUserLibraryApi(std::shared_ptr<HttpClient> http, UserIdSupplier userId) : m_http(std::move(http)), m_userId(std::move(userId)) {}
    QCoro::Task<nlohmann::json> getItem(QString itemId) override;
    QCoro::Task<void> markFavorite(QString itemId) override;
    QCoro::Task<void> unmarkFavorite(QString itemId) override;
    QCoro::Task<void> markPlayed(QString itemId) override;
    QCoro::Task<void> unmarkPlayed(QString itemId) override;
    QCoro::Task<void> updateUserRating(QString itemId, bool likes) override;
    QCoro::Task<void> updateNumericUserRating(QString itemId, double rating) override;
    QCoro::Task<void> deleteUserRating(QString itemId) override;

private:
    QCoro::Task<void> userRequest(QByteArray method, QString section, QString itemId);
    std::shared_ptr<HttpClient> m_http;
    UserIdSupplier m_userId;
};

class EmbyDisplayPreferencesApi : public DisplayPreferencesApi {
public:
    static constexpr int kCacheSeconds = 300;
    using Cache = std::map<QString, std::pair<DisplayPreferences, QDateTime>>;

    // The cache is created here, so the pointer is set from the start. Being shared, it can be
    // kept alive by a running coroutine that holds a copy.
    explicit EmbyDisplayPreferencesApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)), m_cache(std::make_shared<Cache>()) {}
    QCoro::Task<DisplayPreferences> getDisplayPreferences(QString id, QString client) override;
    QCoro::Task<void> saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client) override;

private:
    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<Cache> m_cache;
};

} // namespace tarvo
