#include "data/downloads/download_roots.h"

#include "data/downloads/server_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace tarvo {

namespace {
std::optional<QString> rootAbove(const QString &canonicalFolder)
{
    QDir folder(canonicalFolder);
    while (true) {
        if (QFileInfo::exists(folder.filePath(QString::fromLatin1(ServerDownloadService::kRootMarker))))
            return folder.absolutePath();
        if (!folder.cdUp())
            return std::nullopt;
    }
}
} // namespace

std::optional<QString> downloadRootOf(const QString &filePath)
{
    if (filePath.isEmpty() || !QDir::isAbsolutePath(filePath))
        return std::nullopt;
    const QString canonical = QFileInfo(filePath).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return rootAbove(QFileInfo(canonical).absolutePath());
}

QStringList KnownDownloadRoots::rootsOf(const QList<DownloadedItem> &rows)
{
    return rootsOf(rows, {});
}

QStringList KnownDownloadRoots::rootsOf(const QList<DownloadedItem> &rows, const QStringList &moreFiles)
{
    QMutexLocker lock(&m_mutex);
    QStringList roots;
    const auto note = [&](const std::optional<QString> &path) {
        if (!path || path->isEmpty() || !QDir::isAbsolutePath(*path))
            return;
        const QString folder = QFileInfo(*path).absolutePath();
        auto found = m_byFolder.find(folder);
        std::optional<QString> root;
        if (found != m_byFolder.end()) {
            root = *found;
        } else {
            // A folder that is not there (yet) is looked up again next time.
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            if (canonical.isEmpty())
                return;
            root = rootAbove(canonical);
            m_byFolder.insert(folder, root);
        }
        if (root && !roots.contains(*root))
            roots.append(*root);
    };
    for (const DownloadedItem &row : rows) {
        note(row.localFilePath);
        note(row.posterPath);
        note(row.backdropPath);
        note(row.logoPath);
        note(row.thumbPath);
    }
    for (const QString &file : moreFiles)
        note(file);
    return roots;
}

void KnownDownloadRoots::remember(const QString &root)
{
    QMutexLocker lock(&m_mutex);
    if (!root.isEmpty() && !m_remembered.contains(root))
        m_remembered.append(root);
}

QStringList KnownDownloadRoots::remembered() const
{
    QMutexLocker lock(&m_mutex);
    return m_remembered;
}

DownloadedMediaFolders::DownloadedMediaFolders(Parts parts) : m_parts(std::move(parts)) {}

QStringList DownloadedMediaFolders::now() const
{
    QStringList folders;
    if (const std::shared_ptr<StoragePathService> storage = m_parts.storage.lock()) {
        if (const std::optional<QString> root = storage->cachedRoot())
            folders.append(*root);
    }
    if (m_parts.providers)
        folders += m_parts.known->rootsOf(m_parts.providers->current()->downloadedCatalog().catalog().items);
    folders += m_parts.known->remembered();
    return folders;
}

} // namespace tarvo
