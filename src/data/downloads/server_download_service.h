#pragma once

// The download service of one signed-in server: a first-in first-out queue
// run at most "download_concurrent_count" (1 to 8) at a time, the per-item
// pipeline (policies, the full item, the folder tree, the offline row, the
// transfer on the worker engine with its further addresses, validation, the
// completed row, then artwork, lyrics, containers and subtitles), progress
// records with rate and time left, batches under an owner, cancellation and
// deletion. Everything runs on the UI thread; the transfers and the file
// work run on workers. Listeners hear `changed` at most once per 80 ms.

#include "data/downloads/background_downloader.h"
#include "data/downloads/download_engine.h"
#include "data/downloads/download_service.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace tarvo {

class BackgroundDownloadCoordinator;
class Clock;
class DownloadNotificationService;
class HttpClient;
class MediaServerClient;
class NetworkMonitor;
class OfflineRepository;
class StoragePathService;
struct DownloadStorageUse;
class Timer;
class UserPreferences;
struct DownloadedItem;

// What the device says about its disks.
class DownloadDevice {
public:
    virtual ~DownloadDevice() = default;
    // Bytes free to this user on the volume of the path; none when unknown.
    virtual std::optional<qint64> freeBytes(const QString &path) const = 0;
    // The file system's free space.
    static std::shared_ptr<DownloadDevice> system();
};

class ServerDownloadService final : public DownloadService {
    Q_OBJECT
public:
    struct Collaborators {
        // The server's own client, never the offline-aware wrapper.
        std::shared_ptr<MediaServerClient> client;
        QString serverId;
        std::shared_ptr<OfflineRepository> repository;
        std::shared_ptr<StoragePathService> storage;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<DownloadNotificationService> notifications;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<DownloadDevice> device;
        // Wi-Fi only: one of the current connections must be Wi-Fi.
        std::shared_ptr<NetworkMonitor> network;
        LegacyDownloadEngine::Timing engineTiming;
        // The background downloader: transfers go through it unless the
        // server is on the legacy-TLS list. Without it every transfer runs on
        // the worker engine.
        std::shared_ptr<BackgroundDownloadCoordinator> coordinator;
        // Best-effort steps after a completion.
        std::chrono::milliseconds assetLimit{30000};
        std::chrono::milliseconds notificationLimit{10000};
    };
    explicit ServerDownloadService(Collaborators collaborators, QObject *parent = nullptr);
    ~ServerDownloadService() override;

    QHash<QString, DownloadProgress> activeDownloads() const override { return m_progress; }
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

    // Queues one item; completes when its request is over.
    QCoro::Task<> requestDownload(AggregatedItem item, DownloadQuality quality, DownloadSource source);
    // Queues a list as one batch; completes when every accepted item is over.
    QCoro::Task<> queueDownloads(QList<AggregatedItem> items, DownloadQuality quality, DownloadSource source,
                                 std::optional<QString> ownerId);
    // Bytes that may still be downloaded; none when neither a limit nor the
    // free space is known.
    QCoro::Task<std::optional<qint64>> storageHeadroomBytes();
    // False while downloads are for Wi-Fi only and no connection is Wi-Fi.
    bool wifiPolicyAllows() const;
    // Stops following the preferences (another server became the active one);
    // what is queued and running goes on to its end.
    void detachFromGlobalState();
    bool isIdle() const { return m_running == 0 && m_queue.empty(); }
    // Mends what an ended run left in the offline database: a row still
    // downloading loses its partial file and is reset (an original, which a
    // new request fetches again from the start) or failed (a transcode, which
    // cannot be resumed); a completed row whose file is gone is failed. Items
    // this service or another live one (`transferring`) is still fetching
    // are left alone.
    QCoro::Task<> recoverIncompleteDownloads(QSet<QString> transferring);
    // The items this service is queueing or fetching.
    QSet<QString> transferringItemIds() const;
    // Names the file this application made in an offline root; clear-all
    // removes the top folders of a root only when it holds this file.
    static constexpr const char *kRootMarker = ".tarvotv-downloads";

