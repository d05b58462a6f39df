#pragma once

// The requests tab of the request service's screen: the service's requests
// page by page, filtered by status and sorted by the time they were added or
// changed, the service's request counts for users who see every request,
// titles and posters for requests whose media record lacks them, a refresh
// every 15 s while a listed request downloads, and approve, decline and retry.

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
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

enum class SeerrRequestFilter { all, pending, approved, processing, available, failed };

// The value's name ("pending"), as stored and sent.
QString seerrRequestFilterName(SeerrRequestFilter filter);
// What the service is asked for: none for all, else the name.
std::optional<QString> seerrRequestFilterApiValue(SeerrRequestFilter filter);

struct SeerrRequestsState {
    bool isLoading = false;    // a first page loads with an emptied list
    bool isRefreshing = false; // a first page loads while the old list stays
    bool isLoadingMore = false;
    bool hasMore = false;
    std::exception_ptr error; // the last load's failure
    std::vector<SeerrRequest> requests;
    std::optional<SeerrUser> currentUser;
    std::optional<qint64> actioningRequestId;
    SeerrRequestFilter filter = SeerrRequestFilter::all;
    QString sort = QStringLiteral("added");
    std::optional<SeerrRequestCounts> counts;
    QHash<QString, SeerrMediaSummary> summaries; // "<type>:<tmdb id>"

    // The title and poster of the request's title; none without a TMDB id.
    std::optional<SeerrMediaSummary> summaryFor(const SeerrRequest &request) const;
    // The user's mask holds the administrator or manage-requests bit.
    bool canManageRequests() const;
};

class SeerrRequestsViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr std::chrono::seconds kDownloadPollInterval{15};
    static constexpr qint64 kDeclinedHiddenAfterDays = 3;

    struct Collaborators {
        std::shared_ptr<SeerrRepository> repository;
        std::shared_ptr<SeerrPreferences> preferences;
        std::shared_ptr<Clock> clock; // the system's when none; its wall time ages declined requests
    };
    // Throws std::invalid_argument without a repository or preferences.
    explicit SeerrRequestsViewModel(Collaborators collaborators, QObject *parent = nullptr);
    ~SeerrRequestsViewModel() override;

    const SeerrRequestsState &state() const { return m_state; }
    bool isPolling() const { return bool(m_pollTimer); }

    // The first page; completes once the counts are in. Never fails.
    QCoro::Task<void> load(bool isRefresh = false);
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> setFilter(SeerrRequestFilter filter);
    QCoro::Task<void> setSort(QString sort);
    QCoro::Task<void> approveRequest(qint64 requestId);
    QCoro::Task<void> declineRequest(qint64 requestId);
    QCoro::Task<void> retryRequest(qint64 requestId);
    void dispose();

    // The per-request actions, as a failure names them.
    enum class RequestAction { approve, decline, retry };

signals:
    // After every change of the state.
    void changed();
    // An action failed: the marker is cleared and nothing else changed; the
    // screen says so.
    void actionFailed(RequestAction action, std::exception_ptr failure);

private:
    using Action = std::function<QCoro::Task<void>(std::shared_ptr<SeerrRepository>, qint64)>;

    void setState(SeerrRequestsState state);
    QCoro::Task<SeerrRequestListResponse> fetchPage(SeerrUser user, SeerrRequestFilter filter, QString sort, int offset);
    // Under "all", declined requests changed more than 3 whole days ago go.
    std::vector<SeerrRequest> visible(std::vector<SeerrRequest> results, SeerrRequestFilter filter) const;
    SeerrRequestFilter restoredFilter(const SeerrUser &user) const;
    QCoro::Task<void> loadCounts();
    QCoro::Task<void> lookUpSummaries(std::vector<SeerrRequest> requests);
    void syncPolling();
    QCoro::Task<void> poll();
    QCoro::Task<void> runAction(qint64 requestId, RequestAction kind, Action action);

    Collaborators m_c;
    SeerrRequestsState m_state;
    std::unique_ptr<Timer> m_pollTimer;
    bool m_disposed = false;
    FlowGeneration m_loads;    // a newer load makes an older one's pages and polls stale
    FlowGeneration m_lifetime; // closed at dispose
};

} // namespace tarvo
