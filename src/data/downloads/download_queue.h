#pragma once

// The first-in first-out queue of a server's downloads, run at most
// "download_concurrent_count" (1 to 8) at a time, and the batches queued
// under an owner; cancelling one, a batch or everything. Only the service's
// own files include it.

#include "data/downloads/server_download_service.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace tarvo {

class DownloadLedger;
class DownloadPipeline;

class DownloadQueue {
public:
    DownloadQueue(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                  DownloadPipeline &pipeline);
    ~DownloadQueue();

    QCoro::Task<> requestDownload(AggregatedItem item, DownloadQuality quality, DownloadSource source);
    QCoro::Task<> queueDownloads(QList<AggregatedItem> items, DownloadQuality quality, DownloadSource source,
                                 std::optional<QString> ownerId);
    std::optional<DownloadBatchProgress> batchProgressFor(const QString &ownerId) const;
    void cancelDownload(const QString &itemId);
    void cancelBatch(const QString &ownerId);
    void cancelAll();
    bool isEmpty() const { return m_queue.empty(); }
    bool isIdle() const { return m_running == 0 && m_queue.empty(); }
    QSet<QString> transferringItemIds() const;
    // Stops following the preferences' changes.
    void detachFromPreferences();
    // The service is going: every waiter of a queued item is released.
    void releaseWaiters();

private:
    struct Queued;

    void drainQueue();
    QCoro::Task<> runQueued(std::shared_ptr<Queued> entry);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    DownloadPipeline &m_pipeline;
    std::deque<std::shared_ptr<Queued>> m_queue;
    QHash<QString, std::shared_ptr<Queued>> m_queuedById;
    int m_running = 0;
    bool m_draining = false;
    int m_openBatches = 0;
    FlowGeneration m_batches;
    QHash<QString, QStringList> m_batchOwners;
    QMetaObject::Connection m_preferencesWatch;
};

} // namespace tarvo
