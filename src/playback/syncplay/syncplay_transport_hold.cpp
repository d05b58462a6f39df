/*
 * Passes each action on to the current taker and returns its answer; with no taker the answer is
 * false.
 */
#include "playback/syncplay/syncplay_transport_hold.h"

namespace tarvo {

QCoro::Task<bool> SyncPlayTransportHold::intercept(TransportAction action, std::optional<qint64> position,
                                                   TransportOrigin origin)
{
    if (!m_taker)
        co_return false;
    const bool taken = co_await m_taker->intercept(action, position, origin);
    co_return taken;
}

} // namespace tarvo
