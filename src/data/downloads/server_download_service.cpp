#include "data/downloads/server_download_service.h"

#include "data/books/book_reader_service.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/database/offline_database.h"
#include "data/database/offline_rows.h"
#include "data/downloads/download_helpers.h"
#include "data/downloads/download_notification_service.h"
#include "data/downloads/download_rules.h"
#include "data/downloads/storage_path_service.h"
#include "data/models/server_item_records.h"
#include "data/repositories/offline_repository.h"
#include "data/text/error_description.h"
#include "data/tracks/subtitle_track_choice.h"
#include "data/services/connectivity_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include "server_core/errors.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/operation_timeout.h>
#include <async_support/time_limit.h>
#include <server_core/api/image_api.h>
#include <server_core/api/items_api.h>
#include <server_core/api/playback_api.h>
#include <server_core/authorization.h>
#include <server_core/device_info.h>
#include <server_core/http_client.h>
#include <server_core/media_server_client.h>
#include <server_core/server_client_base.h>
#include <server_core/server_transport.h>

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStorageInfo>
#include <QPromise>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include <unistd.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloads, "tarvotv.downloads")

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kDeviceMargin = 209715200;   // 200 MiB
constexpr qint64 kPipelineMargin = 524288000; // 500 MiB
constexpr auto kNotifyGap = 80ms;
const QString kFullItemFields = QStringLiteral(
    "Chapters,MediaSources,MediaStreams,People,Overview,Genres,UserData,RecursiveItemCount,ChildCount,"
    "ParentLogoItemId,ParentLogoImageTag,DateCreated,ProviderIds,Studios,Taglines,OriginalTitle,RemoteTrailers,"
    "LocalTrailerCount,Trickplay");
const QString kListFields = QStringLiteral("MediaStreams,MediaSources,RunTimeTicks,UserData,DateCreated");
const QString kWifiText = QStringLiteral("WiFi-only mode enabled. Connect to WiFi to download.");
const QString kTimeoutText = QStringLiteral("Download timed out while waiting for transfer completion.");

// A failure of the pipeline's own steps (validation, file system, token).
class PipelineFailure : public std::runtime_error {
public:
    explicit PipelineFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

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

// The server a download's row names: the server's own id, as its items
// carry it (the offline sync finds the rows of a server by it); the id the
// item was listed under when the item does not say.
QString rowServerIdOf(const AggregatedItem &item, const QString &fallback)
{
    const Json &raw = item.rawData();
    if (raw.is_object())
        if (auto own = raw.find("ServerId"); own != raw.end() && own->is_string() && !own->get<std::string>().empty())
            return QString::fromStdString(own->get<std::string>());
    return item.serverId().isEmpty() ? fallback : item.serverId();
}

QList<AggregatedItem> itemsOf(Json answer, const QString &serverId)
{
    Json *items = answer.is_object() && answer.contains("Items") ? &answer["Items"] : &answer;
    if (!items->is_array())
        return {};
    QList<AggregatedItem> out;
    for (Json &entry : *items) {
        const std::optional<QString> id = textOf(entry, "Id");
        if (entry.is_object() && id && !id->isEmpty())
            out.append(AggregatedItem(*id, serverId, std::move(entry)));
    }
    return out;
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

} // namespace

std::shared_ptr<DownloadDevice> DownloadDevice::system()
{
    return std::make_shared<SystemDownloadDevice>();
}

struct ServerDownloadService::Queued {
    explicit Queued(AggregatedItem queuedItem) : item(std::move(queuedItem)) {}
    AggregatedItem item;
    DownloadQuality quality = DownloadQuality::original;
    DownloadSource source = DownloadSource::manual;
    QPromise<void> waiter;
    bool waiterDone = false;
    void complete()
    {
        if (waiterDone)
            return;
        waiterDone = true;
        waiter.finish();
    }
};

struct ServerDownloadService::RateTracker {
    std::deque<std::pair<qint64, qint64>> samples; // (time ms, bytes)
    void add(qint64 bytes, qint64 now)
    {
        if (!samples.empty()) {
            if (now - samples.back().first < 500)
                return;
            if (bytes < samples.back().second)
                samples.clear();
        }
        samples.emplace_back(now, bytes);
        while (samples.size() >= 2 && now - samples.front().first > 15000)
            samples.pop_front();
    }
    std::optional<qint64> bytesPerSecond() const
    {
        if (samples.size() < 2)
            return std::nullopt;
        const qint64 span = samples.back().first - samples.front().first;
        if (span < 1000)
            return std::nullopt;
        const double rate = double(samples.back().second - samples.front().second) * 1000.0 / double(span);
        const qint64 rounded = qint64(std::llround(rate));
        return rounded > 0 ? std::optional<qint64>(rounded) : std::nullopt;
    }
    std::optional<qint64> etaSeconds(qint64 received, qint64 total) const
    {
        const std::optional<qint64> rate = bytesPerSecond();
        if (!rate || received >= total)
            return std::nullopt;
        return qint64(std::ceil(double(total - received) / double(*rate)));
    }
    qint64 newest() const { return samples.empty() ? 0 : samples.back().first; }
};

struct ServerDownloadService::NativeOutcome {
    std::optional<DownloadEngineResponse> response;
    std::exception_ptr error;
};

// One download the background downloader carries for this service.
struct ServerDownloadService::NativeContext {
    QString label;
    QString itemId;
    DownloadQuality quality = DownloadQuality::original;
    QString savePath;
    QString url;
    TransferProgress progress;
    QPromise<std::shared_ptr<NativeOutcome>> result;
    bool settled = false;
    QString taskId;

    void settle(std::shared_ptr<NativeOutcome> outcome)
    {
        if (settled)
            return;
        settled = true;
        result.addResult(std::move(outcome));
        result.finish();
    }
    void fail(std::exception_ptr error)
    {
        auto outcome = std::make_shared<NativeOutcome>();
        outcome->error = std::move(error);
        settle(std::move(outcome));
    }
};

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
            if (const std::optional<QString> album = textOf(raw, "AlbumId"); album && !album->isEmpty())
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
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.parentId = albumId;
    query.includeItemTypes = QStringList{QStringLiteral("Audio")};
    query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
    query.fields = QStringLiteral("MediaStreams,MediaSources,RunTimeTicks");
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    if (!alive)
        co_return;
    QList<AggregatedItem> tracks = itemsOf(std::move(answer), m_c.serverId);
    std::optional<QString> none;
    co_await queueDownloads(std::move(tracks), quality, DownloadSource::manual, none);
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
    const int generation = m_batchGeneration;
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
    if (generation != m_batchGeneration)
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
    ++m_batchGeneration;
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
    const qint64 elapsed = m_lastNotifyAt ? now - *m_lastNotifyAt : qint64(kNotifyGap.count());
    const auto delay = std::chrono::milliseconds(elapsed < kNotifyGap.count() ? kNotifyGap.count() - elapsed : 0);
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
    return downloadNotificationLabel(intOf(item, "IndexNumber"), item.name(), intOf(item, "ParentIndexNumber"),
                                     item.seriesName());
}

// ---- storage policy ----

QCoro::Task<std::optional<QString>> ServerDownloadService::storageRefusal(qint64 estimate)
{
    const FlowTicket alive = m_lifetime.join(this);
    const int limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    const qint64 reserved = reservedBytes();
    if (limitMb >= 1) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::int64_t used = co_await repository->getTotalStorageUsed();
        if (!alive)
            co_return std::nullopt;
        if (used + reserved + estimate > qint64(limitMb) * 1048576)
            co_return currentAppLocalizations().downloadStorageLimitReached();
    }
    // The device's own storage service answers nothing on this platform:
    // the free-space check is the pipeline's.
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> ServerDownloadService::storageHeadroomBytes()
{
    const FlowTicket alive = m_lifetime.join(this);
    const qint64 reserved = reservedBytes();
    const int limitMb = m_c.preferences->get(D::downloadStorageLimitMb);
    std::optional<qint64> headroom;
    if (limitMb >= 1) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::int64_t used = co_await repository->getTotalStorageUsed();
        if (!alive)
            co_return std::nullopt;
        headroom = qint64(limitMb) * 1048576 - used - reserved;
    }
    qCDebug(lcDownloads).noquote() << "headroom: limit=" << limitMb << "MB reserved=" << reserved << "->"
                                   << (headroom ? QString::number(*headroom) : QStringLiteral("none"));
    if (!headroom)
        co_return std::nullopt;
    co_return std::clamp<qint64>(*headroom, 0, qint64(1) << 62);
}

// ---- the pipeline ----

QCoro::Task<AggregatedItem> ServerDownloadService::ensureFullItem(AggregatedItem item)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    try {
        const QString id = item.id();
        std::optional<QString> fields = kFullItemFields;
        Json answer = co_await client->itemsApi().getItem(id, std::move(fields));
        if (!answer.is_object())
            throw PipelineFailure(QStringLiteral("The server sent no item"));
        co_return AggregatedItem(item.id(), item.serverId(), std::move(answer));
    } catch (...) {
        const Json *sources = item.raw("MediaSources");
        if (sources && sources->is_array() && !sources->empty())
            co_return item;
        throw;
    }
}

