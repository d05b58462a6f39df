#pragma once

#include "playback_core/playback_manager.h"

#include <memory>
#include <optional>

namespace tarvo {

class PlayerBackend;
class SwitchGate;

// What the switches reach of the manager: the item playing and its stream,
// the choices they write, and the item opened again at a position.
class TrackSwitchSession {
public:
    virtual ~TrackSwitchSession() = default;

    // Stale once the manager is gone.
    virtual FlowTicket lifetime() = 0;
    virtual const std::optional<QueueEntry> &playing() const = 0;
    virtual const std::optional<StreamResolutionResult> &resolution() const = 0;
    // None: the choices are not remembered per item.
    virtual TrackChoiceMemory *trackMemory() const = 0;
    // None while no engine is attached.
    virtual PlayerBackend *backend() const = 0;
    virtual qint64 positionMs() const = 0;
    // The choices the next stream of the item asks for.
    virtual void setAudioIndex(int serverIndex) = 0;
    virtual void setSubtitleIndex(int serverIndex) = 0;
    virtual void setBitrate(std::optional<double> mbps) = 0;
    // The current entry resolved and opened again at the position with the
    // choices (a transcode ends without a stop report: the session goes on);
    // forceTranscode asks the server for a transcode.
    virtual QCoro::Task<void> reopen(qint64 positionMs, bool forceTranscode) = 0;
};

// The viewer's track and bitrate switches while an item plays, one at a
// time: a pick is remembered for the list and the track memory, and applied
// on the engine, or by resolving the stream again at the position when the
// server transcodes it (the session goes on: no stop report). Progress
// reports wait while a switch is under way.
class TrackSwitches {
public:
    // gateParent: owns the gate that wakes the switches waiting for the lock.
    TrackSwitches(std::unique_ptr<TrackSwitchSession> session, QObject &gateParent);
    TrackSwitches(const TrackSwitches &) = delete;
    TrackSwitches &operator=(const TrackSwitches &) = delete;

    QCoro::Task<void> changeAudioTrack(int serverIndex);
    QCoro::Task<void> changeSubtitleTrack(int serverIndex, bool refreshStreams);
    QCoro::Task<void> disableSubtitles();
    QCoro::Task<void> changeBitrate(std::optional<double> mbps);

    const RememberedTracks &remembered() const { return m_remembered; }
    // A new list forgets the old one's picks.
    void forget() { m_remembered = {}; }
    bool reportsPaused() const { return m_reportsPaused > 0; }

private:
    class Hold;

    QCoro::Task<void> lock();
    void unlock();
    // Remembers the subtitle choice for the item playing.
    void rememberSubtitle(const MediaStreamList &streams, int serverIndex);

    std::unique_ptr<TrackSwitchSession> m;
    RememberedTracks m_remembered;
    int m_reportsPaused = 0;
    bool m_busy = false;
    // Wakes the switches waiting for the lock; the gate parent's child.
    SwitchGate *m_gate = nullptr;
};

} // namespace tarvo
