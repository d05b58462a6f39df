#include "ui/screens/seerr/seerr_requests_screen_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_quality_status.h"
#include "data/text/error_description.h"
#include "data/viewmodels/seerr_issues_view_model.h"
#include "data/viewmodels/seerr_requests_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/seerr/seerr_discover_layout.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrHub, "tarvotv.seerr.requests")

namespace {

namespace hub = seerr_hub;

// The position of a filter here is the chip number the view uses, in both directions:
// setRequestFilter() indexes the array and requestFilter() searches it. With approved selected,
// requestFilter() gives 2. The loops and range checks use a literal 6, so a new entry means
// changing those too.
const SeerrRequestFilter kRequestChips[] = {SeerrRequestFilter::all,        SeerrRequestFilter::pending,
                                            SeerrRequestFilter::approved,   SeerrRequestFilter::processing,
                                            SeerrRequestFilter::available,  SeerrRequestFilter::failed};
// Chip numbers for the issues, under the same scheme; the literal 3 in issueFilter() and
// setIssueFilter() is this array's length.
const SeerrIssueFilter kIssueChips[] = {SeerrIssueFilter::open, SeerrIssueFilter::resolved, SeerrIssueFilter::all};

// The strings are the role names by which QML delegates read a card, so renaming one breaks the
// delegate without a compile error. The id goes out as requestId because id has a meaning of its
// own in QML.
QList<RecordListModel<SeerrRequestCard>::Role> requestRoles()
{
    using M = RecordListModel<SeerrRequestCard>;
    using C = SeerrRequestCard;
    return {M::field("requestId", &C::id),       M::field("title", &C::title),
            M::field("mediaType", &C::mediaType), M::field("is4k", &C::is4k),
            M::field("posterUrl", &C::posterUrl), M::field("statusLabel", &C::statusLabel),
            M::field("statusTone", &C::statusTone), M::field("requester", &C::requester),
            M::field("date", &C::date),           M::field("actions", &C::actions),
            M::field("downloading", &C::downloading), M::field("progress", &C::progress),
            M::field("importing", &C::importing), M::field("downloadedBytes", &C::downloadedBytes),
            M::field("totalBytes", &C::totalBytes)};
}

QList<RecordListModel<SeerrIssueCard>::Role> issueRoles()
{
    using M = RecordListModel<SeerrIssueCard>;
    using C = SeerrIssueCard;
    return {M::field("issueId", &C::id),         M::field("title", &C::title),
            M::field("kindLine", &C::kindLine),   M::field("posterUrl", &C::posterUrl),
            M::field("statusLabel", &C::statusLabel), M::field("statusTone", &C::statusTone),
            M::field("replies", &C::replies),     M::field("reporter", &C::reporter),
            M::field("date", &C::date),           M::field("open", &C::open),
            M::field("canResolve", &C::canResolve), M::field("busy", &C::busy)};
}

// A null error gives an empty string, which is how requestsError() and issuesError() say that
// nothing failed.
QString errorTextOf(const std::exception_ptr &error)
{
    return error ? describeError(error, currentAppLocalizations()) : QString();
}

} // namespace

SeerrRequestsScreenModel::SeerrRequestsScreenModel(QObject *parent)
    : SeerrScreenModel(parent)
    , m_requests(new RecordListModel<SeerrRequestCard>(requestRoles(), this))
    , m_issues(new RecordListModel<SeerrIssueCard>(issueRoles(), this))
{
    m_tv = PlatformDetection::isTV();
    // A TV is never also a phone, even if the platform reports a mobile form factor, so m_tv has
    // to be set first.
    m_phone = PlatformDetection::hasMobileFormFactor() && !m_tv;
    // The route can be set after construction, so the page's activeChanged is connected when the
    // route arrives. Qt::UniqueConnection keeps a repeated routeChanged for the same page from
    // connecting twice; it works with a member function as the slot, not with a lambda.
    connect(this, &RouteScreenModel::routeChanged, this, [this] {
        if (RoutePage *page = route())
            connect(page, &RoutePage::activeChanged, this, &SeerrRequestsScreenModel::routeActiveChanged,
                    Qt::UniqueConnection);
    });
}

