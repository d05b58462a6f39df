/*
 * Shows one server task and sends the user's changes to it. The task itself lives in a cached
 * query of the data hub: a poller refreshes it, its changed signal calls rebuild, and the getters
 * read it afresh on each call instead of keeping copies. Start, stop and trigger edits check that
 * cached state and then go through the coroutine run, which reports a failure as a notice. The
 * query is watched only once the model is attached and has a task id, so the getters must cope
 * with no task at all.
 */
#include "ui/screens/admin/tasks/admin_task_detail_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_maintenance_repository.h"
#include "data/admin/admin_task_texts.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/tasks/admin_tasks_screen_model.h"
#include "ui/screens/admin/tasks/admin_trigger_draft.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminTaskCategory, "tarvotv.ui.admin.task")
const QLoggingCategory &lcAdminTask() { return lcAdminTaskCategory(); }

QList<RecordListModel<AdminTriggerRow>::Role> triggerRoles()
{
    using M = RecordListModel<AdminTriggerRow>;
    return {M::field("description", &AdminTriggerRow::description), M::field("limit", &AdminTriggerRow::limit),
            M::field("icon", &AdminTriggerRow::icon)};
}

// Maps the server's trigger kind to an icon by exact, case-sensitive name; a kind not listed here
// still gets a row, with the Other icon.
AdminTaskDetailScreenModel::TriggerIcon triggerIcon(const QString &kind)
{
    using I = AdminTaskDetailScreenModel::TriggerIcon;
    if (kind == QLatin1String("DailyTrigger"))
        return I::Daily;
    if (kind == QLatin1String("WeeklyTrigger"))
        return I::Weekly;
    if (kind == QLatin1String("IntervalTrigger"))
        return I::Interval;
    if (kind == QLatin1String("StartupTrigger"))
        return I::Startup;
    return I::Other;
}

} // namespace

AdminTaskDetailScreenModel::AdminTaskDetailScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_triggers(new RecordListModel<AdminTriggerRow>(triggerRoles(), this))
    , m_draft(new AdminTriggerDraft(this))
{
}

AdminTaskDetailScreenModel::~AdminTaskDetailScreenModel()
{
    // Closing the actions first means a run still waiting for the server finds its ticket spent
    // and does not touch this model when it resumes.
    m_actions.close();
    m_poller.reset();
}

void AdminTaskDetailScreenModel::attached()
{
    m_hub = dataHub();
    watchTask();
}

void AdminTaskDetailScreenModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    // The pending index refers to the former task's triggers and would point at an unrelated one
    // in the new task.
    m_removal.reset();
    // Before attachment only the id is kept; attached() starts the watch then.
    if (isAttached())
        watchTask();
    m_notifier.publish();
}

void AdminTaskDetailScreenModel::watchTask()
{
    // The former poller and connection go first, also when no new task follows. Otherwise the old
    // query would keep being polled and would keep triggering rebuilds for a task no longer shown.
    m_poller.reset();
    disconnect(m_watch);
    if (!m_hub || m_taskId.isEmpty()) {
        rebuild();
        return;
    }
    CachedQuery<TaskInfo> &q = m_hub->task().at(m_taskId);
    m_watch = connect(&q, &CachedQueryBase::changed, this, [this] { rebuild(); });
    m_poller = std::make_unique<AdminQueryPoller>(q, *m_services.clock, AdminQueryPoller::kTaskInterval);
    // The query may already hold a value from earlier use, so the rows are filled now and not only
    // at its next change.
    rebuild();
}

CachedQuery<TaskInfo> *AdminTaskDetailScreenModel::query() const
{
    return m_hub && !m_taskId.isEmpty() ? &m_hub->task().at(m_taskId) : nullptr;
}

// The pointer leads into the query's own value, so it serves only within the calling method. It
// must not be kept across a co_await or a refresh; run receives copies for that reason.
const TaskInfo *AdminTaskDetailScreenModel::task() const
{
    CachedQuery<TaskInfo> *q = query();
    return q && q->value() ? &*q->value() : nullptr;
}

