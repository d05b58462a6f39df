#pragma once

#include "data/repositories/seerr_proxy_client.h"
#include "data/requests/seerr_service_records.h"
#include "data/requests/seerr_title_records.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class Clock;
class MediaServerClient;
class PreferenceStore;
template <typename T>
class SharedOutcome;


// Optional filters of the discovery queries.
struct SeerrDiscoverFilters {
    std::optional<QString> genreIds;      // comma-joined
    std::optional<QString> companyId;     // studio (films) or network (series)
    std::optional<QString> keywordId;
    std::optional<QString> language;
    std::optional<QString> seriesStatuses; // "|"-joined, series only
    std::optional<double> voteAverageGte;
    std::optional<int> voteCountGte;
    std::optional<int> runtimeGte;
    std::optional<int> runtimeLte;
    std::optional<QString> dateGte;        // release (films) or first-air (series) date
    std::optional<QString> dateLte;
};

// Choices of a new request.
struct SeerrRequestOptions {
    std::optional<int> profileId;
    std::optional<QString> rootFolder;
    std::optional<int> serverId;
    bool allSeasons = false;
    std::optional<QList<int>> seasons;
};

// Title and poster of one request-service title, for lists of requests.
struct SeerrMediaSummary {
    QString title;
    std::optional<QString> posterPath;
};

// The application's door to the media-request service, reached only through
// the companion plugin on the user's server: the plugin's link state, sign-in
// and sign-out, the service's queries and actions (answers read into the
// records of data/requests/; a reader's SeerrRecordError reaches the caller),
// and small caches. User-scoped: an instance that is no longer the
// registered one asks nothing more, reports the service as unavailable and
// answers queries empty. Must be owned by a shared_ptr.
class SeerrRepository : public std::enable_shared_from_this<SeerrRepository> {
public:
    using Json = nlohmann::json;
    using CurrentUser = std::function<std::optional<QString>()>;

    static constexpr qint64 kStatusRetryMs = 30000;
    static constexpr qint64 kBadgeLifetimeMs = 60000;

    // currentUserId: the session's current user. clientFactory builds the
    // request-service client (over HTTP when empty); clock: its wall time ages
    // the answers (the system's when empty).
    SeerrRepository(PreferenceStore &preferences, CurrentUser currentUserId,
                    std::shared_ptr<MediaServerClient> serverClient, SeerrProxyClientFactory clientFactory = {},
                    std::shared_ptr<Clock> clock = {});
    ~SeerrRepository();
    SeerrRepository(const SeerrRepository &) = delete;
    SeerrRepository &operator=(const SeerrRepository &) = delete;

    void setCurrentCheck(std::function<bool()> check) { m_isCurrent = std::move(check); }
    bool isCurrent() const;
    // Closes the client; requests in flight fail.
    void dispose();

    // ---- link state and sign-in -------------------------------------------------
    QCoro::Task<void> ensureInitialized(bool force = false);
    bool isSignedIn() const { return m_isSignedIn; }
    bool isPluginSeerrEnabled() const { return m_isPluginSeerrEnabled; }
    bool hasClient() const { return bool(m_client); }

    QCoro::Task<VelkoraStatusResponse> configureWithVelkora(QString serverBaseUrl, QString accessToken);
    QCoro::Task<VelkoraLoginResponse> loginWithQuorvane(QString username, QString password,
                                                        QString authType = QStringLiteral("jellyfin"));
    QCoro::Task<bool> tryQuickConnectSignIn(QString username);
    QCoro::Task<void> bootstrapVelkoraSso(QString serverBaseUrl, QString accessToken, std::optional<QString> password,
                                          QString username);
    QCoro::Task<void> logoutVelkora();
    QCoro::Task<VelkoraStatusResponse> checkVelkoraStatus();

    QCoro::Task<int> getActionableBadgeCount(bool force = false);
    void invalidateBadgeCount() { m_badgeFetchedAt = 0; }
    QCoro::Task<std::optional<SeerrMediaSummary>> getMediaSummary(qint64 tmdbId, QString mediaType);
    QCoro::Task<Json> getPublicSettings();