SeerrRequestsScreenModel::~SeerrRequestsScreenModel()
{
    // Closed before anything else, so that an init() still waiting for its repository finds its
    // ticket invalid when it resumes and leaves the members alone.
    m_lifetime.close();
    if (m_requestsVm) {
        // Disconnected before dispose(), so that a signal sent while disposing cannot call
        // rebuild() on a half-destroyed object. The view models are held by shared pointers and
        // may outlive this one if someone else holds them.
        disconnect(m_requestsVm.get(), nullptr, this, nullptr);
        m_requestsVm->dispose();
    }
    if (m_issuesVm) {
        disconnect(m_issuesVm.get(), nullptr, this, nullptr);
        m_issuesVm->dispose();
    }
}

void SeerrRequestsScreenModel::servicesTaken(QQmlEngine *engine)
{
    m_snackBars = qmlSingleton<SnackBarQueue>(engine);
}

void SeerrRequestsScreenModel::tellActionFailure(int action, const std::exception_ptr &failure)
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QString reason = describeError(failure, l10n);
    using Action = SeerrRequestsViewModel::RequestAction;
    // Any action other than approve or decline gets the retry wording, so a new RequestAction
    // would need its own branch here.
    const QString text = action == int(Action::approve)   ? l10n.requestApproveFailed(reason)
                         : action == int(Action::decline) ? l10n.requestDeclineFailed(reason)
                                                          : l10n.requestRetryFailed(reason);
    // The queue is held by a QPointer and can be null; actionFailed is emitted either way, so
    // listeners hear of the failure even without a snack bar.
    if (m_snackBars)
        m_snackBars->show(text, 4000, SnackBarQueue::Tone::Error);
    emit actionFailed(text);
}

void SeerrRequestsScreenModel::begin(const QVariantMap &args)
{
    // Only the value 1 opens the issues tab. A missing argument, text that is not a number, or a 2
    // all give tab 0.
    m_tab = args.value(QStringLiteral("initialTab")).toInt() == 1 ? 1 : 0;
    // Set before init() starts, since init() reads it to choose between loading the issues and
    // only counting them.
    m_issuesOpened = m_tab == 1;
    // Any preference may touch the layout: the UI scale feeds the grid, while the navbar position
    // feeds the insets, which the view reads again on changed.
    if (m_services->preferences)
        connect(m_services->preferences.get(), &UserPreferences::keysChanged, this, [this] {
            updateGrid();
            emit changed();
        });
    updateGrid();
    emit changed();
    runDetached(init(), lcSeerrHub, "opening the requests hub");
}

