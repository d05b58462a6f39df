// The download service's restart recovery: rows left incomplete by a run
// that ended, and the overview of what is transferring.

#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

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

} // namespace tarvo
