#include "data/downloads/server_download_service.h"

#include "data/downloads/download_listings.h"
#include "data/downloads/download_storage_policy.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloads, "tarvotv.downloads")

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

namespace download_detail {


constexpr qint64 kDeviceMargin = 209715200;   // 200 MiB
constexpr auto kNotifyGap = 80ms;



// Why the nearest folder of `path` that exists cannot be written: its
// system error number (EROFS, EACCES...), 0 when it can.
int folderWriteError(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0)
        return 0;
    return errno;
}

class SystemDownloadDevice final : public DownloadDevice {
public:
    std::optional<qint64> freeBytes(const QString &path) const override
    {
        const QStorageInfo storage(path);
        if (!storage.isValid() || !storage.isReady())
            return std::nullopt;
        return storage.bytesAvailable();
    }
};

std::optional<QString> textOf(const Json &raw, const char *key)
{
    if (!raw.is_object())
        return std::nullopt;
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<std::int64_t> intOf(const AggregatedItem &item, std::string_view key)
{
    const Json *value = item.raw(key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float() && std::isfinite(value->get<double>()))
        return std::int64_t(std::trunc(value->get<double>()));
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value->get<std::string>()).toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QString rowServerIdOf(const AggregatedItem &item, const QString &fallback)
{
    const Json &raw = item.rawData();
    if (raw.is_object())
        if (auto own = raw.find("ServerId"); own != raw.end() && own->is_string() && !own->get<std::string>().empty())
            return QString::fromStdString(own->get<std::string>());
    return item.serverId().isEmpty() ? fallback : item.serverId();
}

bool removeTree(const QString &folder, const QString &root)
{
    if (!rules::isStrictlyInside(folder, root))
        return false;
    QDir dir(folder);
    return !dir.exists() || dir.removeRecursively();
}

// Removes empty folders from `folder` upwards, strictly below the root.
void removeEmptyUpTo(QString folder, const QString &root)
{
    while (rules::isStrictlyInside(folder, root)) {
        QDir dir(folder);
        if (dir.exists()) {
            if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                return;
            if (!QDir().rmdir(folder))
                return;
        }
        folder = QFileInfo(folder).absolutePath();
    }
}

void removeSidecars(const QString &folder, const QString &base, const QString &root)
{
    if (!rules::isStrictlyInside(folder, root) && QDir::cleanPath(folder) != QDir::cleanPath(root))
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QString prefix = base + QStringLiteral("_sub_");
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName().startsWith(prefix))
            QFile::remove(file.absoluteFilePath());
    }
}

// The file, its sidecars and the folders it leaves empty; nothing outside the root.
void deleteArtifactsWithinRoot(const QString &path, const QString &root)
{
    if (!rules::isStrictlyInside(path, root))
        return;
    const QFileInfo info(path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".part"));
    removeSidecars(info.absolutePath(), rules::baseName(info.fileName()), root);
    removeEmptyUpTo(info.absolutePath(), root);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// One activity report of a transcoded download; a failure is ignored.
QCoro::Task<> sendActivity(std::shared_ptr<MediaServerClient> client, int phase, nlohmann::ordered_json body)
{
    try {
        if (phase == 0)
            co_await client->playbackApi().reportPlaybackStart(std::move(body));
        else if (phase == 1)
            co_await client->playbackApi().reportPlaybackProgress(std::move(body));
        else
            co_await client->playbackApi().reportPlaybackStopped(std::move(body));
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a playback report for a downloaded item was not sent:" << failureReason();
    }
}

} // namespace download_detail

std::shared_ptr<DownloadDevice> DownloadDevice::system()
{
    return std::make_shared<download_detail::SystemDownloadDevice>();
}


