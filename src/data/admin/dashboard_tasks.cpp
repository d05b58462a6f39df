/*
 * Picks the running tasks out of a list, words a row's status, and keeps the hub's task list fresh
 * while it is watched. The poller holds no tasks itself: each tick marks the hub's list stale.
 */
#include "data/admin/dashboard_tasks.h"

#include "data/admin/admin_data_hub.h"
#include "l10n/app_localizations.h"

#include <async_support/clock.h>

#include <cmath>

namespace tarvo {

QList<TaskInfo> runningTasksOf(const QList<TaskInfo> &tasks)
{
    QList<TaskInfo> out;
    for (const TaskInfo &task : tasks)
        if (task.runState == QLatin1String("Running") || task.runState == QLatin1String("Cancelling"))
            out.append(task);
    return out;
}

QString runningTaskStatus(const TaskInfo &task, const AppLocalizations &tr)
{
    if (task.runState == QLatin1String("Cancelling"))
        return tr.adminTaskCancelling();
    // Rounded to a whole number, so 41.6 reads "42%".
    if (task.progress)
        return QString::number(std::round(*task.progress), 'f', 0) + QLatin1Char('%');
    return {};
}

RunningTasksPoller::RunningTasksPoller(AdminDataHub &hub, Clock &clock, QObject *parent)
    : QObject(parent), m_hub(hub), m_clock(clock)
{
}

RunningTasksPoller::~RunningTasksPoller() { stop(); }

void RunningTasksPoller::start()
{
    if (m_watching)
        return;
    m_watching = true;
    m_hub.tasks().watch();
    m_timer = m_clock.repeating(kInterval, [this] { m_hub.tasks().invalidate(); });
}

void RunningTasksPoller::stop()
{
    m_timer.reset();
    // The flag pairs each watch() with one unwatch(), so a second stop(), or the destructor after
    // a stop(), does not give up a watch twice.
    if (m_watching) {
        m_watching = false;
        m_hub.tasks().unwatch();
    }
}

} // namespace tarvo
