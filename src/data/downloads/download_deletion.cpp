// Deleting downloads: an item's files, images and sidecars, emptied
// containers, and every download at once.

#include "data/downloads/download_deletion.h"

#include "data/downloads/download_ledger.h"
#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;

// Removes downloads from disk and from the offline records, for a single item, a whole season or
// series, or everything under the offline root. The public flows look up the root and the recorded
// rows, hand file removal to a pool thread through QtConcurrent, and delete the rows last, since
// those rows say which files belong to the download. Deleting an episode goes on to check whether
// its season and series still have episodes. The flows share the ledger, whose ticket they test
// after suspending, and the collaborators that supply storage and repository.
DownloadDeletion::DownloadDeletion(DownloadLedger &ledger, const ServerDownloadService::Collaborators &collaborators)
    : m_ledger(ledger)
    , m_c(collaborators)
{
}

// Both strings are captured by value, so the pool thread works on its own copies. The root goes
// along with the path because the helper limits the removal to it.
QCoro::Task<> DownloadDeletion::deleteFileArtifacts(QString path)
{
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const QString root = co_await storage->getOfflineRoot();
    QFuture<void> removing = QtConcurrent::run([path, root] { download_detail::deleteArtifactsWithinRoot(path, root); });
    co_await removing;
}

QCoro::Task<> DownloadDeletion::deleteItemImages(QStringList ids)
{
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const QString images = co_await storage->getImageCacheDir();
    QFuture<void> removing = QtConcurrent::run([ids, images] {
        for (const QString &id : ids) {
            // The id becomes a folder name directly under the image cache, so one that fails this
            // check is skipped without an error and the rest are still handled.
            if (rules::isSafeId(id))
                download_detail::removeTree(images + QLatin1Char('/') + id, images);
        }
    });
    co_await removing;
}

