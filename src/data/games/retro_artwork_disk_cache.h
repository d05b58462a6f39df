#pragma once

// The retro artwork bytes on disk: one file per cache key under "entries",
// an index of sizes and access times in "index.json", both replaced
// atomically, kept within a byte budget (least recently used leave first),
// with a memory cache in front. The store does the blocking work; the cache
// runs it on one worker, one operation after the other, in call order.

#include "data/games/retro_artwork_cache.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace tarvo::games {

// What both artwork caches answer; every operation may complete later.
class RetroArtworkByteCache {
public:
    virtual ~RetroArtworkByteCache() = default;
    virtual QCoro::Task<std::optional<QByteArray>> get(RetroArtworkCacheKey key) = 0;
    // True when the bytes are held after the call.
    virtual QCoro::Task<bool> put(RetroArtworkCacheKey key, QByteArray bytes) = 0;
    // The bytes the memory cache held, or nothing.
    virtual QCoro::Task<std::optional<QByteArray>> remove(RetroArtworkCacheKey key) = 0;
    // Completes when pending state is saved.
    virtual QCoro::Task<void> dispose() = 0;
};

// Blocking; used by one thread at a time. Failures to write throw
// std::runtime_error naming the file.
class RetroArtworkDiskStore {
public:
    static constexpr qint64 kBudgetBytes = 157'286'400;
    static constexpr qint64 kMemoryBytes = 16'777'216;

    struct Entry {
        qint64 size = 0;
        qint64 lastAccess = 0; // microseconds since 1970-01-01 UTC
    };

    explicit RetroArtworkDiskStore(QString folder, qint64 budget = kBudgetBytes);

    // Creates the folders (owner only), restores interrupted writes, reads
    // the index or rebuilds it from the entry files, keeps the budget and
    // writes the index.
    void initialize(qint64 nowUs);

    // `nowUs` is the wall clock in microseconds at the call.
    std::optional<QByteArray> get(const RetroArtworkCacheKey &key, qint64 nowUs);
    bool put(const RetroArtworkCacheKey &key, const QByteArray &bytes, qint64 nowUs);
    std::optional<QByteArray> remove(const RetroArtworkCacheKey &key);
    // Writes the index when only access times changed since the last write.
    void saveIfDirty();
    bool isDirty() const { return m_dirty; }

    QString folder() const { return m_folder; }
    QString entryPath(const QString &storageKey) const;
    QString indexPath() const;
    qint64 totalBytes() const { return m_total; }
    std::optional<Entry> record(const QString &storageKey) const;
    int recordCount() const { return int(m_index.size()); }
    int memoryCount() const { return m_memory.count(); }

private:
    qint64 nextAccess(qint64 nowUs);
    void loadIndex();
    void recoverEntryFiles();
    bool evictToBudget();
    bool removeEntry(const QString &storageKey);
    void persistIndexNow();

    QString m_folder;
    qint64 m_budget;
    RetroArtworkByteLruCache m_memory{kMemoryBytes};
    QHash<QString, Entry> m_index;
    std::vector<QString> m_order; // insertion order of the index
    qint64 m_total = 0;
    qint64 m_clock = 0;
    bool m_dirty = false;
};

// The disk cache: the store's work on a worker of its own, queued in call
// order; a pure access-time change reaches the disk 400 ms later, coalesced.
class RetroArtworkDiskLruCache : public RetroArtworkByteCache {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{400};

    // Completes once the cache has been initialised there (failing when it cannot be).
    static QCoro::Task<std::shared_ptr<RetroArtworkDiskLruCache>> open(QString folder, std::shared_ptr<Clock> clock,
                                                                       qint64 budget = RetroArtworkDiskStore::kBudgetBytes);
    ~RetroArtworkDiskLruCache() override;

    QCoro::Task<std::optional<QByteArray>> get(RetroArtworkCacheKey key) override;
    QCoro::Task<bool> put(RetroArtworkCacheKey key, QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> remove(RetroArtworkCacheKey key) override;
    QCoro::Task<void> dispose() override;

    // For tests: true while a delayed index save waits.
    bool saveScheduled() const;

private:
    RetroArtworkDiskLruCache(QString folder, std::shared_ptr<Clock> clock, qint64 budget);
    qint64 nowUs() const;
    void scheduleSave();
    template <typename Work> auto onWorker(Work work) -> QCoro::Task<decltype(work())>;

    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QThreadPool> m_worker;
    std::shared_ptr<RetroArtworkDiskStore> m_store;
    std::unique_ptr<Timer> m_saveTimer;
    // Closed first in the destructor: a read that completes later, or the
    // delayed save's tick, then leaves the cache alone.
    FlowGeneration m_lifetime;
};

// "retro_game_art_cache" in the application's temporary folder.
QString defaultRetroArtworkDiskCacheDirectory();

} // namespace tarvo::games
