/*
 * Presents one issue to QML by looking it up by id in the hub's issues view model whenever a
 * property is read. Setting the hub or the id starts a fetch, and the hub's change signal is
 * passed on so that bindings read again. Comments, status changes and deletion run as detached
 * coroutines on the view model, each after its conditions are checked here. m_sending blocks a
 * second comment while one is under way.
 */
#include "ui/screens/seerr/seerr_issue_thread.h"

#include "data/viewmodels/seerr_issues_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/seerr/seerr_hub_layout.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QVariantMap>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrThread, "tarvotv.seerr.issue.thread")

SeerrIssueThreadModel::SeerrIssueThreadModel(QObject *parent) : QObject(parent) {}

// Closing the lifetime makes a sendComment that is still waiting return without touching this
// object.
SeerrIssueThreadModel::~SeerrIssueThreadModel() { m_lifetime.close(); }

void SeerrIssueThreadModel::setHub(SeerrRequestsScreenModel *hub)
{
    if (m_hub == hub)
        return;
    // Without this the former hub would go on triggering changed here.
    if (m_hub)
        disconnect(m_hub, nullptr, this, nullptr);
    m_hub = hub;
    if (m_hub)
        connect(m_hub, &SeerrRequestsScreenModel::changed, this, &SeerrIssueThreadModel::changed);
    fetch();
    emit changed();
}

void SeerrIssueThreadModel::setIssueId(qint64 id)
{
    if (m_issueId == id)
        return;
    m_issueId = id;
    fetch();
    emit changed();
}

// Either setter may run first: nothing is fetched until there is a view model and an id above 0.
void SeerrIssueThreadModel::fetch()
{
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    if (vm && m_issueId > 0)
        runDetached(vm->loadIssueDetails(m_issueId), lcSeerrThread, "fetching an issue's thread");
}

// The pointer leads into the view model's own list, so it is good only until that list changes.
// Callers look it up anew and must not keep it across a co_await.
const SeerrIssue *SeerrIssueThreadModel::issue() const
{
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    if (!vm)
        return nullptr;
    for (const SeerrIssue &issue : vm->state().issues)
        if (issue.id == m_issueId)
            return &issue;
    return nullptr;
}

QString SeerrIssueThreadModel::title() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    const SeerrIssue *found = issue();
    if (!found)
        return l10n.seerrIssuesTitle();
    // A found issue implies that the hub and its view model exist, so neither is tested again;
    // canResolve and canDelete rely on the same.
    const std::optional<SeerrMediaSummary> summary = m_hub->issuesViewModel()->state().summaryFor(*found);
    if (found->media && (found->media->title || found->media->name))
        return found->media->title ? *found->media->title : *found->media->name;
    if (summary && !summary->title.isEmpty())
        return summary->title;
    return l10n.seerrIssuesTitle();
}

QString SeerrIssueThreadModel::statusLabel() const
{
    const SeerrIssue *found = issue();
    return found ? seerr_hub::issueStatus(*found, currentAppLocalizations()).label : QString();
}

// The 0 for a missing issue is also the number of the Available tone; present() tells the two
// apart.
int SeerrIssueThreadModel::statusTone() const
{
    const SeerrIssue *found = issue();
    return found ? int(seerr_hub::issueStatus(*found, currentAppLocalizations()).tone) : 0;
}

bool SeerrIssueThreadModel::open() const
{
    const SeerrIssue *found = issue();
    return found && found->status == 1;
}

QString SeerrIssueThreadModel::kindLine() const
{
    const SeerrIssue *found = issue();
    return found ? seerr_hub::issueKindLine(*found, currentAppLocalizations(), false) : QString();
}

// A first comment without a user takes the issue's creator, while a later one gets userName's
// label for a missing user. A missing message becomes an empty string, so both keys are in each
// entry.
QVariantList SeerrIssueThreadModel::comments() const
{
    QVariantList out;
    const SeerrIssue *found = issue();
    if (!found)
        return out;
    const AppLocalizations l10n = currentAppLocalizations();
    for (size_t i = 0; i < found->comments.size(); ++i) {
        const SeerrIssueComment &comment = found->comments[i];
        // The first comment is the report: without a user of its own it is the reporter's.
        const std::optional<SeerrUser> &author = comment.user || i > 0 ? comment.user : found->createdBy;
        out << QVariantMap{{QStringLiteral("author"), seerr_hub::userName(author, l10n)},
                           {QStringLiteral("message"), comment.message.value_or(QString())}};
    }
    return out;
}

bool SeerrIssueThreadModel::canResolve() const
{
    const SeerrIssue *found = issue();
    return found && m_hub->issuesViewModel()->canResolve(*found);
}

bool SeerrIssueThreadModel::canDelete() const
{
    const SeerrIssue *found = issue();
    return found && m_hub->issuesViewModel()->canDelete(*found);
}

// Compares ids, so an action on another issue does not make this thread busy.
bool SeerrIssueThreadModel::busy() const
{
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    return vm && vm->state().actioningIssueId == m_issueId;
}

bool SeerrIssueThreadModel::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    if (trimmed.isEmpty() || m_sending || !vm || !present())
        return false;
    // Set before the coroutine starts: a QCoro task runs at once up to its first suspension and
    // may finish before runDetached returns, and setting the flag afterwards would then leave it
    // on.
    m_sending = true;
    emit changed();
    runDetached(sendComment(trimmed), lcSeerrThread, "adding a comment");
    return true;
}

// Takes the text by value because the coroutine outlives the call that started it.
QCoro::Task<void> SeerrIssueThreadModel::sendComment(QString text)
{
    const FlowTicket alive = m_lifetime.join(this);
    // The hub and id are copied before the wait, so a change of either property meanwhile does not
    // redirect the comment. The QPointer turns null if the hub is destroyed.
    const QPointer<SeerrRequestsScreenModel> hub = m_hub;
    const qint64 id = m_issueId;
    if (SeerrIssuesViewModel *vm = hub ? hub->issuesViewModel() : nullptr)
        co_await vm->addComment(id, text);
    // Must precede any use of members, since the model may be gone after the wait. Without a view
    // model the wait is skipped, and the flag is still cleared and sent() emitted.
    if (!alive)
        co_return;
    m_sending = false;
    emit changed();
    emit sent();
}

void SeerrIssueThreadModel::toggleStatus()
{
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    if (!vm || !canResolve() || busy())
        return;
    // canResolve has already ruled out a missing issue, so a false open() here means a resolved
    // one.
    if (open())
        runDetached(vm->resolveIssue(m_issueId), lcSeerrThread, "resolving an issue");
    else
        runDetached(vm->reopenIssue(m_issueId), lcSeerrThread, "reopening an issue");
}

void SeerrIssueThreadModel::deleteIssue()
{
    SeerrIssuesViewModel *vm = m_hub ? m_hub->issuesViewModel() : nullptr;
    // Permission and busy state are checked again at the call, whatever the view showed when the
    // dialog opened.
    if (vm && canDelete() && !busy())
        runDetached(vm->deleteIssue(m_issueId), lcSeerrThread, "deleting an issue");
}

} // namespace tarvo