QCoro::Task<> ServerDownloadService::downloadItemNow(AggregatedItem item, DownloadQuality quality,
                                                     DownloadSource source)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString id = item.id();
    if (gateBlocks())
        co_return;
    if (const auto record = m_progress.constFind(id); record != m_progress.constEnd()) {
        if (!record->error && !record->queued)
            co_return;
        if (record->error)
            m_progress.remove(id);
    }
    if (gateBlocks())
        co_return;
    std::shared_ptr<CancelToken> token = m_tokens.value(id);
    if (!token) {
        token = CancelToken::create();
        m_tokens.insert(id, token);
    }
    const auto leaveCancelled = [this, id] {
        m_progress.remove(id);
        m_tokens.remove(id);
        notifyListeners();
        finalCleanup(id);
    };

    // Refusals before anything is written.
    if (!wifiPolicyAllows()) {
        storeFailed(id, item.name(), quality, kWifiText);
        emitError(item.name(), kWifiText);
        m_tokens.remove(id);
        notifyListeners();
        co_return;
    }
    if (token->isCancelled()) {
        leaveCancelled();
        co_return;
    }
    // An id that cannot name a folder is never written anywhere.
    if (!rules::isSafeId(id)) {
        const QString text = QStringLiteral("The item's id cannot name a download folder");
        storeFailed(id, item.name(), quality, text);
        emitError(item.name(), text);
        m_tokens.remove(id);
        notifyListeners();
        co_return;
    }

    std::optional<AggregatedItem> fullItem;
    std::exception_ptr failure;
    QString filePath;
    QString folderPath;
    QString name;
    QString root;
    std::optional<QString> playSessionId;
    std::optional<QString> activitySessionId;
    std::optional<QString> mediaSourceId;
    qint64 positionTicks = 0;
    std::unique_ptr<Timer> activityTimer;
    bool rowWritten = false;
    try {
        AggregatedItem fetched = co_await ensureFullItem(item);
        if (!alive)
            co_return;
        fullItem = fetched;
        if (token->isCancelled()) {
            leaveCancelled();
            co_return;
        }
        const AggregatedItem &full = *fullItem;
        const qint64 estimate = estimateDownloadSizeBytes(full, quality);
        const std::optional<QString> refusal = co_await storageRefusal(estimate);
        if (!alive)
            co_return;
        if (refusal) {
            storeFailed(id, item.name(), quality, *refusal);
            emitError(item.name(), *refusal);
            const QString label = notificationLabel(full);
            const QString refusalText = *refusal;
            runDetached(m_c.notifications->showError(refusalText, label, othersActive(id)), lcDownloads,
                        "the download error notification");
            notifyListeners();
            finalCleanup(id);
            co_return;
        }
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        root = co_await storage->getOfflineRoot();
        if (!alive)
            co_return;
        const std::optional<qint64> free = m_c.device->freeBytes(root);
        if (free && *free < estimate + kPipelineMargin) {
            const QString text = QStringLiteral("Not enough free space in ") + root + QStringLiteral(". Needs about ")
                                 + formatBytes(estimate + kPipelineMargin) + QStringLiteral(", ")
                                 + formatBytes(*free) + QStringLiteral(" available.");
            storeFailed(id, item.name(), quality, text);
            emitError(item.name(), text);
            notifyListeners();
            finalCleanup(id);
            co_return;
        }
        m_reserved.insert(id, estimate);

        const QString folder = rules::subFolder(full);
        name = rules::fileName(full, quality);
        folderPath = root + QLatin1Char('/') + folder;
        filePath = folderPath + QLatin1Char('/') + name;
        if (!rules::isStrictlyInside(filePath, root))
            throw PipelineFailure(QStringLiteral("The item's name leads outside the download folder"));
        const QString markerPath = root + QLatin1Char('/') + QString::fromLatin1(kRootMarker);
        const QString folderToMake = folderPath;
        QFuture<bool> making = QtConcurrent::run([folderToMake, markerPath] {
            if (!QFileInfo::exists(markerPath)) {
                QFile marker(markerPath);
                if (marker.open(QIODevice::WriteOnly))
                    marker.close();
            }
            return QDir().mkpath(folderToMake);
        });
        const bool made = co_await making;
        if (!alive)
            co_return;
        if (token->isCancelled()) {
            leaveCancelled();
            co_return;
        }
        if (!made)
            throw DownloadWriteError(folderWriteError(folderToMake), folderToMake,
                                     QStringLiteral("the download folder cannot be made"),
                                     DownloadWriteError::Place::folder);

        // The row of a download under way.
        DownloadedItemsCompanion row;
        row.itemId = id;
        row.serverId = rowServerIdOf(full, rowServerIdOf(item, m_c.serverId));
        row.type = full.type().value_or(QStringLiteral("Unknown"));
        row.name = full.name();
        row.metadataJson = QString::fromStdString(full.rawData().dump());
        row.downloadStatus = std::int64_t(1);
        row.qualityPreset = downloadQualityName(quality);
        row.downloadSource = downloadSourceName(source);
        row.seriesId = item.seriesId();
        row.seasonId = item.seasonId();
        row.seriesName = item.seriesName();
        row.indexNumber = intOf(item, "IndexNumber");
        row.parentIndexNumber = intOf(item, "ParentIndexNumber");
        row.seasonName = textOf(full.rawData(), "SeasonName");
        row.playbackPositionTicks = full.playbackPositionTicks().value_or(0);
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->upsertItem(std::move(row));
        if (!alive)
            co_return;
        rowWritten = true;

        const std::optional<QString> token_ = m_c.client->accessToken();
        if (!token_ || token_->isEmpty())
            throw PipelineFailure(
                QStringLiteral("Missing authentication token for download request. Please re-login and try again."));

        m_c.notifications->requestPermissionIfNeeded();
        DownloadProgress running;
        running.itemId = id;
        running.itemName = name;
        running.progress = quality == DownloadQuality::original ? 0 : -1;
        running.quality = quality;
        m_progress.insert(id, running);
        const QString label = notificationLabel(full);
        {
            const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
            const QString shownLabel = label;
            co_await notifications->showProgress(m_batchFinished, m_batchTotal, shownLabel, running.progress);
            if (!alive)
                co_return;
        }
        notifyListeners();

        if (quality != DownloadQuality::original && rules::isTranscodable(full))
            playSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (playSessionId && m_c.preferences->get(D::reportDownloadsAsActivity))
            activitySessionId = playSessionId;
        mediaSourceId = rules::primaryMediaSourceId(full);
        positionTicks = full.playbackPositionTicks().value_or(0);

        rules::DownloadOrigin origin{m_c.client->baseUrl(), token_, m_c.client->deviceInfo().deviceId};
        const QString primary = rules::primaryDownloadUrl(origin, id, full, quality, playSessionId);
        if (playSessionId)
            startTranscodePoll(id, *playSessionId);
        const HeaderList headers = rules::downloadRequestHeaders(token_, serverUserAgent());
        if (activitySessionId) {
            reportActivity(0, id, mediaSourceId, *activitySessionId, positionTicks);
            const QString session = *activitySessionId;
            activityTimer = m_c.clock->repeating(10s, [this, id, mediaSourceId, session, positionTicks] {
                reportActivity(1, id, mediaSourceId, session, positionTicks);
            });
        }

        const TransferProgress progress = [this, id, name, quality, estimate, label](
                                              qint64 received, qint64 total, std::optional<qint64> rate,
                                              std::optional<qint64> eta) {
            onProgress(id, name, quality, estimate, label, received, total, rate, eta);
        };
        std::optional<DownloadEngineResponse> response;
        std::exception_ptr first;
        std::exception_ptr last;
        // Set once for the item: the background downloader unless the server
        // is on the legacy-TLS list or rejected its handshake.
        const auto native = std::make_shared<bool>(m_c.coordinator && !serverNeedsLegacyTls());
        try {
            response = co_await transferAttempt(primary, token, headers, full, estimate, progress, quality, filePath,
                                                native);
        } catch (...) {
            first = std::current_exception();
        }
        if (!alive)
            co_return;
        if (first) {
            bool tryFurther = false;
            try {
                std::rethrow_exception(first);
            } catch (const HttpClientException &e) {
                const bool cancelled = e.kind() == HttpClientException::Kind::cancel;
                tryFurther = !token->isCancelled()
                             && rules::shouldRetryWithFallback(full, quality, cancelled, e.statusCode());
            } catch (const OperationTimeout &) {
                tryFurther = !token->isCancelled();
            } catch (const std::exception &e) {
                qCInfo(lcDownloads) << "no further address is tried after:" << e.what();
            } catch (...) {
                qCInfo(lcDownloads) << "no further address is tried after a failure of an unknown kind";
            }
            if (tryFurther) {
                const QList<QUrl> bookUris = rules::isBook(full)
                                                 ? BookReaderService::buildDownloadUris(*m_c.client, full)
                                                 : QList<QUrl>{};
                const QStringList further = rules::fallbackDownloadUrls(origin, full, primary, bookUris);
                for (const QString &url : further) {
                    // A failure to write ends the loop at once (it is thrown on).
                    try {
                        response = co_await transferAttempt(url, token, headers, full, estimate, progress, quality,
                                                            filePath, native);
                    } catch (const HttpClientException &e) {
                        if (e.kind() == HttpClientException::Kind::cancel && token->isCancelled())
                            throw;
                        if (!alive)
                            co_return;
                        qCInfo(lcDownloads) << "a further address failed:" << e.message();
                        last = std::current_exception();
                        continue;
                    } catch (const OperationTimeout &) {
                        if (!alive)
                            co_return;
                        qCInfo(lcDownloads) << "a further address timed out";
                        last = std::current_exception();
                        continue;
                    }
                    if (!alive)
                        co_return;
                    break;
                }
            }
            // The last address tried tells why the transfer failed.
            if (!response)
                std::rethrow_exception(last ? last : first);
        }

        DownloadProgress finalizing;
        finalizing.itemId = id;
        finalizing.itemName = name;
        finalizing.progress = 1;
        finalizing.bytesReceived = m_progress.value(id).bytesReceived;
        finalizing.quality = quality;
        m_progress.insert(id, finalizing);
        {
            const std::optional<double> one = 1.0;
            co_await repository->updateDownloadStatus(id, 1, one);
            if (!alive)
                co_return;
        }
        notifyListeners();

        const QString path = filePath;
        const AggregatedItem validated = full;
        const qint64 counted = response->bytesReceived;
        const std::optional<rules::Headers> answerHeaders = response->guardFinalized
                                                                ? std::optional<rules::Headers>()
                                                                : std::optional<rules::Headers>(response->headers);
        QFuture<std::optional<QString>> checking = QtConcurrent::run([path, quality, validated, counted, answerHeaders] {
            return rules::validateDownloadedFile(path, quality, validated, counted, answerHeaders);
        });
        const std::optional<QString> finding = co_await checking;
        if (!alive)
            co_return;
        if (finding)
            throw PipelineFailure(*finding);
        if (rules::isBook(full)) {
            const std::optional<QByteArray> disposition = response->header("content-disposition");
            const std::optional<QByteArray> contentType = response->header("content-type");
            const std::optional<QString> renamed = rules::correctedBookPath(
                filePath, disposition ? std::optional<QString>(QString::fromUtf8(*disposition)) : std::nullopt,
                contentType ? std::optional<QString>(QString::fromUtf8(*contentType)) : std::nullopt);
            if (renamed) {
                if (QFileInfo::exists(*renamed))
                    QFile::remove(*renamed);
                if (!QFile::rename(filePath, *renamed))
                    throw PipelineFailure(QStringLiteral("Cannot rename the downloaded book"));
                filePath = *renamed;
                name = QFileInfo(filePath).fileName();
            }
        }
        const qint64 size = QFileInfo(filePath).size();
        {
            const std::optional<QString> local = filePath;
            co_await repository->setLocalFilePath(id, local, size);
            if (!alive)
                co_return;
            co_await repository->updateDownloadStatus(id, OfflineRepository::kCompleted);
            if (!alive)
                co_return;
        }
        DownloadProgress completed;
        completed.itemId = id;
        completed.itemName = name;
        completed.progress = 1;
        completed.complete = true;
        completed.quality = quality;
        m_progress.insert(id, completed);
        notifyListeners();
        runDetached(runPostCompletion(folderPath, name, full, filePath), lcDownloads, "a download's follow-up steps");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    activityTimer.reset();
    if (activitySessionId)
        reportActivity(2, id, mediaSourceId, *activitySessionId, positionTicks);
    if (!failure) {
        finalCleanup(id);
        co_return;
    }

    // Which failure it was.
    bool cancelled = false;
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        if (e.kind() == HttpClientException::Kind::cancel
            && token->reason() != QLatin1String(LegacyDownloadEngine::kGuardTimeoutReason))
            cancelled = true;
        else
            text = rules::friendlyHttpError(e.statusCode(), e.message());
    } catch (const OperationTimeout &) {
        text = kTimeoutText;
    } catch (const DownloadWriteError &e) {
        qCWarning(lcDownloads) << "the download could not be written:" << e.what();
        text = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const OfflineStoreUnavailable &) {
        text = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const std::exception &e) {
        text = rules::friendlyDownloadFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        text = QStringLiteral("Download failed");
    }
    if (cancelled) {
        const QString doomed = filePath;
        const QString rootFolder = root;
        if (!doomed.isEmpty()) {
            QFuture<void> removing = QtConcurrent::run([doomed, rootFolder] { deleteArtifactsWithinRoot(doomed, rootFolder); });
            co_await removing;
            if (!alive)
                co_return;
        }
        const QStringList ids{id};
        co_await deleteItemImages(ids);
        if (!alive)
            co_return;
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->deleteItem(id);
        if (!alive)
            co_return;
        if (fullItem && fullItem->rawType() == "Episode") {
            const std::shared_ptr<StoragePathService> storage = m_c.storage;
            const QString images = co_await storage->getImageCacheDir();
            if (!alive)
                co_return;
            co_await cleanupEpisodeContainers(*fullItem, images);
            if (!alive)
                co_return;
        }
        const std::shared_ptr<DownloadNotificationService> notifications = m_c.notifications;
        co_await notifications->dismiss();
        if (!alive)
            co_return;
        m_progress.remove(id);
        finalCleanup(id);
        co_return;
    }
    const QString doomed = filePath;
    const QString rootFolder = root;
    if (!doomed.isEmpty()) {
        // The partial file and its sidecars go; the folder stays.
        QFuture<void> removing = QtConcurrent::run([doomed, rootFolder] {
            if (!rules::isStrictlyInside(doomed, rootFolder))
                return;
            QFile::remove(doomed);
            QFile::remove(doomed + QStringLiteral(".part"));
            const QFileInfo info(doomed);
            removeSidecars(info.absolutePath(), rules::baseName(info.fileName()), rootFolder);
        });
        co_await removing;
        if (!alive)
            co_return;
    }
    storeFailed(id, item.name(), quality, text);
    if (rowWritten) {
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const std::optional<double> keep;
        const std::optional<QString> error = text;
        try {
            co_await repository->updateDownloadStatus(id, 3, keep, error);
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a failed download's status was not stored:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    const QString label = fullItem ? notificationLabel(*fullItem) : item.name();
    runDetached(m_c.notifications->showError(text, label, othersActive(id)), lcDownloads,
                "the download error notification");
    emitError(item.name(), text);
    finalCleanup(id);
}

void ServerDownloadService::finalCleanup(const QString &itemId)
{
    m_tokens.remove(itemId);
    m_persistedMark.remove(itemId);
    m_notifiedMark.remove(itemId);
    m_lastSample.remove(itemId);
    m_rates.remove(itemId);
    m_transcodePolls.remove(itemId);
    m_transcodeProgress.remove(itemId);
    m_transcodeEta.remove(itemId);
    notifyListeners();
}

void ServerDownloadService::reportActivity(int phase, const QString &itemId,
                                           const std::optional<QString> &mediaSourceId, const QString &playSessionId,
                                           qint64 positionTicks)
{
    nlohmann::ordered_json report;
    report["ItemId"] = itemId.toStdString();
    if (mediaSourceId)
        report["MediaSourceId"] = mediaSourceId->toStdString();
    report["PlaySessionId"] = playSessionId.toStdString();
    if (phase == 0)
        report["PlayMethod"] = "Transcode";
    report["PositionTicks"] = positionTicks;
    if (phase == 1) {
        report["IsPaused"] = false;
        report["IsMuted"] = false;
    }
    runDetached(sendActivity(m_c.client, phase, std::move(report)), lcDownloads, "a download's activity report");
}

// ---- progress ----

void ServerDownloadService::onProgress(const QString &itemId, const QString &fileName, DownloadQuality quality,
                                       qint64 estimate, const QString &label, qint64 received, qint64 total,
                                       std::optional<qint64> engineRate, std::optional<qint64> engineEta)
{
    double fraction = -1;
    if (total >= 1)
        fraction = double(received) / double(total);
    else if (quality == DownloadQuality::original && estimate >= 1)
        fraction = double(received) / double(estimate);
    if (fraction >= 0)
        fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction < 0) {
        if (const auto transcode = m_transcodeProgress.constFind(itemId); transcode != m_transcodeProgress.constEnd())
            fraction = *transcode;
    }
    if (fraction >= 1.0)
        fraction = 0.99;

    const qint64 now = m_c.clock->elapsedMs();
    const bool tracked = quality == DownloadQuality::original && total > 0;
    std::shared_ptr<RateTracker> tracker;
    if (tracked) {
        tracker = m_rates.value(itemId);
        if (!tracker) {
            tracker = std::make_shared<RateTracker>();
            m_rates.insert(itemId, tracker);
        }
        tracker->add(received, now);
        if (!m_rateExpiry || !m_rateExpiry->isActive())
            m_rateExpiry = m_c.clock->repeating(2s, [this] { expireStaleRates(); });
    }
    if (fraction >= 0 && fraction < 0.99) {
        const auto last = m_lastSample.constFind(itemId);
        if (last != m_lastSample.constEnd() && fraction - last->second < 0.01 && now - last->first < 2000)
            return;
    }
    m_lastSample.insert(itemId, {now, fraction});
    std::optional<qint64> eta = engineEta;
    if (const auto transcode = m_transcodeEta.constFind(itemId); transcode != m_transcodeEta.constEnd())
        eta = *transcode;
    std::optional<qint64> rate;
    if (tracked) {
        rate = engineRate ? engineRate : tracker->bytesPerSecond();
        if (!eta)
            eta = tracker->etaSeconds(received, total);
    }
    DownloadProgress record;
    record.itemId = itemId;
    record.itemName = fileName;
    record.progress = fraction;
    record.bytesReceived = received;
    record.quality = quality;
    record.totalBytes = total >= 1 ? total : 0;
    record.bytesPerSecond = rate;
    record.etaSeconds = eta;
    m_progress.insert(itemId, record);

    const auto passes = [&](QHash<QString, double> &marks, double step) {
        const auto mark = marks.constFind(itemId);
        if (mark != marks.constEnd() && fraction < 0.99 && fraction - *mark < step)
            return false;
        marks.insert(itemId, fraction);
        return true;
    };
    if (passes(m_persistedMark, 0.05)) {
        const std::optional<double> stored = std::clamp(fraction, 0.0, 1.0);
        runDetached(m_c.repository->updateDownloadStatus(itemId, 1, stored), lcDownloads, "a download's progress");
    }
    if (passes(m_notifiedMark, 0.02))
        runDetached(m_c.notifications->showProgress(m_batchFinished, m_batchTotal, label, fraction), lcDownloads,
                    "the download progress notification");
    notifyListeners();
}

