#pragma once

// The request service's page of one movie or series: the title's details with
// its request and download status, the user's permissions and quota, similar
// and recommended titles and the watchlist flag, kept fresh by polling while
// a request is pending or a download runs, and the user's actions on it.

#include "data/repositories/seerr_proxy_client.h"
#include "data/requests/seerr_quality_status.h"
#include "data/requests/seerr_title_records.h"
#include "util/models/property_notifier.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrPreferences;
class SeerrRepository;

// One immutable snapshot of the page; every change makes a new one.
struct SeerrMediaDetailState {
    bool isLoading = false;
    std::exception_ptr error; // why the last load failed; none on success
    std::optional<SeerrMovieDetails> movie;
    std::optional<SeerrTvDetails> tv;
    std::vector<SeerrDiscoverItem> similar;
    std::vector<SeerrDiscoverItem> recommendations;
    std::optional<SeerrUser> currentUser;
    bool isRequesting = false; // a request action (request, approve, decline, cancel, issue) runs
    std::optional<QString> requestError;
    std::optional<SeerrRequestErrorKind> requestErrorKind;
    std::optional<QString> requestSuccess;
    std::optional<SeerrQuota> quota;
    bool isTogglingWatchlist = false;
    bool onUserWatchlist = false;
    std::optional<QString> watchlistError;

    static SeerrMediaDetailState initial() { return {}; }
    static SeerrMediaDetailState loading()
    {
        SeerrMediaDetailState state;
        state.isLoading = true;
        return state;
    }

    // What copyWith changes: a value given replaces the field; of the
    // first group an omitted one keeps its value, of the texts an omitted one
    // becomes none. The copy keeps isLoading and currentUser and has no error.
    struct Changes {
        std::optional<SeerrMovieDetails> movie;
        std::optional<SeerrTvDetails> tv;
        std::optional<std::vector<SeerrDiscoverItem>> similar;
        std::optional<std::vector<SeerrDiscoverItem>> recommendations;
        std::optional<bool> isRequesting;
        std::optional<SeerrQuota> quota;
        std::optional<bool> isTogglingWatchlist;
        std::optional<bool> onUserWatchlist;
        std::optional<QString> requestError;
        std::optional<SeerrRequestErrorKind> requestErrorKind;
        std::optional<QString> requestSuccess;
        std::optional<QString> watchlistError;
    };
    SeerrMediaDetailState copyWith(Changes changes) const;

    // The movie's id, else the series'; 0 without a title.
    qint64 titleId() const;
    bool isMovie() const { return !tv.has_value(); }
    // The request service's entry of the movie, else of the series.
    const std::optional<SeerrMediaInfo> &mediaInfo() const;
    SeerrQualityStatus quality(bool is4k) const;
    SeerrQualityStatus hd() const { return quality(false); }
    SeerrQualityStatus uhd() const { return quality(true); }
    std::optional<SeerrDownloadSummary> hdDownload() const { return hd().download; }
    std::optional<SeerrDownloadSummary> download4k() const { return uhd().download; }
    // An administrator or a manager of requests.
    bool canManageRequests() const;
    bool isAvailableAnyQuality() const;
    // The requests pending approval (1) or approved (2).
    std::vector<SeerrRequest> allActiveRequests() const;
    QString displayTitle() const;
    std::optional<qint64> runtime() const;
    std::vector<SeerrGenre> genres() const;
    std::vector<SeerrKeyword> keywords() const;
    std::vector<SeerrNetwork> networks() const;
    // A series with the movie database's keyword "anime" (210024).
    bool isAnime() const;
    // A YouTube trailer, else a trailer elsewhere, else another YouTube
    // video, else the first video; none without videos.
    std::optional<SeerrVideo> bestTrailer() const;
};

// When the public settings hold the key: whether its value is the boolean
// true; otherwise the fallback.
bool seerrPublicFlag(const nlohmann::json &settings, const char *key, bool fallback);

class SeerrMediaDetailViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY displayTitleChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool isRequesting READ isRequesting NOTIFY isRequestingChanged)
    Q_PROPERTY(QString requestError READ requestError NOTIFY requestErrorChanged)
    Q_PROPERTY(QString requestSuccess READ requestSuccess NOTIFY requestSuccessChanged)
    Q_PROPERTY(bool onUserWatchlist READ onUserWatchlist NOTIFY onUserWatchlistChanged)
    Q_PROPERTY(bool isTogglingWatchlist READ isTogglingWatchlist NOTIFY isTogglingWatchlistChanged)
    Q_PROPERTY(QString watchlistError READ watchlistError NOTIFY watchlistErrorChanged)
    Q_PROPERTY(bool canRequest READ canRequest NOTIFY canRequestChanged)
    Q_PROPERTY(bool canRequest4k READ canRequest4k NOTIFY canRequest4kChanged)
    Q_PROPERTY(bool canRequestAdvanced READ canRequestAdvanced NOTIFY canRequestAdvancedChanged)
    Q_PROPERTY(bool canManageRequests READ canManageRequests NOTIFY canManageRequestsChanged)
    Q_PROPERTY(bool canReportIssue READ canReportIssue NOTIFY canReportIssueChanged)
public:
    static constexpr std::chrono::seconds kDownloadPollInterval{15};
    static constexpr std::chrono::seconds kStatusPollInterval{30};

    struct Collaborators {
        std::shared_ptr<SeerrRepository> repository;
        std::shared_ptr<SeerrPreferences> preferences; // the saved request defaults
        std::shared_ptr<Clock> clock;                  // the system's when none
        // The application is paused, hidden or detached: polls are skipped
        // (none: it never is).
        std::function<bool()> isInBackground;
    };
    // Throws std::invalid_argument without a repository or preferences.
    explicit SeerrMediaDetailViewModel(Collaborators collaborators, QObject *parent = nullptr);
    ~SeerrMediaDetailViewModel() override;

    const SeerrMediaDetailState &state() const { return m_state; }
    const std::shared_ptr<SeerrRepository> &repository() const { return m_c.repository; }
    bool relatedLoaded() const { return m_relatedLoaded; }
    // The similar titles and recommendations of the last load are still on
    // their way (false once they came, and when the load asks for none).
    bool relatedPending() const { return m_relatedPending; }
    bool movie4kEnabled() const { return m_movie4kEnabled; }
    bool series4kEnabled() const { return m_series4kEnabled; }
    // The interval of the running status poll; none when none runs.
    std::optional<std::chrono::milliseconds> statusPollInterval() const { return m_pollInterval; }

    // Resolves a TMDB id ("603", "tmdb:603", "tmdb:tv:1399") or an IMDb id
    // ("tt…", found by search, then by `title`) and loads the title. Completes
    // once the details or the failure are in the state; the related titles
    // and the public settings may still be on their way. Never fails.
    QCoro::Task<void> load(QString mediaId, QString mediaType, std::optional<QString> title = std::nullopt);
    QCoro::Task<void> loadQuota();
    // Stops polling; nothing is notified any more.
    void dispose();

    struct RequestChoices {
        bool is4k = false;
        std::optional<int> serverId;
        std::optional<int> profileId;
        std::optional<QString> rootFolder;
        std::optional<QList<int>> seasons;
        bool allSeasons = false;
    };
    QCoro::Task<void> submitRequest(RequestChoices choices);
    QCoro::Task<void> approveRequest(qint64 requestId);
    QCoro::Task<void> declineRequest(qint64 requestId);
    QCoro::Task<void> cancelRequests(QList<qint64> requestIds);
    struct IssueReport {
        int issueType = 0;
        QString message;
        int problemSeason = 0;
        int problemEpisode = 0;
    };
    // True once the service took the report.
    QCoro::Task<bool> submitIssue(IssueReport report);
    QCoro::Task<void> toggleWatchlist();

    bool isLoading() const { return m_state.isLoading; }
    QString displayTitle() const { return m_state.displayTitle(); }
    bool hasError() const { return bool(m_state.error); }
    bool isRequesting() const { return m_state.isRequesting; }
    QString requestError() const { return m_state.requestError.value_or(QString()); }
    QString requestSuccess() const { return m_state.requestSuccess.value_or(QString()); }
    bool onUserWatchlist() const { return m_state.onUserWatchlist; }
    bool isTogglingWatchlist() const { return m_state.isTogglingWatchlist; }
    QString watchlistError() const { return m_state.watchlistError.value_or(QString()); }

    // A user allowed to request the title's kind (administrators and
    // holders of the general request bit any kind).
    bool canRequest() const;
    bool canRequest4k() const;
    bool canRequestAdvanced() const;
    bool canManageRequests() const { return m_state.canManageRequests(); }
    bool canReportIssue() const;
    // The saved defaults of the HD or 4K requests of the title's kind; "" where unset.
    struct SavedChoices {
        QString serverId;
        QString profileId;
        QString rootFolderId;
    };
    SavedChoices savedChoices(bool is4k) const;

    // The first result of the kind; else the first result. `results` is not empty.
    static const SeerrDiscoverItem &bestSearchMatch(const std::vector<SeerrDiscoverItem> &results, const QString &kind);