    // False for a transcode; for an original, whether the background
    // downloader would carry it.
    bool canTransferInBackground(DownloadQuality quality) const;
    // Returns once no download is still being handed to the background
    // downloader, or when the time is up; checks every 250 ms.
    QCoro::Task<> waitForNativeHandoff(std::chrono::milliseconds timeout);
    // Removes the background downloader's temporary files from the staging
    // folder: those older than 7 days, or all of them when nothing is
    // downloading. Without a folder, the current staging folder.
    QCoro::Task<> sweepStagingDir(std::optional<QString> dir = std::nullopt);
    // The task id of a background download: "<itemId>::<µs since the epoch>".
    static QString newTaskId(const QString &itemId, const Clock &clock);
    // {"itemId", "quality", "savePath"}, in this order.
    static QString taskMetadata(const QString &itemId, DownloadQuality quality, const QString &savePath);
    static std::optional<QString> itemIdForTask(const BackgroundTask &task);
    static std::optional<QString> savePathForTask(const BackgroundTask &task);
    // The access token and pinned certificate of the client's server for a
    // URL on that server; none for another origin or without a token.
    static std::optional<BackgroundTaskCredentials> credentialsFor(const MediaServerClient &client, const QString &url);
    // Whether a background task's failure reads as a TLS failure.
    static bool looksLikeTlsError(const std::optional<BackgroundTaskFailure> &failure);

private:
    struct Queued;
    struct RateTracker;
    struct Run;
    struct NativeContext;
    struct NativeOutcome;

    void drainQueue();
    QCoro::Task<> runQueued(std::shared_ptr<Queued> entry);
    QCoro::Task<> downloadItemNow(AggregatedItem item, DownloadQuality quality, DownloadSource source);
    QCoro::Task<> runPostCompletion(QString folder, QString fileName, AggregatedItem full, QString filePath);
    QCoro::Task<> populateOfflineAssets(AggregatedItem item);
    QCoro::Task<> downloadImages(AggregatedItem item);
    QCoro::Task<> downloadLyrics(AggregatedItem item);
    QCoro::Task<> ensureParentContainers(AggregatedItem item);
    // The container's item from the server when no row of it exists yet.
    QCoro::Task<std::optional<AggregatedItem>> newContainer(QString containerId, QString serverId);
    QCoro::Task<> downloadAlbumTracks(QString albumId, DownloadQuality quality);
    QCoro::Task<> downloadExternalSubtitles(AggregatedItem item, QString folder, QString base);
    QCoro::Task<bool> fetchToFile(QString url, QString path);
    // One attempt at a URL: the background downloader while `native` holds
    // (a TLS rejection clears it and adds the server to the legacy-TLS list),
    // else the worker engine.
    // A transfer's bytes so far and in all, with the rate and the seconds
    // left when the engine measures them itself (the background downloader).
    using TransferProgress = std::function<void(qint64 received, qint64 total, std::optional<qint64> bytesPerSecond,
                                                std::optional<qint64> etaSeconds)>;
    QCoro::Task<DownloadEngineResponse> transferAttempt(QString url, std::shared_ptr<CancelToken> token,
                                                        HeaderList headers, AggregatedItem full, qint64 estimate,
                                                        TransferProgress progress,
                                                        DownloadQuality quality, QString savePath,
                                                        std::shared_ptr<bool> native);
    QCoro::Task<DownloadEngineResponse> downloadWithPlugin(QString url, std::shared_ptr<CancelToken> token,
                                                           HeaderList headers, AggregatedItem full,
                                                           TransferProgress progress,
                                                           DownloadQuality quality, QString savePath);
    void onTaskStatus(const BackgroundStatusUpdate &update);
    void onTaskProgress(const BackgroundProgressUpdate &update);
    QCoro::Task<> handleUnattendedTaskUpdate(BackgroundStatusUpdate update);
    QCoro::Task<> finalizeUnattendedDownload(QString itemId, BackgroundTask task);
    QCoro::Task<> persistCompletedFile(QString itemId, QString path, DownloadQuality quality);
    QCoro::Task<QSet<QString>> refuseKilledTasksThatCannotFit(QHash<QString, BackgroundTaskRecord> records);
    QCoro::Task<bool> recoverFromTaskRecord(DownloadedItem row, BackgroundTaskRecord record);
    void adoptRunningTask(const DownloadedItem &row, const BackgroundTaskRecord &record);
    QCoro::Task<> awaitAdopted(std::shared_ptr<NativeContext> context, QString name);
    bool serverNeedsLegacyTls() const;
    QCoro::Task<> markServerNeedsLegacyTls();
    QCoro::Task<AggregatedItem> ensureFullItem(AggregatedItem item);
    QCoro::Task<std::optional<QString>> storageRefusal(qint64 estimate);
    QCoro::Task<DownloadStorageUse> storageUse();
    QCoro::Task<> cleanupEpisodeContainers(AggregatedItem episode, QString imageFolder);
    QCoro::Task<> deleteFileArtifacts(QString path);
    QCoro::Task<> deleteItemImages(QStringList ids);
    QCoro::Task<> followCompleted();
    void applyCompleted(const QList<DownloadedItem> &rows);
    void onProgress(const QString &itemId, const QString &fileName, DownloadQuality quality, qint64 estimate,
                    const QString &label, qint64 received, qint64 total,
                    std::optional<qint64> engineRate = std::nullopt, std::optional<qint64> engineEta = std::nullopt);
    void startTranscodePoll(const QString &itemId, const QString &playSessionId);
    QCoro::Task<> pollTranscode(QString itemId, QString playSessionId);
    void reportActivity(int phase, const QString &itemId, const std::optional<QString> &mediaSourceId,
                        const QString &playSessionId, qint64 positionTicks);
    void finalCleanup(const QString &itemId);
    void storeFailed(const QString &itemId, const QString &name, DownloadQuality quality, const QString &text);
    void emitError(const QString &name, const QString &text);
    bool canClearCancelAllGate() const;
    bool gateBlocks();
    void resetBatch();
    qint64 reservedBytes() const;
    void notifyListeners();
    void expireStaleRates();
    QString notificationLabel(const AggregatedItem &item) const;
    bool othersActive(const QString &itemId) const;

