/*
 * Turns the JSON of scheduled tasks into typed records, and triggers back into JSON. Parsing goes
 * from the list to each task and on to its last result and triggers. An exception at any depth
 * leaves the whole call, so one malformed task means no list at all.
 */
#include "data/admin/admin_task_records.h"

#include <server_core/errors.h>
#include <server_core/json_readers.h>

#include <nlohmann/json.hpp>

namespace tarvo {

using nlohmann::json;

namespace {

// The key serves both the lookup and the error text, so the exception names the date that was
// absent.
QDateTime requiredDate(const json &object, const char *key)
{
    const std::optional<QDateTime> date = jsonread::date(jsonread::find(object, key), key);
    if (!date)
        throw FormatError(std::string("task result without ") + key);
    return *date;
}

} // namespace

TaskResult TaskResult::fromJson(const json &json)
{
    jsonread::requireObject(json, "task result");
    TaskResult r;
    r.startedAt = requiredDate(json, "StartTimeUtc");
    r.endedAt = requiredDate(json, "EndTimeUtc");
    r.outcome = jsonread::text(json, "Status").value_or(QStringLiteral("Completed"));
    r.failureText = jsonread::text(json, "ErrorMessage");
    return r;
}

// Only these five keys are kept, so toJson() gives back no others. A missing "Type" becomes an
// empty kind, which toJson() writes as an empty string.
TaskTriggerInfo TaskTriggerInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "task trigger");
    TaskTriggerInfo t;
    t.kind = jsonread::text(json, "Type").value_or(QString());
    t.timeOfDay = jsonread::integer(json, "TimeOfDayTicks");
    t.interval = jsonread::integer(json, "IntervalTicks");
    t.weekday = jsonread::text(json, "DayOfWeek");
    t.maxRuntime = jsonread::integer(json, "MaxRuntimeTicks");
    return t;
}

// Absent fields are left out rather than written as null. The tests ask whether a value is
// present, not whether it is nonzero: a daily trigger at midnight still sends 0, and one at 02:00
// sends 72,000,000,000 ticks (7,200 s times 10,000,000).
json TaskTriggerInfo::toJson() const
{
    json out = json::object();
    out["Type"] = kind.toStdString();
    if (timeOfDay)
        out["TimeOfDayTicks"] = *timeOfDay;
    if (interval)
        out["IntervalTicks"] = *interval;
    if (weekday)
        out["DayOfWeek"] = weekday->toStdString();
    if (maxRuntime)
        out["MaxRuntimeTicks"] = *maxRuntime;
    return out;
}

TaskInfo TaskInfo::fromJson(const json &json)
{
    jsonread::requireObject(json, "scheduled task");
    TaskInfo t;
    t.taskId = jsonread::text(json, "Id").value_or(QString());
    t.title = jsonread::text(json, "Name").value_or(QString());
    t.details = jsonread::text(json, "Description");
    t.group = jsonread::text(json, "Category");
    t.runState = jsonread::text(json, "State").value_or(QStringLiteral("Idle"));
    t.progress = jsonread::real(json, "CurrentProgressPercentage");
    // Without a result object lastRun stays empty, but a result that is present must carry both
    // dates or the task fails.
    if (const nlohmann::json *last = jsonread::object(json, "LastExecutionResult"))
        t.lastRun = TaskResult::fromJson(*last);
    if (const nlohmann::json *triggers = jsonread::list(json, "Triggers"))
        for (const nlohmann::json &trigger : *triggers)
            t.triggerList.append(TaskTriggerInfo::fromJson(trigger));
    return t;
}

QList<TaskInfo> tasksFromJson(const QList<json> &objects)
{
    QList<TaskInfo> out;
    out.reserve(objects.size());
    for (const json &object : objects)
        out.append(TaskInfo::fromJson(object));
    return out;
}

} // namespace tarvo
