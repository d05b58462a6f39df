#pragma once

// The player's transport as the composition root hands it to the playback
// manager: empty, so the manager acts on every action itself, until SyncPlay
// takes it while this session is a member of a group, and empty again when it
// lets go. UI thread only.

#include "playback_core/playback_collaborators.h"

namespace tarvo {

class SyncPlayTransportHold final : public TransportInterceptor {
public:
    bool engaged() const override { return m_taker != nullptr; }
    QCoro::Task<bool> intercept(TransportAction action, std::optional<qint64> position,
                                TransportOrigin origin) override;
    std::optional<qint64> awaitedSeekTarget() const override
    {
        return m_taker ? m_taker->awaitedSeekTarget() : std::nullopt;
    }

    // The taker answers every action until it lets go (it does before it is
    // destroyed).
    void take(TransportInterceptor *taker) { m_taker = taker; }
    // Lets go when the taker still holds the transport.
    void letGo(const TransportInterceptor *taker)
    {
        if (m_taker == taker)
            m_taker = nullptr;
    }

private:
    TransportInterceptor *m_taker = nullptr;
};

} // namespace tarvo
