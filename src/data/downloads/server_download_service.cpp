/*
 * Builds the parts of one server's download service around a shared ledger and forwards the public
 * calls to them. Requests go to the queue, which is given the pipeline, and the ledger's change
 * and failure signals are passed on as the service's own. Beside this the service keeps a set of
 * completed ids, refreshed by a coroutine that follows the offline repository for as long as its
 * ledger ticket holds. Coroutines here that touch members after a wait test such a ticket first,
 * because the service may have ended meanwhile.
 */
#include "data/downloads/server_download_service.h"

#include "data/downloads/download_deletion.h"
#include "data/downloads/download_follow_up.h"
#include "data/downloads/download_item_pipeline.h"
#include "data/downloads/download_ledger.h"
#include "data/downloads/download_listings.h"
#include "data/downloads/download_native_tasks.h"
#include "data/downloads/download_progress_tracker.h"
#include "data/downloads/download_queue.h"
#include "data/downloads/download_restart_recovery.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloads, "tarvotv.downloads")

using namespace std::chrono_literals;

ServerDownloadService::ServerDownloadService(Collaborators collaborators, QObject *parent)
    : DownloadService(parent)
    , m_c(std::move(collaborators))
{
    // The device and the network are not in this test because they get system defaults below; the
    // coordinator may stay null, and transfers then run on the worker engine.
    if (!m_c.client || !m_c.repository || !m_c.storage || !m_c.preferences || !m_c.notifications || !m_c.clock)
        throw std::invalid_argument("the download service needs its server client, the offline store, the "
                                    "preferences, the notifications and a clock");
    if (!m_c.device)
        m_c.device = DownloadDevice::system();
    if (!m_c.network)
        m_c.network = NetworkMonitor::system();
    BaseOptions options;
    options.baseUrl = m_c.client->baseUrl();
    options.connectTimeout = 30s;
    // 21600 s is six hours, against 30 s for connecting: a large file may take far longer to
    // arrive than a connection to open.
    options.receiveTimeout = 21600s;
    options.maxBodyBytes = kBytesBodyLimit;
    // A self-signed certificate the user confirmed for this server holds for
    // its downloads too, and only for its own host and port.
    if (const auto *base = dynamic_cast<const ServerClientBase *>(m_c.client.get()))
        options.pinnedCertificateSha256 = base->httpShared()->options().pinnedCertificateSha256;
    // Created after the pin has been copied into the options, and then shared with the progress
    // tracker and the follow-up.
    m_http = HttpClient::create(options);
    configureServerDio(*m_http, std::chrono::milliseconds(120s));
    m_http->addInterceptor(redirectInterceptor(*m_http));

    // The parts below hold this ledger by reference and some also hold each other, so each is
    // built after those it refers to. The header declares them in the same order; members are
    // destroyed in reverse, which lets the ledger outlive its users. Change both orders together.
    m_ledger = std::make_unique<DownloadLedger>(m_c.clock);
    // Connected before the parts exist and before the completed rows are followed, so that no
    // early change goes unheard.
    connect(m_ledger.get(), &DownloadLedger::changed, this, &DownloadService::changed);
    connect(m_ledger.get(), &DownloadLedger::failed, this, &DownloadService::downloadFailed);
    m_tracker = std::make_unique<DownloadProgressTracker>(*m_ledger, m_c, m_http);
    m_followUp = std::make_unique<DownloadFollowUp>(*m_ledger, m_c, m_http);
    m_deletion = std::make_unique<DownloadDeletion>(*m_ledger, m_c);
    m_native = std::make_unique<DownloadNativeTasks>(*m_ledger, m_c, *m_tracker, *m_followUp, *m_deletion);
    m_pipeline = std::make_unique<DownloadPipeline>(
        *m_ledger, m_c, DownloadPipeline::Steps{*m_tracker, *m_followUp, *m_deletion, *m_native});
    m_queue = std::make_unique<DownloadQueue>(*m_ledger, m_c, *m_pipeline);
    m_recovery = std::make_unique<DownloadRecovery>(
        *m_ledger, m_c, DownloadRecovery::Steps{*m_queue, *m_pipeline, *m_native, *m_deletion});
    // Started last because it uses the ledger at its first step. Nothing waits for it.
    runDetached(followCompleted(), lcDownloads, "following the completed downloads");
}

ServerDownloadService::~ServerDownloadService()
{
    // The ledger closes before the tokens are cancelled and the waiters released, so work that
    // those steps wake finds it already closed.
    m_ledger->close();
    m_native->stop();
    for (const std::shared_ptr<CancelToken> &token : std::as_const(m_ledger->tokens))
        token->cancel();
    m_queue->releaseWaiters();
    if (m_http)
        m_http->close(true);
}

