/*
 * Trims a cache folder to a byte budget and decides when such a trim may start. The free function
 * does the blocking file work and keeps no state between calls. The sweeper hands a caller's
 * function to a worker and remembers, per key, what is running and when it last started. Nothing
 * here updates the cache index, so an entry can outlive its file.
 */
#include "data/artwork/image_cache_sweep.h"

#include "data/artwork/artwork_async.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr std::int64_t kRecentMs = 30'000;
}

ImageCacheSweepResult sweepImageCacheFolder(const QString &folder, std::int64_t budgetBytes, std::int64_t nowMs,
                                            const QHash<QString, std::int64_t> &lastUsedMs)
{
    ImageCacheSweepResult result;
    if (budgetBytes <= 0)
        return result;
    const QDir dir(folder);
    if (!dir.exists())
        return result;
    struct File {
        QString path;
        std::int64_t size = 0;
        std::int64_t modifiedMs = 0;
        std::int64_t usedMs = 0;
    };
    std::vector<File> files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1String(".velkora-")))
            continue;
        const std::int64_t modified = info.lastModified().toMSecsSinceEpoch();
        files.push_back({info.filePath(), info.size(), modified, lastUsedMs.value(name, modified)});
        result.totalBefore += info.size();
    }
    result.totalAfter = result.totalBefore;
    if (result.totalBefore <= budgetBytes)
        return result;
    std::stable_sort(files.begin(), files.end(), [](const File &a, const File &b) { return a.usedMs < b.usedMs; });
    // With a budget of 1000 and six old files of 200 bytes, the total goes 1200, 1000, 800 and
    // stops under the target of 900 after two deletions.
    const auto target = std::int64_t(std::llround(double(budgetBytes) * 0.9));
    for (const File &file : files) {
        if (result.totalAfter <= target)
            break;
        // Recent files still count in the total, so it can end above the target when they hold
        // most of it.
        if (nowMs - file.modifiedMs < kRecentMs)
            continue;
        // A file that cannot be deleted stays in the total, and the next oldest is tried.
        if (QFile::remove(file.path)) {
            result.totalAfter -= file.size;
            ++result.deleted;
        }
    }
    return result;
}

ImageCacheSweeper::ImageCacheSweeper(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

bool ImageCacheSweeper::run(const QString &key, bool throttle, std::function<ImageCacheSweepResult()> work,
                            std::function<void(const ImageCacheSweepResult &)> done)
{
    if (m_running.contains(key))
        return false;
    const std::int64_t start = m_clock->elapsedMs();
    if (throttle && m_lastStartMs.contains(key) && start - m_lastStartMs.value(key) < kThrottleMs)
        return false;
    m_running.insert(key);
    // Recorded for unthrottled runs too, so they also hold back the next throttled one.
    m_lastStartMs.insert(key, start);
    artwork::runOffThread(
        this, [work = std::move(work)] { return work ? work() : ImageCacheSweepResult{}; },
        [this, key, done = std::move(done)](ImageCacheSweepResult result) {
            // Cleared before the callback, so that it can start the same key again.
            m_running.remove(key);
            if (done)
                done(result);
        });
    return true;
}

} // namespace tarvo
