/*
 * Declares request code shared by both server kinds, as classes that implement the abstract
 * interfaces and free functions that fetch typed values. The classes share ownership of an
 * HttpClient, and some also keep a server type or a supplier for the values that differ. Calls
 * turn their arguments into requests for that client and hand the answer back through a coroutine
 * task. ItemsApiBase is only a partial implementation: a derived kind supplies the remaining calls
 * and can build them from the protected query helpers.
 */
#pragma once

#include "server_core/api/auth_api.h"
#include "server_core/api/client_log_api.h"
#include "server_core/api/instant_mix_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/api/session_api.h"
#include "server_core/api/system_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/api/users_api.h"
#include "server_core/server_client_core.h"
#include "server_core/server_type.h"

#include <memory>

namespace tarvo {

// A forward declaration suffices for the shared pointers below: they can be held, copied and
// released while the type is incomplete, because the deleter is fixed where the client is created.
class HttpClient;
class HttpClientException;
struct DisplayPreferences;
struct QueryFilterValues;
struct ServerUser;
struct UserConfiguration;

// Sub-interface implementations whose requests are the same, or nearly, on
// both server kinds. The kind packages derive their named classes from these.

// Sign-in by name and sign-out; each kind adds its Quick Connect.
class AuthApiBase : public AuthApi {
public:
    // The pointer is moved into the member, leaving the parameter empty; code added to a
    // constructor body has to use m_http instead.
    explicit AuthApiBase(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> authenticateByName(QString userName, QString password) override;
    QCoro::Task<void> logout() override;

protected:
    // Protected, unlike in the Basic classes, so that a kind's own sign-in calls can go through
    // the same client.
    std::shared_ptr<HttpClient> m_http;
};

// A user answer read as a user; its "Configuration" (absent or null: all
// defaults) read as a configuration.
QCoro::Task<ServerUser> fetchServerUser(std::shared_ptr<HttpClient> http, RequestOptions options);
// The client is passed by value, so the coroutine holds its own share and the client stays alive
// until the answer is in, even if the caller lets go of it.
QCoro::Task<UserConfiguration> fetchUserConfiguration(std::shared_ptr<HttpClient> http, RequestOptions options);

// "/DisplayPreferences/{id}?client=...": a GET, or with preferences to save a
// POST carrying them.
RequestOptions displayPreferencesRequest(const QString &id, const QString &client,
                                         const DisplayPreferences *toSave = nullptr);
// The answer to a display-preferences GET.
QCoro::Task<DisplayPreferences> fetchDisplayPreferences(std::shared_ptr<HttpClient> http, RequestOptions options);

// Keeps no server type, so nothing in its state lets a request differ by kind. A member coroutine
// stores only a pointer to its object, and sharing the client does not extend the object's life: a
// body that reads members after a suspension needs the object to outlive the task.
class BasicLiveTvApi : public LiveTvApi {
public:
    explicit BasicLiveTvApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getChannels(ChannelsQuery query) override;
    QCoro::Task<nlohmann::json> getGuide(GuideQuery query) override;
    QCoro::Task<nlohmann::json> getRecommendedPrograms(bool isAiring, int limit) override;
    // The override repeats no default for the query, and defaults follow the static type of the
    // call: getRecordings(20) compiles through LiveTvApi but not through BasicLiveTvApi.
    QCoro::Task<nlohmann::json> getRecordings(int limit, RecordingsQuery query) override;
    QCoro::Task<nlohmann::json> getTimers() override;
    QCoro::Task<nlohmann::json> getSeriesTimers() override;
    QCoro::Task<void> createTimer(QString programId) override;
    QCoro::Task<void> createSeriesTimer(QString programId) override;
    QCoro::Task<void> cancelTimer(QString timerId) override;
    QCoro::Task<void> cancelSeriesTimer(QString seriesTimerId) override;