void ServerDownloadService::detachFromGlobalState()
{
    m_queue->detachFromPreferences();
    // The tasks it started still report to it; the rest go to its successor.
    m_native->detach();
}

QCoro::Task<> ServerDownloadService::followCompleted()
{
    const FlowTicket alive = m_ledger->alive();
    // A copy in the coroutine's frame keeps the repository alive while the generator reads from
    // it, even if the service goes first.
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    try {
        QCoro::AsyncGenerator<QList<DownloadedItem>> watched = repository->watchItems(true);
        auto it = co_await watched.begin();
        // The ticket is tested before each list is applied, since the wait at the end of the loop
        // can resume after the service has ended.
        while (alive && it != watched.end()) {
            applyCompleted(*it);
            // The increment gives an awaitable that finishes once the next list has arrived or the
            // watch has ended; the iterator is compared and read again after that.
            auto next = ++it;
            co_await next;
        }
    } catch (const std::exception &e) {
        // The database closes at the end of a run.
        qCDebug(lcDownloads) << "stopped following the completed downloads:" << e.what();
    }
}

void ServerDownloadService::applyCompleted(const QList<DownloadedItem> &rows)
{
    // Rebuilt from nothing for each list, so the ids of deleted downloads drop out. One finished
    // episode e1 of season n1 and series s1 gives e1, n1 and s1, so hasDownloadedFiles is true for
    // the series although other episodes may be absent.
    QSet<QString> completed;
    for (const DownloadedItem &row : rows) {
        completed.insert(row.itemId);
        for (const std::optional<QString> &container : {row.seriesId, row.seasonId}) {
            if (container && !container->isEmpty())
                completed.insert(*container);
        }
        // The album id is taken from the stored item's JSON, which may be unreadable. Catching per
        // row means a bad one loses just its album id: its other ids are already in the set, and
        // the remaining rows are still handled.
        try {
            const Json raw = OfflineRepository::rowToRawData(row);
            if (const std::optional<QString> album = download_detail::textOf(raw, "AlbumId"); album && !album->isEmpty())
                completed.insert(*album);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a completed download's stored item is unreadable:" << failureReason();
        }
    }
    // The repository can send a list that yields the same ids; listeners are told only when the
    // set differs.
    if (completed != m_completed) {
        m_completed = std::move(completed);
        m_ledger->notify();
    }
}

QHash<QString, DownloadProgress> ServerDownloadService::activeDownloads() const
{
    return m_ledger->progress;
}

DownloadService::Overview ServerDownloadService::overview() const
{
    return m_ledger->overview();
}

bool ServerDownloadService::hasDownloadedFiles(const QString &itemId) const
{
    // Answered from memory, so it is false until the first list has been applied, and it keeps its
    // last answer if the watch stops.
    return m_completed.contains(itemId);
}

bool ServerDownloadService::isIdle() const
{
    return m_queue->isIdle();
}

QSet<QString> ServerDownloadService::transferringItemIds() const
{
    return m_queue->transferringItemIds();
}

bool ServerDownloadService::wifiPolicyAllows() const
{
    return m_pipeline->wifiPolicyAllows();
}

QCoro::Task<std::optional<qint64>> ServerDownloadService::storageHeadroomBytes()
{
    // Not a coroutine itself: the pipeline's task goes straight to the caller, who awaits it.
    // Several forwards below work the same way.
    return m_pipeline->storageHeadroomBytes();
}

void ServerDownloadService::downloadItem(const AggregatedItem &item, DownloadQuality quality)
{
    // The caller does not wait. requestDownload takes the item by value, so the work does not
    // depend on the caller's reference staying valid.
    runDetached(requestDownload(item, quality, DownloadSource::manual), lcDownloads, "a download");
}

void ServerDownloadService::downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality,
                                          const QString &ownerId)
{
    // An empty owner id becomes no owner, so the queue does not receive a batch owned by an empty
    // string.
    std::optional<QString> owner;
    if (!ownerId.isEmpty())
        owner = ownerId;
    runDetached(queueDownloads(items, quality, DownloadSource::manual, owner), lcDownloads, "a batch of downloads");
}

void ServerDownloadService::downloadAlbum(const AggregatedItem &album, DownloadQuality quality)
{
    runDetached(downloadAlbumTracks(album.id(), quality), lcDownloads, "an album's downloads");
}

