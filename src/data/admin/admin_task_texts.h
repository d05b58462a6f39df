#pragma once

// How the scheduled-task pages read a task: its last run in one line, the
// run's duration, the sections by category, a trigger in words, and the
// trigger the add-trigger dialog answers. Pure functions of a task and now.

#include "data/admin/admin_task_records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class CachedQueryBase;
class Clock;
class Timer;

inline constexpr qint64 kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr qint64 kTicksPerHour = 60 * kTicksPerMinute;

// The colour a run's status is shown in.
enum class TaskResultTone { muted, available, failed, pending };
TaskResultTone taskResultTone(const QString &status);

// "3h ago", "2d ago", "5m ago", "just now" (also for a time still to come).
QString taskTimeAgo(const QDateTime &at, const QDateTime &now);
// The list's duration: "1h 30m", "2m 5s", "45s".
QString taskListDuration(qint64 milliseconds);
// The detail card's: "2h 3m 4s", "2m 5s", "45s".
QString taskCardDuration(qint64 milliseconds);
// "Completed 3h ago (1h 30m)", "Failed just now (45s) — reason".
QString taskResultText(const TaskResult &result, const QDateTime &now);
// Local "2024-03-05 07:09:02".
QString taskDateTime(const QDateTime &at);

bool taskIsRunning(const TaskInfo &task); // "Running" or "Cancelling"
bool taskIsCancelling(const TaskInfo &task);

// The tasks by category (server order within one; none: "Other"), the
// categories sorted by code units.
struct TaskSection {
    QString category;
    QList<TaskInfo> tasks;
};
QList<TaskSection> taskSections(const QList<TaskInfo> &tasks);

// "1:15 AM", "12:00 PM".
QString ticksToClockTime(qint64 ticks);
// "45m", "24h", "1h 30m".
QString ticksToSpan(qint64 ticks);
QString triggerDescription(const TaskTriggerInfo &trigger, const AppLocalizations &tr);
// "Time limit: 2 hours", or empty without a limit.
QString triggerLimitText(const TaskTriggerInfo &trigger, const AppLocalizations &tr);

// What the add-trigger dialog holds: interval of 24 hours, 03:00 on Sunday,
// no limit, until changed.
struct TriggerDraft {
    QString kind = QStringLiteral("IntervalTrigger");
    int hour = 3;
    int minute = 0;
    QString weekday = QStringLiteral("Sunday");
    int intervalHours = 24;
    std::optional<int> limitHours;

    TaskTriggerInfo trigger() const;
};

// Makes one cached query stale every interval while it runs, watching it;
// the query itself keeps one fetch in flight.
class AdminQueryPoller {
public:
    static constexpr std::chrono::seconds kTaskInterval{5};

    AdminQueryPoller(CachedQueryBase &query, Clock &clock, std::chrono::milliseconds interval);
    ~AdminQueryPoller();
    AdminQueryPoller(const AdminQueryPoller &) = delete;
    AdminQueryPoller &operator=(const AdminQueryPoller &) = delete;

private:
    CachedQueryBase &m_query;
    std::unique_ptr<Timer> m_timer;
};

} // namespace tarvo
