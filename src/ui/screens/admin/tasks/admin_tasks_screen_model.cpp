/*
 * Turns the hub's task list into rows grouped by category and sends a row's start or stop to the
 * server. rebuild() reads the hub's cached tasks, applies the chosen category and replaces the
 * rows, while a poller made on attaching reads that query again. start() and stop() check the
 * shown row and launch run(), which speaks up only on failure; the rows change with the next
 * rebuild. The destructor closes m_actions, whose ticket run() tests after its wait before it
 * touches the model again.
 */
#include "ui/screens/admin/tasks/admin_tasks_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_maintenance_repository.h"
#include "data/admin/admin_task_texts.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminTasksCategory, "tarvotv.ui.admin.tasks")
const QLoggingCategory &lcAdminTasks() { return lcAdminTasksCategory(); }

QList<RecordListModel<AdminTaskRow>::Role> taskRoles()
{
    using M = RecordListModel<AdminTaskRow>;
    return {M::field("taskId", &AdminTaskRow::taskId),         M::field("name", &AdminTaskRow::name),
            M::field("category", &AdminTaskRow::category),     M::field("running", &AdminTaskRow::running),
            M::field("cancelling", &AdminTaskRow::cancelling), M::field("progress", &AdminTaskRow::progress),
            M::field("statusText", &AdminTaskRow::statusText), M::field("tone", &AdminTaskRow::tone),
            M::field("icon", &AdminTaskRow::icon)};
}

using Tone = AdminTaskTones::Tone;
using Icon = AdminTaskTones::Icon;

// Maps the result of a finished run, so Tone::Primary does not occur here: adminTaskRow() gives it
// to running tasks. Without a default, a compiler can warn about a result tone that has no case.
Tone toneOf(TaskResultTone tone)
{
    switch (tone) {
    case TaskResultTone::available: return Tone::Available;
    case TaskResultTone::failed: return Tone::Failed;
    case TaskResultTone::pending: return Tone::Pending;
    case TaskResultTone::muted: break;
    }
    return Tone::Muted;
}

// Goes through the same taskResultTone() as the colour, so the icon and the colour of a finished
// run agree.
Icon resultIcon(const QString &status)
{
    switch (taskResultTone(status)) {
    case TaskResultTone::available: return Icon::Done;
    case TaskResultTone::failed: return Icon::Failed;
    case TaskResultTone::pending: return Icon::Cancelled;
    case TaskResultTone::muted: break;
    }
    return Icon::Info;
}

} // namespace

// Running is tested first, then a missing last run, then the last outcome. A running task
// therefore hides how it ended before, and progress stays at -1 for a task that is not running.
AdminTaskRow adminTaskRow(const TaskInfo &task, const QDateTime &now)
{
    const AppLocalizations t = currentAppLocalizations();
    AdminTaskRow row;
    row.taskId = task.taskId;
    row.name = task.title;
    row.category = task.group.value_or(QString()).isEmpty() ? QStringLiteral("Other") : *task.group;
    row.running = taskIsRunning(task);
    row.cancelling = taskIsCancelling(task);
    if (row.running) {
        // A progress of 43.6 gives 0.436 for the bar and "44%" as text. A running task without a
        // figure keeps -1 and the plain running text. Cancelling replaces the percentage in the
        // text but not the bar's value.
        row.progress = task.progress ? std::clamp(*task.progress / 100.0, 0.0, 1.0) : -1;
        row.statusText = row.cancelling ? t.adminTaskCancelling()
            : task.progress             ? QString::number(std::lround(*task.progress)) + u'%'
                                        : t.adminTaskRunning();
        row.tone = int(row.cancelling ? Tone::Pending : Tone::Primary);
        row.icon = int(row.cancelling ? Icon::Cancelling : Icon::Running);
    } else if (!task.lastRun) {
        row.statusText = t.adminTaskNeverRun();
        row.tone = int(Tone::Muted);
        row.icon = int(Icon::Clock);
    } else {
        row.statusText = taskResultText(*task.lastRun, now);
        row.tone = int(toneOf(taskResultTone(task.lastRun->outcome)));
        row.icon = int(resultIcon(task.lastRun->outcome));
    }
    return row;
}