QCoro::Task<void> SeerrRequestsScreenModel::init()
{
    // Taken before the first suspension, because the page may be destroyed while the repository is
    // being found. After the co_await, no member may be used until the ticket has been checked.
    const FlowTicket ticket = m_lifetime.join(this);
    // Copied out of the services before the wait, so the code after it works from these locals
    // instead of going back to m_services.
    const auto seerrPreferencesOf = m_services->seerrPreferences;
    const std::shared_ptr<Clock> clock = m_services->clock;
    const std::shared_ptr<SeerrRepository> repository =
        co_await seerrRepositoryOrNone(m_services, lcSeerrHub(), "no requests for this session:");
    // Leaving here, or below for want of preferences, makes neither view model, so initialising()
    // stays true and the lists stay empty.
    if (!ticket || !repository)
        co_return;
    SeerrRequestsViewModel::Collaborators c;
    c.repository = repository;
    c.preferences = seerrPreferencesOf ? seerrPreferencesOf() : nullptr;
    c.clock = clock;
    if (!c.preferences)
        co_return;
    m_requestsVm = std::make_shared<SeerrRequestsViewModel>(std::move(c));
    m_issuesVm = std::make_shared<SeerrIssuesViewModel>(repository);
    // Connected before the loads start, so that no change or failure they report is missed.
    connect(m_requestsVm.get(), &SeerrRequestsViewModel::changed, this, &SeerrRequestsScreenModel::rebuild);
    connect(m_requestsVm.get(), &SeerrRequestsViewModel::actionFailed, this,
            [this](SeerrRequestsViewModel::RequestAction action, const std::exception_ptr &failure) {
                tellActionFailure(int(action), failure);
            });
    connect(m_issuesVm.get(), &SeerrIssuesViewModel::changed, this, &SeerrRequestsScreenModel::rebuild);
    // Sends changed now that both view models exist, which turns initialising() false before any
    // data has come in.
    rebuild();
    runDetached(m_requestsVm->load(), lcSeerrHub, "loading the requests");
    // Read after the wait on purpose: selectTab() may have opened the issues tab in the meantime,
    // when there was no view model to load. If the tab is still unopened, the counts are enough
    // for its label.
    if (m_issuesOpened)
        runDetached(m_issuesVm->load(), lcSeerrHub, "loading the issues");
    else
        runDetached(m_issuesVm->loadCounts(), lcSeerrHub, "counting the open issues");
}

// Gives an empty string when no address can be built, so a card's posterUrl is never a missing
// value.
QString SeerrRequestsScreenModel::posterUrl(const std::optional<QString> &path) const
{
    const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
    return seerr_discover::movieDatabaseImage(root, QStringLiteral("/t/p/w342"), path).value_or(QString());
}

// Builds both lists anew whenever either view model changes. Each request or issue yields exactly
// one card in the state's order, and requestLocation() depends on that when it uses a card's index
// to look into the state.
void SeerrRequestsScreenModel::rebuild()
{
    const AppLocalizations l10n = currentAppLocalizations();
    QList<SeerrRequestCard> requests;
    if (m_requestsVm) {
        const SeerrRequestsState &s = m_requestsVm->state();
        const bool manage = s.canManageRequests();
        for (const SeerrRequest &request : s.requests) {
            const std::optional<SeerrMediaSummary> summary = s.summaryFor(request);
            const hub::StatusInfo status = hub::requestStatus(request, l10n);
            SeerrRequestCard card;
            card.id = request.id;
            card.title = hub::requestTitle(request.media, summary, l10n);
            card.mediaType = request.type;
            card.is4k = request.is4k;
            card.posterUrl = posterUrl(hub::posterPath(request.media, summary));
            card.statusLabel = status.label;
            card.statusTone = int(status.tone);
            card.requester = hub::userName(request.requestedBy, l10n);
            card.date = hub::shortDate(request.createdAt, QLocale(l10n.localeName()));
            // The last argument marks the one request with an action under way, so that the card's
            // actions can take it into account.
            card.actions = int(hub::requestActions(request, manage, s.actioningRequestId == request.id));
            // Without a download summary the card keeps its defaults: downloading is false and the
            // progress and byte counts are 0.
            if (const std::optional<SeerrDownloadSummary> download = SeerrDownloadSummary::forRequest(request)) {
                card.downloading = true;
                card.progress = download->progress;
                card.importing = download->importing;
                // The byte counts become doubles, the number type QML's JavaScript works with.
                card.downloadedBytes = double(download->downloadedBytes);
                card.totalBytes = double(download->totalBytes);
            }
            requests << card;
        }
    }
    QList<SeerrIssueCard> issues;
    if (m_issuesVm) {
        const SeerrIssuesState &s = m_issuesVm->state();
        for (const SeerrIssue &issue : s.issues) {
            const std::optional<SeerrMediaSummary> summary = s.summaryFor(issue);
            const hub::StatusInfo status = hub::issueStatus(issue, l10n);
            SeerrIssueCard card;
            card.id = issue.id;
            card.title = hub::requestTitle(issue.media, summary, l10n);
            card.kindLine = hub::issueKindLine(issue, l10n, true);
            card.posterUrl = posterUrl(hub::posterPath(issue.media, summary));
            card.statusLabel = status.label;
            card.statusTone = int(status.tone);
            // The first comment is not counted as a reply: three comments give 2, one gives 0, and
            // the max keeps an issue with no comments from showing -1.
            card.replies = std::max(0, int(issue.comments.size()) - 1);
            card.reporter = hub::userName(issue.createdBy, l10n);
            card.date = hub::shortDate(issue.createdAt, QLocale(l10n.localeName()));
            // Status 1 counts as open. toggleIssue() makes the same test, so the card's state and
            // the action taken on it agree.
            card.open = issue.status == 1;
            card.canResolve = m_issuesVm->canResolve(issue);
            card.busy = s.actioningIssueId == issue.id;
            issues << card;
        }
    }
    // Plain copies of the rows for C++ callers of requestCards() and issueCards(). They are stored
    // before changed is emitted, so a listener sees them in step with the models.
    m_requestRows = requests;
    m_issueRows = issues;
    m_requests->setRows(requests);
    m_issues->setRows(issues);
    emit changed();
}

