#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tarvo {

class Clock;
class PreferenceStore;
class ProgressWriteOrder;

// What the home screen's progress row hands over for keeping.
struct ProgressSnapshot {
    AggregatedItemList items;
    bool hasMore = false;
};

// The persisted snapshot of the home screen's progress row: one JSON text
// under "tarvotv_progress_v1" holding the caller's cache key, the time of
// writing, the has-more flag and at most 60 items reduced to the values the
// row draws. Writes and invalidations run one after the other, in the order
// they were asked for; the composition root keeps one store for the process.
class ProgressCacheStore {
public:
    static constexpr int kMaxItems = 60;
    static constexpr qsizetype kMaxLength = 524'288;
    static QString storageKey() { return QStringLiteral("tarvotv_progress_v1"); }

    // Snapshots are stamped with the clock's wall time (the system's when none is given).
    explicit ProgressCacheStore(PreferenceStore &store, std::shared_ptr<Clock> clock = {});
    ~ProgressCacheStore();

    // Stores the snapshot under `key`; a text longer than kMaxLength is not
    // stored and any earlier snapshot stays.
    QCoro::Task<void> write(QString key, ProgressSnapshot snapshot);
    // Removes the stored snapshot when it was written under `key`.
    QCoro::Task<void> invalidate(QString key);

    // The stored text for a snapshot written at `atMs`.
    static QString encode(const QString &key, const ProgressSnapshot &snapshot, qint64 atMs);

private:
    QCoro::Task<void> writeNow(QString key, ProgressSnapshot snapshot);
    QCoro::Task<void> invalidateNow(QString key);

    PreferenceStore &m_store;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ProgressWriteOrder> m_order;
};

} // namespace tarvo
