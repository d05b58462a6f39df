#pragma once

// The dashboard's running tasks: the task list read again every 2 s while
// the card shows, the tasks running or cancelling, and how a row reads.

#include "data/admin/admin_task_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace tarvo {

class AdminDataHub;
class AppLocalizations;
class Clock;
class Timer;

// The tasks whose state is "Running" or "Cancelling", in list order.
QList<TaskInfo> runningTasksOf(const QList<TaskInfo> &tasks);
// "Cancelling...", "42%" or empty.
QString runningTaskStatus(const TaskInfo &task, const AppLocalizations &tr);

class RunningTasksPoller : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{2};

    RunningTasksPoller(AdminDataHub &hub, Clock &clock, QObject *parent = nullptr);
    ~RunningTasksPoller() override;

    // Watches the hub's task list and makes it stale every 2 s until stop().
    void start();
    void stop();

private:
    AdminDataHub &m_hub;
    Clock &m_clock;
    std::unique_ptr<Timer> m_timer;
    bool m_watching = false;
};

} // namespace tarvo