void SeerrRequestsScreenModel::routeActiveChanged()
{
    RoutePage *page = route();
    if (!page)
        return;
    // Going inactive is only noted. The refresh waits for the return, and the first activation
    // causes none because init() already loads the data.
    if (!page->isActive()) {
        m_wasInactive = true;
        return;
    }
    if (!m_wasInactive)
        return;
    m_wasInactive = false;
    refresh(m_tab);
}

pref::NavbarPosition SeerrRequestsScreenModel::navbar() const
{
    return m_services && m_services->preferences ? m_services->preferences->get(UserPreferences::navbarPosition)
                                                 : pref::NavbarPosition::top;
}

double SeerrRequestsScreenModel::scale() const
{
    // The desktop scale preference applies to neither TVs nor phones, which stay at 1, as does a
    // page without preferences.
    if (m_tv || m_phone || !m_services || !m_services->preferences)
        return 1;
    return pref::scaleFactor(m_services->preferences->get(UserPreferences::desktopUiScale));
}

double SeerrRequestsScreenModel::leftInset() const { return hub::leftInset(navbar(), m_phone); }
double SeerrRequestsScreenModel::tabsLeft() const { return hub::tabsLeft(navbar(), m_phone); }
double SeerrRequestsScreenModel::tabsTop() const { return hub::tabsTop(navbar(), m_tv, m_phone, 0); }

void SeerrRequestsScreenModel::setGridWidth(double width)
{
    // qFuzzyCompare is unreliable when one side is 0, and the width starts at 0, so both sides are
    // shifted by 1. Skipping an unchanged width also stops a binding from setting off gridChanged
    // again and again.
    if (qFuzzyCompare(width + 1, m_gridWidth + 1))
        return;
    m_gridWidth = width;
    updateGrid();
}

void SeerrRequestsScreenModel::updateGrid()
{
    // The width is 0 until the view binds it; raising it to at least 1 keeps the tile computation
    // off zero or negative widths.
    m_grid = hub::tileGrid(scale(), std::max(1.0, m_gridWidth), m_tv);
    emit gridChanged();
}

bool SeerrRequestsScreenModel::requestsRefreshing() const { return m_requestsVm && m_requestsVm->state().isRefreshing; }
bool SeerrRequestsScreenModel::issuesRefreshing() const { return m_issuesVm && m_issuesVm->state().isRefreshing; }

