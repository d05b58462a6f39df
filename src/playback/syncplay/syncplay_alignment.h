#pragma once

// The clock alignment of a group member: the server clock estimated from
// "/GetUtcTime" (TimeSyncManager), the group's commands (unpause, pause,
// seek, stop) carried out on the local player at the server time they name,
// and the drift from the group's sync point corrected by seeking, a
// temporary speed or a short local pause (SyncCorrectionPolicy). The actions
// it takes carry SyncPlay as their origin, so the transport interceptor lets
// them through. UI thread only.

#include "playback/syncplay/sync_correction_policy.h"
#include "server_core/models/syncplay.h"

#include <async_support/flow_guard.h>

#include <QtGlobal>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class PlaybackManager;
class TimeSyncManager;
class Timer;
class UserPreferences;
struct SyncPlayState;
enum class TransportAction;

// What the parts of a membership (the alignment, the transport) ask of the
// manager that composes them.
class SyncPlayMembership {
public:
    virtual ~SyncPlayMembership() = default;
    // In a group, with SyncPlay on and offered by the server.
    virtual bool isMember() const = 0;
    // A live channel plays here: the group goes on without this player.
    virtual bool watchingAlone() const = 0;
    // The player went on buffering and has not played on since.
    virtual bool localBuffering() const = 0;
    virtual void startReadyHandshake(bool restart) = 0;
    virtual void stopReadyHandshake() = 0;
    // The group's state as this client knows it moved.
    virtual void groupChanged() = 0;
    // A transport action of this member, asked of the group.
    virtual void askGroup(TransportAction action, std::optional<qint64> positionMs) = 0;
    // The group's entry of the item this player plays, none when it plays
    // none of the group's queue.
    virtual std::optional<QString> playingPlaylistItemId() const = 0;
    // The group is asked for the item after the entry that ended here.
    virtual void askGroupAfter(const QString &endedPlaylistItemId) = 0;
};

class SyncPlayAlignment {
public:
    struct Collaborators {
        std::shared_ptr<PlaybackManager> playback;
        std::shared_ptr<const UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
    };

    // The state is the membership's: the alignment moves its group state.
    SyncPlayAlignment(Collaborators collaborators, SyncPlayState &state, SyncPlayMembership &membership);
    ~SyncPlayAlignment();

    // The server clock, asked of the client while the membership runs.
    void startTimeSync(const std::shared_ptr<MediaServerClient> &client);
    void stopTimeSync();
    const TimeSyncManager *timeSync() const { return m_timeSync.get(); }
    qint64 serverNowMs() const;
    const SyncCorrectionPolicy &policy() const { return m_policy; }

    // The group's commands.
    void handleUnpause(const SyncPlayCommand &command);
    void handlePause(const SyncPlayCommand &command);
    void handleSeek(const SyncPlayCommand &command);
    void handleStop();

    // The local player paused or playing as the group is.
    void reconcileLocalPlayback();
    // A group queue that plays while the group does not yet: the player
    // resumes when the group's state turns to playing.
    void setResumeWhenPlaying(bool resume) { m_pendingResumeOnPlaying = resume; }
    void groupStateChanged();
    // Seeks when the player is more than 250 ms away; true when it did.
    bool performSeek(qint64 ms);
    void applyLocalPause();
    // What is scheduled for the group's item (a timed resume, the next drift
    // check, a speed or a local pause) ends here.
    void stopScheduled();
    void clearLocalCorrections();
    // A new item or a new membership: no sync point, no learnt corrections.
    void forgetSyncPoint();
    void resetPolicy() { m_policy.reset(); }
    void observePosition(bool buffering, bool playing, qint64 positionMs);

    // A buffering the group's own action causes is not reported until this
    // local time (a seek: as long as the engine may take to seek).
    void armBufferingSuppression(bool forSeek = false);
    void clearBufferingSuppression() { m_bufferingSuppressedUntilMs = 0; }
    qint64 bufferingSuppressedUntilMs() const { return m_bufferingSuppressedUntilMs; }
    qint64 maxSeekLatencyMs() const;
    // A seek of the player that only repeats the group's last seek.
    bool isEchoOfGroupSeek(qint64 positionMs) const;

private:
    qint64 nowMs() const;
    std::unique_ptr<Timer> preciseTimer() const;
    SyncCorrectionSettings correctionSettings() const;
    bool advancedCorrectionEnabled() const;
    bool syncCorrectionEnabled() const;
    qint64 clampedPositionMs(qint64 ms) const;
    bool needsSeek(qint64 ms) const;
    void applyLocalResume();
    void seekPlayer(qint64 ms);
    void restorePlaybackRate();
    void openSyncPoint(qint64 target, qint64 positionBefore, bool sought);
    void performResume(qint64 positionMs);
    void scheduleDriftCorrection();
    void performDriftCorrection();

    Collaborators m_c;
    SyncPlayState &m_state;
    SyncPlayMembership &m_membership;
    std::unique_ptr<TimeSyncManager> m_timeSync;
    std::unique_ptr<Timer> m_scheduledActionTimer;
    std::unique_ptr<Timer> m_driftCorrectionTimer;
    std::unique_ptr<Timer> m_rateRestoreTimer;
    std::unique_ptr<Timer> m_syncWaitTimer;
    SyncCorrectionPolicy m_policy;
    bool m_playbackRateChanged = false;
    bool m_pendingResumeOnPlaying = false;
    qint64 m_syncPointPositionMs = 0;
    qint64 m_syncPointServerTimeMs = 0;
    qint64 m_lastGroupSeekTargetMs = 0;
    qint64 m_lastGroupSeekLocalMs = 0;
    qint64 m_bufferingSuppressedUntilMs = 0;
    // Closed first in the destructor.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