void AdminTaskDetailScreenModel::rebuild()
{
    // Rows keep the order of triggerList, which lets a row index from the page be used directly as
    // an index into that list. With no task the list is emptied.
    QList<AdminTriggerRow> rows;
    if (const TaskInfo *t = task()) {
        const AppLocalizations tr = currentAppLocalizations();
        for (const TaskTriggerInfo &trigger : t->triggerList)
            rows.append({triggerDescription(trigger, tr), triggerLimitText(trigger, tr), int(triggerIcon(trigger.kind))});
    }
    m_triggers->setRows(rows);
    m_notifier.publish();
}

bool AdminTaskDetailScreenModel::loading() const
{
    CachedQuery<TaskInfo> *q = query();
    return q && adminListLoading(q, q->value().has_value());
}

bool AdminTaskDetailScreenModel::failed() const
{
    CachedQuery<TaskInfo> *q = query();
    return q && adminListFailed(q, q->value().has_value());
}

QString AdminTaskDetailScreenModel::errorText() const
{
    CachedQuery<TaskInfo> *q = query();
    if (!q || !failed())
        return {};
    return currentAppLocalizations().adminTaskLoadFailed(adminListError(q, false));
}

QString AdminTaskDetailScreenModel::name() const { return task() ? task()->title : QString(); }
QString AdminTaskDetailScreenModel::description() const { return task() ? task()->details.value_or(QString()) : QString(); }
QString AdminTaskDetailScreenModel::category() const { return task() ? task()->group.value_or(QString()) : QString(); }
QString AdminTaskDetailScreenModel::stateText() const { return task() ? task()->runState : QString(); }

AdminTaskDetailScreenModel::RunState AdminTaskDetailScreenModel::runState() const
{
    const TaskInfo *t = task();
    if (!t || !taskIsRunning(*t))
        return RunState::Idle;
    return taskIsCancelling(*t) ? RunState::Cancelling : RunState::Running;
}

double AdminTaskDetailScreenModel::progress() const
{
    const TaskInfo *t = task();
    // The server's percentage becomes a fraction: 45.5 gives 0.455 and 120 is held at 1. A task
    // that is not running, or reports no progress, gives -1, which no real fraction can equal.
    return t && taskIsRunning(*t) && t->progress ? std::clamp(*t->progress / 100.0, 0.0, 1.0) : -1;
}

QString AdminTaskDetailScreenModel::progressText() const
{
    const TaskInfo *t = task();
    return t && taskIsRunning(*t) && t->progress ? QString::number(*t->progress, 'f', 1) + u'%' : QString();
}

bool AdminTaskDetailScreenModel::hasResult() const { return task() && task()->lastRun; }
QString AdminTaskDetailScreenModel::resultStatus() const { return hasResult() ? task()->lastRun->outcome : QString(); }

int AdminTaskDetailScreenModel::resultTone() const
{
    if (!hasResult())
        return int(AdminTaskTones::Tone::Muted);
    switch (taskResultTone(task()->lastRun->outcome)) {
    case TaskResultTone::available: return int(AdminTaskTones::Tone::Available);
    case TaskResultTone::failed: return int(AdminTaskTones::Tone::Failed);
    case TaskResultTone::pending: return int(AdminTaskTones::Tone::Pending);
    // Muted leaves the switch for the final return, the same tone a task without a result has.
    case TaskResultTone::muted: break;
    }
    return int(AdminTaskTones::Tone::Muted);
}

QString AdminTaskDetailScreenModel::resultStarted() const
{
    return hasResult() ? taskDateTime(task()->lastRun->startedAt) : QString();
}

QString AdminTaskDetailScreenModel::resultEnded() const
{
    return hasResult() ? taskDateTime(task()->lastRun->endedAt) : QString();
}

QString AdminTaskDetailScreenModel::resultDuration() const
{
    // The duration is the end minus the start in milliseconds, so a run from 10:00:00 to 10:01:30
    // passes 90000 on.
    return hasResult() ? taskCardDuration(task()->lastRun->startedAt.msecsTo(task()->lastRun->endedAt)) : QString();
}

QString AdminTaskDetailScreenModel::resultError() const
{
    return hasResult() ? task()->lastRun->failureText.value_or(QString()) : QString();
}

