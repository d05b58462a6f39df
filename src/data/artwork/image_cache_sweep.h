#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include <async_support/clock.h>

namespace tarvo {

struct ImageCacheSweepResult {
    std::int64_t totalBefore = 0;
    std::int64_t totalAfter = 0;
    int deleted = 0;
};

// Holds the cache folder's files under `budgetBytes`: when their total is
// above it, deletes the least recently used files (by `lastUsedMs`, the
// index's touch times by file name; the modification time for files the index
// does not know) until the total is at most 90% of the budget. Files changed
// in the last 30 s and the system's own ".velkora-" files are never deleted.
// A budget of 0 or less deletes nothing. Blocking: run it on a worker.
ImageCacheSweepResult sweepImageCacheFolder(const QString &folder, std::int64_t budgetBytes, std::int64_t nowMs,
                                            const QHash<QString, std::int64_t> &lastUsedMs = {});

// When sweeps run: never two of one key at once, with `throttle` at most once
// per 180 s per key. UI thread.
class ImageCacheSweeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kThrottleMs = 180'000;

    explicit ImageCacheSweeper(std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);

    // Runs `work` on a worker when the key may sweep now; `done` gets its
    // result on the UI thread. False when the sweep was dropped.
    bool run(const QString &key, bool throttle, std::function<ImageCacheSweepResult()> work,
             std::function<void(const ImageCacheSweepResult &)> done = {});

    bool isRunning(const QString &key) const { return m_running.contains(key); }

private:
    std::shared_ptr<Clock> m_clock;
    QSet<QString> m_running;
    QHash<QString, std::int64_t> m_lastStartMs;
};

} // namespace tarvo
