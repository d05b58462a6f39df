#pragma once

// The download service as the screens hold it for the whole run: every call
// goes to the download service of the active server, which is made anew when
// another server becomes the active one; its notifications are passed on.
// Before any server is active nothing is downloading, and requests are
// dropped with a warning.

#include "data/downloads/download_service.h"

#include <memory>

namespace tarvo {

class ActiveDownloadService final : public DownloadService {
    Q_OBJECT
public:
    using DownloadService::DownloadService;

    void setCurrent(std::shared_ptr<DownloadService> service);
    const std::shared_ptr<DownloadService> &current() const { return m_current; }

    QHash<QString, DownloadProgress> activeDownloads() const override;
    Overview overview() const override;
    std::optional<DownloadBatchProgress> batchProgressFor(const QString &ownerId) const override;
    bool hasDownloadedFiles(const QString &itemId) const override;
    void downloadItem(const AggregatedItem &item, DownloadQuality quality) override;
    void downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality, const QString &ownerId) override;
    void downloadAlbum(const AggregatedItem &album, DownloadQuality quality) override;
    void cancelDownload(const QString &itemId) override;
    void cancelBatch(const QString &ownerId) override;
    void cancelAll() override;
    QCoro::Task<bool> deleteDownloadedFiles(AggregatedItem item) override;
    QCoro::Task<> clearAllDownloads() override;
    QCoro::Task<QList<AggregatedItem>> fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                     std::optional<QString> seasonId) override;
    QCoro::Task<QList<AggregatedItem>> fetchBoxSetPlayableItems(AggregatedItem collection) override;

private:
    std::shared_ptr<DownloadService> m_current;
    QList<QMetaObject::Connection> m_relays;
};

} // namespace tarvo
