/*
 * Keeps a download queue in memory without transferring anything: an entry leaves the queued state
 * only when a caller invokes setRunning, setCompleted or setFailed. A request is first appended to
 * m_requests as text, even if it then has no effect, and after that changes m_entries, which is
 * keyed by item id. m_batches maps an owner to the ids queued for it, and m_containers maps an
 * item to its series, season and album, so completion and deletion can pass between an item and
 * what holds it. Changes are announced with changed(). The two fetch methods touch none of this
 * state; they ask a server client and return the records it answers with.
 */
#include "fakes/stand_in_download_service.h"

#include "data/models/server_item_records.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <stdexcept>

namespace tarvo {

namespace {

const QString kFetchFields = QStringLiteral("MediaStreams,MediaSources,RunTimeTicks,UserData,DateCreated");

// Takes the answer by value because items points into it and needs a mutable object. Both
// {"Items":[...]} and a bare array are accepted; any other shape gives an empty list instead of an
// error.
QList<AggregatedItem> recordsOf(Json answer, const QString &serverId)
{
    Json *items = answer.is_object() && answer.contains("Items") ? &answer["Items"] : &answer;
    if (!items->is_array())
        return {};
    const AggregatedItemList records = serverItemRecords(serverId, *items);
    QList<AggregatedItem> out;
    for (const AggregatedItem &record : records) {
        // The maps of the service are keyed by item id, so records without one could not be told
        // apart there.
        if (!record.id().isEmpty())
            out.append(record);
    }
    return out;
}

} // namespace

StandInDownloadService::StandInDownloadService(ClientFor clientFor, QObject *parent)
    : DownloadService(parent)
    , m_clientFor(std::move(clientFor))
{
    // The member is tested, not the parameter, which has already been moved from at this point.
    if (!m_clientFor)
        throw std::invalid_argument("the download service needs the server clients");
}

// Shows the first running entry of the batch, or the first waiting one if none runs, and nullopt
// once no entry is active.
std::optional<DownloadBatchProgress> StandInDownloadService::batchProgressFor(const QString &ownerId) const
{
    const auto batch = m_batches.constFind(ownerId);
    if (batch == m_batches.constEnd())
        return std::nullopt;
    std::optional<DownloadProgress> running;
    std::optional<DownloadProgress> waiting;
    int settled = 0;
    for (const QString &id : *batch) {
        const auto entry = m_entries.constFind(id);
        // An id missing from m_entries counts as settled too. With one inactive entry, one removed
        // by cancelDownload and one running, a batch of three reports 2 settled of 3.
        if (entry == m_entries.constEnd() || !entry->active()) {
            ++settled;
            continue;
        }
        if (!entry->queued && !running)
            running = *entry;
        if (entry->queued && !waiting)
            waiting = *entry;
    }
    if (!running && !waiting)
        return std::nullopt;
    return DownloadBatchProgress{running ? *running : *waiting, settled, int(batch->size())};
}

// Leaves an active entry as it is, including its quality, and replaces an inactive one with a
// fresh queued entry. It emits nothing, so that callers can announce a whole list with one signal.
void StandInDownloadService::queue(const AggregatedItem &item, DownloadQuality quality)
{
    const auto existing = m_entries.constFind(item.id());
    if (existing != m_entries.constEnd() && existing->active())
        return;
    DownloadProgress entry;
    entry.itemId = item.id();
    entry.itemName = item.name();
    entry.quality = quality;
    entry.queued = true;
    m_entries.insert(item.id(), entry);
    QStringList containers;
    // An id can be absent or present but empty; neither may end up as a container, since
    // setCompleted marks each container as downloaded.
    for (const std::optional<QString> &id : {item.seriesId(), item.seasonId(), item.albumId()}) {
        if (id && !id->isEmpty())
            containers.append(*id);
    }
    m_containers.insert(item.id(), containers);
}

void StandInDownloadService::downloadItem(const AggregatedItem &item, DownloadQuality quality)
{
    m_requests.append(QStringLiteral("item:%1:%2").arg(item.id(), downloadQualityName(quality)));
    queue(item, quality);
    emit changed();
}

void StandInDownloadService::downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality,
                                           const QString &ownerId)
{
    m_requests.append(
        QStringLiteral("items:%1:%2:%3").arg(ownerId).arg(items.size()).arg(downloadQualityName(quality)));
    QStringList ids;
    for (const AggregatedItem &item : items) {
        queue(item, quality);
        ids.append(item.id());
    }
    // Replaces an earlier batch of the same owner. Items that were already active are in the list
    // as well and count towards its progress.
    m_batches.insert(ownerId, ids);
    emit changed();
}

void StandInDownloadService::downloadAlbum(const AggregatedItem &album, DownloadQuality quality)
{
    m_requests.append(QStringLiteral("album:%1:%2").arg(album.id(), downloadQualityName(quality)));
    queue(album, quality);
    emit changed();
}

