#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <async_support/clock.h>
#include "data/artwork/artwork_pipeline.h"

class QSslCertificate;
class QUrl;

namespace tarvo {

class ArtworkRequestScheduler;
class ArtworkTimings;
class GameArtworkCaches;
class ImageCacheIndex;
class ImageCacheSweeper;
class ImageDiskCache;
class ImageFileService;
class ImageLru;

// The artwork pipeline with everything beneath it, built for one device tier:
// the memory cache, the scheduler, the file service, the disk cache with its
// index, and the sweeps of its folder. The composition root builds one for
// the process; previews and tests that load artwork QML without it get one
// of their own.
class ArtworkStack {
public:
    static constexpr char kSweepKey[] = "libCachedImageData";

    struct Options {
        // Without a folder nothing is kept on disk and network images fail.
        std::optional<QString> folder;
        bool reducedTier = false;
        int memoryEntries = 600;
        std::int64_t memoryBytes = 256LL * 1024 * 1024;
        // Of it, the images nothing holds outside the cache (below 0: no cap of their own).
        std::int64_t memoryIdleBytes = -1;
        QByteArray userAgent;
        // Read at each request instead, when set.
        std::function<QByteArray()> userAgentSource;
        std::shared_ptr<Clock> clock;
        ArtworkPipeline::HeaderSource authorization;
        // Certificates that fail verification but are trusted for a URL (the
        // servers' confirmed self-signed ones); none: all verify normally.
        std::function<bool(const QUrl &url, const QSslCertificate &certificate)> trustCertificate;
        int decodeThreads = 2;
        // Folders beside the cache whose files may be read as images, asked at each request.
        std::function<QStringList()> readableFolders;
    };

    explicit ArtworkStack(Options options);
    ~ArtworkStack();

    ArtworkPipeline &pipeline() const { return *m_pipeline; }
    ImageLru &memory() const { return *m_memory; }
    ArtworkRequestScheduler &scheduler() const { return *m_scheduler; }
    ImageCacheIndex &index() const { return *m_index; }
    ImageDiskCache &disk() const { return *m_disk; }
    ArtworkTimings &timings() const { return *m_timings; }
    ImageCacheSweeper &sweeper() const { return *m_sweeper; }
    // The game artwork folders beside the image cache folder; none without it.
    GameArtworkCaches *games() const { return m_games.get(); }
    const std::optional<QString> &folder() const { return m_folder; }

    // Holds the folder under `budgetBytes` on a worker, least recently used
    // files first, and the game artwork folders under theirs; false when the
    // image sweep was dropped (running, or throttled).
    bool sweep(std::int64_t budgetBytes, bool throttle);
    // Writes the index now when it has unsaved changes.
    QCoro::Task<> flushIndex();

private:
    std::optional<QString> m_folder;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ArtworkTimings> m_timings;
    std::unique_ptr<ArtworkRequestScheduler> m_scheduler;
    std::unique_ptr<ImageFileService> m_files;
    std::unique_ptr<ImageCacheIndex> m_index;
    std::unique_ptr<ImageDiskCache> m_disk;
    std::unique_ptr<ImageLru> m_memory;
    std::unique_ptr<ArtworkPipeline> m_pipeline;
    std::unique_ptr<ImageCacheSweeper> m_sweeper;
    std::unique_ptr<GameArtworkCaches> m_games;
};

// "libCachedImageData" under the user's own cache folder (made private to the
// user when it is created); none when there is no such folder.
std::optional<QString> defaultImageCacheFolder(const QString &cacheRoot = {});

} // namespace tarvo
