#pragma once

#include "playback_core/queue_entry.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <optional>

namespace tarvo {

enum class RepeatMode { none, repeatAll, repeatOne };

// The play queue: the entries in play order, the unshuffled order beside
// them, the current index (-1 when none), the repeat mode and the shuffle
// flag. queueChanged fires once per change of any of them. UI thread only.
class QueueService : public QObject {
    Q_OBJECT
public:
    explicit QueueService(QObject *parent = nullptr);

    QList<QueueEntry> items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    int currentIndex() const { return m_current; }
    // The entry at the current index; none when the index is outside the queue.
    std::optional<QueueEntry> current() const;
    RepeatMode repeatMode() const { return m_repeat; }
    bool shuffled() const { return m_shuffled; }

    // Replaces the queue (unshuffled) with the entries; the index is clamped into it.
    void setQueue(QList<QueueEntry> entries, int startIndex);
    void clear();
    // Right after the current entry, and at the end of the unshuffled order.
    void insertNext(QueueEntry entry);
    // At the end of both orders; one change for all of them.
    void addItems(QList<QueueEntry> entries);
    void addToQueue(QueueEntry entry) { addItems({std::move(entry)}); }
    // Both limited to the queue; `to` may be the length and is lowered by one
    // when greater than `from`. The current entry stays current.
    void reorder(int from, int to);
    // Moves to the index when it lies inside the queue.
    void setCurrentIndex(int index);

    // A next entry exists, also by wrapping around with repeat-all.
    bool hasNext() const;
    // The next entry, or the first with repeat-all at the end; else none.
    std::optional<QueueEntry> peekNext() const;
    // Stays with repeat-one, wraps with repeat-all; false at the end or when empty.
    bool next();
    // The previous entry when there is one; false at the start.
    bool previous();
    bool hasPrevious() const { return m_current > 0 && m_current < size(); }

    // Shuffles with the current entry first (index 0), or restores the
    // unshuffled order with the index following the current entry. `seed`
    // makes the order reproducible.
    void toggleShuffle(std::uint32_t seed);
    // none → repeatAll → repeatOne → none.
    RepeatMode cycleRepeat();
    void setRepeatMode(RepeatMode mode);

    // Gives the entry (the same position of this queue) a new record in both
    // orders, keeping its place; true when the queue holds it. Only
    // recordUpdated is emitted: the entry stays what it was, with new facts
    // (a favourite flag, chapters fetched later).
    bool updateRecord(const QueueEntry &entry, nlohmann::json raw);

signals:
    void queueChanged();
    void recordUpdated(std::uint64_t key);

private:
    QueueEntry numbered(QueueEntry entry);
    int originalIndexOf(const QueueEntry &entry) const;

    QList<QueueEntry> m_items;
    QList<QueueEntry> m_original;
    int m_current = -1;
    RepeatMode m_repeat = RepeatMode::none;
    bool m_shuffled = false;
    std::uint64_t m_nextKey = 1;
};

} // namespace tarvo
