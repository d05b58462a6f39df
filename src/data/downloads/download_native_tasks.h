#pragma once

// The downloads the background downloader carries: handing a transfer to it
// (the worker engine when the server is on the legacy-TLS list or refuses
// its handshake), following its updates, finishing those that completed
// unattended, and adopting those still running after a restart. Only the
// service's own files include it.

#include "data/downloads/server_download_detail.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <memory>

namespace tarvo {

class DownloadDeletion;
class DownloadFollowUp;
class DownloadLedger;
class DownloadProgressTracker;

class DownloadNativeTasks {
public:
    DownloadNativeTasks(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                        DownloadProgressTracker &tracker, DownloadFollowUp &followUp, DownloadDeletion &deletion);

    // The service is going: the coordinator lets go of it and every transfer
    // still waiting on the downloader fails as cancelled.
    void stop();
    // Updates of tasks nobody claimed go to the next service.
    void detach();

    bool serverNeedsLegacyTls() const;
    bool canTransferInBackground(DownloadQuality quality) const;
    QCoro::Task<> waitForNativeHandoff(std::chrono::milliseconds timeout);
    // One attempt at a URL: the background downloader while `native` holds
    // (a TLS rejection clears it and adds the server to the legacy-TLS list),
    // else the worker engine.
    QCoro::Task<DownloadEngineResponse> transferAttempt(QString url, std::shared_ptr<CancelToken> token,
                                                        HeaderList headers, AggregatedItem full, qint64 estimate,
                                                        download_detail::TransferProgress progress,
                                                        DownloadQuality quality, QString savePath,
                                                        std::shared_ptr<bool> native);
    // A task that completed while no transfer waited on it: checked and saved.
    QCoro::Task<> finalizeUnattendedDownload(QString itemId, BackgroundTask task);
    // A task still running from an earlier run: followed as the item's download.
    void adoptRunningTask(const DownloadedItem &row, const BackgroundTaskRecord &record);

    static QString newTaskId(const QString &itemId, const Clock &clock);
    static QString taskMetadata(const QString &itemId, DownloadQuality quality, const QString &savePath);
    static std::optional<QString> itemIdForTask(const BackgroundTask &task);
    static std::optional<QString> savePathForTask(const BackgroundTask &task);
    static std::optional<BackgroundTaskCredentials> credentialsFor(const MediaServerClient &client, const QString &url);
    static bool looksLikeTlsError(const std::optional<BackgroundTaskFailure> &failure);

private:
    struct NativeContext;
    struct NativeOutcome;

    QCoro::Task<> markServerNeedsLegacyTls();
    QCoro::Task<DownloadEngineResponse> downloadWithPlugin(QString url, std::shared_ptr<CancelToken> token,
                                                           HeaderList headers, AggregatedItem full,
                                                           download_detail::TransferProgress progress,
                                                           DownloadQuality quality, QString savePath);
    void claim(const QString &taskId);
    void onTaskStatus(const BackgroundStatusUpdate &update);
    void onTaskProgress(const BackgroundProgressUpdate &update);
    QCoro::Task<> handleUnattendedTaskUpdate(BackgroundStatusUpdate update);
    QCoro::Task<> persistCompletedFile(QString itemId, QString path, DownloadQuality quality);
    QCoro::Task<> awaitAdopted(std::shared_ptr<NativeContext> context, QString name);

    DownloadLedger &m_ledger;
    const ServerDownloadService::Collaborators &m_c;
    DownloadProgressTracker &m_tracker;
    DownloadFollowUp &m_followUp;
    DownloadDeletion &m_deletion;
    // The worker engine: legacy-TLS servers and transcodes.
    LegacyDownloadEngine m_engine;
    QHash<QString, std::shared_ptr<NativeContext>> m_contexts;
    mutable QString m_legacyTlsText;
    mutable bool m_legacyTls = false;
};

} // namespace tarvo