// Must run after the episode's own row is gone, because an empty query result is what marks a
// container as finished. With two episodes recorded, deleting the first leaves one and the season
// stays; deleting the second leaves none, and the season's row and images go.
QCoro::Task<> DownloadDeletion::cleanupEpisodeContainers(AggregatedItem episode, QString imageFolder)
{
    (void)imageFolder;
    const FlowTicket alive = m_ledger.alive();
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
    // Tested on its own rather than inside the season branch: an episode without a season id can
    // still empty its series, and a series with another season left keeps its row.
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

// False does not mean that nothing was removed: a dead ticket or an exception ends the flow
// wherever it stands, and earlier steps are not undone.
QCoro::Task<bool> DownloadDeletion::deleteDownloadedFiles(AggregatedItem item)
{
    const FlowTicket alive = m_ledger.alive();
    const QString id = item.id();
    // Only a finished or failed progress entry is dropped here; one still in progress stays in the
    // ledger.
    if (const auto record = m_ledger.progress.constFind(id);
        record != m_ledger.progress.constEnd() && (record->complete || record->error)) {
        m_ledger.progress.remove(id);
        m_ledger.notify();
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
            // If parsing throws, the assignment never happens and stored remains the caller's
            // item, so deletion continues with that.
            try {
                stored = AggregatedItem::fromOffline(row->itemId, row->serverId, row->metadataJson);
            } catch (...) {
                qCDebug(lcDownloads).noquote() << "a download's stored item is unreadable; the caller's item places its files:" << failureReason();
            }
        }
        // This is a view, not a copy, so stored and item must not be reassigned while type is in
        // use.
        const std::string_view type = stored.rawType().empty() ? item.rawType() : stored.rawType();
        const QString folder = root + QLatin1Char('/') + rules::subFolder(stored);
        if (type == "Season" || type == "Series") {
            const QList<DownloadedItem> rows = co_await repository->getItems(false);
            if (!alive)
                co_return false;
            QStringList related;
            QStringList files;
            for (const DownloadedItem &each : rows) {
                // The container's own row counts too. Deleting series "s1" picks the row with id
                // "s1" and each row whose seriesId is "s1".
                const bool belongs = each.itemId == id
                                     || (type == "Season" ? each.seasonId == id : each.seriesId == id);
                if (!belongs)
                    continue;
                // A row without a local file still adds its id, so its images are removed as well.
                related << each.itemId;
                if (each.localFilePath && !each.localFilePath->isEmpty())
                    files << *each.localFilePath;
            }
            QString seriesFolder;
            // Only a series loses its whole folder; a season loses just its recorded files. A
            // series item with no seriesName uses its own name, so "Dark" gives root/TV/Dark if
            // sanitizing leaves the name unchanged.
            if (type == "Series")
                seriesFolder = root + QStringLiteral("/TV/")
                               + rules::sanitizePath(stored.seriesName().value_or(stored.name()));
            QFuture<void> removing = QtConcurrent::run([files, root, seriesFolder] {
                for (const QString &file : files)
                    download_detail::deleteArtifactsWithinRoot(file, root);
                if (!seriesFolder.isEmpty())
                    download_detail::removeTree(seriesFolder, root);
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
        // Types not named in this condition also land here, so an item of type "Video" is treated
        // like a film.
        if (type == "Movie" || (type != "Episode" && type != "Audio" && type != "AudioBook" && type != "Book"
                                && type != "MusicVideo")) {
            // A film's own folder (or an item's under "Other"): its file and
            // sidecars, then the folder when nothing else is left in it.
            const QStringList candidates = rules::candidateSavePaths(folder, stored);
            QFuture<void> removing = QtConcurrent::run([candidates, root, folder] {
                for (const QString &candidate : candidates)
                    download_detail::deleteArtifactsWithinRoot(candidate, root);
                download_detail::removeEmptyUpTo(folder, root);
            });
            co_await removing;
        } else {
            QStringList candidates = rules::candidateSavePaths(folder, stored);
            // The recorded path can differ from the computed candidates, so it is added unless
            // already listed.
            if (row && row->localFilePath && !row->localFilePath->isEmpty() && !candidates.contains(*row->localFilePath))
                candidates << *row->localFilePath;
            QFuture<void> removing = QtConcurrent::run([candidates, root] {
                for (const QString &candidate : candidates)
                    download_detail::deleteArtifactsWithinRoot(candidate, root);
            });
            co_await removing;
        }
        if (!alive)
            co_return false;
        const QStringList ids{id};
        co_await deleteItemImages(ids);
        if (!alive)
            co_return false;
        // The row goes after files and images, so an exception in an earlier step leaves the
        // download recorded and it can be deleted again.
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

QCoro::Task<bool> DownloadDeletion::deleteEverything()
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<StoragePathService> storage = m_c.storage;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString root = co_await storage->getOfflineRoot();
    if (!alive)
        co_return false;
    const QList<DownloadedItem> rows = co_await repository->getItems(false);
    if (!alive)
        co_return false;
    QStringList files;
    for (const DownloadedItem &row : rows) {
        if (row.localFilePath && !row.localFilePath->isEmpty())
            files << *row.localFilePath;
    }
    QFuture<void> removing = QtConcurrent::run([files, root] {
        for (const QString &file : files) {
            // A recorded path is removed only when it lies below the root; others are skipped,
            // though their rows are still deleted later.
            if (rules::isStrictlyInside(file, root))
                QFile::remove(file);
        }
        // Whole folders only in a root this application made.
        if (!QFileInfo::exists(root + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker)))
            return;
        // Without the marker file this loop is not reached and only recorded files go. A new
        // top-level folder has to be added to this list to be cleared.
        for (const char *name : {"Movies", "TV", "Music", "Music Videos", "Audiobooks", "Books", "Other", "images"})
            download_detail::removeTree(root + QLatin1Char('/') + QString::fromLatin1(name), root);
    });
    co_await removing;
    if (!alive)
        co_return false;
    co_await repository->deleteAllItems();
    // The ticket is read once more after the last suspension, so false can be returned even though
    // the rows are already deleted.
    co_return bool(alive);
}

} // namespace tarvo