ServerDownloadService::ServerDownloadService(Collaborators collaborators, QObject *parent)
    : DownloadService(parent)
    , m_c(std::move(collaborators))
    , m_engine(m_c.clock, m_c.engineTiming)
{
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
    options.receiveTimeout = 21600s;
    options.maxBodyBytes = kBytesBodyLimit;
    // A self-signed certificate the user confirmed for this server holds for
    // its downloads too, and only for its own host and port.
    if (const auto *base = dynamic_cast<const ServerClientBase *>(m_c.client.get())) {
        options.pinnedCertificateSha256 = base->httpShared()->options().pinnedCertificateSha256;
        m_engine.trustCertificate(m_c.client->baseUrl(), options.pinnedCertificateSha256);
    }
    m_http = HttpClient::create(options);
    configureServerDio(*m_http, std::chrono::milliseconds(120s));
    m_http->addInterceptor(redirectInterceptor(*m_http));
    m_preferencesWatch = connect(m_c.preferences.get(), &UserPreferences::changed, this, [this] { drainQueue(); });
    if (m_c.coordinator) {
        m_c.coordinator->attach(
            this, [this](const BackgroundProgressUpdate &update) { onTaskProgress(update); },
            [this](const BackgroundStatusUpdate &update) { onTaskStatus(update); });
    }
    runDetached(followCompleted(), lcDownloads, "following the completed downloads");
}

ServerDownloadService::~ServerDownloadService()
{
    m_lifetime.close();
    m_disposed = true;
    if (m_c.coordinator)
        m_c.coordinator->forget(this);
    for (const std::shared_ptr<NativeContext> &context : std::as_const(m_nativeContexts))
        context->fail(std::make_exception_ptr(
            HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"))));
    for (const std::shared_ptr<CancelToken> &token : std::as_const(m_tokens))
        token->cancel();
    for (const std::shared_ptr<Queued> &entry : m_queue)
        entry->complete();
    if (m_http)
        m_http->close(true);
}

void ServerDownloadService::detachFromGlobalState()
{
    disconnect(m_preferencesWatch);
    // The tasks it started still report to it; the rest go to its successor.
    if (m_c.coordinator)
        m_c.coordinator->detach(this);
}

QCoro::Task<> ServerDownloadService::followCompleted()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    try {
        QCoro::AsyncGenerator<QList<DownloadedItem>> watched = repository->watchItems(true);
        auto it = co_await watched.begin();
        while (alive && it != watched.end()) {
            applyCompleted(*it);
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
    QSet<QString> completed;
    for (const DownloadedItem &row : rows) {
        completed.insert(row.itemId);
        for (const std::optional<QString> &container : {row.seriesId, row.seasonId}) {
            if (container && !container->isEmpty())
                completed.insert(*container);
        }
        try {
            const Json raw = OfflineRepository::rowToRawData(row);
            if (const std::optional<QString> album = download_detail::textOf(raw, "AlbumId"); album && !album->isEmpty())
                completed.insert(*album);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a completed download's stored item is unreadable:" << failureReason();
        }
    }
    if (completed != m_completed) {
        m_completed = std::move(completed);
        notifyListeners();
    }
}

bool ServerDownloadService::hasDownloadedFiles(const QString &itemId) const
{
    return m_completed.contains(itemId);
}

// ---- queue and batches ----

bool ServerDownloadService::canClearCancelAllGate() const
{
    if (!m_tokens.isEmpty())
        return false;
    for (const DownloadProgress &p : m_progress) {
        if (!p.complete && !p.error && !p.queued)
            return false;
    }
    return true;
}

bool ServerDownloadService::gateBlocks()
{
    if (!m_cancelAllGate)
        return false;
    if (!canClearCancelAllGate())
        return true;
    m_cancelAllGate = false;
    return false;
}

void ServerDownloadService::resetBatch()
{
    m_batchTotal = 0;
    m_batchFinished = 0;
    m_batchSeriesNames.clear();
}

qint64 ServerDownloadService::reservedBytes() const
{
    qint64 sum = 0;
    for (qint64 each : m_reserved)
        sum += each;
    return sum;
}

void ServerDownloadService::downloadItem(const AggregatedItem &item, DownloadQuality quality)
{
    runDetached(requestDownload(item, quality, DownloadSource::manual), lcDownloads, "a download");
}

void ServerDownloadService::downloadItems(const QList<AggregatedItem> &items, DownloadQuality quality,
                                          const QString &ownerId)
{
    std::optional<QString> owner;
    if (!ownerId.isEmpty())
        owner = ownerId;
    runDetached(queueDownloads(items, quality, DownloadSource::manual, owner), lcDownloads, "a batch of downloads");
}

void ServerDownloadService::downloadAlbum(const AggregatedItem &album, DownloadQuality quality)
{
    runDetached(downloadAlbumTracks(album.id(), quality), lcDownloads, "an album's downloads");
}

QCoro::Task<> ServerDownloadService::downloadAlbumTracks(QString albumId, DownloadQuality quality)
{
    const FlowTicket alive = m_lifetime.join(this);
    QList<AggregatedItem> tracks = co_await fetchAlbumTracksToDownload(m_c.client, m_c.serverId, albumId);
    if (!alive)
        co_return;
    std::optional<QString> none;
    co_await queueDownloads(std::move(tracks), quality, DownloadSource::manual, none);
}

// ---- storage policy ----

QCoro::Task<DownloadStorageUse> ServerDownloadService::storageUse()
{
    DownloadStorageUse use;
    use.limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    use.reservedBytes = reservedBytes();
    if (use.limited()) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        use.usedBytes = co_await repository->getTotalStorageUsed();
    }
    co_return use;
}

QCoro::Task<std::optional<QString>> ServerDownloadService::storageRefusal(qint64 estimate)
{
    const FlowTicket alive = m_lifetime.join(this);
    const DownloadStorageUse use = co_await storageUse();
    if (!alive)
        co_return std::nullopt;
    co_return downloadStorageRefusal(use, estimate);
}

QCoro::Task<std::optional<qint64>> ServerDownloadService::storageHeadroomBytes()
{
    const FlowTicket alive = m_lifetime.join(this);
    const DownloadStorageUse use = co_await storageUse();
    if (!alive)
        co_return std::nullopt;
    const std::optional<qint64> headroom = downloadStorageHeadroom(use);
    qCDebug(lcDownloads).noquote() << "headroom: limit=" << use.limitMb << "MB reserved=" << use.reservedBytes << "->"
                                   << (headroom ? QString::number(*headroom) : QStringLiteral("none"));
    co_return headroom;
}

// ---- listings ----

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                       std::optional<QString> seasonId)
{
    (void)owner;
    co_return co_await fetchEpisodesToDownload(m_c.client, m_c.serverId, std::move(seriesId), std::move(seasonId));
}

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    co_return co_await fetchCollectionItemsToDownload(m_c.client, m_c.serverId, collection.id());
}

