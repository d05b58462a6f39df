#pragma once

// The download service of one signed-in server. It composes parts with one
// job each (README): the queue and its batches (`DownloadQueue`), one item's
// pipeline (`DownloadPipeline`), its progress (`DownloadProgressTracker`),
// what follows a completion (`DownloadFollowUp`), the background
// downloader's tasks (`DownloadNativeTasks`), restart recovery
// (`DownloadRecovery`) and deletion (`DownloadDeletion`), over the state they
// share (`DownloadLedger`). Everything runs on the UI thread; the transfers
// and the file work run on workers. Listeners hear `changed` at most once
// per 80 ms.

#include "data/downloads/background_downloader.h"
#include "data/downloads/download_engine.h"
#include "data/downloads/download_service.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class BackgroundDownloadCoordinator;
class Clock;
class DownloadDeletion;
class DownloadFollowUp;
class DownloadLedger;
class DownloadNativeTasks;
class DownloadNotificationService;
class DownloadPipeline;
class DownloadProgressTracker;
class DownloadQueue;
class DownloadRecovery;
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
    bool isIdle() const;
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
    QCoro::Task<> followCompleted();
    void applyCompleted(const QList<DownloadedItem> &rows);
    QCoro::Task<> downloadAlbumTracks(QString albumId, DownloadQuality quality);

    Collaborators m_c;
    std::shared_ptr<HttpClient> m_http;
    std::unique_ptr<DownloadLedger> m_ledger;
    std::unique_ptr<DownloadProgressTracker> m_tracker;
    std::unique_ptr<DownloadFollowUp> m_followUp;
    std::unique_ptr<DownloadDeletion> m_deletion;
    std::unique_ptr<DownloadNativeTasks> m_native;
    std::unique_ptr<DownloadPipeline> m_pipeline;
    std::unique_ptr<DownloadQueue> m_queue;
    std::unique_ptr<DownloadRecovery> m_recovery;
    // Completed rows' ids and the series, seasons and albums they belong to.
    QSet<QString> m_completed;
};

} // namespace tarvo