signals:
    // After every change of the state (and of the related or 4K flags).
    void changed();
    void isLoadingChanged();
    void displayTitleChanged();
    void hasErrorChanged();
    void isRequestingChanged();
    void requestErrorChanged();
    void requestSuccessChanged();
    void onUserWatchlistChanged();
    void isTogglingWatchlistChanged();
    void watchlistErrorChanged();
    void canRequestChanged();
    void canRequest4kChanged();
    void canRequestAdvancedChanged();
    void canManageRequestsChanged();
    void canReportIssueChanged();

private:
    void notifyListeners();
    void setState(SeerrMediaDetailState state);
    QCoro::Task<void> loadPublicSettings(FlowTicket ticket);
    QCoro::Task<void> loadRelated(FlowTicket ticket, qint64 id, QString kind);
    // A movie's or series' details as its search entry tells them.
    template <class Details>
    QCoro::Task<std::optional<Details>> searchFallback(FlowTicket ticket, qint64 id, QString title);
    // The search answer that holds the id: by title, else by the id as text.
    // Failures are logged with `what` ("Movie", "TV") and give none.
    QCoro::Task<std::optional<SeerrDiscoverItem>> searchForFallback(FlowTicket ticket, qint64 id, QString title,
                                                                    const char *what);
    void syncStatusPolling();
    std::optional<std::chrono::milliseconds> pollIntervalFor(const SeerrMediaDetailState &state) const;
    QCoro::Task<void> pollStatus();
    // Fetches the title again and clears isRequesting with the success text.
    QCoro::Task<void> reloadDetails(FlowTicket ticket, QString successText);
    // isRequesting set and notified; false when an action already runs.
    bool beginRequestAction();
    void setRequestFailure(const std::exception_ptr &error);
    using RequestCall = std::function<QCoro::Task<void>(std::shared_ptr<SeerrRepository>)>;
    QCoro::Task<void> runRequestMutation(RequestCall call, QString successText);

    Collaborators m_c;
    SeerrMediaDetailState m_state;
    bool m_relatedLoaded = false;
    bool m_relatedPending = false;
    bool m_movie4kEnabled = true;
    bool m_series4kEnabled = true;
    std::unique_ptr<Timer> m_pollTimer;
    std::optional<std::chrono::milliseconds> m_pollInterval;
    bool m_disposed = false;
    FlowGeneration m_loads;    // a newer load makes everything of an older one stale
    FlowGeneration m_lifetime; // closed at dispose
    PropertyNotifier m_notifier;
};

} // namespace tarvo
