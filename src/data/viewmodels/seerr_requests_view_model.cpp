/*
 * Loads the request list, keeps it current and runs the actions on single requests. The paging
 * base class calls back into this class for pages, filtering and the step after a page, which
 * starts or stops the download poll. Every coroutine holds a ticket and tests it after each wait
 * before touching the members, since a newer load or disposal may have happened meanwhile. Changes
 * are made on a copy of the state that is then set whole, so listeners see one consistent state
 * per signal.
 */
#include "data/viewmodels/seerr_requests_view_model.h"

#include "data/requests/seerr_quality_status.h"
#include "data/viewmodels/seerr_list_pages.h"
#include "preference/seerr_preferences.h"
#include "server_core/errors.h"

#include <async_support/detached_task.h>

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSeerrRequests, "tarvotv.seerr.requests")

namespace tarvo {

namespace {

constexpr qint64 kSeerrDayMs = 86'400'000;
// restoredFilter matches the stored name against this list, so a filter missing here could be
// saved but not restored.
constexpr SeerrRequestFilter kSeerrRequestFilters[] = {SeerrRequestFilter::all,        SeerrRequestFilter::pending,
                                                        SeerrRequestFilter::approved,   SeerrRequestFilter::processing,
                                                        SeerrRequestFilter::available, SeerrRequestFilter::failed};

// Reads the media record without a check, so callers must make sure it exists, as summaryFor does.
QString seerrRequestSummaryKey(const SeerrRequest &request)
{
    return seerrSummaryKey(request.type, request.media->tmdbId.value_or(0));
}

std::optional<QDateTime> seerrRequestTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // The second format is tried only when the first fails; a text that neither can read gives no
    // time.
    if (!time.isValid())
        time = QDateTime::fromString(*text, Qt::ISODate);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

} // namespace

QString seerrRequestFilterName(SeerrRequestFilter filter)
{
    switch (filter) {
    case SeerrRequestFilter::all: return QStringLiteral("all");
    case SeerrRequestFilter::pending: return QStringLiteral("pending");
    case SeerrRequestFilter::approved: return QStringLiteral("approved");
    case SeerrRequestFilter::processing: return QStringLiteral("processing");
    case SeerrRequestFilter::available: return QStringLiteral("available");
    case SeerrRequestFilter::failed: return QStringLiteral("failed");
    }
    return QStringLiteral("all");
}

std::optional<QString> seerrRequestFilterApiValue(SeerrRequestFilter filter)
{
    if (filter == SeerrRequestFilter::all)
        return std::nullopt;
    return seerrRequestFilterName(filter);
}

std::optional<SeerrMediaSummary> SeerrRequestsState::summaryFor(const SeerrRequest &request) const
{
    if (!request.media || !request.media->tmdbId)
        return std::nullopt;
    const auto found = summaries.constFind(seerrRequestSummaryKey(request));
    return found == summaries.constEnd() ? std::nullopt : std::optional<SeerrMediaSummary>(*found);
}

bool SeerrRequestsState::canManageRequests() const
{
    return currentUser && currentUser->holdsAny({seerr_permission::manageRequests});
}

// The base class is built before m_c, so it copies the repository while the collaborators are
// still whole; only then are they moved.
SeerrRequestsViewModel::SeerrRequestsViewModel(Collaborators collaborators, QObject *parent)
    : QObject(parent), SeerrRequestsList(collaborators.repository, "SeerrRequestsViewModel"),
      m_c(std::move(collaborators))
{
    if (!m_c.preferences)
        throw std::invalid_argument("SeerrRequestsViewModel needs SeerrPreferences");
    if (!m_c.clock)
        m_c.clock = Clock::system();
}

SeerrRequestsViewModel::~SeerrRequestsViewModel() { dispose(); }

// The destructor calls this too, so it can run a second time on an object already disposed. Flows
// are closed first, which makes a poll under way stale before its timer goes.
void SeerrRequestsViewModel::dispose()
{
    closeFlows();
    m_pollTimer.reset();
}

const QLoggingCategory &SeerrRequestsViewModel::log() { return lcSeerrRequests(); }

QCoro::Task<SeerrRequestListResponse> SeerrRequestsViewModel::fetchPage(SeerrUser user, SeerrRequestFilter filter,
                                                                       QString sort, int offset)
{
    // The arguments are taken by value and the repository is held locally, so they stay alive in
    // the coroutine while the request is under way, whatever happens to the view model.
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    const std::optional<qint64> requestedBy = user.listedRequester();
    const std::optional<QString> apiFilter = seerrRequestFilterApiValue(filter);
    const std::optional<QString> apiSort = sort;
    SeerrRequestListResponse page = co_await repository->getRequests(kPageSize, requestedBy, apiFilter, apiSort, offset);
    co_return page;
}

std::vector<SeerrRequest> SeerrRequestsViewModel::visible(std::vector<SeerrRequest> results, SeerrRequestFilter filter) const
{
    if (filter != SeerrRequestFilter::all)
        return results;
    const QDateTime now = m_c.clock->now();
    std::erase_if(results, [&now](const SeerrRequest &request) {
        if (request.status != 3)
            return false;
        const std::optional<QDateTime> updated = seerrRequestTime(request.updatedAt);
        // The division drops the part day, so a request declined 3 days and 23 hours ago gives 3
        // and stays, while one 4 days old goes. A request whose time is missing or unreadable
        // stays.
        return updated && updated->msecsTo(now) / kSeerrDayMs > kDeclinedHiddenAfterDays;
    });
    return results;
}

SeerrRequestFilter SeerrRequestsViewModel::restoredFilter(const SeerrUser &user) const
{
    const QString stored = m_c.preferences->requestsFilter();
    for (const SeerrRequestFilter filter : kSeerrRequestFilters)
        if (seerrRequestFilterName(filter) == stored)
            return filter;
    // Used when the stored text matches no filter: users who manage requests start with those
    // awaiting a decision, others with the full list.
    return user.holdsAny({seerr_permission::manageRequests}) ? SeerrRequestFilter::pending : SeerrRequestFilter::all;
}

QCoro::Task<SeerrRequestsState> SeerrRequestsViewModel::firstPage(FlowTicket ticket)
{
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    co_await repository->ensureInitialized();
    // A stale flow returns an empty state merely to end the coroutine; it does not read m_state,
    // which may belong to a newer load.
    if (!ticket)
        co_return SeerrRequestsState();
    std::optional<SeerrUser> user = m_state.currentUser;
    // The stored filter applies only while no user is known. Later loads keep the filter in the
    // state, so they do not undo a choice made since.
    const bool firstUser = !user;
    if (!user) {
        user = co_await repository->getCurrentUser();
        if (!ticket)
            co_return SeerrRequestsState();
    }
    const SeerrRequestFilter filter = firstUser ? restoredFilter(*user) : m_state.filter;
    const QString sort = m_state.sort;
    const SeerrRequestListResponse page = co_await fetchPage(*user, filter, sort, 0);
    if (!ticket)
        co_return SeerrRequestsState();
    // The local filter is passed because m_state may still hold the default rather than the
    // restored one.
    SeerrRequestsState next = firstPageState(*user, page, visible(page.results, filter));
    next.filter = filter;
    next.sort = m_state.sort;
    co_return next;
}

void SeerrRequestsViewModel::syncPolling()
{
    if (m_disposed)
        return;
    const bool downloading = std::any_of(m_state.requests.begin(), m_state.requests.end(), [](const SeerrRequest &r) {
        return SeerrDownloadSummary::forRequest(r).has_value();
    });
    if (!downloading) {
        m_pollTimer.reset();
        return;
    }
    // A running timer is kept, since replacing it on each call would restart the 15 second wait.
    if (m_pollTimer)
        return;
    // The callback can outlive the view model, so it holds a pointer that Qt clears when the
    // object is destroyed.
    QPointer<SeerrRequestsViewModel> self(this);
    m_pollTimer = m_c.clock->repeating(kDownloadPollInterval, [self] {
        if (self)
            runDetached(self->poll(), lcSeerrRequests, "refreshing the downloading requests");
    });
}

QCoro::Task<void> SeerrRequestsViewModel::poll()
{
    // A poll gives way to a load in progress, whose result would replace its own; the repeating
    // timer tries again later.
    if (!m_state.currentUser || m_state.isLoading || m_state.isRefreshing || m_state.isLoadingMore)
        co_return;
    // Joining the load generation makes this poll stale as soon as a newer load starts, so a page
    // for an old filter or sort cannot be merged.
    const FlowTicket ticket = m_loads.join(this);
    const SeerrUser user = *m_state.currentUser;
    const SeerrRequestFilter filter = m_state.filter;
    const QString sort = m_state.sort;
    try {
        const SeerrRequestListResponse page = co_await fetchPage(user, filter, sort, 0);
        if (!ticket)
            co_return;
        // Copied after the wait, so changes made during the request, such as an action's marker,
        // are kept.
        SeerrRequestsState next = m_state;
        bool replaced = false;
        // Only the first page is read, and entries are refreshed in place by id. With 9, 8 and 7
        // held and 10, 9 and 8 returned, 9 and 8 are replaced, 7 stays and 10 is not added.
        for (SeerrRequest &held : next.requests) {
            const auto fresh = std::find_if(page.results.begin(), page.results.end(),
                                            [&held](const SeerrRequest &r) { return r.id == held.id; });
            if (fresh != page.results.end()) {
                held = *fresh;
                replaced = true;
            }
        }
        if (replaced) {
            next.error = nullptr;
            setState(std::move(next));
        }
    } catch (const std::exception &) {
        qCDebug(lcSeerrRequests).noquote() << "request poll failed:" << failureReason();
    }
    // The ticket is tested again because a listener of changed() may have disposed the view model
    // or started a load.
    if (!ticket)
        co_return;
    // Stops the timer once no listed request is downloading any more.
    syncPolling();
}

QCoro::Task<void> SeerrRequestsViewModel::runAction(qint64 requestId, RequestAction kind, Action action)
{
    // Uses the lifetime rather than the loads, so reloading the list during an action does not
    // discard its outcome.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = m_c.repository;
    {
        SeerrRequestsState next = m_state;
        next.actioningRequestId = requestId;
        next.error = nullptr;
        setState(std::move(next));
    }
    std::exception_ptr failure;
    try {
        co_await action(repository, requestId);
    } catch (...) {
        // Kept rather than handled here, so that the ticket is tested before the failure touches
        // the state.
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (failure) {
        qCDebug(lcSeerrRequests).noquote() << "request action failed:" << failureReason(failure);
        SeerrRequestsState next = m_state;
        next.actioningRequestId.reset();
        next.error = nullptr;
        setState(std::move(next));
        // The state change above notifies listeners, who may dispose the view model, so the signal
        // needs a fresh test.
        if (alive)
            emit actionFailed(kind, failure);
        co_return;
    }
    // The action itself has succeeded by now, so a failed read is only logged and leads to a
    // reload of the list instead of actionFailed.
    std::optional<SeerrRequest> fresh;
    try {
        fresh = co_await repository->getRequest(requestId);
    } catch (const std::exception &) {
        qCDebug(lcSeerrRequests).noquote() << "the changed request could not be read again:" << failureReason();
    }
    if (!alive)
        co_return;
    if (fresh) {
        SeerrRequestsState next = m_state;
        for (SeerrRequest &held : next.requests)
            if (held.id == requestId)
                held = *fresh;
        next.actioningRequestId.reset();
        next.error = nullptr;
        setState(std::move(next));
        // The fresh copy may have begun or finished downloading, so the timer is brought in line
        // with it.
        syncPolling();
    } else {
        co_await load(true);
        if (!alive)
            co_return;
    }
    // The change can alter the cached badge count, so it is dropped before the counts are read
    // again.
    repository->invalidateBadgeCount();
    if (m_state.currentUser)
        co_await readCounts();
}

QCoro::Task<void> SeerrRequestsViewModel::approveRequest(qint64 requestId)
{
    // The lambda captures nothing and receives the repository from runAction, which holds it until
    // the action ends.
    const Action action = [](std::shared_ptr<SeerrRepository> repository, qint64 id) { return repository->approveRequest(id); };
    co_await runAction(requestId, RequestAction::approve, action);
}

QCoro::Task<void> SeerrRequestsViewModel::declineRequest(qint64 requestId)
{
    const Action action = [](std::shared_ptr<SeerrRepository> repository, qint64 id) { return repository->declineRequest(id); };
    co_await runAction(requestId, RequestAction::decline, action);
}

QCoro::Task<void> SeerrRequestsViewModel::retryRequest(qint64 requestId)
{
    const Action action = [](std::shared_ptr<SeerrRepository> repository, qint64 id) { return repository->retryRequest(id); };
    co_await runAction(requestId, RequestAction::retry, action);
}

QCoro::Task<void> SeerrRequestsViewModel::setFilter(SeerrRequestFilter filter)
{
    if (!takeChoice(&SeerrRequestsState::filter, filter))
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrPreferences> preferences = m_c.preferences;
    const QString name = seerrRequestFilterName(filter);
    // The name is stored before loading, in the form restoredFilter compares. If storing throws,
    // the load below is not reached.
    co_await preferences->setRequestsFilter(name);
    if (!alive)
        co_return;
    co_await load();
}

QCoro::Task<void> SeerrRequestsViewModel::setSort(QString sort)
{
    // Unlike the filter, the sort is not written to the preferences, so a new view model starts
    // with the default.
    if (takeChoice(&SeerrRequestsState::sort, sort))
        co_await load();
}

} // namespace tarvo
