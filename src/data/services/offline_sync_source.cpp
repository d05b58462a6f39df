#include "data/services/offline_sync_source.h"

#include "data/repositories/offline_repository.h"

#include <stdexcept>

namespace tarvo {

namespace {

OfflineSyncRow syncRowOf(const DownloadedItem &item)
{
    OfflineSyncRow row;
    row.itemId = item.itemId;
    row.serverId = item.serverId;
    row.metadataJson = item.metadataJson;
    row.playbackPositionTicks = item.playbackPositionTicks;
    row.progressSynced = item.progressSynced;
    row.completed = item.downloadStatus == OfflineRepository::kCompleted;
    return row;
}

QList<OfflineSyncRow> syncRowsOf(const QList<DownloadedItem> &items)
{
    QList<OfflineSyncRow> rows;
    rows.reserve(items.size());
    for (const DownloadedItem &item : items)
        rows.push_back(syncRowOf(item));
    return rows;
}

} // namespace

DatabaseOfflineSyncRepository::DatabaseOfflineSyncRepository(std::shared_ptr<OfflineRepository> repository)
    : m_repository(std::move(repository))
{
    if (!m_repository)
        throw std::invalid_argument("the offline sync needs the offline repository");
}

QCoro::Task<QList<OfflineSyncRow>> DatabaseOfflineSyncRepository::getUnsyncedProgress()
{
    const std::shared_ptr<OfflineRepository> repository = m_repository;
    co_return syncRowsOf(co_await repository->getUnsyncedProgress());
}

QCoro::Task<QList<OfflineSyncRow>> DatabaseOfflineSyncRepository::getItems(bool onlyCompleted)
{
    const std::shared_ptr<OfflineRepository> repository = m_repository;
    co_return syncRowsOf(co_await repository->getItems(onlyCompleted));
}

QCoro::Task<std::optional<OfflineSyncRow>> DatabaseOfflineSyncRepository::getItem(QString itemId)
{
    const std::shared_ptr<OfflineRepository> repository = m_repository;
    const std::optional<DownloadedItem> item = co_await repository->getItem(itemId);
    if (!item)
        co_return std::nullopt;
    co_return syncRowOf(*item);
}

QCoro::Task<void> DatabaseOfflineSyncRepository::setSyncedPlaybackPosition(QString itemId, qint64 ticks,
                                                                           QString metadataJson)
{
    return m_repository->setSyncedPlaybackPosition(std::move(itemId), ticks, std::move(metadataJson));
}

QCoro::Task<void> DatabaseOfflineSyncRepository::markProgressSynced(QString itemId)
{
    return m_repository->markProgressSynced(std::move(itemId));
}

QCoro::Task<void> DatabaseOfflineSyncRepository::refreshMetadata(OfflineSyncRow row)
{
    return m_repository->setMetadata(row.itemId, row.playbackPositionTicks, row.metadataJson);
}

} // namespace tarvo
