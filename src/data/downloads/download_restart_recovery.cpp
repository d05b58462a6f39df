// Restart recovery of one server's downloads and the staging folder's sweep.

#include "data/downloads/download_restart_recovery.h"

#include "data/downloads/download_deletion.h"
#include "data/downloads/download_item_pipeline.h"
#include "data/downloads/download_ledger.h"
#include "data/downloads/download_native_tasks.h"
#include "data/downloads/download_queue.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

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
                download_detail::deleteArtifactsWithinRoot(*row.localFilePath, root);
            if (const std::optional<QString> partial = pipelinePathOf(row, root))
                download_detail::deleteArtifactsWithinRoot(*partial, root);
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
DownloadRecovery::DownloadRecovery(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators,
                                   Steps steps)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_steps(steps)
{
}

QCoro::Task<> DownloadRecovery::recoverIncompleteDownloads(QSet<QString> transferring)
{
    const FlowTicket alive = m_ledger.alive();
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
                if (const std::optional<QString> id = DownloadNativeTasks::itemIdForTask(record.task))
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
    transferring.unite(m_steps.queue.transferringItemIds());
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
    transferring.unite(m_steps.queue.transferringItemIds());
    QFuture<QList<RecoveredRow>> mending
        = QtConcurrent::run([rows, root, transferring] { return recoverRowsOnDisk(rows, root, transferring); });
    const QList<RecoveredRow> recovered = co_await mending;
    if (!alive)
        co_return;
    const QSet<QString> startedMeanwhile = m_steps.queue.transferringItemIds();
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

QCoro::Task<QSet<QString>> DownloadRecovery::refuseKilledTasksThatCannotFit(
    QHash<QString, BackgroundTaskRecord> records)
{
    const FlowTicket alive = m_ledger.alive();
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
        const std::optional<QString> refusal = co_await m_steps.pipeline.storageRefusal(remaining);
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
        m_ledger.reportFailure(record.task.displayName, *refusal);
        runDetached(m_c.notifications->showError(*refusal, record.task.displayName, m_ledger.othersActive(it.key())),
                    lcDownloads, "the download error notification");
        refused.insert(it.key());
    }
    co_return refused;
}

QCoro::Task<bool> DownloadRecovery::recoverFromTaskRecord(DownloadedItem row, BackgroundTaskRecord record)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    switch (record.status) {
    case BackgroundTaskStatus::complete:
        co_await m_steps.native.finalizeUnattendedDownload(row.itemId, record.task);
        co_return true;
    case BackgroundTaskStatus::notFound:
    case BackgroundTaskStatus::failed: {
        if (const std::optional<QString> path = DownloadNativeTasks::savePathForTask(record.task)) {
            try {
                co_await m_steps.deletion.deleteFileArtifacts(*path);
            } catch (const std::exception &error) {
                qCDebug(lcDownloads) << "a failed background download's files stay:" << error.what();
            }
            if (!alive)
                co_return true;
        }
        const std::optional<QString> error = download_detail::nativeFailureText(record.exception);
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
        m_steps.native.adoptRunningTask(row, record);
        co_return true;
    }
    co_return false;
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

QCoro::Task<> DownloadRecovery::sweepStagingDir(std::optional<QString> dir)
{
    const FlowTicket alive = m_ledger.alive();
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
        bool aggressive = m_ledger.progress.isEmpty() && m_steps.queue.isEmpty();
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

} // namespace tarvo