bool SeerrRequestsScreenModel::takeEntrance(int tab, qint64 id)
{
    // Returns before the id is recorded, so a card first seen with reduced motion can still play
    // its entrance if the preference is later turned off.
    if (m_services && m_services->preferences && m_services->preferences->get(UserPreferences::reducedMotion))
        return false;
    // One set per tab, since a request and an issue may have the same id. The reference matters:
    // the insert below has to reach the member.
    QSet<qint64> &entered = tab == 1 ? m_enteredIssues : m_enteredRequests;
    if (entered.contains(id))
        return false;
    entered.insert(id);
    return true;
}

// A missing view model counts as loading, so the view does not take the time before init()
// finishes for an empty list.
bool SeerrRequestsScreenModel::requestsLoading() const { return !m_requestsVm || m_requestsVm->state().isLoading; }
QString SeerrRequestsScreenModel::requestsError() const
{
    return m_requestsVm ? errorTextOf(m_requestsVm->state().error) : QString();
}
bool SeerrRequestsScreenModel::requestsHaveMore() const { return m_requestsVm && m_requestsVm->state().hasMore; }

int SeerrRequestsScreenModel::requestFilter() const
{
    if (!m_requestsVm)
        return 0;
    for (int i = 0; i < 6; ++i)
        if (kRequestChips[i] == m_requestsVm->state().filter)
            return i;
    // A filter that matches no chip falls back to the first one.
    return 0;
}

QString SeerrRequestsScreenModel::sortLabel() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // Before the view model exists the label shows the newest-first order.
    const bool added = !m_requestsVm || m_requestsVm->state().sort == QLatin1String("added");
    return l10n.sortBy() + QStringLiteral(": ") + (added ? l10n.sortNewest() : l10n.sortLastModified());
}

int SeerrRequestsScreenModel::pendingCount() const
{
    // Separates counts that are not there yet from a real count of 0.
    if (!m_requestsVm || !m_requestsVm->state().counts)
        return -1;
    return int(m_requestsVm->state().counts->pending);
}

bool SeerrRequestsScreenModel::issuesLoading() const { return !m_issuesVm || m_issuesVm->state().isLoading; }
QString SeerrRequestsScreenModel::issuesError() const
{
    return m_issuesVm ? errorTextOf(m_issuesVm->state().error) : QString();
}
bool SeerrRequestsScreenModel::issuesHaveMore() const { return m_issuesVm && m_issuesVm->state().hasMore; }

int SeerrRequestsScreenModel::issueFilter() const
{
    if (!m_issuesVm)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (kIssueChips[i] == m_issuesVm->state().filter)
            return i;
    return 0;
}

int SeerrRequestsScreenModel::openCount() const
{
    return m_issuesVm && m_issuesVm->state().counts ? int(m_issuesVm->state().counts->open) : -1;
}

void SeerrRequestsScreenModel::selectTab(int tab)
{
    // Ignores the current tab and any number other than 0 and 1, so m_tab can be used elsewhere
    // without checks.
    if (tab == m_tab || (tab != 0 && tab != 1))
        return;
    m_tab = tab;
    if (tab == 1 && !m_issuesOpened) {
        // Marks the tab as opened even when there is no view model yet; init() sees the flag later
        // and does the load itself. Once set it is never cleared, so coming back to the tab does
        // not load again from here.
        m_issuesOpened = true;
        if (m_issuesVm)
            runDetached(m_issuesVm->load(), lcSeerrHub, "loading the issues");
    }
    emit changed();
}

void SeerrRequestsScreenModel::setRequestFilter(int chip)
{
    if (m_requestsVm && chip >= 0 && chip < 6)
        runDetached(m_requestsVm->setFilter(kRequestChips[chip]), lcSeerrHub, "filtering the requests");
}

void SeerrRequestsScreenModel::toggleSort()
{
    if (!m_requestsVm)
        return;
    // Flips between two values: "added" becomes "modified", and anything else becomes "added".
    const bool added = m_requestsVm->state().sort == QLatin1String("added");
    runDetached(m_requestsVm->setSort(added ? QStringLiteral("modified") : QStringLiteral("added")), lcSeerrHub,
                "sorting the requests");
}

