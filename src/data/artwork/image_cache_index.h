#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <async_support/flow_guard.h>

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <optional>

#include "data/artwork/artwork_async.h"
#include <async_support/clock.h>

namespace tarvo {

class ArtworkTimings;

// One cached image: where it came from, the file that holds it and how long it
// stays fresh. Times in milliseconds since 1970-01-01 UTC.
struct ImageCacheEntry {
    std::optional<std::int64_t> id;
    QString url;
    QString key;          // the URL unless the caller chose another key
    QString relativePath; // a bare file name inside the cache folder
    std::int64_t validUntilMs = 0;
    std::optional<QString> eTag;
    std::optional<std::int64_t> length;
    std::optional<std::int64_t> touchedMs;

    bool operator==(const ImageCacheEntry &) const = default;
};

// The entries of an index file, as read.
struct ImageCacheIndexContent {
    std::map<std::int64_t, ImageCacheEntry> byId;
    QHash<QString, std::int64_t> idByKey;
    std::int64_t nextId = 1;
};

// Reads the text of an index file: version 1 only; entries that are not
// arrays of eight with the right kinds are skipped, a wrong kind in an
// optional position makes the whole file unreadable (empty content).
ImageCacheIndexContent parseImageCacheIndex(const QByteArray &text);
// The compact file text: {"v":1,"next":N,"e":[[id,url,key|null,path,etag|null,validMs,touchedMs,length|null],...]}.
QByteArray encodeImageCacheIndex(const QList<ImageCacheEntry> &entries, std::int64_t nextId);

// The disk cache's index of cached files, kept in memory and in one JSON file
// in the cache folder (".velkora-image-index.json"). The file is read once
// when the index opens (at most 2 s; a slower read is abandoned) and written
// lazily: at most once per flush delay of changes, and on flush(). Files are
// read, encoded and written on a worker thread; writes never overlap and run
// in the order asked. UI thread only.
class ImageCacheIndex : public QObject {
    Q_OBJECT
public:
    static constexpr char kFileName[] = ".velkora-image-index.json";

    struct Options {
        int flushDelayMs = 30'000;
        int openLimitMs = 2'000;
    };

    // Without a folder the index lives in memory only.
    ImageCacheIndex(std::optional<QString> folder, std::shared_ptr<Clock> clock, ArtworkTimings *timings, Options options,
                    QObject *parent = nullptr);
    ImageCacheIndex(std::optional<QString> folder, std::shared_ptr<Clock> clock, ArtworkTimings *timings,
                    QObject *parent = nullptr);
    ~ImageCacheIndex() override;

    QString filePath() const;

    QCoro::Task<bool> open();
    // True when this ended the last connection; then the changes are written.
    QCoro::Task<bool> close();
    bool isOpen() const { return m_opened; }

    std::optional<ImageCacheEntry> get(const QString &key);
    // Throws std::invalid_argument for an entry that already has an id.
    ImageCacheEntry insert(ImageCacheEntry entry);
    // Throws std::invalid_argument for an entry without an id.
    void update(ImageCacheEntry entry);
    ImageCacheEntry updateOrInsert(ImageCacheEntry entry);
    // Removes the entry and deletes its file; 1, or 0 when there was none.
    int remove(std::int64_t id);
    int removeAll(const QList<std::int64_t> &ids);
    QList<ImageCacheEntry> allEntries() const;
    // The least recently touched entries beyond `capacity`.
    QList<ImageCacheEntry> overCapacity(int capacity) const;
    // Entries not touched within `maxAgeMs`, in id order.
    QList<ImageCacheEntry> olderThan(std::int64_t maxAgeMs) const;
    int length() const { return int(m_idByKey.size()); }

    // Writes now when there are unsaved changes; otherwise waits for the
    // write under way, if any.
    QCoro::Task<> flush();

    bool isDirty() const { return m_dirty; }
    bool flushPending() const { return m_flushTimer->isActive(); }
    int writesStarted() const { return m_writesStarted; }

private:
    void put(const ImageCacheEntry &entry);
    void markDirty();
    void startWrite();
    void writeDone(bool ok, int entries, std::int64_t elapsedMs);
    void publish(ImageCacheIndexContent content);
    std::int64_t nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

    std::optional<QString> m_folder;
    std::shared_ptr<Clock> m_clock;
    ArtworkTimings *m_timings;
    Options m_options;
    int m_openCount = 0;
    FlowGeneration m_opens;
    bool m_opening = false;
    bool m_opened = false;
    // Set when the opening under way ends (or is abandoned by close()). The
    // waits below are one-shot latches, not signals: a signal emitted twice
    // before a queued resume runs would resume a waiter that has moved on.
    artwork::Latch<bool> m_openSettled;
    std::map<std::int64_t, ImageCacheEntry> m_byId;
    QHash<QString, std::int64_t> m_idByKey;
    std::int64_t m_nextId = 1;
    bool m_dirty = false;
    std::unique_ptr<Timer> m_flushTimer;
    bool m_writing = false;
    artwork::Latch<bool> m_written; // of the write under way
    bool m_writeAgain = false;
    int m_writesStarted = 0;
};

} // namespace tarvo
