#pragma once

// One item's download from its turn in the queue to its completed row: the
// refusals before anything is written (Wi-Fi only, an unsafe id, the storage
// limit, the free space), the full item, the folder tree and the row, the
// transfer and its further addresses, validation, the completed row; on a
// failure the partial file goes and the row fails with a sentence the user
// can act on, on a cancel the row goes. Only the service's own files
// include it.

#include "data/downloads/server_download_service.h"

#include <QString>

#include <optional>

namespace tarvo {

class DownloadDeletion;
class DownloadFollowUp;
class DownloadLedger;
class DownloadNativeTasks;
class DownloadProgressTracker;
struct DownloadStorageUse;

class DownloadPipeline {
public:
    struct Steps {
        DownloadProgressTracker &tracker;
        DownloadFollowUp &followUp;
        DownloadDeletion &deletion;
        DownloadNativeTasks &native;
    };
    DownloadPipeline(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators, Steps steps);

    QCoro::Task<> run(AggregatedItem item, DownloadQuality quality, DownloadSource source);
    // The storage limit's refusal of a download of about `estimate` bytes.
    QCoro::Task<std::optional<QString>> storageRefusal(qint64 estimate);
    QCoro::Task<std::optional<qint64>> storageHeadroomBytes();
    bool wifiPolicyAllows() const;

private:
    QCoro::Task<AggregatedItem> ensureFullItem(AggregatedItem item);
    QCoro::Task<DownloadStorageUse> storageUse();
    void reportActivity(int phase, const QString &itemId, const std::optional<QString> &mediaSourceId,
                        const QString &playSessionId, qint64 positionTicks);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    Steps m_steps;
};

} // namespace tarvo
