/*
 * Keeps the play queue as two lists, the order being played and the original order that shuffling
 * returns to, with one index into the played order that is -1 when nothing is current. Entries get
 * a key on the way in, before they are copied to both lists, so the two copies carry the same one.
 * Changes to the lists, index or repeat mode are finished before queueChanged goes out; a replaced
 * record has a signal of its own.
 */
#include "playback_core/queue_service.h"

#include <algorithm>
#include <random>

namespace tarvo {

QueueService::QueueService(QObject *parent) : QObject(parent) {}

// Neither setQueue nor clear sets the counter back, so entries of a new queue do not take up the
// keys of the old one.
QueueEntry QueueService::numbered(QueueEntry entry)
{
    entry.m_key = m_nextKey++;
    return entry;
}

int QueueService::originalIndexOf(const QueueEntry &entry) const
{
    for (int i = 0; i < m_original.size(); ++i)
        if (m_original[i].isSameEntry(entry))
            return i;
    return -1;
}

std::optional<QueueEntry> QueueService::current() const
{
    if (m_current < 0 || m_current >= size())
        return std::nullopt;
    return m_items[m_current];
}

void QueueService::setQueue(QList<QueueEntry> entries, int startIndex)
{
    m_items.clear();
    for (QueueEntry &e : entries)
        m_items.append(numbered(std::move(e)));
    m_original = m_items;
    m_shuffled = false;
    // A start index out of range is pulled in: with 3 entries, 7 becomes 2 and -4 becomes 0. The
    // empty list needs its own case, since std::clamp must not get an upper bound below the lower
    // one.
    m_current = m_items.isEmpty() ? -1 : std::clamp(startIndex, 0, size() - 1);
    emit queueChanged();
}

void QueueService::clear()
{
    m_items.clear();
    m_original.clear();
    m_current = -1;
    m_shuffled = false;
    emit queueChanged();
}

void QueueService::insertNext(QueueEntry entry)
{
    entry = numbered(std::move(entry));
    // Directly after the current entry, or at the end when nothing is current.
    const int at = (m_current >= 0 && m_current < size()) ? m_current + 1 : size();
    m_items.insert(at, entry);
    m_original.append(entry);
    if (m_current < 0)
        m_current = at;
    emit queueChanged();
}

void QueueService::addItems(QList<QueueEntry> entries)
{
    if (entries.isEmpty())
        return;
    for (QueueEntry &e : entries) {
        QueueEntry n = numbered(std::move(e));
        m_items.append(n);
        m_original.append(n);
    }
    if (m_current < 0)
        m_current = 0;
    emit queueChanged();
}

// Takes the target as a gap between entries, counted before the move, so it may equal size().
// Taking the entry out shifts later gaps down by one: of 4 entries, from 1 to 4 becomes a move to
// index 3, the last place, and from 1 to 2 becomes 1 and changes nothing.
void QueueService::reorder(int from, int to)
{
    if (m_items.isEmpty())
        return;
    from = std::clamp(from, 0, size() - 1);
    to = std::clamp(to, 0, size());
    if (to > from)
        --to;
    if (from == to)
        return;
    // Copied before the move, because the index may point at another entry afterwards; the loop
    // below finds the current entry again.
    const std::optional<QueueEntry> cur = current();
    m_items.move(from, to);
    // A move made while shuffled does not touch the original order, so it is gone once shuffle is
    // turned off.
    if (!m_shuffled)
        m_original = m_items;
    if (cur) {
        for (int i = 0; i < size(); ++i)
            if (m_items[i].isSameEntry(*cur))
                m_current = i;
    }
    emit queueChanged();
}

bool QueueService::updateRecord(const QueueEntry &entry, nlohmann::json raw)
{
    if (entry.key() == 0)
        return false;
    const auto record = std::make_shared<const nlohmann::json>(std::move(raw));
    bool found = false;
    // Both lists hold their own copy of the entry; if only the played one were updated, the old
    // record would come back when shuffle is turned off.
    for (QList<QueueEntry> *list : {&m_items, &m_original})
        for (QueueEntry &e : *list)
            if (e.isSameEntry(entry)) {
                e.m_raw = record;
                found = true;
            }
    if (found)
        emit recordUpdated(entry.key());
    return found;
}

void QueueService::setCurrentIndex(int index)
{
    // Unlike setQueue, an index out of range is ignored, not pulled in.
    if (index < 0 || index >= size() || index == m_current)
        return;
    m_current = index;
    emit queueChanged();
}

bool QueueService::hasNext() const
{
    if (m_items.isEmpty())
        return false;
    if (m_current + 1 < size())
        return true;
    return m_repeat == RepeatMode::repeatAll;
}

std::optional<QueueEntry> QueueService::peekNext() const
{
    if (m_items.isEmpty())
        return std::nullopt;
    if (m_current + 1 < size())
        return m_items[std::max(0, m_current + 1)];
    if (m_repeat == RepeatMode::repeatAll)
        return m_items.first();
    return std::nullopt;
}

bool QueueService::next()
{
    if (m_items.isEmpty())
        return false;
    // Repeating one entry counts as a step: the index stays, yet listeners are told and the caller
    // gets true.
    if (m_repeat == RepeatMode::repeatOne && current()) {
        emit queueChanged();
        return true;
    }
    if (m_current + 1 < size()) {
        m_current = std::max(0, m_current + 1);
    } else if (m_repeat == RepeatMode::repeatAll) {
        m_current = 0;
    } else {
        return false;
    }
    emit queueChanged();
    return true;
}

bool QueueService::previous()
{
    if (!hasPrevious())
        return false;
    --m_current;
    emit queueChanged();
    return true;
}

// Keeps the current entry current in both directions. Turning shuffle on takes it out, shuffles
// the rest by the seed and puts it in front: A B C D with C current becomes C followed by A, B and
// D in some order, index 0.
void QueueService::toggleShuffle(std::uint32_t seed)
{
    const std::optional<QueueEntry> cur = current();
    if (!m_shuffled) {
        QList<QueueEntry> rest;
        for (const QueueEntry &e : m_items)
            if (!cur || !e.isSameEntry(*cur))
                rest.append(e);
        std::mt19937 rng(seed);
        std::shuffle(rest.begin(), rest.end(), rng);
        if (cur)
            rest.prepend(*cur);
        m_items = rest;
        m_current = m_items.isEmpty() ? -1 : 0;
        m_shuffled = true;
    } else {
        m_items = m_original;
        // Found again by identity, since its place in the shuffled list says nothing about the
        // original one: C of A B C D comes back at index 2.
        m_current = cur ? originalIndexOf(*cur) : (m_items.isEmpty() ? -1 : 0);
        m_shuffled = false;
    }
    emit queueChanged();
}

RepeatMode QueueService::cycleRepeat()
{
    switch (m_repeat) {
    case RepeatMode::none: setRepeatMode(RepeatMode::repeatAll); break;
    case RepeatMode::repeatAll: setRepeatMode(RepeatMode::repeatOne); break;
    case RepeatMode::repeatOne: setRepeatMode(RepeatMode::none); break;
    }
    return m_repeat;
}

void QueueService::setRepeatMode(RepeatMode mode)
{
    if (mode == m_repeat)
        return;
    m_repeat = mode;
    emit queueChanged();
}

} // namespace tarvo