void SeerrRequestsScreenModel::setIssueFilter(int chip)
{
    if (m_issuesVm && chip >= 0 && chip < 3)
        runDetached(m_issuesVm->setFilter(kIssueChips[chip]), lcSeerrHub, "filtering the issues");
}

// Like decline() and retryRequest(), returns at once. A failure comes back later through the view
// model's actionFailed signal and ends in tellActionFailure().
void SeerrRequestsScreenModel::approve(qint64 requestId)
{
    if (m_requestsVm)
        runDetached(m_requestsVm->approveRequest(requestId), lcSeerrHub, "approving a request");
}

void SeerrRequestsScreenModel::decline(qint64 requestId)
{
    if (m_requestsVm)
        runDetached(m_requestsVm->declineRequest(requestId), lcSeerrHub, "declining a request");
}

void SeerrRequestsScreenModel::retryRequest(qint64 requestId)
{
    if (m_requestsVm)
        runDetached(m_requestsVm->retryRequest(requestId), lcSeerrHub, "retrying a request");
}

void SeerrRequestsScreenModel::toggleIssue(qint64 issueId)
{
    if (!m_issuesVm)
        return;
    // Looks the issue up in the current state to choose the direction, so an id that is no longer
    // listed does nothing.
    for (const SeerrIssue &issue : m_issuesVm->state().issues) {
        if (issue.id != issueId)
            continue;
        if (issue.status == 1)
            runDetached(m_issuesVm->resolveIssue(issueId), lcSeerrHub, "resolving an issue");
        else
            runDetached(m_issuesVm->reopenIssue(issueId), lcSeerrHub, "reopening an issue");
        return;
    }
}

QString SeerrRequestsScreenModel::requestLocation(int index) const
{
    // The index comes from the view and may be out of date after a rebuild, so it is checked
    // against the current list.
    if (!m_requestsVm || index < 0 || index >= int(m_requestsVm->state().requests.size()))
        return {};
    const SeerrRequest &request = m_requestsVm->state().requests[std::size_t(index)];
    if (!request.media || !request.media->tmdbId)
        return {};
    return Destinations::seerrMedia(QString::number(*request.media->tmdbId), request.type);
}

void SeerrRequestsScreenModel::listScrolled(int tab, double offset, double maxExtent)
{
    if (!hub::nearEnd(offset, maxExtent))
        return;
    // The issues also need m_issuesOpened: until the tab is opened only their counts are fetched,
    // and there is no first page to continue from.
    if (tab == 0 && m_requestsVm)
        runDetached(m_requestsVm->loadMore(), lcSeerrHub, "loading more requests");
    else if (tab == 1 && m_issuesVm && m_issuesOpened)
        runDetached(m_issuesVm->loadMore(), lcSeerrHub, "loading more issues");
}

double SeerrRequestsScreenModel::snapOffset(int index, double maxExtent) const
{
    return hub::snapOffset(m_grid, index, maxExtent);
}

// Runs load() again, the same call that first fills the list, whereas refresh() uses the view
// model's own refresh.
void SeerrRequestsScreenModel::retry(int tab)
{
    if (tab == 0 && m_requestsVm)
        runDetached(m_requestsVm->load(), lcSeerrHub, "loading the requests again");
    else if (tab == 1 && m_issuesVm)
        runDetached(m_issuesVm->load(), lcSeerrHub, "loading the issues again");
}

void SeerrRequestsScreenModel::refresh(int tab)
{
    if (tab == 1 && m_issuesVm)
        runDetached(m_issuesVm->refresh(), lcSeerrHub, "refreshing the issues");
    else if (tab == 0 && m_requestsVm)
        runDetached(m_requestsVm->refresh(), lcSeerrHub, "refreshing the requests");
}

} // namespace tarvo
