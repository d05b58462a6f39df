#pragma once

// The issues tab of the request service's screen and its thread dialog: the
// service's issues page by page, filtered by status, the issue counts for
// users who see every issue, titles and posters for issues whose media
// record lacks them, and resolve, reopen, comment and delete with the
// permission tests that decide whether the screen offers them.

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

enum class SeerrIssueFilter { all, open, resolved };

// "SeerrIssueFilter.open".
QString seerrIssueFilterText(SeerrIssueFilter filter);
// What the service is asked for: none for all, else "open" or "resolved".
std::optional<QString> seerrIssueFilterApiValue(SeerrIssueFilter filter);

struct SeerrIssuesState {
    bool isLoading = false;    // a first page loads with an emptied list
    bool isRefreshing = false; // a first page loads while the old list stays
    bool isLoadingMore = false;
    bool hasMore = false;
    std::exception_ptr error; // the last load's failure
    std::vector<SeerrIssue> issues;
    std::optional<SeerrUser> currentUser;
    std::optional<qint64> actioningIssueId;
    SeerrIssueFilter filter = SeerrIssueFilter::open; // never stored: every model starts at open
    std::optional<SeerrIssueCounts> counts;
    QHash<QString, SeerrMediaSummary> summaries; // "<type>:<tmdb id>", the type "movie" when absent

    // The title and poster of the issue's title; none without media or TMDB id.
    std::optional<SeerrMediaSummary> summaryFor(const SeerrIssue &issue) const;
};

class SeerrIssuesViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    // Throws std::invalid_argument without a repository.
    explicit SeerrIssuesViewModel(std::shared_ptr<SeerrRepository> repository, QObject *parent = nullptr);
    ~SeerrIssuesViewModel() override;

    const SeerrIssuesState &state() const { return m_state; }

    // The first page; completes once the counts are in. Never fails.
    QCoro::Task<void> load(bool isRefresh = false);
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // Makes sure the current user is known and loads the counts.
    QCoro::Task<void> loadCounts();
    QCoro::Task<void> setFilter(SeerrIssueFilter filter);

    // A manager, or the issue's creator.
    bool canResolve(const SeerrIssue &issue) const;
    // A manager, or the creator of an issue with fewer than two comments.
    bool canDelete(const SeerrIssue &issue) const;

    QCoro::Task<void> resolveIssue(qint64 issueId);
    QCoro::Task<void> reopenIssue(qint64 issueId);
    QCoro::Task<void> addComment(qint64 issueId, QString message);
    QCoro::Task<void> deleteIssue(qint64 issueId);
    // Reads the issue again and patches it into the list; failures are ignored.
    QCoro::Task<void> loadIssueDetails(qint64 issueId);
    void dispose();

signals:
    // After every change of the state.
    void changed();

private:
    void setState(SeerrIssuesState state);
    QCoro::Task<SeerrIssueListResponse> fetchPage(SeerrIssueFilter filter, int offset);
    QCoro::Task<SeerrUser> ensureUser();
    QCoro::Task<void> fetchCounts();
    QCoro::Task<void> lookUpSummaries(std::vector<SeerrIssue> issues);
    // Replaces every listed issue of the answer's id and clears the marker.
    void patch(const SeerrIssue &issue);
    void markActioning(qint64 issueId);
    void clearMarker();
    QCoro::Task<void> changeStatus(qint64 issueId, QString status);

    std::shared_ptr<SeerrRepository> m_repository;
    SeerrIssuesState m_state;
    bool m_disposed = false;
    FlowGeneration m_loads;    // a newer load makes an older one's page stale
    FlowGeneration m_lifetime; // closed at dispose
};

} // namespace tarvo
