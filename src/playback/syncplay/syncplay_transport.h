#pragma once

// The transport of a group member: while this session is in a group it holds
// the playback manager's transport (SyncPlayTransportHold), and every action
// the viewer or a remote asks for goes to the group instead (a seek after
// 250 ms of quiet; the viewer's steps count from the newest target asked
// until the group's seek arrives, and a target asked again before then is the
// same request). At the end of the group's last item the player ends as a
// lone item does and the group is asked to stop. A hand-off to a cast target
// and SyncPlay's own actions pass.
// UI thread only.

#include "playback_core/playback_collaborators.h"

#include <async_support/flow_guard.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlaybackManager;
class SyncPlayAlignment;
class SyncPlayMembership;
class SyncPlayTransportHold;
class Timer;
struct SyncPlayState;

class SyncPlayTransport final : public TransportInterceptor {
public:
    struct Collaborators {
        std::shared_ptr<PlaybackManager> playback;
        std::shared_ptr<SyncPlayTransportHold> hold;
        std::shared_ptr<Clock> clock;
    };

    SyncPlayTransport(Collaborators collaborators, const SyncPlayState &state, SyncPlayAlignment &alignment,
                      SyncPlayMembership &membership);
    ~SyncPlayTransport() override;

    // Takes the playback manager's transport, and lets it go.
    void take();
    void letGo();
    bool engaged() const override { return m_taken; }
    // Runs to its answer without suspending: the core acts on it at once.
    QCoro::Task<bool> intercept(TransportAction action, std::optional<qint64> position,
                                TransportOrigin origin) override;
    // The seek not yet sent, else the one asked of the group until its seek
    // arrives: the viewer's next step counts from there.
    std::optional<qint64> awaitedSeekTarget() const override;

    // The group's seek arrived: the one this member asked for is no longer awaited.
    void groupSeekArrived() { m_requestedSeekLocalMs = 0; }
    // A seek not yet sent is dropped.
    void dropPendingSeek();
    // The group moved to an item (another, or the same one again): its end
    // here is told once more.
    void groupItemChanged() { m_endTold.reset(); }

private:
    qint64 nowMs() const;
    // A seek asked of the group that its seek command has not answered yet.
    bool groupSeekAwaited() const;
    // The group's queue has an item after the one playing (or repeats).
    bool groupQueueGoesOn() const;
    // This player's own playback stands at the item's end (not a prompt
    // shown before it, nor a start at a position near it).
    bool playedToItsEnd() const;
    void sendPendingSeek();

    Collaborators m_c;
    const SyncPlayState &m_state;
    SyncPlayAlignment &m_alignment;
    SyncPlayMembership &m_membership;
    bool m_taken = false;
    std::unique_ptr<Timer> m_seekRequestTimer;
    std::optional<qint64> m_pendingSeekPosition;
    // The seek this client asked the group for, until the group's seek
    // command arrives (local time of the request, 0: none awaited).
    qint64 m_requestedSeekTargetMs = 0;
    qint64 m_requestedSeekLocalMs = 0;
    // The group entry whose end this player told the group.
    std::optional<QString> m_endTold;
    // Closed first in the destructor.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
