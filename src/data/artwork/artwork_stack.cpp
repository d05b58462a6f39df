/*
 * Builds the artwork objects in order of dependence and passes raw pointers of the earlier ones to
 * the later, while ArtworkStack owns them all. The optional cache folder steers much of it:
 * without one there are no game artwork caches and no image sweep. sweep() gathers last-use times
 * from the index on the calling thread and hands the deletion to the sweeper.
 */
#include "data/artwork/artwork_stack.h"

#include "data/artwork/artwork_scheduler.h"
#include "data/artwork/artwork_timings.h"
#include "data/artwork/game_artwork_cache.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_cache_sweep.h"
#include "data/artwork/image_disk_cache.h"
#include "data/artwork/image_file_service.h"
#include "data/artwork/image_lru.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcArtworkStack, "tarvotv.artwork")

namespace tarvo {

std::optional<QString> defaultImageCacheFolder(const QString &cacheRoot)
{
    const QString root =
        cacheRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : cacheRoot;
    if (root.isEmpty())
        return std::nullopt;
    // Only a root created here gets owner-only permissions; an existing one keeps its own. The
    // folder returned below is just a path, which the ArtworkStack constructor creates.
    if (!QFileInfo::exists(root)) {
        if (!QDir().mkpath(root))
            return std::nullopt;
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QDir(root).filePath(QString::fromLatin1(ImageDiskCache::kCacheKey));
}

ArtworkStack::ArtworkStack(Options options)
    : m_folder(options.folder)
    , m_clock(options.clock ? options.clock : Clock::system())
{
    // mkpath() also succeeds for an existing folder, so the permissions are set again on each
    // construction. If it fails, m_folder stays set.
    if (m_folder && QDir().mkpath(*m_folder))
        QFile::setPermissions(*m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_timings = std::make_unique<ArtworkTimings>(m_clock);
    // Two downloads at once on the reduced tier, otherwise four.
    m_scheduler = std::make_unique<ArtworkRequestScheduler>(options.reducedTier ? 2 : 4, m_clock);
    ImageFileService::Options fileOptions;
    fileOptions.trustCertificate = std::move(options.trustCertificate);
    // Takes raw pointers to the scheduler and the timings, so both must exist by now and outlive
    // it.
    m_files = std::make_unique<ImageFileService>(options.userAgent, m_scheduler.get(), m_timings.get(), m_clock,
                                                 std::move(fileOptions));
    if (options.userAgentSource)
        m_files->setUserAgentSource(std::move(options.userAgentSource));
    m_index = std::make_unique<ImageCacheIndex>(m_folder, m_clock, m_timings.get());
    ImageDiskCache::Options diskOptions;
    diskOptions.maxObjects = options.reducedTier ? 4000 : 8000;
    m_disk = std::make_unique<ImageDiskCache>(m_folder, m_index.get(), m_files.get(), m_clock, diskOptions);
    m_memory = std::make_unique<ImageLru>(options.memoryEntries, options.memoryBytes, options.memoryIdleBytes);
    ArtworkPipeline::Collaborators pipeline;
    pipeline.memory = m_memory.get();
    pipeline.disk = m_disk.get();
    // The hook captures the scheduler itself, not `this`; it stays valid because the destructor
    // ends the pipeline first.
    ArtworkRequestScheduler *scheduler = m_scheduler.get();
    pipeline.promote = [scheduler](const QString &url, ImageFetchPriority priority) {
        scheduler->promote(url, priority);
    };
    pipeline.authorization = std::move(options.authorization);
    pipeline.decodeThreads = options.decodeThreads;
    // The parent of the cache folder is what may be read, so files in the folders beside it, such
    // as the game artwork, pass too. For "/c/images" that is "/c".
    if (m_folder)
        pipeline.ownFolders = {QFileInfo(*m_folder).absolutePath()};
    pipeline.moreFolders = std::move(options.readableFolders);
    m_pipeline = std::make_unique<ArtworkPipeline>(std::move(pipeline));
    m_sweeper = std::make_unique<ImageCacheSweeper>(m_clock);
    if (m_folder)
        m_games = std::make_unique<GameArtworkCaches>(QFileInfo(*m_folder).absolutePath(), m_clock, m_sweeper.get());
    // The index is read before the first image needs it.
    m_index->open();
}

// Members are destroyed in reverse order of declaration, which would end the games and the sweeper
// before the pipeline; hence the explicit reset. The rest then go in an order where each is gone
// before the objects it points to. The body is in this file because unique_ptr needs the complete
// types to delete them.
ArtworkStack::~ArtworkStack()
{
    // The pipeline goes first: nothing may reach the caches after this.
    m_pipeline.reset();
}

bool ArtworkStack::sweep(std::int64_t budgetBytes, bool throttle)
{
    // Runs before the checks below, so the game folders are handled even when the image budget is
    // zero or there is no image folder.
    if (m_games)
        m_games->enforceBudget(throttle);
    if (budgetBytes <= 0 || !m_folder)
        return false;
    // Keyed by bare file name, not by relative path. Entries that have no touch time are left out.
    QHash<QString, std::int64_t> lastUsed;
    for (const ImageCacheEntry &entry : m_index->allEntries()) {
        if (entry.touchedMs)
            lastUsed.insert(QFileInfo(entry.relativePath).fileName(), *entry.touchedMs);
    }
    // The folder, the time and the map are captured by value, so the work on the sweeper's worker
    // uses neither this object nor the live index.
    const QString folder = *m_folder;
    const std::int64_t nowMs = m_clock->now().toMSecsSinceEpoch();
    return m_sweeper->run(
        QString::fromLatin1(kSweepKey), throttle,
        [folder, budgetBytes, nowMs, lastUsed] { return sweepImageCacheFolder(folder, budgetBytes, nowMs, lastUsed); },
        [](const ImageCacheSweepResult &result) {
            // A sweep that deleted nothing is not logged.
            if (result.deleted > 0)
                qCInfo(lcArtworkStack) << "image cache sweep removed" << result.deleted << "files," << result.totalBefore
                                       << "->" << result.totalAfter << "bytes";
        });
}

QCoro::Task<> ArtworkStack::flushIndex()
{
    co_await m_index->flush();
}

} // namespace tarvo
