#pragma once

// The requests tab of the request service's screen: the service's requests
// page by page, filtered by status and sorted by the time they were added or
// changed, the service's request counts for users who see every request,
// titles and posters for requests whose media record lacks them, a refresh
// every 15 s while a listed request downloads, and approve, decline and retry.

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"
#include "data/viewmodels/seerr_list_pages.h"

#include <async_support/clock.h>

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

struct SeerrRequestsState : SeerrListState {
    std::vector<SeerrRequest> requests;
    std::optional<qint64> actioningRequestId;
    SeerrRequestFilter filter = SeerrRequestFilter::all;
    QString sort = QStringLiteral("added");
    std::optional<SeerrRequestCounts> counts;

    // The title and poster of the request's title; none without a TMDB id.
    std::optional<SeerrMediaSummary> summaryFor(const SeerrRequest &request) const;
    // The user's mask holds the administrator or manage-requests bit.
    bool canManageRequests() const;
};

class SeerrRequestsViewModel;
using SeerrRequestsList = SeerrPagedList<SeerrRequestsViewModel, SeerrRequestsState, SeerrRequestListResponse>;

class SeerrRequestsViewModel : public QObject, public SeerrRequestsList {
    Q_OBJECT
public:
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

    bool isPolling() const { return bool(m_pollTimer); }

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

    friend SeerrRequestsList;
    static constexpr std::vector<SeerrRequest> SeerrRequestsState::*kEntries = &SeerrRequestsState::requests;
    static constexpr SeerrListWords kWords = {"requests failed to load:", "no further requests:", "no request counts:",
                                              "looking up the requests' titles"};
    static const QLoggingCategory &log();
    QCoro::Task<SeerrRequestListResponse> pageAt(int offset)
    {
        return fetchPage(*m_state.currentUser, m_state.filter, m_state.sort, offset);
    }
    std::vector<SeerrRequest> visible(std::vector<SeerrRequest> results) const
    {
        return visible(std::move(results), m_state.filter);
    }
    static QString summaryKind(const SeerrRequest &request) { return request.type; }
    static bool seesAll(const SeerrUser &user) { return user.canViewAllRequests(); }
    static QCoro::Task<SeerrRequestCounts> fetchCounts(SeerrRepository &repository)
    {
        return repository.getRequestCount();
    }
    QCoro::Task<SeerrRequestsState> firstPage(FlowTicket ticket);
    void afterPage() { syncPolling(); }

    QCoro::Task<SeerrRequestListResponse> fetchPage(SeerrUser user, SeerrRequestFilter filter, QString sort, int offset);
    // Under "all", declined requests changed more than 3 whole days ago go.
    std::vector<SeerrRequest> visible(std::vector<SeerrRequest> results, SeerrRequestFilter filter) const;
    SeerrRequestFilter restoredFilter(const SeerrUser &user) const;
    void syncPolling();
    QCoro::Task<void> poll();
    QCoro::Task<void> runAction(qint64 requestId, RequestAction kind, Action action);

    Collaborators m_c;
    std::unique_ptr<Timer> m_pollTimer; // its polls are stale after a newer load
};

} // namespace tarvo
