#pragma once

// What the offline sync reads and writes of the downloaded items, from the
// offline database through its repository, and the playback reports kept
// there.

#include "data/services/sync_service.h"

#include <memory>

namespace tarvo {

class OfflineRepository;

class DatabaseOfflineSyncRepository final : public OfflineSyncRepository {
public:
    explicit DatabaseOfflineSyncRepository(std::shared_ptr<OfflineRepository> repository);

    QCoro::Task<QList<OfflineSyncRow>> getUnsyncedProgress() override;
    QCoro::Task<QList<OfflineSyncRow>> getItems(bool onlyCompleted) override;
    QCoro::Task<std::optional<OfflineSyncRow>> getItem(QString itemId) override;
    QCoro::Task<void> setSyncedPlaybackPosition(QString itemId, qint64 ticks, QString metadataJson) override;
    QCoro::Task<void> markProgressSynced(QString itemId) override;
    QCoro::Task<void> refreshMetadata(OfflineSyncRow row) override;
    QCoro::Task<QList<OfflinePendingReport>> getPendingReports(QString serverId, QString userId) override;
    QCoro::Task<void> removePendingReport(QString itemId, QString serverId, QString userId) override;

private:
    std::shared_ptr<OfflineRepository> m_repository;
};

} // namespace tarvo