QCoro::Task<> ServerDownloadService::queueDownloads(QList<AggregatedItem> items, DownloadQuality quality,
                                                    DownloadSource source, std::optional<QString> ownerId)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (m_cancelAllGate) {
        if (source != DownloadSource::manual && !canClearCancelAllGate())
            co_return;
        m_cancelAllGate = false;
    }
    QSet<QString> completed;
    if (source != DownloadSource::manual) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const QList<DownloadRef> refs = co_await repository->getDownloadRefs();
        if (!alive)
            co_return;
        for (const DownloadRef &ref : refs) {
            if (ref.downloadStatus == OfflineRepository::kCompleted)
                completed.insert(ref.itemId);
        }
    }
    const QSet<QString> inFlight = inFlightItemIds();
    QList<AggregatedItem> accepted;
    QSet<QString> seen;
    for (const AggregatedItem &item : items) {
        if (seen.contains(item.id()))
            continue;
        seen.insert(item.id());
        if (!completed.contains(item.id()) && !inFlight.contains(item.id()))
            accepted.append(item);
    }
    if (accepted.isEmpty())
        co_return;
    const FlowTicket batch = m_batches.join(this); // stale once every download is cancelled
    if (m_openBatches == 0)
        resetBatch();
    ++m_openBatches;
    m_batchTotal += int(accepted.size());
    QStringList ids;
    for (const AggregatedItem &item : accepted)
        ids << item.id();
    if (ownerId) {
        QStringList &owned = m_batchOwners[*ownerId];
        for (const QString &id : ids) {
            if (!owned.contains(id))
                owned << id;
        }
    }
    notifyListeners();
    std::vector<QCoro::Task<>> waiters;
    for (const AggregatedItem &item : accepted)
        waiters.push_back(requestDownload(item, quality, source));
    for (QCoro::Task<> &waiter : waiters) {
        try {
            co_await std::move(waiter);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a waiter of a stopped download failed:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    if (!batch)
        co_return;
    if (ownerId) {
        auto owned = m_batchOwners.find(*ownerId);
        if (owned != m_batchOwners.end()) {
            for (const QString &id : ids)
                owned->removeAll(id);
            if (owned->isEmpty())
                m_batchOwners.erase(owned);
        }
    }
    --m_openBatches;
    if (m_openBatches == 0) {
        resetBatch();
        const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
        co_await notifications->dismiss();
        if (!alive)
            co_return;
    }
    notifyListeners();
}

QCoro::Task<> ServerDownloadService::requestDownload(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    if (m_cancelAllGate) {
        if (!canClearCancelAllGate())
            co_return;
        m_cancelAllGate = false;
    }
    const QString id = item.id();
    std::shared_ptr<Queued> entry;
    if (const auto queued = m_queuedById.constFind(id); queued != m_queuedById.constEnd()) {
        entry = *queued;
    } else {
        const auto existing = m_progress.constFind(id);
        if (existing != m_progress.constEnd() && !existing->error)
            co_return;
        entry = std::make_shared<Queued>(item);
        entry->quality = quality;
        entry->source = source;
        entry->waiter.start();
        m_sources.insert(id, source);
        m_queuedById.insert(id, entry);
        m_queue.push_back(entry);
        DownloadProgress record;
        record.itemId = id;
        record.itemName = item.name();
        record.quality = quality;
        record.queued = true;
        m_progress.insert(id, record);
        notifyListeners();
        drainQueue();
    }
    QFuture<void> done = entry->waiter.future();
    co_await done;
}

void ServerDownloadService::drainQueue()
{
    if (m_draining || m_cancelAllGate || m_disposed)
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        const int limit = m_c.preferences->effectiveDownloadConcurrentCount();
        if (m_running >= limit)
            break;
        std::shared_ptr<Queued> entry = m_queue.front();
        m_queue.pop_front();
        m_queuedById.remove(entry->item.id());
        ++m_running;
        runDetached(runQueued(std::move(entry)), lcDownloads, "a queued download");
    }
    m_draining = false;
}

