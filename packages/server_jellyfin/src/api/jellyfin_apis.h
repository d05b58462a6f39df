/*
 * Declares the Jellyfin versions of the sign-in, item, image, user, view, library and display
 * preference interfaces. Apart from the image builder, which needs just a base URL, the classes
 * work through a shared HttpClient and return QCoro tasks. Parameters are passed by value, so a
 * coroutine keeps its own copies while it is suspended. The items class also holds state between
 * calls, a small cache of genre answers shared with its running requests.
 */
#pragma once

#include "server_core/api/display_preferences_api.h"
#include "server_core/common_apis.h"
#include "server_core/image_url_builder.h"
#include "server_core/shared_outcome.h"

#include <QDateTime>

#include <list>
#include <map>

namespace tarvo {

// The constructor and the HTTP client member come from AuthApiBase. Quick Connect runs in order:
// initiate yields a secret and a code, a signed-in user authorizes the code, check reports the
// state for the secret, and authenticate trades the secret for a session.
class JellyfinAuthApi : public AuthApiBase {
public:
    using AuthApiBase::AuthApiBase;
    QCoro::Task<nlohmann::json> initiateQuickConnect() override;
    QCoro::Task<nlohmann::json> checkQuickConnect(QString secret) override;
    QCoro::Task<bool> authorizeQuickConnect(QString code, std::optional<QString> userId) override;
    QCoro::Task<nlohmann::json> authenticateWithQuickConnect(QString secret) override;
};

// Supplies the Jellyfin paths and timeouts, while ItemsApiBase provides the query builders used by
// several methods.
class JellyfinItemsApi : public ItemsApiBase {
public:
    // The supplier is called anew by each method that needs the user id, so a change of user takes
    // effect on the next request.
    JellyfinItemsApi(std::shared_ptr<HttpClient> http, UserIdSupplier userId);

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
    QCoro::Task<nlohmann::json> getAncestors(QString itemId) override;
    QCoro::Task<nlohmann::json> getSpecialFeatures(QString itemId) override;
    QCoro::Task<nlohmann::json> getThemeMedia(QString itemId) override;
    QCoro::Task<nlohmann::json> getLyrics(QString itemId) override;
    QCoro::Task<nlohmann::json> getMediaSegments(QString itemId) override;

    // Number of distinct genre queries kept; storing a ninth drops the one stored longest ago.
    static constexpr int kGenreCacheSize = 8;
    // Age limit in whole seconds, exclusive: an answer 119 seconds old is still served, one of 120
    // is fetched again.
    static constexpr int kGenreCacheSeconds = 120;

    // The genre answers, newest last, and the requests in flight by request key.
    struct GenreCache {
        // Each entry is the request key, then the answer with the time it was stored.
        std::list<std::pair<std::string, std::pair<nlohmann::json, QDateTime>>> entries;
        // A key is present from just before its request is sent until the answer or failure
        // arrives, which lets equal requests join it.
        std::map<std::string, std::shared_ptr<SharedOutcome<nlohmann::json>>> pending;
    };

protected:
    QString isHdKey() const override { return QStringLiteral("IsHd"); }
    // Raises no other option than the connect timeout, and does so when the query has a search
    // term that is not blank.
    void adjustItemsRequest(RequestOptions &options, const ItemsQuery &query) const override;

private:
    // Shared rather than owned outright, because a genre request still in flight holds the cache
    // too and may finish after this object is gone.
    std::shared_ptr<GenreCache> m_genres;
};

class JellyfinImageApi : public ImageUrlBuilder {
public:
    explicit JellyfinImageApi(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

protected:
    // Entries become the query string in the order given; an empty list yields the bare path.
    QString url(const QString &path, Entries entries) const override;

private:
    QString m_baseUrl;
};

// Both getters read the same endpoint; the update posts the configuration as a whole.
class JellyfinUsersApi : public UsersApi {
public:
    explicit JellyfinUsersApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<ServerUser> getCurrentUser() override;
    QCoro::Task<UserConfiguration> getUserConfiguration() override;
    QCoro::Task<void> updateUserConfiguration(UserConfiguration configuration) override;

private:
    // Copied into each fetch call, so the client outlives this object if a request is still
    // running.
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinUserViewsApi : public UserViewsApi {
public:
    explicit JellyfinUserViewsApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getUserViews(bool includeHidden) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

// Marks and ratings are sent one item at a time, and their answers carry no value back to the
// caller.
class JellyfinUserLibraryApi : public UserLibraryApi {
public:
    explicit JellyfinUserLibraryApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getItem(QString itemId) override;
    QCoro::Task<void> markFavorite(QString itemId) override;
    QCoro::Task<void> unmarkFavorite(QString itemId) override;
    QCoro::Task<void> markPlayed(QString itemId) override;
    QCoro::Task<void> unmarkPlayed(QString itemId) override;
    QCoro::Task<void> updateUserRating(QString itemId, bool likes) override;
    QCoro::Task<void> updateNumericUserRating(QString itemId, double rating) override;
    QCoro::Task<void> deleteUserRating(QString itemId) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class JellyfinDisplayPreferencesApi : public DisplayPreferencesApi {
public:
    explicit JellyfinDisplayPreferencesApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<DisplayPreferences> getDisplayPreferences(QString id, QString client) override;
    QCoro::Task<void> saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
