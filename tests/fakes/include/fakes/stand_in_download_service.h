#pragma once

// A download service for tests of the screens that follow downloads: it
// keeps the queue and each entry's state in memory and notifies as the real
// one does, but moves no bytes. A queued download stays queued until something sets its
// state (running, finalizing, failed or completed), which is how the item
// pages' download buttons are driven and checked; the season, series and
// collection lists it offers come from the item's own server.

#include "data/downloads/download_service.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;

class StandInDownloadService final : public DownloadService {
    Q_OBJECT
public:
    // The signed-in client of a server (empty id: the active one).
    using ClientFor = std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)>;
    explicit StandInDownloadService(ClientFor clientFor, QObject *parent = nullptr);

    QHash<QString, DownloadProgress> activeDownloads() const override { return m_entries; }
    std::optional<DownloadBatchProgress> batchProgressFor(const QString &ownerId) const override;
    bool hasDownloadedFiles(const QString &itemId) const override { return m_downloaded.contains(itemId); }
    void downloadItem(const AggregatedItem &item, DownloadQuality quality) override;
    void downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality, const QString &ownerId) override;
    void downloadAlbum(const AggregatedItem &album, DownloadQuality quality) override;
    void cancelDownload(const QString &itemId) override;
    void cancelBatch(const QString &ownerId) override;
    QCoro::Task<bool> deleteDownloadedFiles(AggregatedItem item) override;
    QCoro::Task<QList<AggregatedItem>> fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                     std::optional<QString> seasonId) override;
    QCoro::Task<QList<AggregatedItem>> fetchBoxSetPlayableItems(AggregatedItem collection) override;
    void cancelAll() override;
    QCoro::Task<> clearAllDownloads() override;

    // Setting an entry's state: running at a fraction (negative: total
    // unknown) with the bytes so far, finished (the item, and its series,
    // season or album, count as downloaded), or failed with a text.
    void setRunning(const QString &itemId, double progress, std::int64_t bytes = 0);
    void setCompleted(const QString &itemId);
    void setFailed(const QString &itemId, const QString &error);
    // Whether deleting files succeeds (default: it does).
    void setDeletionSucceeds(bool succeeds) { m_deletionSucceeds = succeeds; }
    // Every request so far, as "item:<id>:<quality>", "items:<owner>:<count>:<quality>",
    // "album:<id>:<quality>", "cancel:<id>", "cancelBatch:<owner>", "delete:<id>".
    const QStringList &requests() const { return m_requests; }

private:
    void queue(const AggregatedItem &item, DownloadQuality quality);

    ClientFor m_clientFor;
    QHash<QString, DownloadProgress> m_entries;
    QHash<QString, QStringList> m_batches;      // owner -> item ids in batch order
    QHash<QString, QStringList> m_containers;   // item id -> its series, season, album
    QSet<QString> m_downloaded;
    QStringList m_requests;
    bool m_deletionSucceeds = true;
};

} // namespace tarvo