void ServerDownloadService::expireStaleRates()
{
    if (m_rates.isEmpty()) {
        m_rateExpiry.reset();
        return;
    }
    const qint64 now = m_c.clock->elapsedMs();
    bool replaced = false;
    for (auto it = m_rates.cbegin(); it != m_rates.cend(); ++it) {
        auto record = m_progress.find(it.key());
        if (record == m_progress.end() || !record->bytesPerSecond)
            continue;
        if (now - (*it)->newest() >= 5000) {
            record->bytesPerSecond.reset();
            record->etaSeconds.reset();
            replaced = true;
        }
    }
    if (replaced)
        notifyListeners();
}

// ---- transcode status ----

void ServerDownloadService::startTranscodePoll(const QString &itemId, const QString &playSessionId)
{
    m_transcodePolls.remove(itemId);
    std::shared_ptr<Timer> timer = m_c.clock->repeating(4s, [this, itemId, playSessionId] {
        runDetached(pollTranscode(itemId, playSessionId), lcDownloads, "a transcode status poll");
    });
    m_transcodePolls.insert(itemId, std::move(timer));
}

QCoro::Task<> ServerDownloadService::pollTranscode(QString itemId, QString playSessionId)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = QStringLiteral("/Velkora/Transcodes/Mine");
    request.responseType = ResponseType::json;
    request.headers = rules::downloadRequestHeaders(m_c.client->accessToken(), serverUserAgent());
    request.setHeader("Accept", "application/json");
    Json answer;
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return;
        answer = response.data();
        if (!answer.is_null() && !answer.is_array())
            throw std::runtime_error("not a list");
    } catch (...) {
        if (alive)
            m_transcodePolls.remove(itemId);
        co_return;
    }
    if (!m_transcodePolls.contains(itemId))
        co_return;
    const Json *entry = nullptr;
    if (answer.is_array()) {
        for (const Json &each : answer) {
            if (each.is_object() && textOf(each, "PlaySessionId") == playSessionId) {
                entry = &each;
                break;
            }
        }
    }
    if (!entry)
        co_return;
    std::optional<double> completion;
    if (const auto c = entry->find("CompletionPercentage"); c != entry->end() && c->is_number())
        completion = c->get<double>();
    const auto ticks = [entry](const char *key) -> qint64 {
        const auto v = entry->find(key);
        return v != entry->end() && v->is_number() ? qint64(v->get<double>()) : 0;
    };
    const qint64 position = ticks("PositionTicks");
    const qint64 runtime = ticks("RuntimeTicks");
    std::optional<qint64> elapsed;
    if (const std::optional<QString> start = textOf(*entry, "StartTime")) {
        const QDateTime started = QDateTime::fromString(*start, Qt::ISODateWithMs);
        if (started.isValid())
            elapsed = started.toUTC().secsTo(m_c.clock->now().toUTC());
    }
    std::optional<qint64> eta;
    if (elapsed && *elapsed >= 1 && position >= 1 && runtime > position)
        eta = qint64(std::llround(double(runtime - position) / (double(position) / double(*elapsed))));
    else if (elapsed && *elapsed >= 1 && completion && *completion > 0)
        eta = qint64(std::llround(double(*elapsed) * (100.0 - *completion) / *completion));
    if (!completion && !eta)
        co_return;
    if (completion)
        m_transcodeProgress.insert(itemId, std::clamp(*completion / 100.0, 0.0, 0.98));
    if (eta && *eta >= 0)
        m_transcodeEta.insert(itemId, *eta);
    auto record = m_progress.find(itemId);
    if (record != m_progress.end() && !record->complete && !record->error) {
        if (m_transcodeProgress.contains(itemId))
            record->progress = m_transcodeProgress.value(itemId);
        if (m_transcodeEta.contains(itemId))
            record->etaSeconds = m_transcodeEta.value(itemId);
        notifyListeners();
    }
}

// ---- after completion ----

