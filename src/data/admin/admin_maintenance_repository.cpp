/*
 * Sends the task, API key, backup and log requests of the maintenance pages to the active server
 * and shapes the answers into records. Each request takes the client first and holds it until the
 * server has answered. Only the task changes touch shared data: once the server has accepted one,
 * the task list and that task's own entry are marked stale. Keys, backups and logs are fetched
 * anew at each call, so after a change the caller has to ask for them again.
 */
#include "data/admin/admin_maintenance_repository.h"

#include "data/admin/admin_data_hub.h"

#include <async_support/co_return_copy.h>
#include <server_core/api/admin_api_keys_api.h>
#include <server_core/api/admin_backup_api.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/api/admin_tasks_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

namespace tarvo {

AdminMaintenanceRepository::AdminMaintenanceRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

// The exception thrown for a missing client reaches the caller through the awaited task, like a
// failed request.
std::shared_ptr<MediaServerClient> AdminMaintenanceRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

// Both entries are needed, as the list and the single task are held separately in the hub; marking
// only one would leave the other showing the old state. Runs after the await, so the repository
// must outlive the task.
void AdminMaintenanceRepository::taskChanged(const QString &taskId) const
{
    const std::shared_ptr<AdminDataHub> hub = m_c.hub ? m_c.hub() : nullptr;
    if (!hub)
        return;
    hub->tasks().invalidate();
    hub->task().at(taskId).invalidate();
}

QCoro::Task<void> AdminMaintenanceRepository::startTask(QString taskId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminTasksApi().startTask(taskId);
    taskChanged(taskId);
}

QCoro::Task<void> AdminMaintenanceRepository::stopTask(QString taskId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminTasksApi().stopTask(taskId);
    taskChanged(taskId);
}

QCoro::Task<void> AdminMaintenanceRepository::updateTriggers(QString taskId, QList<TaskTriggerInfo> triggers)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // Holds the triggers in the order given; an empty list is sent as an empty body, not skipped.
    QList<nlohmann::json> body;
    for (const TaskTriggerInfo &trigger : triggers)
        body.append(trigger.toJson());
    co_await server->adminTasksApi().updateTaskTriggers(taskId, body);
    taskChanged(taskId);
}

QCoro::Task<QList<ApiKeyRecord>> AdminMaintenanceRepository::apiKeys()
{
    const std::shared_ptr<MediaServerClient> server = client();
    const nlohmann::json answer = co_await server->adminApiKeysApi().getApiKeys();
    co_return apiKeysFromAnswer(answer);
}

// Hands back no key. To find the new one, a caller can take apiTokens of the list beforehand and
// give it to newApiToken with the list fetched afterwards.
QCoro::Task<void> AdminMaintenanceRepository::createApiKey(QString applicationName)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminApiKeysApi().createApiKey(applicationName);
}

QCoro::Task<void> AdminMaintenanceRepository::revokeApiKey(QString token)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminApiKeysApi().revokeApiKey(token);
}

// Gives one record for each entry in the server's order; an entry that is no object becomes an
// empty record. Sorting is left to sortedBackups.
QCoro::Task<QList<BackupRecord>> AdminMaintenanceRepository::backups()
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<nlohmann::json> answer = co_await server->adminBackupApi().getBackups();
    QList<BackupRecord> out;
    for (const nlohmann::json &entry : answer)
        out.append(BackupRecord::fromJson(entry));
    co_return out;
}

QCoro::Task<void> AdminMaintenanceRepository::createBackup(bool metadata, bool subtitles, bool trickplay)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // A braced list of pairs that each start with a string becomes a JSON object, here with three
    // boolean members.
    nlohmann::json options = {{"Metadata", metadata}, {"Subtitles", subtitles}, {"Trickplay", trickplay}};
    co_await server->adminBackupApi().createBackup(std::move(options));
}

QCoro::Task<void> AdminMaintenanceRepository::restoreBackup(QString path)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminBackupApi().restoreBackup(path);
}

QCoro::Task<QString> AdminMaintenanceRepository::backupManifest(QString path)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const nlohmann::json manifest = co_await server->adminBackupApi().getBackupManifest(path);
    // Indents by two spaces and leaves non-ASCII characters unescaped. The replace handler puts a
    // replacement character where a string holds invalid UTF-8; the default handler would throw
    // there.
    co_return QString::fromStdString(manifest.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

QCoro::Task<QList<LogFileInfo>> AdminMaintenanceRepository::logFiles()
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_return co_await server->adminSystemApi().getLogFiles();
}

QCoro::Task<QString> AdminMaintenanceRepository::logContent(QString fileName)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_return co_await server->adminSystemApi().getLogFileContent(fileName);
}

} // namespace tarvo