QCoro::Task<> ServerDownloadService::runQueued(std::shared_ptr<Queued> entry)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString id = entry->item.id();
    m_tokens.insert(id, CancelToken::create());
    std::exception_ptr failure;
    try {
        co_await downloadItemNow(entry->item, entry->quality, entry->source);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        entry->complete();
        co_return;
    }
    if (failure) {
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
            text = QStringLiteral("Download failed");
        }
        const auto record = m_progress.constFind(id);
        if (record != m_progress.constEnd() && record->queued) {
            storeFailed(id, record->itemName, entry->quality, text);
            emitError(record->itemName, text);
            notifyListeners();
        } else {
            qCWarning(lcDownloads).noquote() << "A download ended with an error:" << text;
        }
    }
    entry->complete();
    m_reserved.remove(id);
    --m_running;
    drainQueue();
}

std::optional<DownloadBatchProgress> ServerDownloadService::batchProgressFor(const QString &ownerId) const
{
    const auto owned = m_batchOwners.constFind(ownerId);
    if (owned == m_batchOwners.constEnd())
        return std::nullopt;
    std::optional<DownloadProgress> current;
    std::optional<DownloadProgress> firstQueued;
    int active = 0;
    for (const QString &id : *owned) {
        const auto record = m_progress.constFind(id);
        if (record == m_progress.constEnd() || !record->active())
            continue;
        ++active;
        if (!record->queued && !current)
            current = *record;
        if (!firstQueued)
            firstQueued = *record;
    }
    if (active == 0)
        return std::nullopt;
    return DownloadBatchProgress{current ? *current : *firstQueued, int(owned->size()) - active, int(owned->size())};
}