QCoro::Task<> ServerDownloadService::runPostCompletion(QString folder, QString fileName, AggregatedItem full,
                                                       QString filePath)
{
    (void)filePath;
    const FlowTicket alive = m_lifetime.join(this);
    ++m_batchFinished;
    m_batchSeriesNames.append(full.rawType() == "Episode" ? full.seriesName() : std::nullopt);
    const QString base = rules::baseName(fileName);
    const std::shared_ptr<Clock> clock = m_c.clock;
    try {
        QCoro::Task<> assets = populateOfflineAssets(full);
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(assets), "offline assets");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's offline assets were not all stored:" << failureReason();
    }
    if (!alive)
        co_return;
    if (m_batchTotal < 2 || m_batchFinished >= m_batchTotal) {
        QSet<QString> names;
        bool anyNone = false;
        for (const std::optional<QString> &n : m_batchSeriesNames) {
            if (n)
                names.insert(*n);
            else
                anyNone = true;
        }
        std::optional<QString> series;
        if (names.size() == 1 && !anyNone)
            series = *names.cbegin();
        const int count = m_batchTotal < 2 ? 0 : m_batchFinished;
        const QString label = notificationLabel(full);
        try {
            QCoro::Task<> shown = m_c.notifications->showComplete(series, count, label);
            co_await withinTimeLimit(clock, m_c.notificationLimit, std::move(shown), "completion notification");
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a completion notification was not shown:" << failureReason();
        }
        if (!alive)
            co_return;
    }
    try {
        QCoro::Task<> subtitles = downloadExternalSubtitles(full, folder, base);
        co_await withinTimeLimit(clock, m_c.assetLimit, std::move(subtitles), "subtitles");
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's subtitles were not all stored:" << failureReason();
    }
}

QCoro::Task<> ServerDownloadService::populateOfflineAssets(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await downloadImages(item);
    if (!alive)
        co_return;
    if (rules::usesAudioEndpoint(item)) {
        co_await downloadLyrics(item);
        if (!alive)
            co_return;
    }
    co_await ensureParentContainers(item);
}