AdminTasksScreenModel::AdminTasksScreenModel(QObject *parent)
    : AdminListScreenModel(hubList<&AdminDataHub::tasks>, false, parent)
    , m_rows(new RecordListModel<AdminTaskRow>(taskRoles(), this))
{
}

AdminTasksScreenModel::~AdminTasksScreenModel()
{
    m_actions.close();
    m_poller.reset();
}

void AdminTasksScreenModel::attached()
{
    AdminListScreenModel::attached();
    if (m_hub)
        m_poller = std::make_unique<AdminQueryPoller>(m_hub->tasks(), *m_services.clock, AdminQueryPoller::kTaskInterval);
}

void AdminTasksScreenModel::rebuild()
{
    const std::optional<QList<TaskInfo>> &tasks = m_hub->tasks().value();
    // One time serves the whole pass, so every last run is measured from the same moment.
    const QDateTime now = m_services.clock->now();
    const QList<TaskSection> sections = taskSections(tasks.value_or(QList<TaskInfo>()));
    m_categories.clear();
    QList<AdminTaskRow> rows;
    // The category is noted before the filter is applied, so the choices stay complete. With
    // sections A and B and the filter on B, m_categories holds both while the rows are B's tasks
    // alone.
    for (const TaskSection &section : sections) {
        m_categories << section.category;
        if (m_filter && *m_filter != section.category)
            continue;
        for (const TaskInfo &task : section.tasks)
            rows.append(adminTaskRow(task, now));
    }
    // emptyText() counts m_rows, so the rows must be in place before publish().
    m_rows->setRows(rows);
    m_notifier.publish();
}

QString AdminTasksScreenModel::failureText(const std::exception_ptr &failure) const
{
    const AppLocalizations t = currentAppLocalizations();
    return t.adminTasksLoadFailed(describeError(failure, t));
}

QString AdminTasksScreenModel::emptyText() const
{
    // A text is due only once the list has a value and no row shows. Categories without rows then
    // mean the filter left nothing, as when the chosen category is gone from a newer list.
    if (!m_hub || !m_hub->tasks().value() || m_rows->count() > 0)
        return {};
    const AppLocalizations t = currentAppLocalizations();
    return m_categories.isEmpty() ? t.adminTasksEmpty() : t.adminTasksNoFilterMatch();
}

void AdminTasksScreenModel::chooseCategory(const QString &category)
{
    if (category.isEmpty() || m_filter == category)
        m_filter.reset();
    else
        m_filter = category;
    // rebuild() dereferences m_hub. Without a hub the choice is just kept for a later rebuild.
    if (m_hub)
        rebuild();
}

void AdminTasksScreenModel::start(int row)
{
    if (row < 0 || row >= m_rows->count() || m_rows->at(row).running)
        return;
    runDetached(run(m_rows->at(row).taskId, true), lcAdminTasks, "starting a task");
}

void AdminTasksScreenModel::stop(int row)
{
    // A task already being cancelled is refused too, so a second press sends no second stop.
    if (row < 0 || row >= m_rows->count() || !m_rows->at(row).running || m_rows->at(row).cancelling)
        return;
    runDetached(run(m_rows->at(row).taskId, false), lcAdminTasks, "stopping a task");
}

// taskId is taken by value because the request can outlast the row it came from, which a rebuild
// may replace meanwhile.
QCoro::Task<void> AdminTasksScreenModel::run(QString taskId, bool starting)
{
    const FlowTicket ticket = m_actions.join(this);
    // This share keeps the repository alive during the wait, even if the model is destroyed.
    const std::shared_ptr<AdminMaintenanceRepository> repository = m_services.maintenance;
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("The administration page has no repository");
        if (starting)
            co_await repository->startTask(taskId);
        else
            co_await repository->stopTask(taskId);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!ticket || !failure)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    const QString text = describeError(failure, t);
    notify(starting ? t.adminTaskStartFailed(text) : t.adminTaskStopFailed(text), true);
}

} // namespace tarvo
