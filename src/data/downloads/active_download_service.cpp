/*
 * Forwards calls to the service in m_current and relays that service's two signals as its own.
 * Without one, queries return empty values, downloads and deletions are logged and dropped,
 * cancelling and clearing do nothing, and the two fetches throw. The coroutines work on their own
 * copy of the pointer, so setCurrent may replace the service while they are suspended.
 */
#include "data/downloads/active_download_service.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcActiveDownloads, "tarvotv.downloads.active")

namespace {

void dropped(const char *what)
{
    qCWarning(lcActiveDownloads) << "No server is active: the" << what << "is dropped";
}

} // namespace

void ActiveDownloadService::setCurrent(std::shared_ptr<DownloadService> service)
{
    // The old relays go first, so a late signal of the replaced service no longer reaches the
    // screens. Setting the same service twice also leaves one relay per signal, not two.
    for (const QMetaObject::Connection &relay : std::as_const(m_relays))
        disconnect(relay);
    m_relays.clear();
    // This gives up only this object's share; a coroutine still running on the old service keeps
    // it alive until it ends.
    m_current = std::move(service);
    if (m_current) {
        m_relays << connect(m_current.get(), &DownloadService::changed, this, &DownloadService::changed);
        m_relays << connect(m_current.get(), &DownloadService::downloadFailed, this, &DownloadService::downloadFailed);
    }
    // Sent even when the new service is null, because the answers of all the queries may have
    // changed with it.
    emit changed();
}

QHash<QString, DownloadProgress> ActiveDownloadService::activeDownloads() const
{
    return m_current ? m_current->activeDownloads() : QHash<QString, DownloadProgress>();
}

DownloadService::Overview ActiveDownloadService::overview() const
{
    return m_current ? m_current->overview() : Overview();
}

std::optional<DownloadBatchProgress> ActiveDownloadService::batchProgressFor(const QString &ownerId) const
{
    return m_current ? m_current->batchProgressFor(ownerId) : std::nullopt;
}

bool ActiveDownloadService::hasDownloadedFiles(const QString &itemId) const
{
    return m_current && m_current->hasDownloadedFiles(itemId);
}

void ActiveDownloadService::downloadItem(const AggregatedItem &item, DownloadQuality quality)
{
    if (m_current)
        m_current->downloadItem(item, quality);
    else
        dropped("download");
}

void ActiveDownloadService::downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality,
                                          const QString &ownerId)
{
    if (m_current)
        m_current->downloadItems(items, quality, ownerId);
    else
        dropped("download");
}

void ActiveDownloadService::downloadAlbum(const AggregatedItem &album, DownloadQuality quality)
{
    if (m_current)
        m_current->downloadAlbum(album, quality);
    else
        dropped("download");
}

void ActiveDownloadService::cancelDownload(const QString &itemId)
{
    // With no service there is nothing to cancel, so this stays silent, unlike a download request.
    if (m_current)
        m_current->cancelDownload(itemId);
}

void ActiveDownloadService::cancelBatch(const QString &ownerId)
{
    if (m_current)
        m_current->cancelBatch(ownerId);
}

void ActiveDownloadService::cancelAll()
{
    if (m_current)
        m_current->cancelAll();
}

QCoro::Task<bool> ActiveDownloadService::deleteDownloadedFiles(AggregatedItem item)
{
    // The copy keeps the service alive across the await, even if setCurrent replaces m_current
    // meanwhile.
    const std::shared_ptr<DownloadService> current = m_current;
    if (!current) {
        dropped("deletion");
        // False tells the caller that nothing was deleted.
        co_return false;
    }
    const bool deleted = co_await current->deleteDownloadedFiles(std::move(item));
    co_return deleted;
}

QCoro::Task<> ActiveDownloadService::clearAllDownloads()
{
    const std::shared_ptr<DownloadService> current = m_current;
    if (current)
        co_await current->clearAllDownloads();
}

QCoro::Task<QList<AggregatedItem>> ActiveDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                       std::optional<QString> seasonId)
{
    const std::shared_ptr<DownloadService> current = m_current;
    // An empty list would look like a series without episodes, so the absence of a server is
    // reported as an exception. As this is a coroutine, the caller meets it when awaiting the
    // task.
    if (!current)
        throw std::runtime_error("no server is active");
    QList<AggregatedItem> episodes = co_await current->fetchEpisodes(std::move(owner), std::move(seriesId),
                                                                     std::move(seasonId));
    co_return episodes;
}

QCoro::Task<QList<AggregatedItem>> ActiveDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    const std::shared_ptr<DownloadService> current = m_current;
    if (!current)
        throw std::runtime_error("no server is active");
    QList<AggregatedItem> items = co_await current->fetchBoxSetPlayableItems(std::move(collection));
    co_return items;
}

} // namespace tarvo
