#pragma once

// Restart recovery whenever a server becomes the active one: rows a
// background task still speaks for follow its record, other rows left
// downloading or missing their file are mended, then the staging folder is
// swept. Only the service's own files include it.

#include "data/downloads/server_download_service.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tarvo {

class DownloadDeletion;
class DownloadLedger;
class DownloadNativeTasks;
class DownloadPipeline;
class DownloadQueue;

class DownloadRecovery {
public:
    struct Steps {
        DownloadQueue &queue;
        DownloadPipeline &pipeline;
        DownloadNativeTasks &native;
        DownloadDeletion &deletion;
    };
    DownloadRecovery(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators, Steps steps);

    QCoro::Task<> recoverIncompleteDownloads(QSet<QString> transferring);
    QCoro::Task<> sweepStagingDir(std::optional<QString> dir = std::nullopt);

private:
    QCoro::Task<QSet<QString>> refuseKilledTasksThatCannotFit(QHash<QString, BackgroundTaskRecord> records);
    QCoro::Task<bool> recoverFromTaskRecord(DownloadedItem row, BackgroundTaskRecord record);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    Steps m_steps;
};

} // namespace tarvo
