#pragma once

// The issues tab of the request service's screen and its thread dialog: the
// service's issues page by page, filtered by status, the issue counts for
// users who see every issue, titles and posters for issues whose media
// record lacks them, and resolve, reopen, comment and delete with the
// permission tests that decide whether the screen offers them.

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"
#include "data/viewmodels/seerr_list_pages.h"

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

// The summaries' type is "movie" where the media record has none.
struct SeerrIssuesState : SeerrListState {
    std::vector<SeerrIssue> issues;
    std::optional<qint64> actioningIssueId;
    SeerrIssueFilter filter = SeerrIssueFilter::open; // never stored: every model starts at open
    std::optional<SeerrIssueCounts> counts;

    // The title and poster of the issue's title; none without media or TMDB id.
    std::optional<SeerrMediaSummary> summaryFor(const SeerrIssue &issue) const;
};

class SeerrIssuesViewModel;
using SeerrIssuesList = SeerrPagedList<SeerrIssuesViewModel, SeerrIssuesState, SeerrIssueListResponse>;

class SeerrIssuesViewModel : public QObject, public SeerrIssuesList {
    Q_OBJECT
public:
    // Throws std::invalid_argument without a repository.
    explicit SeerrIssuesViewModel(std::shared_ptr<SeerrRepository> repository, QObject *parent = nullptr);
    ~SeerrIssuesViewModel() override;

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
    friend SeerrIssuesList;
    static constexpr std::vector<SeerrIssue> SeerrIssuesState::*kEntries = &SeerrIssuesState::issues;
    static constexpr SeerrListWords kWords = {"issues failed to load:", "no further issues:", "no issue counts:",
                                              "looking up the issues' titles"};
    static const QLoggingCategory &log();
    QCoro::Task<SeerrIssueListResponse> pageAt(int offset) { return fetchPage(m_state.filter, offset); }
    std::vector<SeerrIssue> visible(std::vector<SeerrIssue> results) const { return results; }
    static QString summaryKind(const SeerrIssue &issue);
    static bool seesAll(const SeerrUser &user) { return user.canViewAllIssues(); }
    static QCoro::Task<SeerrIssueCounts> fetchCounts(SeerrRepository &repository) { return repository.getIssueCount(); }
    QCoro::Task<SeerrIssuesState> firstPage(FlowTicket ticket);
    void afterPage() {}

    QCoro::Task<SeerrIssueListResponse> fetchPage(SeerrIssueFilter filter, int offset);
    QCoro::Task<SeerrUser> ensureUser();
    // Replaces every listed issue of the answer's id and clears the marker.
    void patch(const SeerrIssue &issue);
    void markActioning(qint64 issueId);
    void clearMarker();
    QCoro::Task<void> changeStatus(qint64 issueId, QString status);
    // Runs a change the service answers with the changed issue, patched into
    // the list; a failure, logged after `failed`, clears the marker. True
    // once patched.
    using IssueChange = std::function<QCoro::Task<SeerrIssue>(SeerrRepository &)>;
    QCoro::Task<bool> changeIssue(qint64 issueId, IssueChange change, const char *failed);
};

} // namespace tarvo
