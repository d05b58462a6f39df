#include "playback/syncplay/syncplay_transport.h"

#include "playback/syncplay/syncplay_alignment.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <async_support/clock.h>

#include <algorithm>
#include <cstdlib>

namespace tarvo {

SyncPlayTransport::SyncPlayTransport(Collaborators collaborators, const SyncPlayState &state,
                                     SyncPlayAlignment &alignment, SyncPlayMembership &membership)
    : m_c(std::move(collaborators)), m_state(state), m_alignment(alignment), m_membership(membership)
{
    if (!m_c.hold)
        throw std::invalid_argument("SyncPlay needs the playback manager's transport");
}

SyncPlayTransport::~SyncPlayTransport()
{
    m_lifetime.close();
    m_c.hold->letGo(this);
}

qint64 SyncPlayTransport::nowMs() const { return m_c.clock->now().toMSecsSinceEpoch(); }

void SyncPlayTransport::take()
{
    m_taken = true;
    m_c.hold->take(this);
}

void SyncPlayTransport::letGo()
{
    m_c.hold->letGo(this);
    m_taken = false;
    dropPendingSeek();
    m_requestedSeekLocalMs = 0;
}

void SyncPlayTransport::dropPendingSeek()
{
    m_seekRequestTimer.reset();
    m_pendingSeekPosition.reset();
}

QCoro::Task<bool> SyncPlayTransport::intercept(TransportAction action, std::optional<qint64> position,
                                               TransportOrigin origin)
{
    // A hand-off to a cast target moves this player only; the group plays on.
    if (!m_membership.isMember() || origin == TransportOrigin::syncPlay || origin == TransportOrigin::castHandoff
        || m_membership.watchingAlone())
        co_return false;
    switch (action) {
    case TransportAction::pause:
        if (m_state.groupState == SyncPlayGroupState::waiting)
            m_alignment.applyLocalPause();
        m_membership.askGroup(action, std::nullopt);
        break;
    case TransportAction::seek: {
        const qint64 asked = position.value_or(m_c.playback->state().positionMs());
        if (m_alignment.isEchoOfGroupSeek(asked))
            break;
        m_pendingSeekPosition = asked;
        if (!m_seekRequestTimer)
            m_seekRequestTimer = m_c.clock->createTimer(TimerAccuracy::precise);
        const FlowTicket alive = m_lifetime.join();
        m_seekRequestTimer->start(std::chrono::milliseconds(syncplay_timing::kSeekDebounceMs), false, [this, alive] {
            if (alive)
                sendPendingSeek();
        });
        break;
    }
    case TransportAction::next: {
        if (origin != TransportOrigin::itemEnd) {
            m_membership.askGroup(action, std::nullopt);
            break;
        }
        // The end of the group's item that played here, told once and
        // naming that item: an end told twice, or late, once the group moved
        // on, would move the group past the item after it. The player waits
        // for the group.
        const std::optional<QString> ended = m_membership.playingPlaylistItemId();
        if (!ended || ended != m_state.currentPlaylistItemId || ended == m_endTold || !playedToItsEnd())
            break;
        m_endTold = ended;
        // The group's last item ended here: this player ends as a lone item
        // does, and the group stops with it.
        if (!groupQueueGoesOn()) {
            m_membership.askGroup(TransportAction::stop, std::nullopt);
            co_return false;
        }
        m_membership.askGroupAfter(*ended);
        break;
    }
    case TransportAction::resume:
    case TransportAction::stop:
    case TransportAction::previous:
        m_membership.askGroup(action, std::nullopt);
        break;
    }
    co_return true;
}

bool SyncPlayTransport::playedToItsEnd() const
{
    // An item of unknown length ends when its player says so.
    const PlayerState &player = m_c.playback->state();
    const qint64 duration = player.durationMs();
    return duration <= 0 || player.positionMs() >= duration - syncplay_timing::kItemEndMarginMs;
}

bool SyncPlayTransport::groupQueueGoesOn() const
{
    if (m_state.repeatMode != SyncPlayRepeatMode::repeatNone)
        return true;
    const QList<SyncPlayQueueItem> &queue = m_state.playQueue;
    const std::optional<QString> &current = m_state.currentPlaylistItemId;
    const auto at = std::find_if(queue.cbegin(), queue.cend(),
                                 [&current](const SyncPlayQueueItem &e) { return current && e.playlistItemId == *current; });
    return at != queue.cend() && std::next(at) != queue.cend();
}

bool SyncPlayTransport::groupSeekAwaited() const
{
    return m_requestedSeekLocalMs != 0
           && nowMs() - m_requestedSeekLocalMs
                  <= std::max(syncplay_timing::kBufferingSuppressionMs, m_alignment.maxSeekLatencyMs());
}

std::optional<qint64> SyncPlayTransport::awaitedSeekTarget() const
{
    if (m_pendingSeekPosition)
        return m_pendingSeekPosition;
    if (groupSeekAwaited())
        return m_requestedSeekTargetMs;
    return std::nullopt;
}

void SyncPlayTransport::sendPendingSeek()
{
    if (!m_pendingSeekPosition)
        return;
    const qint64 target = *std::exchange(m_pendingSeekPosition, std::nullopt);
    // The same target asked again while the group's seek is still on its way
    // is the same request.
    if (groupSeekAwaited() && std::abs(target - m_requestedSeekTargetMs) <= 250)
        return;
    m_requestedSeekTargetMs = target;
    m_requestedSeekLocalMs = nowMs();
    m_membership.askGroup(TransportAction::seek, target);
}

} // namespace tarvo
