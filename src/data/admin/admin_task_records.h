#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

// The server's time-span ticks: 100 ns each.
inline constexpr qint64 kTicksPerSecond = 10'000'000;

// The last run of a scheduled task.
struct TaskResult {
    QDateTime startedAt;
    QDateTime endedAt;
    QString outcome = QStringLiteral("Completed"); // "Failed" marks a failed run
    std::optional<QString> failureText;

    // FormatError for a missing start or end, or a value of the wrong kind.
    static TaskResult fromJson(const nlohmann::json &json);
    bool failed() const { return outcome == QLatin1String("Failed"); }
    bool operator==(const TaskResult &) const = default;
};

// One trigger of a scheduled task; times in ticks.
struct TaskTriggerInfo {
    QString kind; // "DailyTrigger", "WeeklyTrigger", "IntervalTrigger", "StartupTrigger"
    std::optional<qint64> timeOfDay;
    std::optional<qint64> interval;
    std::optional<QString> weekday;
    std::optional<qint64> maxRuntime;

    static TaskTriggerInfo fromJson(const nlohmann::json &json);
    // "Type" always, then each present field in the order above.
    nlohmann::json toJson() const;
    bool operator==(const TaskTriggerInfo &) const = default;
};

// One scheduled task of the server's list.
struct TaskInfo {
    QString taskId;
    QString title;
    std::optional<QString> details;
    std::optional<QString> group;
    QString runState = QStringLiteral("Idle"); // "Idle", "Running", "Cancelling"
    std::optional<double> progress;            // percent
    std::optional<TaskResult> lastRun;
    QList<TaskTriggerInfo> triggerList;

    // FormatError (ItemDataError) when a field has the wrong kind; one bad
    // trigger fails the whole task.
    static TaskInfo fromJson(const nlohmann::json &json);
    bool operator==(const TaskInfo &) const = default;
};

QList<TaskInfo> tasksFromJson(const QList<nlohmann::json> &objects);

} // namespace tarvo