QCoro::Task<bool> ServerDownloadService::fetchToFile(QString url, QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<HttpClient> http = m_http;
    RequestOptions request;
    request.path = url;
    request.responseType = ResponseType::bytes;
    // The credentials go only to the server's own origin.
    const QUrl target(url);
    const QUrl base(m_c.client->baseUrl());
    if (target.isRelative() || isSameOrigin(target, base))
        request.headers = rules::authHeaders(m_c.client->accessToken());
    try {
        HttpResponse response = co_await http->fetch(std::move(request));
        if (!alive)
            co_return false;
        const QByteArray body = response.rawBody;
        QFuture<bool> writing = QtConcurrent::run([path, body] { return writeFileAtomically(path, body); });
        const bool written = co_await writing;
        co_return written;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> ServerDownloadService::downloadImages(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const QString id = item.id();
        if (!rules::isSafeId(id))
            co_return;
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        const QString images = co_await storage->getImageCacheDir();
        if (!alive)
            co_return;
        const QString folder = images + QLatin1Char('/') + id;
        QFuture<bool> making = QtConcurrent::run([folder] { return QDir().mkpath(folder); });
        const bool made = co_await making;
        if (!alive || !made)
            co_return;
        ImageApi &api = m_c.client->imageApi();
        const auto pick = [](std::optional<QString> ownTag, const QString &ownId,
                             std::initializer_list<std::pair<std::optional<QString>, std::optional<QString>>> parents)
            -> std::optional<std::pair<QString, QString>> {
            if (ownTag && !ownTag->isEmpty())
                return std::pair{ownId, *ownTag};
            for (const auto &[parentId, tag] : parents) {
                if (parentId && !parentId->isEmpty() && tag && !tag->isEmpty())
                    return std::pair{*parentId, *tag};
            }
            return std::nullopt;
        };
        const QStringList ownBackdrops = item.backdropImageTags();
        const QStringList parentBackdrops = item.parentBackdropImageTags();
        const auto first = [](const QStringList &tags) {
            return tags.isEmpty() ? std::nullopt : std::optional<QString>(tags.first());
        };
        // Each image: its source item and tag, its address, its file and its column.
        struct Wanted {
            std::optional<std::pair<QString, QString>> source;
            std::function<QString(const QString &, const QString &)> url;
            const char *file;
            std::optional<QString> OfflineRepository::ImagePaths::*column;
        };
        const std::vector<Wanted> wanted{
            {pick(item.primaryImageTag(), id,
                  {{item.albumId(), item.albumPrimaryImageTag()},
                   {item.seriesId(), item.seriesPrimaryImageTag()},
                   {item.parentPrimaryImageItemId(), item.parentPrimaryImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getPrimaryImageUrl(source, std::nullopt, 500, tag); },
             "poster.jpg", &OfflineRepository::ImagePaths::poster},
            {pick(first(ownBackdrops), id, {{item.parentBackdropItemId(), first(parentBackdrops)}}),
             [&api](const QString &source, const QString &tag) { return api.getBackdropImageUrl(source, 1920, 0, tag); },
             "backdrop.jpg", &OfflineRepository::ImagePaths::backdrop},
            {pick(item.logoImageTag(), id, {{item.parentLogoItemId(), item.seriesLogoImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getLogoImageUrl(source, 500, tag); },
             "logo.png", &OfflineRepository::ImagePaths::logo},
            {pick(item.thumbImageTag(), id, {{item.parentThumbItemId(), item.parentThumbImageTag()}}),
             [&api](const QString &source, const QString &tag) { return api.getThumbImageUrl(source, 1280, tag); },
             "thumb.jpg", &OfflineRepository::ImagePaths::thumb},
        };
        OfflineRepository::ImagePaths paths;
        for (const Wanted &image : wanted) {
            if (!image.source)
                continue;
            const QString url = image.url(image.source->first, image.source->second);
            const QString path = folder + QLatin1Char('/') + QString::fromLatin1(image.file);
            const bool stored = co_await fetchToFile(url, path);
            if (!alive)
                co_return;
            if (stored)
                paths.*image.column = path;
        }
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        co_await repository->setImagePaths(id, std::move(paths));
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's artwork was not stored:" << failureReason();
    }
}

QCoro::Task<> ServerDownloadService::downloadLyrics(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const QString id = item.id();
        if (!rules::isSafeId(id))
            co_return;
        const std::shared_ptr<MediaServerClient> client = m_c.client;
        const Json answer = co_await client->itemsApi().getLyrics(id);
        if (!alive)
            co_return;
        const auto lyrics = answer.is_object() ? answer.find("Lyrics") : answer.end();
        if (!answer.is_object() || lyrics == answer.end() || !lyrics->is_array() || lyrics->empty())
            co_return;
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        const QString images = co_await storage->getImageCacheDir();
        if (!alive)
            co_return;
        const QString folder = images + QLatin1Char('/') + id;
        const QByteArray bytes = QByteArray::fromStdString(answer.dump());
        QFuture<bool> writing = QtConcurrent::run([folder, bytes] {
            return QDir().mkpath(folder) && writeFileAtomically(folder + QStringLiteral("/lyrics.json"), bytes);
        });
        co_await writing;
    } catch (...) {
        qCDebug(lcDownloads).noquote() << "a download's lyrics were not stored:" << failureReason();
    }
}

QCoro::Task<> ServerDownloadService::ensureParentContainers(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString serverId = rowServerIdOf(item, m_c.serverId);
    const std::string_view type = item.rawType();
    if (type == "Audio" || type == "AudioBook") {
        const std::optional<QString> albumId = item.albumId();
        if (!albumId || albumId->isEmpty())
            co_return;
        try {
            const std::optional<AggregatedItem> album = co_await newContainer(*albumId, serverId);
            if (!alive || !album)
                co_return;
            DownloadedItemsCompanion row;
            row.itemId = *albumId;
            row.serverId = serverId;
            row.type = album->type().value_or(QStringLiteral("MusicAlbum"));
            row.name = album->name();
            row.metadataJson = QString::fromStdString(album->rawData().dump());
            row.downloadStatus = OfflineRepository::kCompleted;
            co_await repository->upsertItem(std::move(row));
            if (!alive)
                co_return;
            runDetached(downloadImages(*album), lcDownloads, "an album's artwork");
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "an album's row was not stored:" << failureReason();
        }
        co_return;
    }
    if (type != "Episode")
        co_return;
    if (const std::optional<QString> seriesId = item.seriesId(); seriesId && !seriesId->isEmpty()) {
        try {
            const std::optional<AggregatedItem> series = co_await newContainer(*seriesId, serverId);
            if (!alive)
                co_return;
            if (series) {
                DownloadedItemsCompanion row;
                row.itemId = *seriesId;
                row.serverId = serverId;
                row.type = QStringLiteral("Series");
                row.name = series->name();
                row.metadataJson = QString::fromStdString(series->rawData().dump());
                row.downloadStatus = OfflineRepository::kCompleted;
                row.seriesName = series->name();
                co_await repository->upsertItem(std::move(row));
                if (!alive)
                    co_return;
                runDetached(downloadImages(*series), lcDownloads, "a series' artwork");
            }
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a series' row was not stored:" << failureReason();
        }
    }
    if (const std::optional<QString> seasonId = item.seasonId(); seasonId && !seasonId->isEmpty()) {
        try {
            const std::optional<AggregatedItem> season = co_await newContainer(*seasonId, serverId);
            if (!alive)
                co_return;
            if (season) {
                DownloadedItemsCompanion row;
                row.itemId = *seasonId;
                row.serverId = serverId;
                row.type = QStringLiteral("Season");
                row.name = season->name();
                row.metadataJson = QString::fromStdString(season->rawData().dump());
                row.downloadStatus = OfflineRepository::kCompleted;
                row.seriesId = item.seriesId();
                row.seriesName = item.seriesName();
                row.seasonName = season->name();
                co_await repository->upsertItem(std::move(row));
                if (!alive)
                    co_return;
                runDetached(downloadImages(*season), lcDownloads, "a season's artwork");
            }
        } catch (...) {
            qCDebug(lcDownloads).noquote() << "a season's row was not stored:" << failureReason();
        }
    }
}

QCoro::Task<std::optional<AggregatedItem>> ServerDownloadService::newContainer(QString containerId, QString serverId)
{
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<DownloadedItem> existing = co_await repository->getItem(containerId);
    if (existing)
        co_return std::nullopt;
    Json answer = co_await client->itemsApi().getItem(containerId);
    if (!answer.is_object())
        co_return std::nullopt;
    co_return AggregatedItem(containerId, serverId, std::move(answer));
}

QCoro::Task<> ServerDownloadService::downloadExternalSubtitles(AggregatedItem item, QString folder, QString base)
{
    const FlowTicket alive = m_lifetime.join(this);
    const Json *streams = item.raw("MediaStreams");
    if (!streams || !streams->is_array() || streams->empty()) {
        const Json *sources = item.raw("MediaSources");
        streams = nullptr;
        if (sources && sources->is_array() && !sources->empty() && sources->front().is_object()) {
            const auto inner = sources->front().find("MediaStreams");
            if (inner != sources->front().end() && inner->is_array())
                streams = &*inner;
        }
    }
    if (!streams)
        co_return;
    const Json list = *streams;
    const std::optional<QString> sourceId = rules::primaryMediaSourceId(item);
    for (const Json &stream : list) {
        if (!stream.is_object() || textOf(stream, "Type") != QStringLiteral("Subtitle"))
            continue;
        const bool external = stream.value("IsExternal", false) == true
                              || stream.value("SupportsExternalStream", false) == true;
        if (!external)
            continue;
        const auto indexValue = stream.find("Index");
        const qint64 index = indexValue != stream.end() && indexValue->is_number_integer() ? indexValue->get<qint64>() : 0;
        const QString codec = canonicalSubtitleCodec(textOf(stream, "Codec"));
        QString url = textOf(stream, "DeliveryUrl").value_or(QString());
        if (url.isEmpty())
            url = QStringLiteral("/Videos/") + item.id() + QLatin1Char('/') + sourceId.value_or(QString())
                  + QStringLiteral("/Subtitles/") + QString::number(index) + QStringLiteral("/0/Stream.") + codec;
        if (!url.startsWith(QLatin1String("http")))
            url = m_c.client->baseUrl() + url;
        const QString path = folder + QLatin1Char('/') + base + QStringLiteral("_sub_") + QString::number(index)
                             + QLatin1Char('.') + codec;
        co_await fetchToFile(url, path);
        if (!alive)
            co_return;
    }
}

// ---- the background downloader ----

namespace {

// A native task failed its TLS handshake: the item goes on with the worker engine.
class TlsRejected : public std::runtime_error {
public:
    TlsRejected() : std::runtime_error("the server rejected the background downloader's TLS handshake") {}
};

const QString kEnqueueRefusedText = QStringLiteral("Failed to enqueue background download");

std::optional<QString> metadataText(const BackgroundTask &task, const char *key)
{
    try {
        const nlohmann::json meta = nlohmann::json::parse(task.metaData.toStdString());
        if (!meta.is_object())
            return std::nullopt;
        const auto found = meta.find(key);
        if (found == meta.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

// The friendly text of a native failure ("Download failed" without one).
QString nativeFailureText(const std::optional<BackgroundTaskFailure> &failure)
{
    return rules::friendlyDownloadFailure(failure ? failure->description : QString());
}

// Splits the access token off a media URL and its headers: the records keep
// neither, the transfer adds them when it starts.
std::pair<QString, BackgroundTaskCredentials> withoutCredentials(const QString &url, HeaderList &headers)
{
    BackgroundTaskCredentials credentials;
    QUrl parsed(url);
    QUrlQuery query(parsed);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("ApiKey"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("api_key"), Qt::CaseInsensitive) == 0)
            credentials.query.append({key, value});
    }
    for (const auto &[key, value] : std::as_const(credentials.query))
        query.removeAllQueryItems(key);
    parsed.setQuery(query);
    HeaderList kept;
    for (auto &pair : headers) {
        if (pair.first.compare("Authorization", Qt::CaseInsensitive) == 0
            || pair.first.compare("X-Emby-Token", Qt::CaseInsensitive) == 0)
            credentials.headers.append(pair);
        else
            kept.append(pair);
    }
    headers = kept;
    return {parsed.toString(QUrl::FullyEncoded), credentials};
}

} // namespace

QString ServerDownloadService::newTaskId(const QString &itemId, const Clock &clock)
{
    return itemId + QStringLiteral("::") + QString::number(clock.now().toMSecsSinceEpoch() * 1000);
}

QString ServerDownloadService::taskMetadata(const QString &itemId, DownloadQuality quality, const QString &savePath)
{
    nlohmann::ordered_json meta;
    meta["itemId"] = itemId.toStdString();
    meta["quality"] = downloadQualityName(quality).toStdString();
    meta["savePath"] = savePath.toStdString();
    return QString::fromStdString(meta.dump());
}

std::optional<QString> ServerDownloadService::itemIdForTask(const BackgroundTask &task)
{
    return metadataText(task, "itemId");
}

std::optional<QString> ServerDownloadService::savePathForTask(const BackgroundTask &task)
{
    return metadataText(task, "savePath");
}

std::optional<BackgroundTaskCredentials> ServerDownloadService::credentialsFor(const MediaServerClient &client,
                                                                              const QString &url)
{
    const QString base = client.baseUrl();
    const std::optional<QString> token = client.accessToken();
    if (base.isEmpty() || !token || token->isEmpty())
        return std::nullopt;
    const QUrl asked(url);
    const QUrl server(base);
    if (asked.scheme() != server.scheme() || asked.host() != server.host() || asked.port() != server.port()
        || !asked.path().startsWith(server.path()))
        return std::nullopt;
    BackgroundTaskCredentials credentials;
    credentials.query.append({QStringLiteral("ApiKey"), *token});
    credentials.headers = rules::authHeaders(token);
    if (const auto *serverBase = dynamic_cast<const ServerClientBase *>(&client)) {
        credentials.trustedBaseUrl = base;
        credentials.pinnedSha256 = serverBase->httpShared()->options().pinnedCertificateSha256;
    }
    return credentials;
}

bool ServerDownloadService::looksLikeTlsError(const std::optional<BackgroundTaskFailure> &failure)
{
    if (!failure)
        return false;
    const QString text = failure->description.toLower();
    for (const char *word : {"certificate", "handshake", "ssl", "trust anchor", "cert path", "certpath"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

bool ServerDownloadService::serverNeedsLegacyTls() const
{
    const QString text = m_c.preferences->get(D::legacyDownloadEngineServers);
    if (text == m_legacyTlsText)
        return m_legacyTls;
    m_legacyTlsText = text;
    m_legacyTls = false;
    if (text.isEmpty())
        return false;
    try {
        const nlohmann::json list = nlohmann::json::parse(text.toStdString());
        if (list.is_array()) {
            const std::string base = m_c.client->baseUrl().toStdString();
            for (const nlohmann::json &entry : list) {
                if (entry.is_string() && entry.get<std::string>() == base)
                    m_legacyTls = true;
            }
        }
    } catch (const nlohmann::json::exception &error) {
        qCDebug(lcDownloads) << "the legacy-TLS server list does not read as a list:" << error.what();
    }
    return m_legacyTls;
}

QCoro::Task<> ServerDownloadService::markServerNeedsLegacyTls()
{
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::string base = m_c.client->baseUrl().toStdString();
    nlohmann::json list = nlohmann::json::array();
    try {
        const nlohmann::json read = nlohmann::json::parse(preferences->get(D::legacyDownloadEngineServers).toStdString());
        if (read.is_array())
            list = read;
    } catch (const nlohmann::json::exception &error) {
        // an empty or bad text counts as an empty list and is replaced
        qCDebug(lcDownloads) << "the legacy-TLS server list is replaced:" << error.what();
    }
    for (const nlohmann::json &entry : list) {
        if (entry.is_string() && entry.get<std::string>() == base)
            co_return;
    }
    list.push_back(base);
    const QString text = QString::fromStdString(list.dump());
    co_await preferences->set(D::legacyDownloadEngineServers, text);
}

bool ServerDownloadService::canTransferInBackground(DownloadQuality quality) const
{
    if (quality != DownloadQuality::original)
        return false;
    return m_c.coordinator && !serverNeedsLegacyTls();
}

QCoro::Task<> ServerDownloadService::waitForNativeHandoff(std::chrono::milliseconds timeout)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<Clock> clock = m_c.clock;
    const qint64 until = clock->elapsedMs() + timeout.count();
    while (alive) {
        bool preparing = false;
        for (auto it = m_progress.cbegin(); it != m_progress.cend(); ++it) {
            if (it->complete || it->error)
                continue;
            const std::shared_ptr<NativeContext> context = m_nativeContexts.value(it.key());
            if (!context || context->taskId.isEmpty())
                preparing = true;
        }
        if (!preparing || clock->elapsedMs() >= until)
            co_return;
        co_await clock->after(250ms);
    }
}

QCoro::Task<DownloadEngineResponse> ServerDownloadService::transferAttempt(
    QString url, std::shared_ptr<CancelToken> token, HeaderList headers, AggregatedItem full, qint64 estimate,
    TransferProgress progress, DownloadQuality quality, QString savePath, std::shared_ptr<bool> native)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (*native) {
        bool rejected = false;
        std::optional<DownloadEngineResponse> response;
        try {
            response = co_await downloadWithPlugin(url, token, headers, full, progress, quality, savePath);
        } catch (const TlsRejected &) {
            rejected = true;
        }
        if (response)
            co_return *response;
        if (!alive)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
        if (rejected) {
            qCInfo(lcDownloads) << "the background downloader's TLS handshake was refused; the worker engine goes on";
            *native = false;
            runDetached(markServerNeedsLegacyTls(), lcDownloads, "the legacy-TLS server list");
        }
    }
    // The worker engine reports bytes only: the rate is measured here.
    const LegacyDownloadEngine::Progress bytes = [progress](qint64 received, qint64 total) {
        progress(received, total, std::nullopt, std::nullopt);
    };
    const DownloadEngineResponse answer
        = co_await m_engine.downloadWithHangGuard(url, savePath, token, estimate, bytes, headers);
    co_return answer;
}

QCoro::Task<DownloadEngineResponse> ServerDownloadService::downloadWithPlugin(
    QString url, std::shared_ptr<CancelToken> token, HeaderList headers, AggregatedItem full,
    TransferProgress progress, DownloadQuality quality, QString savePath)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    co_await coordinator->ensureInitialized();
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    const QString id = full.id();
    auto context = std::make_shared<NativeContext>();
    context->label = notificationLabel(full);
    context->itemId = id;
    context->quality = quality;
    context->savePath = savePath;
    context->progress = progress;
    context->result.start();
    QFuture<std::shared_ptr<NativeOutcome>> future = context->result.future();

    BackgroundTask task;
    task.taskId = newTaskId(id, *m_c.clock);
    std::pair<QString, BackgroundTaskCredentials> split = withoutCredentials(url, headers);
    BackgroundTaskCredentials credentials = split.second;
    task.url = split.first;
    context->url = split.first;
    const QFileInfo target(savePath);
    task.directory = QDir::cleanPath(target.absolutePath());
    task.filename = target.fileName();
    task.headers = headers;
    task.group = QString::fromLatin1(BackgroundDownloadCoordinator::kGroup);
    task.requiresWifi = m_c.preferences->get(D::downloadWifiOnly);
    task.retries = quality == DownloadQuality::original ? 3 : 0;
    task.allowPause = quality == DownloadQuality::original;
    task.metaData = taskMetadata(id, quality, savePath);
    task.displayName = context->label;
    if (const auto *base = dynamic_cast<const ServerClientBase *>(m_c.client.get())) {
        credentials.trustedBaseUrl = m_c.client->baseUrl();
        credentials.pinnedSha256 = base->httpShared()->options().pinnedCertificateSha256;
    }
    context->taskId = task.taskId;
    m_nativeContexts.insert(id, context);
    const QString taskId = task.taskId;
    const std::weak_ptr<BackgroundDownloadCoordinator> weakCoordinator = coordinator;
    const int cancelId = token->onCancel([weakCoordinator, taskId] {
        if (const std::shared_ptr<BackgroundDownloadCoordinator> held = weakCoordinator.lock())
            held->downloader().cancelTaskWithId(taskId);
    });
    const auto release = [this, id, context, token, cancelId] {
        token->removeCallback(cancelId);
        if (m_nativeContexts.value(id) == context)
            m_nativeContexts.remove(id);
    };
    if (token->isCancelled()) {
        release();
        const QString reason = token->reason().isEmpty() ? QStringLiteral("Download cancelled") : token->reason();
        throw HttpClientException(HttpClientException::Kind::cancel, reason);
    }
    coordinator->claim(
        taskId, this, [this](const BackgroundProgressUpdate &update) { onTaskProgress(update); },
        [this](const BackgroundStatusUpdate &update) { onTaskStatus(update); });
    BackgroundDownloader &downloader = coordinator->downloader();
    const bool enqueued = co_await downloader.enqueue(task, credentials);
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    if (!enqueued) {
        release();
        throw HttpClientException(HttpClientException::Kind::unknown, kEnqueueRefusedText);
    }
    const std::shared_ptr<NativeOutcome> outcome = co_await future;
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    release();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return *outcome->response;
}

void ServerDownloadService::onTaskProgress(const BackgroundProgressUpdate &update)
{
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        return;
    const std::shared_ptr<NativeContext> context = m_nativeContexts.value(*id);
    if (!context || context->taskId != update.task.taskId)
        return;
    if (update.progress < 0 || update.progress > 1 || update.expectedFileSize <= 0)
        return;
    // The downloader's own measure: megabytes per second and microseconds left.
    std::optional<qint64> rate;
    if (update.networkSpeed >= 0)
        rate = qint64(std::llround(update.networkSpeed * 1e6));
    std::optional<qint64> eta;
    if (update.timeRemainingUs >= 0)
        eta = update.timeRemainingUs / 1'000'000;
    if (context->progress)
        context->progress(qint64(std::llround(update.progress * double(update.expectedFileSize))),
                          update.expectedFileSize, rate, eta);
}

void ServerDownloadService::onTaskStatus(const BackgroundStatusUpdate &update)
{
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        return;
    const std::shared_ptr<NativeContext> context = m_nativeContexts.value(*id);
    if (!context || context->taskId != update.task.taskId) {
        runDetached(handleUnattendedTaskUpdate(update), lcDownloads, "a background download's update");
        return;
    }
    const QString path = QUrl(context->url).path();
    const auto failWith = [&](int status) {
        const QString text = nativeFailureText(update.exception);
        HttpClientException error = status >= 1
                                        ? HttpClientException(HttpClientException::Kind::badResponse, text, status)
                                        : HttpClientException(HttpClientException::Kind::unknown, text);
        error.setRequestPath(path);
        context->fail(std::make_exception_ptr(std::move(error)));
    };
    switch (update.status) {
    case BackgroundTaskStatus::enqueued:
    case BackgroundTaskStatus::running:
    case BackgroundTaskStatus::waitingToRetry:
    case BackgroundTaskStatus::paused:
        return;
    case BackgroundTaskStatus::complete: {
        auto outcome = std::make_shared<NativeOutcome>();
        DownloadEngineResponse response;
        response.url = context->url;
        response.statusCode = update.responseStatusCode > 0 ? update.responseStatusCode : 200;
        QByteArray type = update.mimeType.toUtf8();
        QByteArray disposition;
        for (const auto &[name, value] : update.responseHeaders) {
            if (type.isEmpty() && name.compare("content-type", Qt::CaseInsensitive) == 0)
                type = value;
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0)
                disposition = value;
        }
        if (!type.isEmpty())
            response.headers.append({"content-type", type});
        if (!disposition.isEmpty())
            response.headers.append({"content-disposition", disposition});
        response.bytesReceived = QFileInfo(context->savePath).size();
        outcome->response = std::move(response);
        context->settle(std::move(outcome));
        return;
    }
    case BackgroundTaskStatus::notFound:
        failWith(404);
        return;
    case BackgroundTaskStatus::failed:
        if (looksLikeTlsError(update.exception)) {
            context->fail(std::make_exception_ptr(TlsRejected()));
            return;
        }
        if (update.exception && update.exception->fileError != 0) {
            // The disk, not the server: told as such, whatever the answer's status was.
            context->fail(std::make_exception_ptr(
                DownloadWriteError(update.exception->fileError, context->savePath, update.exception->description)));
            return;
        }
        failWith(update.exception && update.exception->httpResponseCode >= 1 ? update.exception->httpResponseCode
                                                                            : update.responseStatusCode);
        return;
    case BackgroundTaskStatus::canceled: {
        HttpClientException error(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
        error.setRequestPath(path);
        context->fail(std::make_exception_ptr(std::move(error)));
        return;
    }
    }
}

QCoro::Task<> ServerDownloadService::handleUnattendedTaskUpdate(BackgroundStatusUpdate update)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        co_return;
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString taskId = update.task.taskId;
    switch (update.status) {
    case BackgroundTaskStatus::complete:
        co_await finalizeUnattendedDownload(*id, update.task);
        co_return;
    case BackgroundTaskStatus::notFound:
    case BackgroundTaskStatus::failed: {
        if (const std::optional<QString> path = savePathForTask(update.task)) {
            try {
                co_await deleteFileArtifacts(*path);
            } catch (const std::exception &error) {
                qCDebug(lcDownloads) << "a failed background download's files stay:" << error.what();
            }
            if (!alive)
                co_return;
        }
        const std::optional<QString> error = nativeFailureText(update.exception);
        co_await repository->updateDownloadStatus(*id, 3, std::nullopt, error);
        if (!alive)
            co_return;
        if (coordinator)
            co_await coordinator->downloader().deleteRecordWithId(taskId);
        if (!alive)
            co_return;
        notifyListeners();
        co_return;
    }
    case BackgroundTaskStatus::canceled:
        if (coordinator)
            co_await coordinator->downloader().deleteRecordWithId(taskId);
        co_return;
    default:
        co_return;
    }
}

QCoro::Task<> ServerDownloadService::finalizeUnattendedDownload(QString itemId, BackgroundTask task)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::optional<DownloadedItem> row = co_await repository->getItem(itemId);
    if (!alive)
        co_return;
    if (row && row->downloadStatus != OfflineRepository::kCompleted) {
        const QString path = savePathForTask(task).value_or(task.filePath());
        std::optional<QString> failure;
        try {
            co_await persistCompletedFile(itemId, path, downloadQualityFromName(row->qualityPreset));
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!alive)
            co_return;
        if (failure) {
            std::exception_ptr unstored;
            try {
                co_await repository->updateDownloadStatus(itemId, 3, std::nullopt, failure);
            } catch (...) {
                unstored = std::current_exception();
            }
            if (unstored) {
                if (coordinator && alive)
                    co_await coordinator->downloader().deleteRecordWithId(task.taskId);
                std::rethrow_exception(unstored);
            }
            if (!alive)
                co_return;
        }
        notifyListeners();
    }
    if (coordinator)
        co_await coordinator->downloader().deleteRecordWithId(task.taskId);
}

QCoro::Task<> ServerDownloadService::persistCompletedFile(QString itemId, QString path, DownloadQuality quality)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::optional<DownloadedItem> before = co_await repository->getItem(itemId);
    if (!alive)
        co_return;
    const AggregatedItem item = before ? AggregatedItem(itemId, before->serverId, OfflineRepository::rowToRawData(*before))
                                       : AggregatedItem(itemId, m_c.serverId, nlohmann::json::object());
    QFuture<std::pair<std::optional<QString>, qint64>> checking = QtConcurrent::run([path, quality, item] {
        const std::optional<QString> finding = rules::validateDownloadedFile(path, quality, item, 0, std::nullopt);
        return std::pair<std::optional<QString>, qint64>(finding, QFileInfo(path).size());
    });
    const std::pair<std::optional<QString>, qint64> checked = co_await checking;
    if (!alive)
        co_return;
    if (checked.first)
        throw PipelineFailure(*checked.first);
    const std::optional<QString> local = path;
    co_await repository->setLocalFilePath(itemId, local, checked.second);
    if (!alive)
        co_return;
    co_await repository->updateDownloadStatus(itemId, OfflineRepository::kCompleted);
    if (!alive)
        co_return;
    const std::optional<DownloadedItem> after = co_await repository->getItem(itemId);
    if (!alive || !after)
        co_return;
    const AggregatedItem stored(itemId, after->serverId, OfflineRepository::rowToRawData(*after));
    const QFileInfo file(path);
    runDetached(runPostCompletion(file.absolutePath(), file.fileName(), stored, path), lcDownloads,
                "a download's follow-up steps");
}

QCoro::Task<QSet<QString>> ServerDownloadService::refuseKilledTasksThatCannotFit(
    QHash<QString, BackgroundTaskRecord> records)
{
    const FlowTicket alive = m_lifetime.join(this);
    QSet<QString> refused;
    if (records.isEmpty() || !m_c.coordinator)
        co_return refused;
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QSet<QString> held = coordinator->nativeTasks();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const BackgroundTaskRecord &record = *it;
        if ((record.status != BackgroundTaskStatus::enqueued && record.status != BackgroundTaskStatus::running)
            || held.contains(record.task.taskId) || record.expectedFileSize <= 0)
            continue;
        const qint64 remaining = record.expectedFileSize
                                 - std::llround(double(record.expectedFileSize) * std::clamp(record.progress, 0.0, 1.0));
        const std::optional<QString> refusal = co_await storageRefusal(remaining);
        if (!alive)
            co_return refused;
        if (!refusal)
            continue;
        co_await coordinator->downloader().deleteRecordWithId(record.task.taskId);
        if (!alive)
            co_return refused;
        const std::optional<QString> error = *refusal;
        co_await repository->updateDownloadStatus(it.key(), 3, std::nullopt, error);
        if (!alive)
            co_return refused;
        emitError(record.task.displayName, *refusal);
        runDetached(m_c.notifications->showError(*refusal, record.task.displayName, othersActive(it.key())),
                    lcDownloads, "the download error notification");
        refused.insert(it.key());
    }
    co_return refused;
}

QCoro::Task<bool> ServerDownloadService::recoverFromTaskRecord(DownloadedItem row, BackgroundTaskRecord record)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    switch (record.status) {
    case BackgroundTaskStatus::complete:
        co_await finalizeUnattendedDownload(row.itemId, record.task);
        co_return true;
    case BackgroundTaskStatus::notFound:
    case BackgroundTaskStatus::failed: {
        if (const std::optional<QString> path = savePathForTask(record.task)) {
            try {
                co_await deleteFileArtifacts(*path);
            } catch (const std::exception &error) {
                qCDebug(lcDownloads) << "a failed background download's files stay:" << error.what();
            }
            if (!alive)
                co_return true;
        }
        const std::optional<QString> error = nativeFailureText(record.exception);
        co_await repository->updateDownloadStatus(row.itemId, 3, std::nullopt, error);
        if (!alive)
            co_return true;
        co_await coordinator->downloader().deleteRecordWithId(record.task.taskId);
        co_return true;
    }
    case BackgroundTaskStatus::canceled:
        co_await coordinator->downloader().deleteRecordWithId(record.task.taskId);
        co_return false;
    case BackgroundTaskStatus::enqueued:
    case BackgroundTaskStatus::running:
    case BackgroundTaskStatus::waitingToRetry:
    case BackgroundTaskStatus::paused:
        adoptRunningTask(row, record);
        co_return true;
    }
    co_return false;
}