void StandInDownloadService::cancelDownload(const QString &itemId)
{
    m_requests.append(QStringLiteral("cancel:%1").arg(itemId));
    const auto entry = m_entries.constFind(itemId);
    if (entry == m_entries.constEnd() || !entry->active())
        return;
    m_entries.remove(itemId);
    emit changed();
}

// Inactive entries and the batch itself stay, after which batchProgressFor finds nothing active
// and returns nullopt.
void StandInDownloadService::cancelBatch(const QString &ownerId)
{
    m_requests.append(QStringLiteral("cancelBatch:%1").arg(ownerId));
    const auto batch = m_batches.constFind(ownerId);
    if (batch == m_batches.constEnd())
        return;
    for (const QString &id : *batch) {
        const auto entry = m_entries.constFind(id);
        if (entry != m_entries.constEnd() && entry->active())
            m_entries.remove(id);
    }
    emit changed();
}

QCoro::Task<bool> StandInDownloadService::deleteDownloadedFiles(AggregatedItem item)
{
    m_requests.append(QStringLiteral("delete:%1").arg(item.id()));
    // The refusal is recorded in m_requests but changes no state and emits no signal.
    if (!m_deletionSucceeds)
        co_return false;
    const QString id = item.id();
    // Deleting a container reaches the items in it: for a series id the list holds the series and
    // each item queued with that seriesId.
    QStringList gone{id};
    for (auto it = m_containers.cbegin(); it != m_containers.cend(); ++it) {
        if (it.value().contains(id))
            gone.append(it.key());
    }
    for (const QString &each : gone) {
        m_downloaded.remove(each);
        const auto entry = m_entries.constFind(each);
        // An entry still in progress is kept; only its downloaded mark goes.
        if (entry != m_entries.constEnd() && !entry->active())
            m_entries.remove(each);
    }
    emit changed();
    co_return true;
}

// The arguments are taken by value because owner is read again after the co_await, when the
// caller's objects may be gone.
QCoro::Task<QList<AggregatedItem>> StandInDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                        std::optional<QString> seasonId)
{
    const std::shared_ptr<MediaServerClient> client = m_clientFor(owner.serverId());
    if (!client)
        throw std::runtime_error("no server client for the item");
    Json answer = co_await client->itemsApi().getEpisodes(seriesId, kFetchFields, seasonId);
    co_return recordsOf(std::move(answer), owner.serverId());
}

QCoro::Task<QList<AggregatedItem>> StandInDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    const std::shared_ptr<MediaServerClient> client = m_clientFor(collection.serverId());
    if (!client)
        throw std::runtime_error("no server client for the item");
    ItemsQuery query;
    query.parentId = collection.id();
    // Recursion with the type filter below returns the playable items inside nested containers,
    // not the containers themselves.
    query.recursive = true;
    query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"), QStringLiteral("Video"),
                                         QStringLiteral("Audio")};
    query.fields = kFetchFields;
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return recordsOf(std::move(answer), collection.serverId());
}

void StandInDownloadService::cancelAll()
{
    m_requests.append(QStringLiteral("cancelAll"));
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // erase invalidates the iterator and returns the next one, so the loop advances by itself
        // only when it keeps an entry.
        if (it->active())
            it = m_entries.erase(it);
        else
            ++it;
    }
    emit changed();
}

QCoro::Task<> StandInDownloadService::clearAllDownloads()
{
    // This also records "cancelAll" as a request, and changed() is emitted twice in total.
    cancelAll();
    m_entries.clear();
    m_downloaded.clear();
    emit changed();
    co_return;
}

// Works only on an item queued before; an unknown id is ignored without a signal, as in
// setCompleted and setFailed. Progress is a fraction, with 1 for a finished item.
void StandInDownloadService::setRunning(const QString &itemId, double progress, std::int64_t bytes)
{
    auto entry = m_entries.find(itemId);
    if (entry == m_entries.end())
        return;
    entry->queued = false;
    entry->progress = progress;
    entry->bytesReceived = bytes;
    emit changed();
}

void StandInDownloadService::setCompleted(const QString &itemId)
{
    auto entry = m_entries.find(itemId);
    if (entry == m_entries.end())
        return;
    entry->queued = false;
    entry->progress = 1;
    entry->complete = true;
    m_downloaded.insert(itemId);
    // One finished item is enough to mark its containers: an episode with series s1 puts both its
    // own id and s1 into m_downloaded.
    for (const QString &container : m_containers.value(itemId))
        m_downloaded.insert(container);
    emit changed();
}

void StandInDownloadService::setFailed(const QString &itemId, const QString &error)
{
    auto entry = m_entries.find(itemId);
    if (entry == m_entries.end())
        return;
    entry->queued = false;
    entry->error = error;
    emit changed();
}

} // namespace tarvo
