/*
 * Lists the request service's issues under a filter and lets the user comment on, resolve, reopen
 * or delete them. An edit marks its issue in the state, waits for the repository and then, if the
 * ticket still holds, either applies the result or only clears the mark; failures of edits are
 * logged and not stored. State changes are made on a copy of m_state that setState takes over.
 * Status changes and deletions also invalidate the badge count and read the counts again when a
 * user is known.
 */
#include "data/viewmodels/seerr_issues_view_model.h"

#include "data/viewmodels/seerr_list_pages.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <stdexcept>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcSeerrIssues, "tarvotv.seerr.issues")

namespace tarvo {

namespace {

// Media without a kind counts as a film. summaryKind and summaryFor both go through here, so they
// name the same kind for an issue.
QString seerrIssueKind(const SeerrMedia &media) { return media.mediaType.value_or(QStringLiteral("movie")); }

bool seerrIsCreator(const SeerrIssue &issue, const SeerrUser &user)
{
    // An issue without a known creator belongs to nobody, so only users who may manage issues can
    // act on it.
    return issue.createdBy && issue.createdBy->id == user.id;
}

} // namespace

QString seerrIssueFilterText(SeerrIssueFilter filter)
{
    switch (filter) {
    case SeerrIssueFilter::all: return QStringLiteral("SeerrIssueFilter.all");
    case SeerrIssueFilter::open: return QStringLiteral("SeerrIssueFilter.open");
    case SeerrIssueFilter::resolved: return QStringLiteral("SeerrIssueFilter.resolved");
    }
    return QStringLiteral("SeerrIssueFilter.open");
}

std::optional<QString> seerrIssueFilterApiValue(SeerrIssueFilter filter)
{
    switch (filter) {
    // No value means that getIssues is asked without a filter.
    case SeerrIssueFilter::all: return std::nullopt;
    case SeerrIssueFilter::open: return QStringLiteral("open");
    case SeerrIssueFilter::resolved: return QStringLiteral("resolved");
    }
    return std::nullopt;
}

std::optional<SeerrMediaSummary> SeerrIssuesState::summaryFor(const SeerrIssue &issue) const
{
    // Without media or its tmdbId no key can be formed, so such an issue has no summary.
    if (!issue.media || !issue.media->tmdbId)
        return std::nullopt;
    const auto found = summaries.constFind(seerrSummaryKey(seerrIssueKind(*issue.media), *issue.media->tmdbId));
    return found == summaries.constEnd() ? std::nullopt : std::optional<SeerrMediaSummary>(*found);
}

SeerrIssuesViewModel::SeerrIssuesViewModel(std::shared_ptr<SeerrRepository> repository, QObject *parent)
    : QObject(parent), SeerrIssuesList(std::move(repository), "SeerrIssuesViewModel")
{
}

SeerrIssuesViewModel::~SeerrIssuesViewModel() { dispose(); }

void SeerrIssuesViewModel::dispose() { closeFlows(); }

const QLoggingCategory &SeerrIssuesViewModel::log() { return lcSeerrIssues(); }

// Call this only for an issue that has media, as the value is read directly.
QString SeerrIssuesViewModel::summaryKind(const SeerrIssue &issue) { return seerrIssueKind(*issue.media); }

QCoro::Task<SeerrIssueListResponse> SeerrIssuesViewModel::fetchPage(SeerrIssueFilter filter, int offset)
{
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const std::optional<QString> apiFilter = seerrIssueFilterApiValue(filter);
    SeerrIssueListResponse page = co_await repository->getIssues(apiFilter, offset);
    co_return page;
}

QCoro::Task<SeerrUser> SeerrIssuesViewModel::ensureUser()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    co_await repository->ensureInitialized();
    // The ticket is tested before m_state because the object may be gone after the wait. The local
    // repository pointer stays usable either way, and a user already in the state saves a request.
    if (alive && m_state.currentUser)
        co_return copyOf(*m_state.currentUser);
    SeerrUser user = co_await repository->getCurrentUser();
    co_return user;
}

QCoro::Task<SeerrIssuesState> SeerrIssuesViewModel::firstPage(FlowTicket ticket)
{
    const SeerrUser user = co_await ensureUser();
    if (!ticket)
        co_return SeerrIssuesState();
    // The filter is read after the first wait, so a choice made in the meantime is the one
    // fetched.
    const SeerrIssueFilter filter = m_state.filter;
    const SeerrIssueListResponse page = co_await fetchPage(filter, 0);
    if (!ticket)
        co_return SeerrIssuesState();
    SeerrIssuesState next = firstPageState(user, page, page.results);
    next.filter = m_state.filter;
    co_return next;
}

QCoro::Task<void> SeerrIssuesViewModel::loadCounts()
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const SeerrUser user = co_await ensureUser();
        if (!alive)
            co_return;
        m_state.currentUser = user; // kept without a notification: the counts notify
    } catch (const std::exception &) {
        qCDebug(lcSeerrIssues).noquote() << "no request-service user for the issue counts:" << failureReason();
        // Without a user the counts are not read at all.
        co_return;
    }
    co_await readCounts();
}