void ServerDownloadService::adoptRunningTask(const DownloadedItem &row, const BackgroundTaskRecord &record)
{
    const QString id = row.itemId;
    m_sources.insert(id, downloadSourceFromName(row.downloadSource));
    const std::optional<QString> savePath = savePathForTask(record.task);
    if (m_nativeContexts.contains(id) || !savePath)
        return;
    const DownloadQuality quality = downloadQualityFromName(row.qualityPreset);
    const QString fileName = QFileInfo(*savePath).fileName();
    const QString label = record.task.displayName.isEmpty() ? row.name : record.task.displayName;
    auto context = std::make_shared<NativeContext>();
    context->label = label;
    context->itemId = id;
    context->quality = quality;
    context->savePath = *savePath;
    context->url = record.task.url;
    context->taskId = record.task.taskId;
    context->progress = [this, id, fileName, quality, label](qint64 received, qint64 total, std::optional<qint64> rate,
                                                             std::optional<qint64> eta) {
        onProgress(id, fileName, quality, 0, label, received, total, rate, eta);
    };
    context->result.start();
    m_nativeContexts.insert(id, context);
    const std::shared_ptr<CancelToken> token = CancelToken::create();
    m_tokens.insert(id, token);
    const std::weak_ptr<BackgroundDownloadCoordinator> weakCoordinator = m_c.coordinator;
    const QString taskId = record.task.taskId;
    token->onCancel([weakCoordinator, taskId] {
        if (const std::shared_ptr<BackgroundDownloadCoordinator> held = weakCoordinator.lock())
            held->downloader().cancelTaskWithId(taskId);
    });
    m_c.coordinator->claim(
        taskId, this, [this](const BackgroundProgressUpdate &update) { onTaskProgress(update); },
        [this](const BackgroundStatusUpdate &update) { onTaskStatus(update); });
    DownloadProgress entry;
    entry.itemId = id;
    entry.itemName = fileName;
    entry.progress = record.progress > 0 && record.progress <= 1 ? record.progress
                                                                 : (quality == DownloadQuality::original ? 0 : -1);
    entry.quality = quality;
    m_progress.insert(id, entry);
    notifyListeners();
    runDetached(awaitAdopted(context, row.name), lcDownloads, "an adopted background download");
}