    // Longest joined id list, in characters, that still goes into a GET. With 32-character ids and
    // single commas, 54 ids make 1,781 characters and fit, while 55 make 1,814 and need the POST.
    static constexpr int kGuideGetLimit = 1800;

private:
    std::shared_ptr<HttpClient> m_http;
};

class BasicSystemApi : public SystemApi {
public:
    explicit BasicSystemApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getSystemInfo() override;

private:
    std::shared_ptr<HttpClient> m_http;
};

class BasicInstantMixApi : public InstantMixApi {
public:
    explicit BasicInstantMixApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}
    QCoro::Task<nlohmann::json> getInstantMix(QString itemId, int limit) override;

private:
    std::shared_ptr<HttpClient> m_http;
};

// Unlike the live TV, system and instant mix classes, this one keeps the server type, so a request
// can differ between kinds.
class BasicSessionApi : public SessionApi {
public:
    BasicSessionApi(std::shared_ptr<HttpClient> http, ServerType type) : m_http(std::move(http)), m_type(type) {}
    QCoro::Task<nlohmann::json> getSessions(std::optional<QString> controllableByUserId) override;
    // All seven arguments are required when calling through this class; the defaults of the last
    // four apply only through SessionApi.
    QCoro::Task<void> sendPlayCommand(QString sessionId, QStringList itemIds, QString playCommand,
                                      std::optional<qint64> startPositionTicks, std::optional<int> audioStreamIndex,
                                      std::optional<int> subtitleStreamIndex, std::optional<QString> mediaSourceId) override;
    QCoro::Task<void> sendPlayStateCommand(QString sessionId, QString command, std::optional<qint64> seekPositionTicks) override;
    QCoro::Task<void> sendGeneralCommand(QString sessionId, QString command,
                                         std::optional<QMap<QString, QString>> arguments) override;
    QCoro::Task<void> sendMessage(QString sessionId, QString text) override;
    QCoro::Task<void> reportCapabilities(nlohmann::ordered_json capabilities) override;

private:
    std::shared_ptr<HttpClient> m_http;
    ServerType m_type;
};

// Path and content type are given at construction and kept for the object's life, so one class
// serves kinds that take their logs at different addresses or in different formats.
class BasicClientLogApi : public ClientLogApi {
public:
    BasicClientLogApi(std::shared_ptr<HttpClient> http, QString path, QByteArray contentType)
        : m_http(std::move(http)), m_path(std::move(path)), m_contentType(std::move(contentType))
    {
    }
    QCoro::Task<std::optional<QString>> uploadDocument(QString document) override;

private:
    std::shared_ptr<HttpClient> m_http;
    QString m_path;
    QByteArray m_contentType;
};

// Playback information with its three attempts, stream URLs and reports.
class BasicPlaybackApi : public PlaybackApi {
public:
    BasicPlaybackApi(std::shared_ptr<HttpClient> http, BaseUrlSupplier baseUrl, ServerType type)
        : m_http(std::move(http)), m_baseUrl(std::move(baseUrl)), m_type(type)
    {
    }
    // The body is the coroutine's own copy, so later attempts can leave parts out without changing
    // the caller's JSON. Answers of 400 and then 422 use up the first two attempts and leave only
    // the minimal one.
    QCoro::Task<nlohmann::json> getPlaybackInfo(QString itemId, nlohmann::ordered_json body, std::optional<QString> userId,
                                                std::optional<qint64> startTimeTicks, bool waitForMediaProbe) override;
    // Not a coroutine: the URL is returned at once, so reference parameters are fine here while
    // the awaited calls take theirs by value.
    QString getStreamUrl(const QString &itemId, const QString &mediaSourceId,
                         const std::optional<QString> &liveStreamId) const override;
    // An ordered_json keeps its keys in the order they were inserted, where nlohmann::json would
    // sort them; converting the report on the way would lose that order.
    QCoro::Task<void> reportPlaybackStart(nlohmann::ordered_json report) override;
    QCoro::Task<void> reportPlaybackProgress(nlohmann::ordered_json report) override;
    QCoro::Task<void> reportPlaybackStopped(nlohmann::ordered_json report) override;
    QCoro::Task<void> closeLiveStream(QString liveStreamId) override;
    QCoro::Task<void> stopActiveEncodings(QString deviceId, QString playSessionId) override;
    // Only the byte count comes back, so the caller has to time the call itself: 1,000,000 bytes
    // in 0.5 s are 16 Mbit/s. Calculate with the returned count, not with the requested size.
    QCoro::Task<qint64> getBitrateTestBytes(qint64 size) override;
    QCoro::Task<nlohmann::json> getMyPlaybackHealth() override;

private:
    std::shared_ptr<HttpClient> m_http;
    BaseUrlSupplier m_baseUrl;
    ServerType m_type;
};

// Reads "/Items/Filters" and "/Items/Filters2" at once and merges them; never fails.
QCoro::Task<QueryFilterValues> readQueryFilters(std::shared_ptr<HttpClient> http, std::optional<QStringList> itemTypes,
                                                std::optional<QString> parentId, QString userId);

// The item operations both kinds send alike; the kinds override the rest.
class ItemsApiBase : public ItemsApi {
public:
    // The user id is held as a supplier beside the client; helpers that need a fixed id, such as
    // nextUpQuery, take it as an argument.
    ItemsApiBase(std::shared_ptr<HttpClient> http, UserIdSupplier userId) : m_http(std::move(http)), m_userId(std::move(userId)) {}

