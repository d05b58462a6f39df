/*
 * Adapts the offline repository to the interface the offline sync works with, copying stored
 * records into the sync's own row and report types. Reads are coroutines that await the repository
 * and convert the result, while writes hand back the repository's own task. The constructor
 * refuses a null repository, so the methods use the pointer unchecked.
 */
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
    row.metadataJson = QString::fromUtf8(item.metadataJson);
    row.playbackPositionTicks = item.playbackPositionTicks;
    row.progressSynced = item.progressSynced;
    // The status is reduced to a flag: a download in any state other than kCompleted gives false.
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

OfflinePendingReport reportOf(const PendingPlaybackReport &kept)
{
    OfflinePendingReport report;
    report.itemId = kept.itemId;
    report.serverId = kept.serverId;
    report.userId = kept.userId;
    report.positionTicks = kept.positionTicks;
    // A report without a media source id gets a null string, for which isEmpty() is true.
    report.mediaSourceId = kept.mediaSourceId.value_or(QString());
    report.recordedAt = kept.recordedAt;
    return report;
}

} // namespace

DatabaseOfflineSyncRepository::DatabaseOfflineSyncRepository(std::shared_ptr<OfflineRepository> repository)
    : m_repository(std::move(repository))
{
    // Tests the member, because the parameter has been moved from by now and is null either way.
    if (!m_repository)
        throw std::invalid_argument("the offline sync needs the offline repository");
}

QCoro::Task<QList<OfflineSyncRow>> DatabaseOfflineSyncRepository::getUnsyncedProgress()
{
    // The local copy lives in the coroutine frame and keeps the repository alive if this object is
    // destroyed during the wait. Nothing after the co_await touches a member.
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
    // An item that isn't stored is an ordinary answer here, not an error.
    if (!item)
        co_return std::nullopt;
    co_return syncRowOf(*item);
}

QCoro::Task<void> DatabaseOfflineSyncRepository::setSyncedPlaybackPosition(QString itemId, qint64 ticks,
                                                                           QString metadataJson)
{
    // Not a coroutine: the arguments move straight into the repository's call, and no frame of
    // this class stays behind that would refer to this object.
    return m_repository->setSyncedPlaybackPosition(std::move(itemId), ticks, std::move(metadataJson));
}

QCoro::Task<void> DatabaseOfflineSyncRepository::markProgressSynced(QString itemId)
{
    return m_repository->markProgressSynced(std::move(itemId));
}

QCoro::Task<void> DatabaseOfflineSyncRepository::refreshMetadata(OfflineSyncRow row)
{
    // Only the id, the position and the metadata are passed on. Changes a caller makes to the
    // row's progressSynced or completed don't reach the repository through this call.
    return m_repository->setMetadata(row.itemId, row.playbackPositionTicks, row.metadataJson);
}

QCoro::Task<QList<OfflinePendingReport>> DatabaseOfflineSyncRepository::getPendingReports(QString serverId,
                                                                                        QString userId)
{
    const std::shared_ptr<OfflineRepository> repository = m_repository;
    const QList<PendingPlaybackReport> kept = co_await repository->getPendingReports(serverId, userId);
    QList<OfflinePendingReport> reports;
    reports.reserve(kept.size());
    for (const PendingPlaybackReport &report : kept)
        reports.append(reportOf(report));
    co_return reports;
}

QCoro::Task<void> DatabaseOfflineSyncRepository::removePendingReport(QString itemId, QString serverId, QString userId)
{
    return m_repository->removePendingReport(std::move(itemId), std::move(serverId), std::move(userId));
}

} // namespace tarvo