    // ---- queries and actions ------------------------------------------------------
    QCoro::Task<SeerrUser> getCurrentUser();
    QCoro::Task<SeerrDiscoverPage> search(QString query, int limit = 20);
    QCoro::Task<SeerrDiscoverPage> getTrending(int pageSize, int offset = 0);
    QCoro::Task<SeerrDiscoverPage> getTrendingMovies(int pageSize, int offset);
    QCoro::Task<SeerrDiscoverPage> getTrendingTv(int pageSize, int offset);
    QCoro::Task<SeerrDiscoverPage> getUpcomingMovies(int page);
    QCoro::Task<SeerrDiscoverPage> getUpcomingTv(int page);
    QCoro::Task<SeerrDiscoverPage> getWatchlist(int page);
    // At most count available titles, newest addition first.
    QCoro::Task<std::vector<SeerrMedia>> getRecentlyAdded(int count);
    QCoro::Task<SeerrDiscoverPage> discoverMovies(int page, QString sortBy, SeerrDiscoverFilters filters = {});
    QCoro::Task<SeerrDiscoverPage> discoverTv(int page, QString sortBy, SeerrDiscoverFilters filters = {});
    QCoro::Task<std::vector<SeerrGenre>> getGenreSliderMovies();
    QCoro::Task<std::vector<SeerrGenre>> getGenreSliderTv();
    QCoro::Task<SeerrMovieDetails> getMovieDetails(qint64 tmdbId);
    QCoro::Task<SeerrTvDetails> getTvDetails(qint64 tmdbId);
    QCoro::Task<SeerrTvDetails> getTvDetailsByTvdb(qint64 tvdbId);
    // The details and whether the title is on the user's watchlist.
    QCoro::Task<std::pair<SeerrMovieDetails, bool>> getMovieDetailsWithWatchlist(qint64 tmdbId);
    QCoro::Task<std::pair<SeerrTvDetails, bool>> getTvDetailsWithWatchlist(qint64 tmdbId);
    QCoro::Task<SeerrDiscoverPage> getMovieRecommendations(qint64 tmdbId);
    QCoro::Task<SeerrDiscoverPage> getTvRecommendations(qint64 tmdbId);
    QCoro::Task<SeerrDiscoverPage> getSimilarMovies(qint64 tmdbId);
    QCoro::Task<SeerrDiscoverPage> getSimilarTv(qint64 tmdbId);
    QCoro::Task<SeerrCollection> getCollectionDetails(qint64 collectionId);
    QCoro::Task<SeerrPersonDetails> getPersonDetails(qint64 personId);
    QCoro::Task<SeerrPersonCombinedCredits> getPersonCombinedCredits(qint64 personId);
    QCoro::Task<SeerrRequestListResponse> getRequests(int take, std::optional<qint64> requestedBy,
                                                      std::optional<QString> filter = {}, std::optional<QString> sort = {},
                                                      int offset = 0);
    QCoro::Task<SeerrRequest> getRequest(qint64 requestId);
    // Refusals arrive as SeerrRequestException.
    QCoro::Task<SeerrRequest> createRequest(qint64 tmdbId, QString mediaType, bool is4k, SeerrRequestOptions options = {});
    QCoro::Task<void> approveRequest(qint64 requestId);
    QCoro::Task<void> declineRequest(qint64 requestId);
    QCoro::Task<void> retryRequest(qint64 requestId);
    QCoro::Task<void> deleteRequest(qint64 requestId);
    QCoro::Task<SeerrRequestCounts> getRequestCount();
    QCoro::Task<SeerrIssueListResponse> getIssues(std::optional<QString> filter, int skip);
    QCoro::Task<SeerrIssue> getIssue(qint64 issueId);
    QCoro::Task<SeerrIssue> createIssue(int issueType, qint64 mediaId, QString message, int problemSeason,
                                        int problemEpisode);
    QCoro::Task<SeerrIssue> commentOnIssue(qint64 issueId, QString message);
    QCoro::Task<SeerrIssue> setIssueStatus(qint64 issueId, QString status);
    QCoro::Task<void> deleteIssue(qint64 issueId);
    QCoro::Task<SeerrIssueCounts> getIssueCount();
    QCoro::Task<SeerrQuota> getUserQuota(qint64 seerrUserId);
    // The languages with a code.
    QCoro::Task<std::vector<SeerrLanguage>> getLanguages();
    QCoro::Task<std::vector<SeerrServiceServer>> getRadarrServers();
    QCoro::Task<std::vector<SeerrServiceServer>> getSonarrServers();
    QCoro::Task<SeerrServiceServerDetails> getRadarrServerDetails(qint64 serverId);
    QCoro::Task<SeerrServiceServerDetails> getSonarrServerDetails(qint64 serverId);
    QCoro::Task<std::vector<SeerrRadarrSettings>> getRadarrSettings();
    QCoro::Task<std::vector<SeerrSonarrSettings>> getSonarrSettings();
    // The download managers' calendars as the plugin sends them.
    QCoro::Task<Json> getRadarrCalendar(QDate start, QDate end);
    QCoro::Task<Json> getSonarrCalendar(QDate start, QDate end);
    QCoro::Task<void> addToWatchlist(QString mediaType, qint64 tmdbId);
    QCoro::Task<void> removeFromWatchlist(QString mediaType, qint64 tmdbId);

    // "seerr_<name>_<current user id>".
    QString userKey(const QString &name) const;

private:
    // Milliseconds since the epoch on the clock.
    qint64 nowMs() const;
    friend struct SeerrRepositoryOps;

    QCoro::Task<void> initStep(bool force);
    QCoro::Task<void> initVelkoraMode();
    void initClient(const VelkoraProxyConfig &config);
    void resetClient();
    // The call on the current client after ensureInitialized; StateError
    // "Seerr HTTP client not initialized" without one; null when stale.
    QCoro::Task<Json> call(SeerrCall call);
    // The answer read as R (a list of R); a stale instance's is empty.
    template <class R>
    QCoro::Task<R> callAs(SeerrCall call);
    template <class R>
    QCoro::Task<std::vector<R>> callList(SeerrCall call);
    template <class R>
    QCoro::Task<std::pair<R, bool>> detailsWithWatchlist(SeerrCall call);
    QCoro::Task<void> changeWatchlist(SeerrCall call, QString itemId, bool added);
    QCoro::Task<void> recordSignIn(std::optional<QString> displayName, std::optional<qint64> seerrUserId);

    PreferenceStore &m_preferences;
    CurrentUser m_currentUserId;
    std::shared_ptr<MediaServerClient> m_serverClient;
    SeerrProxyClientFactory m_clientFactory;
    std::shared_ptr<Clock> m_clock;
    std::function<bool()> m_isCurrent;

    std::shared_ptr<SeerrProxyClient> m_client;
    bool m_initialized = false;
    std::optional<QString> m_clientUserId;
    std::shared_ptr<SharedOutcome<bool>> m_initChainTail;
    bool m_isSignedIn = false;
    bool m_isPluginSeerrEnabled = false;
    std::optional<Json> m_publicSettings;
    bool m_quickConnectUnsupported = false;
    qint64 m_lastInitAttempt = 0;
    int m_badgeCount = 0;
    qint64 m_badgeFetchedAt = 0;
    QHash<QString, SeerrMediaSummary> m_summaries;
};

} // namespace tarvo
