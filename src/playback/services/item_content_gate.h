#pragma once

#include "data/models/aggregated_item.h"
#include "playback_core/playback_collaborators.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class BlockedContentGate;

// The parental gate as a playback start asks it, for media items.
struct ItemContentGate {
    std::function<QCoro::Task<bool>(AggregatedItem)> isBlocked;
    std::function<bool(const AggregatedItem &)> isBlockedNow;
};
// The gate of the signed-in user, none while there is none.
using ItemContentGateLookup = std::function<std::optional<ItemContentGate>()>;

// The signed-in user's content gate: the composition root hands it over at
// each session switch (the gate is made with the user's services).
class SessionContentGate {
public:
    void setGate(std::shared_ptr<BlockedContentGate> gate) { m_gate = std::move(gate); }
    // The gate as a start asks it; none while no user's gate was handed over.
    std::optional<ItemContentGate> current() const;

private:
    std::shared_ptr<BlockedContentGate> m_gate;
};

// Media items are refused when the gate blocks them; other entries (raw maps,
// downloaded ids) and every item while there is no gate are not.
class MediaItemContentGate final : public PlaybackContentGate {
public:
    explicit MediaItemContentGate(ItemContentGateLookup gate);
    // The signed-in user's gate at each start.
    explicit MediaItemContentGate(std::shared_ptr<const SessionContentGate> session);
    QCoro::Task<bool> refuses(QueueEntry entry) override;
    bool refusesNow(const QueueEntry &entry) override;

private:
    ItemContentGateLookup m_gate;
};

} // namespace tarvo