void ServerDownloadService::cancelDownload(const QString &itemId)
{
    if (const auto queued = m_queuedById.constFind(itemId); queued != m_queuedById.constEnd()) {
        const std::shared_ptr<Queued> entry = *queued;
        m_queuedById.remove(itemId);
        std::erase(m_queue, entry);
        const auto record = m_progress.constFind(itemId);
        if (record != m_progress.constEnd() && record->queued)
            m_progress.remove(itemId);
        entry->complete();
        notifyListeners();
        return;
    }
    if (const auto token = m_tokens.constFind(itemId); token != m_tokens.constEnd())
        (*token)->cancel(QStringLiteral("Download cancelled"));
}

void ServerDownloadService::cancelBatch(const QString &ownerId)
{
    const auto owned = m_batchOwners.constFind(ownerId);
    if (owned == m_batchOwners.constEnd())
        return;
    QStringList queued;
    QStringList running;
    for (const QString &id : *owned) {
        const auto record = m_progress.constFind(id);
        if (record == m_progress.constEnd() || !record->active())
            continue;
        (record->queued ? queued : running) << id;
    }
    m_batchTotal = std::max(0, m_batchTotal - int(queued.size() + running.size()));
    for (const QString &id : queued)
        cancelDownload(id);
    for (const QString &id : running)
        cancelDownload(id);
}

void ServerDownloadService::cancelAll()
{
    m_cancelAllGate = true;
    for (const std::shared_ptr<Queued> &entry : m_queue) {
        entry->complete();
        const auto record = m_progress.constFind(entry->item.id());
        if (record != m_progress.constEnd() && record->queued)
            m_progress.remove(entry->item.id());
    }
    m_queue.clear();
    m_queuedById.clear();
    m_reserved.clear();
    const QHash<QString, std::shared_ptr<CancelToken>> tokens = m_tokens;
    for (const std::shared_ptr<CancelToken> &token : tokens)
        token->cancel(QStringLiteral("Download cancelled"));
    m_tokens.clear();
    if (m_c.coordinator)
        m_c.coordinator->downloader().cancelAll();
    m_batches.cancel();
    m_openBatches = 0;
    m_batchOwners.clear();
    resetBatch();
    runDetached(m_c.notifications->dismiss(), lcDownloads, "dismissing the download notification");
    notifyListeners();
}

void ServerDownloadService::notifyListeners()
{
    if (m_disposed || (m_notifyTimer && m_notifyTimer->isActive()))
        return;
    const qint64 now = m_c.clock->elapsedMs();
    const qint64 elapsed = m_lastNotifyAt ? now - *m_lastNotifyAt : qint64(download_detail::kNotifyGap.count());
    const auto delay = std::chrono::milliseconds(elapsed < download_detail::kNotifyGap.count() ? download_detail::kNotifyGap.count() - elapsed : 0);
    m_notifyTimer = m_c.clock->singleShot(delay, [this] {
        m_lastNotifyAt = m_c.clock->elapsedMs();
        if (!m_disposed)
            emit changed();
    });
}

void ServerDownloadService::storeFailed(const QString &itemId, const QString &name, DownloadQuality quality,
                                        const QString &text)
{
    DownloadProgress record;
    record.itemId = itemId;
    record.itemName = name;
    record.error = text;
    record.quality = quality;
    m_progress.insert(itemId, record);
}

void ServerDownloadService::emitError(const QString &name, const QString &text)
{
    if (!m_disposed)
        emit downloadFailed(name + QStringLiteral(": ") + text);
}

bool ServerDownloadService::othersActive(const QString &itemId) const
{
    for (auto it = m_progress.cbegin(); it != m_progress.cend(); ++it) {
        if (it.key() != itemId && it->active())
            return true;
    }
    return false;
}

QString ServerDownloadService::notificationLabel(const AggregatedItem &item) const
{
    return downloadNotificationLabel(download_detail::intOf(item, "IndexNumber"), item.name(), download_detail::intOf(item, "ParentIndexNumber"),
                                     item.seriesName());
}

} // namespace tarvo
