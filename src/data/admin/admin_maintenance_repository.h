#pragma once

// The scheduled task, API key, backup and server log pages' requests through
// the active server's client. A task change makes the shared task queries
// stale; the other pages hold their own lists.

#include "data/admin/admin_maintenance_records.h"
#include "data/admin/admin_task_records.h"

#include <server_core/models/admin.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;

class AdminMaintenanceRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        std::function<std::shared_ptr<AdminDataHub>()> hub;
    };

    explicit AdminMaintenanceRepository(Collaborators collaborators);

    QCoro::Task<void> startTask(QString taskId);
    QCoro::Task<void> stopTask(QString taskId);
    // The whole list, each through TaskTriggerInfo::toJson.
    QCoro::Task<void> updateTriggers(QString taskId, QList<TaskTriggerInfo> triggers);

    QCoro::Task<QList<ApiKeyRecord>> apiKeys();
    QCoro::Task<void> createApiKey(QString applicationName);
    QCoro::Task<void> revokeApiKey(QString token);

    QCoro::Task<QList<BackupRecord>> backups();
    // Metadata, subtitles and trickplay images besides the database.
    QCoro::Task<void> createBackup(bool metadata, bool subtitles, bool trickplay);
    QCoro::Task<void> restoreBackup(QString path);
    // The manifest as JSON indented by two blanks.
    QCoro::Task<QString> backupManifest(QString path);

    QCoro::Task<QList<LogFileInfo>> logFiles();
    QCoro::Task<QString> logContent(QString fileName);

private:
    std::shared_ptr<MediaServerClient> client() const;
    void taskChanged(const QString &taskId) const;

    Collaborators m_c;
};

} // namespace tarvo