bool SeerrIssuesViewModel::canResolve(const SeerrIssue &issue) const
{
    if (!m_state.currentUser)
        return false;
    return m_state.currentUser->canManageIssues() || seerrIsCreator(issue, *m_state.currentUser);
}

bool SeerrIssuesViewModel::canDelete(const SeerrIssue &issue) const
{
    if (!m_state.currentUser)
        return false;
    if (m_state.currentUser->canManageIssues())
        return true;
    // Creators without the managing right can delete only while the issue has at most one comment;
    // with two it is refused.
    return seerrIsCreator(issue, *m_state.currentUser) && issue.comments.size() < 2;
}

void SeerrIssuesViewModel::patch(const SeerrIssue &issue)
{
    SeerrIssuesState next = m_state;
    // An id that is not in the list changes no issue, but the mark and error are still cleared.
    // The filter is not applied again, so an issue resolved under the open filter stays listed
    // until the next load.
    for (SeerrIssue &held : next.issues)
        if (held.id == issue.id)
            held = issue;
    next.actioningIssueId.reset();
    next.error = nullptr;
    setState(std::move(next));
}

void SeerrIssuesViewModel::markActioning(qint64 issueId)
{
    SeerrIssuesState next = m_state;
    next.actioningIssueId = issueId;
    next.error = nullptr;
    setState(std::move(next));
}

void SeerrIssuesViewModel::clearMarker()
{
    SeerrIssuesState next = m_state;
    next.actioningIssueId.reset();
    next.error = nullptr;
    setState(std::move(next));
}

QCoro::Task<bool> SeerrIssuesViewModel::changeIssue(qint64 issueId, IssueChange change, const char *failed)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    markActioning(issueId);
    // Stays empty when the call throws, which is how a failure is told from a result once the
    // ticket has been tested.
    std::optional<SeerrIssue> changed;
    try {
        // The local pointer keeps the repository alive for the whole call, even if the view model
        // goes away meanwhile.
        changed = co_await change(*repository);
    } catch (const std::exception &) {
        qCDebug(lcSeerrIssues).noquote() << failed << failureReason();
    }
    if (!alive)
        co_return false;
    if (!changed) {
        clearMarker();
        co_return false;
    }
    patch(*changed);
    co_return true;
}

QCoro::Task<void> SeerrIssuesViewModel::changeStatus(qint64 issueId, QString status)
{
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const IssueChange change = [issueId, status](SeerrRepository &service) {
        return service.setIssueStatus(issueId, status);
    };
    // A false result covers both a failed call and a closed view model, so the members used below
    // are only reached while the object exists.
    if (!co_await changeIssue(issueId, change, "the issue's status did not change:"))
        co_return;
    repository->invalidateBadgeCount();
    if (m_state.currentUser)
        co_await readCounts();
}

QCoro::Task<void> SeerrIssuesViewModel::resolveIssue(qint64 issueId)
{
    const QString status = QStringLiteral("resolved");
    co_await changeStatus(issueId, status);
}

QCoro::Task<void> SeerrIssuesViewModel::reopenIssue(qint64 issueId)
{
    const QString status = QStringLiteral("open");
    co_await changeStatus(issueId, status);
}

QCoro::Task<void> SeerrIssuesViewModel::addComment(qint64 issueId, QString message)
{
    // The id and message are captured by value, so the change does not depend on the caller's
    // variables.
    const IssueChange change = [issueId, message](SeerrRepository &service) {
        return service.commentOnIssue(issueId, message);
    };
    co_await changeIssue(issueId, change, "the comment was not posted:");
}

QCoro::Task<void> SeerrIssuesViewModel::deleteIssue(qint64 issueId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    markActioning(issueId);
    bool deleted = false;
    try {
        co_await repository->deleteIssue(issueId);
        // Reached only when the call did not throw; the flag carries that past the ticket test.
        deleted = true;
    } catch (const std::exception &) {
        qCDebug(lcSeerrIssues).noquote() << "the issue was not deleted:" << failureReason();
    }
    if (!alive)
        co_return;
    if (!deleted) {
        clearMarker();
        co_return;
    }
    SeerrIssuesState next = m_state;
    std::erase_if(next.issues, [issueId](const SeerrIssue &issue) { return issue.id == issueId; });
    next.actioningIssueId.reset();
    next.error = nullptr;
    // The badge count is invalidated before the shortened list goes out, so it is already marked
    // stale when the state changes.
    repository->invalidateBadgeCount();
    setState(std::move(next));
    if (m_state.currentUser)
        co_await readCounts();
}

QCoro::Task<void> SeerrIssuesViewModel::loadIssueDetails(qint64 issueId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    try {
        const SeerrIssue issue = co_await repository->getIssue(issueId);
        if (!alive)
            co_return;
        // Replaces the listed issue with the fuller answer; a failed read leaves the list as it
        // was.
        patch(issue);
    } catch (const std::exception &) {
        qCDebug(lcSeerrIssues).noquote() << "the issue could not be read again:" << failureReason();
    }
}

QCoro::Task<void> SeerrIssuesViewModel::setFilter(SeerrIssueFilter filter)
{
    // firstPage reads the filter from m_state, so the choice has to be stored there before load()
    // runs.
    if (takeChoice(&SeerrIssuesState::filter, filter))
        co_await load();
}

} // namespace tarvo
