/*
 * Abstract coroutine interface to list, start, stop and reschedule server tasks, each addressed by
 * its id.
 */
#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

// Scheduled tasks.
class AdminTasksApi {
public:
    virtual ~AdminTasksApi() = default;

    virtual QCoro::Task<QList<nlohmann::json>> getTasks() = 0;
    virtual QCoro::Task<nlohmann::json> getTask(QString taskId) = 0;
    virtual QCoro::Task<void> startTask(QString taskId) = 0;
    virtual QCoro::Task<void> stopTask(QString taskId) = 0;
    // Takes a list of triggers, as there is no call for a single one.
    virtual QCoro::Task<void> updateTaskTriggers(QString taskId, QList<nlohmann::json> triggers) = 0;
};

} // namespace tarvo
