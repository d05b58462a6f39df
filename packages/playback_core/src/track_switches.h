#pragma once

#include "playback_core/playback_manager.h"

#include <optional>

namespace tarvo {

class SwitchGate;

// The viewer's track and bitrate switches while an item plays, one at a
// time: a pick is remembered for the list and the track memory, and applied
// on the engine, or by resolving the stream again at the position when the
// server transcodes it (the session goes on: no stop report). Progress
// reports wait while a switch is under way.
class TrackSwitches {
public:
    explicit TrackSwitches(PlaybackManager &manager);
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
    QCoro::Task<void> reResolve(qint64 positionMs, bool forceTranscode);

    PlaybackManager &m;
    RememberedTracks m_remembered;
    int m_reportsPaused = 0;
    bool m_busy = false;
    // Wakes the switches waiting for the lock; the manager's child.
    SwitchGate *m_gate = nullptr;
};

} // namespace tarvo