// The album id is taken by value because the fetch resumes after downloadAlbum has returned and
// its album may be gone.
QCoro::Task<> ServerDownloadService::downloadAlbumTracks(QString albumId, DownloadQuality quality)
{
    const FlowTicket alive = m_ledger->alive();
    QList<AggregatedItem> tracks = co_await fetchAlbumTracksToDownload(m_c.client, m_c.serverId, albumId);
    // The fetch can outlast the service; without this test the queue would be reached through a
    // destroyed object.
    if (!alive)
        co_return;
    std::optional<QString> none;
    co_await queueDownloads(std::move(tracks), quality, DownloadSource::manual, none);
}

QCoro::Task<> ServerDownloadService::requestDownload(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    return m_queue->requestDownload(std::move(item), quality, source);
}

QCoro::Task<> ServerDownloadService::queueDownloads(QList<AggregatedItem> items, DownloadQuality quality,
                                                    DownloadSource source, std::optional<QString> ownerId)
{
    return m_queue->queueDownloads(std::move(items), quality, source, std::move(ownerId));
}

std::optional<DownloadBatchProgress> ServerDownloadService::batchProgressFor(const QString &ownerId) const
{
    return m_queue->batchProgressFor(ownerId);
}

void ServerDownloadService::cancelDownload(const QString &itemId)
{
    m_queue->cancelDownload(itemId);
}

void ServerDownloadService::cancelBatch(const QString &ownerId)
{
    m_queue->cancelBatch(ownerId);
}

void ServerDownloadService::cancelAll()
{
    m_queue->cancelAll();
}

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                       std::optional<QString> seasonId)
{
    (void)owner;
    // The owner plays no part: the series id and the optional season id choose the episodes.
    co_return co_await fetchEpisodesToDownload(m_c.client, m_c.serverId, std::move(seriesId), std::move(seasonId));
}

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    // The collection is a parameter held in this coroutine's frame, so it stays valid through the
    // wait.
    co_return co_await fetchCollectionItemsToDownload(m_c.client, m_c.serverId, collection.id());
}

QCoro::Task<bool> ServerDownloadService::deleteDownloadedFiles(AggregatedItem item)
{
    return m_deletion->deleteDownloadedFiles(std::move(item));
}

QCoro::Task<> ServerDownloadService::clearAllDownloads()
{
    const FlowTicket alive = m_ledger->alive();
    // Cancelling comes first so that running downloads are told to stop before their files are
    // deleted.
    cancelAll();
    const bool done = co_await m_deletion->deleteEverything();
    // When the deletion reports that it was not done, progress, tokens and batch stay as they are
    // and no change is announced from here.
    if (!alive || !done)
        co_return;
    m_ledger->progress.clear();
    m_ledger->tokens.clear();
    m_ledger->resetBatch();
    runDetached(m_c.notifications->dismiss(), lcDownloads, "dismissing the download notification");
    // Announced after everything is emptied, so that listeners who read the state in response see
    // none of the old entries.
    m_ledger->notify();
}

QCoro::Task<> ServerDownloadService::recoverIncompleteDownloads(QSet<QString> transferring)
{
    return m_recovery->recoverIncompleteDownloads(std::move(transferring));
}

QCoro::Task<> ServerDownloadService::sweepStagingDir(std::optional<QString> dir)
{
    return m_recovery->sweepStagingDir(std::move(dir));
}

bool ServerDownloadService::canTransferInBackground(DownloadQuality quality) const
{
    return m_native->canTransferInBackground(quality);
}

QCoro::Task<> ServerDownloadService::waitForNativeHandoff(std::chrono::milliseconds timeout)
{
    return m_native->waitForNativeHandoff(timeout);
}

// Static, like the forwards after it: they work from their arguments alone, so a task's id and
// metadata can be built or read without a service. Item abc at 1700000000 s gives
// "abc::1700000000000000".
QString ServerDownloadService::newTaskId(const QString &itemId, const Clock &clock)
{
    return DownloadNativeTasks::newTaskId(itemId, clock);
}

QString ServerDownloadService::taskMetadata(const QString &itemId, DownloadQuality quality, const QString &savePath)
{
    return DownloadNativeTasks::taskMetadata(itemId, quality, savePath);
}

std::optional<QString> ServerDownloadService::itemIdForTask(const BackgroundTask &task)
{
    return DownloadNativeTasks::itemIdForTask(task);
}

std::optional<QString> ServerDownloadService::savePathForTask(const BackgroundTask &task)
{
    return DownloadNativeTasks::savePathForTask(task);
}

std::optional<BackgroundTaskCredentials> ServerDownloadService::credentialsFor(const MediaServerClient &client,
                                                                              const QString &url)
{
    return DownloadNativeTasks::credentialsFor(client, url);
}

bool ServerDownloadService::looksLikeTlsError(const std::optional<BackgroundTaskFailure> &failure)
{
    return DownloadNativeTasks::looksLikeTlsError(failure);
}

} // namespace tarvo
