/*
 * Decides whether a queue entry is refused as blocked content. An entry is first narrowed to a
 * media item, then the gate current at that moment is looked up and asked, either awaited or at
 * once. Entries of another kind, and a missing gate, are not refused.
 */
#include "playback/services/item_content_gate.h"

#include "data/services/blocked_content_gate.h"
#include "playback/services/play_start_service.h"
#include "playback_core/queue_entry.h"

namespace tarvo {

namespace {

// Only entries that are media items of a server count as items here.
std::optional<AggregatedItem> gatedItemOf(const QueueEntry &entry)
{
    if (entry.kind() != QueueEntry::Kind::item)
        return std::nullopt;
    return aggregatedItemOf(entry);
}

} // namespace

std::optional<ItemContentGate> SessionContentGate::current() const
{
    std::shared_ptr<BlockedContentGate> gate = m_gate;
    if (!gate)
        return std::nullopt;
    // Both functions share ownership of the gate, so it outlives a change of the session's gate.
    // The first is a coroutine whose capture lives in the function object, not in its frame: the
    // object must be kept until the task ends.
    return ItemContentGate{[gate](AggregatedItem item) -> QCoro::Task<bool> {
                               const bool blocked = co_await gate->isBlocked(item);
                               co_return blocked;
                           },
                           [gate](const AggregatedItem &item) { return gate->isBlockedNow(item); }};
}

MediaItemContentGate::MediaItemContentGate(ItemContentGateLookup gate) : m_gate(std::move(gate)) {}

// The session must not be null; it is asked again at each check.
MediaItemContentGate::MediaItemContentGate(std::shared_ptr<const SessionContentGate> session)
    : m_gate([session = std::move(session)] { return session->current(); })
{
}

// The entry is taken by value so that it survives suspension; `current` stays in this frame and
// keeps the awaited function alive.
QCoro::Task<bool> MediaItemContentGate::refuses(QueueEntry entry)
{
    const std::optional<AggregatedItem> item = gatedItemOf(entry);
    const std::optional<ItemContentGate> current = item ? m_gate() : std::nullopt;
    if (!current || !current->isBlocked)
        co_return false;
    const bool blocked = co_await current->isBlocked(*item);
    co_return blocked;
}

bool MediaItemContentGate::refusesNow(const QueueEntry &entry)
{
    const std::optional<AggregatedItem> item = gatedItemOf(entry);
    const std::optional<ItemContentGate> current = item ? m_gate() : std::nullopt;
    return current && current->isBlockedNow && current->isBlockedNow(*item);
}

} // namespace tarvo