    QCoro::Task<nlohmann::json> getItems(ItemsQuery query) override;
    // Replaces the default of ItemsApi. A kind that overrides getItems alone would leave this call
    // on the base's behaviour, so the two have to change together to keep giving the same answer.
    QCoro::Task<HttpResponse> getItemsAnswer(ItemsQuery query) override;
    QCoro::Task<nlohmann::json> getSeasons(QString seriesId, std::optional<QString> fields) override;
    QCoro::Task<nlohmann::json> getSimilarItems(QString itemId, int limit, std::optional<QString> bypass) override;
    QCoro::Task<nlohmann::json> getPlaylists() override;
    QCoro::Task<nlohmann::json> getPlaylistItems(QString playlistId, std::optional<int> limit,
                                                 std::optional<int> startIndex) override;
    QCoro::Task<nlohmann::json> getStudios(StudiosQuery query) override;
    QCoro::Task<nlohmann::json> getArtists(ArtistsQuery query) override;
    QCoro::Task<nlohmann::json> getAlbumArtists(AlbumArtistsQuery query) override;
    QCoro::Task<nlohmann::json> getLocalTrailers(QString itemId) override;
    QCoro::Task<nlohmann::json> getIntros(QString itemId) override;

    QCoro::Task<nlohmann::json> createPlaylist(QStringList itemIds, QString name) override;
    QCoro::Task<void> renamePlaylist(QString playlistId, QString name) override;
    QCoro::Task<void> addToPlaylist(QString playlistId, QStringList itemIds) override;
    QCoro::Task<void> removeFromPlaylist(QString playlistId, QStringList entryIds) override;
    QCoro::Task<void> movePlaylistItem(QString playlistId, QString entryId, int newIndex) override;
    QCoro::Task<nlohmann::json> createCollection(QString name) override;
    QCoro::Task<void> addToCollection(QString collectionId, QStringList itemIds) override;
    QCoro::Task<void> removeFromCollection(QString collectionId, QStringList itemIds) override;
    QCoro::Task<nlohmann::json> searchRemoteSubtitles(QString itemId, QString language) override;
    QCoro::Task<void> downloadRemoteSubtitle(QString itemId, QString subtitleId) override;
    QCoro::Task<void> deleteItem(QString itemId) override;
    QCoro::Task<QueryFilterValues> getQueryFilters(std::optional<QStringList> itemTypes,
                                                   std::optional<QString> parentId) override;

    // Declared without an initialiser, so unlike kGuideGetLimit these two cannot be used in
    // constant expressions.
    static const char *const kPlaylistItemFields;
    static const char *const kDefaultItemFields;

    // 400, 404, 405, 415 and 422: the server refused this form of the request.
    static bool isAcceptedRefusal(const HttpClientException &error);

protected:
    // The "Fields" value as this kind sends it (Emby drops fields it does not know).
    virtual std::optional<QString> fieldsValue(const std::optional<QString> &fields) const { return fields; }
    // Pure, so each concrete kind has to name its own key; together with the item calls left
    // unimplemented, it keeps ItemsApiBase abstract.
    virtual QString isHdKey() const = 0;
    // Lets a kind adjust the items request (Jellyfin's search request).
    virtual void adjustItemsRequest(RequestOptions &options, const ItemsQuery &query) const {}

    // Gives only the keys and values; itemsRequest gives the whole request, path included.
    QueryParams itemsQuery(const ItemsQuery &query) const;
    RequestOptions itemsRequest(const ItemsQuery &query) const;
    // The query pieces both kinds send alike, keys in the order they go out.
    // Next up carries "NextUpDateCutoff" only where the kind knows it.
    QueryParams nextUpQuery(const NextUpQuery &query, const QString &userId, bool withDateCutoff) const;
    // Takes no user id, unlike nextUpQuery, so the user has to come from m_userId or from the path
    // the kind chooses.
    QueryParams resumeQuery(const ResumeQuery &query) const;
    QueryParams latestQuery(const LatestQuery &query) const;
    // Newest premiere first, none later than now.
    QueryParams recentlyReleasedQuery(const RecentlyReleasedQuery &query) const;
    // Needs no separate user argument because GenresQuery carries an optional one.
    QueryParams genresQuery(const GenresQuery &query) const;
    // "Fields", "EnableImageTypes" and "ImageTypeLimit", the tail of most list queries.
    void addFieldsAndImages(QueryParams &q, const std::optional<QString> &fields, const std::optional<QString> &enableImageTypes,
                            const std::optional<int> &imageTypeLimit) const;

    // Both members are protected because a derived kind sends the remaining item calls itself,
    // through the same client and for the same user.
    std::shared_ptr<HttpClient> m_http;
    UserIdSupplier m_userId;
};

} // namespace tarvo