QCoro::Task<> ServerDownloadService::awaitAdopted(std::shared_ptr<NativeContext> context, QString name)
{
    const FlowTicket alive = m_lifetime.join(this);
    QFuture<std::shared_ptr<NativeOutcome>> future = context->result.future();
    const std::shared_ptr<NativeOutcome> outcome = co_await future;
    if (!alive)
        co_return;
    const QString id = context->itemId;
    if (m_nativeContexts.value(id) == context)
        m_nativeContexts.remove(id);
    m_tokens.remove(id);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString fileName = QFileInfo(context->savePath).fileName();
    DownloadProgress entry;
    entry.itemId = id;
    entry.itemName = fileName;
    entry.quality = context->quality;
    if (!outcome->error) {
        std::optional<QString> failure;
        try {
            co_await persistCompletedFile(id, context->savePath, context->quality);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!alive)
            co_return;
        if (failure) {
            co_await deleteFileArtifacts(context->savePath);
            if (!alive)
                co_return;
            co_await repository->updateDownloadStatus(id, 3, std::nullopt, failure);
            if (!alive)
                co_return;
            entry.progress = 0;
            entry.error = failure;
        } else {
            entry.progress = 1;
            entry.complete = true;
        }
        m_progress.insert(id, entry);
        finalCleanup(id);
        co_return;
    }
    bool cancelled = false;
    QString message;
    try {
        std::rethrow_exception(outcome->error);
    } catch (const HttpClientException &e) {
        cancelled = e.kind() == HttpClientException::Kind::cancel;
        message = rules::friendlyHttpError(e.statusCode(), e.message());
    } catch (const DownloadWriteError &e) {
        qCWarning(lcDownloads) << "an adopted download could not be written:" << e.what();
        message = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const std::exception &e) {
        message = rules::friendlyDownloadFailure(QString::fromUtf8(e.what()));
    }
    co_await deleteFileArtifacts(context->savePath);
    if (!alive)
        co_return;
    if (cancelled) {
        m_progress.remove(id);
        co_await repository->deleteItem(id);
        if (!alive)
            co_return;
        finalCleanup(id);
        co_return;
    }
    const std::optional<QString> error = message;
    co_await repository->updateDownloadStatus(id, 3, std::nullopt, error);
    if (!alive)
        co_return;
    entry.progress = 0;
    entry.error = message;
    m_progress.insert(id, entry);
    emitError(name, message);
    finalCleanup(id);
}

namespace {

// A temporary file of the background downloader that may go.
bool sweepable(const QFileInfo &entry, bool aggressive, const QDateTime &now)
{
    if (entry.isSymLink() || !entry.isFile())
        return false;
    if (!entry.fileName().startsWith(QLatin1String(BackgroundDownloader::kTemporaryPrefix)))
        return false;
    if (aggressive)
        return true;
    const QDateTime modified = entry.lastModified();
    return modified.isValid() && modified.secsTo(now) > 604800;
}

} // namespace

QCoro::Task<> ServerDownloadService::sweepStagingDir(std::optional<QString> dir)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        QString folder;
        if (dir) {
            folder = *dir;
        } else {
            const std::shared_ptr<StoragePathService> storage = m_c.storage;
            folder = co_await storage->getStagingDir();
            if (!alive)
                co_return;
        }
        if (!QFileInfo(folder).isDir())
            co_return;
        bool aggressive = m_progress.isEmpty() && m_queue.empty();
        if (aggressive && m_c.coordinator) {
            const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
            try {
                const QList<BackgroundTaskRecord> records = co_await coordinator->downloader().allRecords(
                    QString::fromLatin1(BackgroundDownloadCoordinator::kGroup));
                for (const BackgroundTaskRecord &record : records) {
                    if (record.status == BackgroundTaskStatus::enqueued || record.status == BackgroundTaskStatus::running
                        || record.status == BackgroundTaskStatus::paused
                        || record.status == BackgroundTaskStatus::waitingToRetry)
                        aggressive = false;
                }
            } catch (const std::exception &error) {
                qCDebug(lcDownloads) << "the staging folder is swept gently:" << error.what();
                aggressive = false;
            }
            if (!alive)
                co_return;
        }
        const QDateTime now = m_c.clock->now();
        QFuture<int> sweeping = QtConcurrent::run([folder, aggressive, now] {
            int removed = 0;
            const QFileInfoList entries
                = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QFileInfo &entry : entries) {
                if (sweepable(entry, aggressive, now) && QFile::remove(entry.absoluteFilePath()))
                    ++removed;
            }
            return removed;
        });
        const int removed = co_await sweeping;
        if (removed > 0)
            qCInfo(lcDownloads) << "swept" << removed << "temporary files out of the staging folder";
    } catch (const std::exception &error) {
        qCDebug(lcDownloads) << "the staging folder was not swept:" << error.what();
    }
}

// ---- restart recovery ----

namespace {

struct RecoveredRow {
    QString itemId;
    std::int64_t status = 0;
    std::optional<QString> error;
};

const QString kInterruptedText = QStringLiteral("Interrupted");
const QString kTranscodeInterruptedText = QStringLiteral("Interrupted. Transcoded downloads cannot be resumed.");
const QString kFileMissingText = QStringLiteral("File missing from disk");

// Where the pipeline writes the row's file below the root; none when the
// stored item cannot be read.
std::optional<QString> pipelinePathOf(const DownloadedItem &row, const QString &root)
{
    if (row.metadataJson.isEmpty() || root.isEmpty())
        return std::nullopt;
    try {
        const AggregatedItem item(row.itemId, row.serverId, OfflineRepository::rowToRawData(row));
        const DownloadQuality quality = downloadQualityFromName(row.qualityPreset);
        return root + QLatin1Char('/') + rules::subFolder(item) + QLatin1Char('/') + rules::fileName(item, quality);
    } catch (const std::exception &error) {
        qCWarning(lcDownloads) << "no file path for the interrupted download of" << row.itemId << error.what();
        return std::nullopt;
    }
}

// On a worker: removes what interrupted downloads left on disk and says
// what each row that needs it becomes, in row order.
QList<RecoveredRow> recoverRowsOnDisk(const QList<DownloadedItem> &rows, const QString &root,
                                      const QSet<QString> &transferring)
{
    QList<RecoveredRow> out;
    for (const DownloadedItem &row : rows) {
        if (transferring.contains(row.itemId))
            continue;
        if (row.downloadStatus == 1) {
            if (row.localFilePath && !row.localFilePath->isEmpty() && QFileInfo::exists(*row.localFilePath))
                deleteArtifactsWithinRoot(*row.localFilePath, root);
            if (const std::optional<QString> partial = pipelinePathOf(row, root))
                deleteArtifactsWithinRoot(*partial, root);
            if (row.metadataJson.isEmpty())
                out.append({row.itemId, 3, kInterruptedText});
            else if (downloadQualityFromName(row.qualityPreset) == DownloadQuality::original)
                out.append({row.itemId, 0, std::nullopt});
            else
                out.append({row.itemId, 3, kTranscodeInterruptedText});
        } else if (row.downloadStatus == OfflineRepository::kCompleted && row.localFilePath
                   && !row.localFilePath->isEmpty() && !QFileInfo::exists(*row.localFilePath)) {
            out.append({row.itemId, 3, kFileMissingText});
        }
    }
    return out;
}

} // namespace

bool ServerDownloadService::wifiPolicyAllows() const
{
    return !m_c.preferences->get(D::downloadWifiOnly) || m_c.network->current().contains(ConnectionKind::wifi);
}

DownloadService::Overview ServerDownloadService::overview() const
{
    for (auto it = m_progressOrder.begin(); it != m_progressOrder.end();) {
        if (m_progress.contains(it.key()))
            ++it;
        else
            it = m_progressOrder.erase(it);
    }
    QStringList ids = m_progress.keys();
    ids.sort(); // entries that appeared together keep a stable order
    for (const QString &id : std::as_const(ids)) {
        if (!m_progressOrder.contains(id))
            m_progressOrder.insert(id, ++m_progressSequence);
    }
    std::stable_sort(ids.begin(), ids.end(), [this](const QString &a, const QString &b) {
        return m_progressOrder.value(a) < m_progressOrder.value(b);
    });
    Overview out;
    for (const QString &id : std::as_const(ids))
        out.entries.append(m_progress.value(id));
    out.batchTotal = m_batchTotal;
    out.batchFinished = m_batchFinished;
    out.sources = m_sources;
    return out;
}