    Collaborators m_c;
    std::shared_ptr<HttpClient> m_http;
    LegacyDownloadEngine m_engine;
    QHash<QString, DownloadProgress> m_progress;
    // When each entry of m_progress first showed, for the overview's order.
    mutable QHash<QString, qint64> m_progressOrder;
    mutable qint64 m_progressSequence = 0;
    QHash<QString, std::shared_ptr<CancelToken>> m_tokens;
    QHash<QString, DownloadSource> m_sources;
    QHash<QString, double> m_persistedMark;
    QHash<QString, double> m_notifiedMark;
    QHash<QString, std::pair<qint64, double>> m_lastSample;
    QHash<QString, std::shared_ptr<RateTracker>> m_rates;
    QHash<QString, std::shared_ptr<Timer>> m_transcodePolls;
    QHash<QString, double> m_transcodeProgress;
    QHash<QString, qint64> m_transcodeEta;
    std::unique_ptr<Timer> m_rateExpiry;
    std::unique_ptr<Timer> m_notifyTimer;
    std::optional<qint64> m_lastNotifyAt;
    bool m_disposed = false;
    bool m_cancelAllGate = false;
    std::deque<std::shared_ptr<Queued>> m_queue;
    QHash<QString, std::shared_ptr<Queued>> m_queuedById;
    int m_running = 0;
    bool m_draining = false;
    QHash<QString, qint64> m_reserved;
    int m_batchTotal = 0;
    int m_batchFinished = 0;
    QList<std::optional<QString>> m_batchSeriesNames;
    int m_openBatches = 0;
    FlowGeneration m_batches;
    QHash<QString, QStringList> m_batchOwners;
    // Completed rows' ids and the series, seasons and albums they belong to.
    QSet<QString> m_completed;
    QMetaObject::Connection m_preferencesWatch;
    QHash<QString, std::shared_ptr<NativeContext>> m_nativeContexts;
    mutable QString m_legacyTlsText;
    mutable bool m_legacyTls = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