QString AdminTaskDetailScreenModel::removalMessage() const
{
    // A refresh can shorten the list while the question is open, so the index is checked against
    // the present rows before it is used.
    if (!m_removal || *m_removal >= m_triggers->count())
        return {};
    return currentAppLocalizations().deleteConfirmMessage(m_triggers->at(*m_removal).description);
}

void AdminTaskDetailScreenModel::retry()
{
    if (CachedQuery<TaskInfo> *q = query())
        q->invalidate();
}

void AdminTaskDetailScreenModel::start()
{
    // A task being cancelled is neither Idle nor Running, so it accepts neither start nor stop
    // until its state changes.
    if (task() && runState() == RunState::Idle)
        runDetached(run(Change::start, m_taskId, {}), lcAdminTask, "starting a task");
}

void AdminTaskDetailScreenModel::stop()
{
    if (task() && runState() == RunState::Running)
        runDetached(run(Change::stop, m_taskId, {}), lcAdminTask, "stopping a task");
}

void AdminTaskDetailScreenModel::addDraftTrigger()
{
    const TaskInfo *t = task();
    if (!t)
        return;
    // The update replaces the server's whole list, so the present triggers go along with the new
    // one. Working on a copy leaves the cached task as the server last reported it.
    QList<TaskTriggerInfo> triggers = t->triggerList;
    triggers.append(m_draft->draft().trigger());
    runDetached(run(Change::add, m_taskId, triggers), lcAdminTask, "adding a trigger");
}

void AdminTaskDetailScreenModel::requestRemoveTrigger(int index)
{
    const TaskInfo *t = task();
    if (!t || index < 0 || index >= t->triggerList.size())
        return;
    m_removal = index;
    m_notifier.publish();
}

void AdminTaskDetailScreenModel::cancelRemoveTrigger()
{
    m_removal.reset();
    m_notifier.publish();
}

void AdminTaskDetailScreenModel::confirmRemoveTrigger()
{
    const TaskInfo *t = task();
    // The index is taken before the reset, which ends the question even when nothing can be
    // removed any more. With three triggers and index 1, the first and third are sent.
    const std::optional<int> index = m_removal;
    m_removal.reset();
    m_notifier.publish();
    if (!t || !index || *index >= t->triggerList.size())
        return;
    QList<TaskTriggerInfo> triggers = t->triggerList;
    triggers.removeAt(*index);
    runDetached(run(Change::remove, m_taskId, triggers), lcAdminTask, "removing a trigger");
}

// The arguments are taken by value because the coroutine outlives the call that started it, and
// the task shown may change while it waits.
QCoro::Task<void> AdminTaskDetailScreenModel::run(Change change, QString taskId, QList<TaskTriggerInfo> triggers)
{
    // Joined before the first co_await, while the model surely exists. The local repository
    // pointer likewise keeps the repository alive until the reply.
    const FlowTicket ticket = m_actions.join(this);
    const std::shared_ptr<AdminMaintenanceRepository> repository = m_services.maintenance;
    std::exception_ptr failure;
    try {
        // Thrown inside the try block so that a missing repository is reported to the user like
        // any failed request.
        if (!repository)
            throw StateError("The administration page has no repository");
        switch (change) {
        case Change::start: co_await repository->startTask(taskId); break;
        case Change::stop: co_await repository->stopTask(taskId); break;
        case Change::add:
        case Change::remove: co_await repository->updateTriggers(taskId, triggers); break;
        }
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    // A spent ticket means the model may be gone, so nothing past this line may run without a
    // valid one. Success ends here silently; the page changes when the query does.
    if (!ticket || !failure)
        co_return;
    // Fetched after the wait, so the message is in the language current when the failure is told.
    const AppLocalizations t = currentAppLocalizations();
    const QString text = describeError(failure, t);
    QString message;
    switch (change) {
    case Change::start: message = t.adminTaskStartFailed(text); break;
    case Change::stop: message = t.adminTaskStopFailed(text); break;
    case Change::add: message = t.adminTriggerAddFailed(text); break;
    case Change::remove: message = t.adminTriggerRemoveFailed(text); break;
    }
    notify(message, true);
}

} // namespace tarvo