QSet<QString> ServerDownloadService::transferringItemIds() const
{
    QSet<QString> ids;
    for (auto it = m_progress.cbegin(); it != m_progress.cend(); ++it) {
        if (it->active())
            ids.insert(it.key());
    }
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        ids.insert(it.key());
    for (auto it = m_queuedById.cbegin(); it != m_queuedById.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

QCoro::Task<> ServerDownloadService::recoverIncompleteDownloads(QSet<QString> transferring)
{
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    // The background downloader's records of the media group, by item.
    QHash<QString, BackgroundTaskRecord> records;
    QSet<QString> refused;
    if (coordinator) {
        try {
            co_await coordinator->ensureInitialized();
            const QList<BackgroundTaskRecord> all
                = co_await coordinator->downloader().allRecords(QString::fromLatin1(BackgroundDownloadCoordinator::kGroup));
            for (const BackgroundTaskRecord &record : all) {
                if (const std::optional<QString> id = itemIdForTask(record.task))
                    records.insert(*id, record);
            }
        } catch (const std::exception &error) {
            qCWarning(lcDownloads) << "recovery goes on without the background downloader's records:" << error.what();
        }
        if (!alive)
            co_return;
        try {
            refused = co_await refuseKilledTasksThatCannotFit(records);
        } catch (const std::exception &error) {
            qCWarning(lcDownloads) << "killed downloads were not checked against the free space:" << error.what();
        }
        if (!alive)
            co_return;
    }
    QList<DownloadedItem> rows = co_await repository->getItems(false);
    if (!alive)
        co_return;
    transferring.unite(refused);
    transferring.unite(transferringItemIds());
    // Rows still downloading that a record speaks for.
    for (qsizetype i = 0; i < rows.size();) {
        const DownloadedItem &row = rows.at(i);
        const auto record = records.constFind(row.itemId);
        if (row.downloadStatus != 1 || transferring.contains(row.itemId) || record == records.constEnd()) {
            ++i;
            continue;
        }
        const DownloadedItem taken = row;
        const BackgroundTaskRecord found = *record;
        const bool handled = co_await recoverFromTaskRecord(taken, found);
        if (!alive)
            co_return;
        if (handled)
            rows.removeAt(i);
        else
            ++i;
    }
    const QString root = co_await storage->getOfflineRoot();
    if (!alive)
        co_return;
    // What started since the rows were read is this service's own.
    transferring.unite(transferringItemIds());
    QFuture<QList<RecoveredRow>> mending
        = QtConcurrent::run([rows, root, transferring] { return recoverRowsOnDisk(rows, root, transferring); });
    const QList<RecoveredRow> recovered = co_await mending;
    if (!alive)
        co_return;
    const QSet<QString> startedMeanwhile = transferringItemIds();
    for (const RecoveredRow &row : recovered) {
        if (startedMeanwhile.contains(row.itemId))
            continue;
        qCInfo(lcDownloads) << "recovered the download of" << row.itemId << "as status" << row.status
                            << row.error.value_or(QString());
        co_await repository->updateDownloadStatus(row.itemId, row.status, std::nullopt, row.error);
        if (!alive)
            co_return;
    }
    if (coordinator)
        coordinator->rescheduleKilledTasks();
    runDetached(sweepStagingDir(), lcDownloads, "sweeping the staging folder");
}

// ---- deletion ----

QCoro::Task<> ServerDownloadService::deleteFileArtifacts(QString path)
{
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const QString root = co_await storage->getOfflineRoot();
    QFuture<void> removing = QtConcurrent::run([path, root] { deleteArtifactsWithinRoot(path, root); });
    co_await removing;
}

QCoro::Task<> ServerDownloadService::deleteItemImages(QStringList ids)
{
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const QString images = co_await storage->getImageCacheDir();
    QFuture<void> removing = QtConcurrent::run([ids, images] {
        for (const QString &id : ids) {
            if (rules::isSafeId(id))
                removeTree(images + QLatin1Char('/') + id, images);
        }
    });
    co_await removing;
}

QCoro::Task<> ServerDownloadService::cleanupEpisodeContainers(AggregatedItem episode, QString imageFolder)
{
    (void)imageFolder;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    if (const std::optional<QString> seasonId = episode.seasonId(); seasonId && !seasonId->isEmpty()) {
        const QList<DownloadedItem> left = co_await repository->getSeasonEpisodes(*seasonId);
        if (!alive)
            co_return;
        if (left.isEmpty()) {
            const QString id = *seasonId;
            co_await repository->deleteItem(id);
            const QStringList ids{id};
            co_await deleteItemImages(ids);
            if (!alive)
                co_return;
        }
    }
    if (const std::optional<QString> seriesId = episode.seriesId(); seriesId && !seriesId->isEmpty()) {
        const QList<DownloadedItem> left = co_await repository->getSeriesEpisodes(*seriesId);
        if (!alive)
            co_return;
        if (left.isEmpty()) {
            const QString id = *seriesId;
            co_await repository->deleteItem(id);
            const QStringList ids{id};
            co_await deleteItemImages(ids);
        }
    }
}

QCoro::Task<bool> ServerDownloadService::deleteDownloadedFiles(AggregatedItem item)
{
    const FlowTicket alive = m_lifetime.join(this);
    const QString id = item.id();
    if (const auto record = m_progress.constFind(id);
        record != m_progress.constEnd() && (record->complete || record->error)) {
        m_progress.remove(id);
        notifyListeners();
    }
    try {
        const std::shared_ptr<StoragePathService> storage = m_c.storage;
        const std::shared_ptr<OfflineRepository> repository = m_c.repository;
        const QString root = co_await storage->getOfflineRoot();
        if (!alive)
            co_return false;
        const QString images = co_await storage->getImageCacheDir();
        if (!alive)
            co_return false;
        // The stored JSON places the files, whatever the caller passed.
        AggregatedItem stored = item;
        const std::optional<DownloadedItem> row = co_await repository->getItem(id);
        if (!alive)
            co_return false;
        if (row) {
            try {
                stored = AggregatedItem::fromOffline(row->itemId, row->serverId, row->metadataJson.toUtf8());
            } catch (...) {
                qCDebug(lcDownloads).noquote() << "a download's stored item is unreadable; the caller's item places its files:" << failureReason();
            }
        }
        const std::string_view type = stored.rawType().empty() ? item.rawType() : stored.rawType();
        const QString folder = root + QLatin1Char('/') + rules::subFolder(stored);
        if (type == "Season" || type == "Series") {
            const QList<DownloadedItem> rows = co_await repository->getItems(false);
            if (!alive)
                co_return false;
            QStringList related;
            QStringList files;
            for (const DownloadedItem &each : rows) {
                const bool belongs = each.itemId == id
                                     || (type == "Season" ? each.seasonId == id : each.seriesId == id);
                if (!belongs)
                    continue;
                related << each.itemId;
                if (each.localFilePath && !each.localFilePath->isEmpty())
                    files << *each.localFilePath;
            }
            QString seriesFolder;
            if (type == "Series")
                seriesFolder = root + QStringLiteral("/TV/")
                               + rules::sanitizePath(stored.seriesName().value_or(stored.name()));
            QFuture<void> removing = QtConcurrent::run([files, root, seriesFolder] {
                for (const QString &file : files)
                    deleteArtifactsWithinRoot(file, root);
                if (!seriesFolder.isEmpty())
                    removeTree(seriesFolder, root);
            });
            co_await removing;
            if (!alive)
                co_return false;
            co_await deleteItemImages(related);
            if (!alive)
                co_return false;
            if (type == "Season")
                co_await repository->deleteSeasonItems(id);
            else
                co_await repository->deleteSeriesItems(id);
            co_return true;
        }
        if (type == "Movie" || (type != "Episode" && type != "Audio" && type != "AudioBook" && type != "Book"
                                && type != "MusicVideo")) {
            // A film's own folder (or an item's under "Other"): its file and
            // sidecars, then the folder when nothing else is left in it.
            const QStringList candidates = rules::candidateSavePaths(folder, stored);
            QFuture<void> removing = QtConcurrent::run([candidates, root, folder] {
                for (const QString &candidate : candidates)
                    deleteArtifactsWithinRoot(candidate, root);
                removeEmptyUpTo(folder, root);
            });
            co_await removing;
        } else {
            QStringList candidates = rules::candidateSavePaths(folder, stored);
            if (row && row->localFilePath && !row->localFilePath->isEmpty() && !candidates.contains(*row->localFilePath))
                candidates << *row->localFilePath;
            QFuture<void> removing = QtConcurrent::run([candidates, root] {
                for (const QString &candidate : candidates)
                    deleteArtifactsWithinRoot(candidate, root);
            });
            co_await removing;
        }
        if (!alive)
            co_return false;
        const QStringList ids{id};
        co_await deleteItemImages(ids);
        if (!alive)
            co_return false;
        co_await repository->deleteItem(id);
        if (!alive)
            co_return false;
        if (type == "Episode") {
            co_await cleanupEpisodeContainers(stored, images);
            if (!alive)
                co_return false;
        }
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcDownloads).noquote() << "Deleting a download failed:" << e.what();
        co_return false;
    }
}

QCoro::Task<> ServerDownloadService::clearAllDownloads()
{
    const FlowTicket alive = m_lifetime.join(this);
    cancelAll();
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString root = co_await storage->getOfflineRoot();
    if (!alive)
        co_return;
    const QList<DownloadedItem> rows = co_await repository->getItems(false);
    if (!alive)
        co_return;
    QStringList files;
    for (const DownloadedItem &row : rows) {
        if (row.localFilePath && !row.localFilePath->isEmpty())
            files << *row.localFilePath;
    }
    QFuture<void> removing = QtConcurrent::run([files, root] {
        for (const QString &file : files) {
            if (rules::isStrictlyInside(file, root))
                QFile::remove(file);
        }
        // Whole folders only in a root this application made.
        if (!QFileInfo::exists(root + QLatin1Char('/') + QString::fromLatin1(kRootMarker)))
            return;
        for (const char *name : {"Movies", "TV", "Music", "Music Videos", "Audiobooks", "Books", "Other", "images"})
            removeTree(root + QLatin1Char('/') + QString::fromLatin1(name), root);
    });
    co_await removing;
    if (!alive)
        co_return;
    co_await repository->deleteAllItems();
    if (!alive)
        co_return;
    m_progress.clear();
    m_tokens.clear();
    resetBatch();
    runDetached(m_c.notifications->dismiss(), lcDownloads, "dismissing the download notification");
    notifyListeners();
}

// ---- listings ----

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                       std::optional<QString> seasonId)
{
    (void)owner;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    std::optional<QString> fields = kListFields;
    Json answer = co_await client->itemsApi().getEpisodes(seriesId, std::move(fields), std::move(seasonId));
    co_return itemsOf(std::move(answer), m_c.serverId);
}

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.parentId = collection.id();
    query.recursive = true;
    query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"), QStringLiteral("Video"),
                                         QStringLiteral("Audio")};
    query.fields = kListFields;
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return itemsOf(std::move(answer), m_c.serverId);
}

} // namespace tarvo
