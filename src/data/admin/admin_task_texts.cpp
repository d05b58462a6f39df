/*
 * Turns scheduled-task data into the strings and groups the pages show, and a dialog's draft into
 * a trigger record. taskResultText joins an age and a duration into one line, both cut to whole
 * units. Trigger times and intervals are counted in ticks; wholeHours and minutesOfHour split them
 * for ticksToClockTime and ticksToSpan, on which triggerDescription builds. AdminQueryPoller is
 * the one piece with state: it watches a query and invalidates it on a timer.
 */
#include "data/admin/admin_task_texts.h"

#include "data/admin/cached_query.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <async_support/clock.h>

#include <QMap>

#include <algorithm>

namespace tarvo {

TaskResultTone taskResultTone(const QString &status)
{
    if (status == QLatin1String("Completed"))
        return TaskResultTone::available;
    if (status == QLatin1String("Failed"))
        return TaskResultTone::failed;
    if (status == QLatin1String("Cancelled") || status == QLatin1String("Aborted"))
        return TaskResultTone::pending;
    // The match is exact and case-sensitive, so an empty or unfamiliar status ends up here.
    return TaskResultTone::muted;
}

QString taskTimeAgo(const QDateTime &at, const QDateTime &now)
{
    // secsTo gives 0 when either date is invalid, so such a pair reads "just now" as well.
    const qint64 seconds = at.secsTo(now);
    if (seconds <= 0)
        return QStringLiteral("just now");
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 60)
        return QStringLiteral("just now");
    return QString::number(seconds / 60) + QStringLiteral("m ago");
}

QString taskListDuration(qint64 milliseconds)
{
    // An end before the start counts as 0 and shows "0s"; 1999 ms counts as 1 second.
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    // 5400 seconds is 90 minutes: 5400 / 3600 = 1 and 90 % 60 = 30, hence "1h 30m". From one hour
    // up the leftover seconds are dropped.
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m").arg(seconds / 3600).arg(seconds / 60 % 60);
    if (seconds < 60)
        return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
}

QString taskCardDuration(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    if (seconds >= 3600)
        return QStringLiteral("%1h %2m %3s").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
    if (seconds >= 60)
        return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1s").arg(seconds);
}

QString taskResultText(const TaskResult &result, const QDateTime &now)
{
    const QString duration = taskListDuration(result.startedAt.msecsTo(result.endedAt));
    const QString age = taskTimeAgo(result.endedAt, now);
    // A failed result without a text falls through to the general line, which prints its outcome.
    if (result.failed() && result.failureText)
        return QStringLiteral("Failed ") + age + QStringLiteral(" (") + duration + QStringLiteral(") \u2014 ") + *result.failureText;
    return result.outcome + u' ' + age + QStringLiteral(" (") + duration + u')';
}

QString taskDateTime(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

bool taskIsRunning(const TaskInfo &task)
{
    return task.runState == QLatin1String("Running") || taskIsCancelling(task);
}

bool taskIsCancelling(const TaskInfo &task) { return task.runState == QLatin1String("Cancelling"); }

QList<TaskSection> taskSections(const QList<TaskInfo> &tasks)
{
    QMap<QString, QList<TaskInfo>> groups; // QString's operator< compares code units
    // An absent and an empty group both go to "Other", the same section as a group really named
    // that; it is sorted among the rest, not put last. The dereference is reached only for a
    // non-empty group.
    for (const TaskInfo &task : tasks)
        groups[task.group.value_or(QString()).isEmpty() ? QStringLiteral("Other") : *task.group].append(task);
    QList<TaskSection> out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

namespace {

qint64 wholeHours(qint64 ticks) { return ticks / kTicksPerHour; }
qint64 minutesOfHour(qint64 ticks)
{
    // The remainder takes the sign of its dividend: -15 minutes gives -15, which is lifted to 45.
    const qint64 minutes = (ticks / kTicksPerMinute) % 60;
    return minutes < 0 ? minutes + 60 : minutes;
}

} // namespace

QString ticksToClockTime(qint64 ticks)
{
    const qint64 hour = wholeHours(ticks);
    // Hour 0 is shown as 12 and 13 as 1, while 12 stays 12; AM or PM is decided by the unshifted
    // hour.
    const qint64 shown = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(minutesOfHour(ticks), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString ticksToSpan(qint64 ticks)
{
    const qint64 hours = wholeHours(ticks);
    const qint64 minutes = minutesOfHour(ticks);
    if (hours < 1)
        return QStringLiteral("%1m").arg(minutes);
    if (minutes == 0)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
}

QString triggerDescription(const TaskTriggerInfo &trigger, const AppLocalizations &tr)
{
    // A trigger without a time of day reads as midnight, "12:00 AM".
    if (trigger.kind == QLatin1String("DailyTrigger"))
        return tr.adminTaskTriggerDaily(leftToRightIsolate(ticksToClockTime(trigger.timeOfDay.value_or(0))));
    if (trigger.kind == QLatin1String("WeeklyTrigger"))
        return tr.adminTaskTriggerWeekly(trigger.weekday.value_or(tr.unknown()), leftToRightIsolate(ticksToClockTime(trigger.timeOfDay.value_or(0))));
    if (trigger.kind == QLatin1String("IntervalTrigger"))
        return tr.adminTaskTriggerInterval(ticksToSpan(trigger.interval.value_or(0)));
    if (trigger.kind == QLatin1String("StartupTrigger"))
        return tr.adminTaskTriggerStartup();
    return trigger.kind;
}

QString triggerLimitText(const TaskTriggerInfo &trigger, const AppLocalizations &tr)
{
    if (!trigger.maxRuntime)
        return {};
    // Whole hours only: a limit of 150 minutes reads as 2 hours.
    return tr.adminTimeLimitDuration(tr.adminTaskTriggerHours(int(*trigger.maxRuntime / kTicksPerHour)));
}

TaskTriggerInfo TriggerDraft::trigger() const
{
    // Only the fields the kind uses are filled, so an hour left over from a daily draft does not
    // reach an interval trigger. The run limit applies to every kind. 03:00 becomes 3 * 60 + 0 =
    // 180 minutes in ticks.
    TaskTriggerInfo t;
    t.kind = kind;
    const bool timed = kind == QLatin1String("DailyTrigger") || kind == QLatin1String("WeeklyTrigger");
    if (timed)
        t.timeOfDay = (qint64(hour) * 60 + minute) * kTicksPerMinute;
    if (kind == QLatin1String("WeeklyTrigger"))
        t.weekday = weekday;
    if (kind == QLatin1String("IntervalTrigger"))
        t.interval = qint64(intervalHours) * kTicksPerHour;
    if (limitHours)
        t.maxRuntime = qint64(*limitHours) * kTicksPerHour;
    return t;
}

AdminQueryPoller::AdminQueryPoller(CachedQueryBase &query, Clock &clock, std::chrono::milliseconds interval)
    : m_query(query)
{
    // Watching fetches at once if the query is idle or stale, and it makes the later ticks count:
    // invalidate() refetches only for a watched query. The query is held by reference and must
    // outlive the poller.
    m_query.watch();
    m_timer = clock.repeating(interval, [this] { m_query.invalidate(); });
}

AdminQueryPoller::~AdminQueryPoller()
{
    // The timer, whose callback uses this object, goes before the watch is given up.
    m_timer.reset();
    m_query.unwatch();
}

} // namespace tarvo
