/*
 * Holds the playback values others watch, announcing a value only when it changes: each setter
 * compares first, stores, then emits, so a listener that reads the state back sees the new value.
 */
#include "playback_core/player_state.h"

namespace tarvo {

void PlayerState::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void PlayerState::setBuffering(bool buffering)
{
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    emit bufferingChanged(buffering);
}

void PlayerState::setPosition(qint64 ms)
{
    if (ms == m_position)
        return;
    m_position = ms;
    emit positionChanged(ms);
}

void PlayerState::setDuration(qint64 ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    emit durationChanged(ms);
}

void PlayerState::setBufferedPosition(qint64 ms)
{
    if (ms == m_buffered)
        return;
    m_buffered = ms;
    emit bufferedPositionChanged(ms);
}

void PlayerState::setSpeed(double speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    emit speedChanged(speed);
}

// Goes through the setters, so listeners hear of each value that was not already at rest. The
// speed is left as it was.
void PlayerState::reset()
{
    setPlaying(false);
    setBuffering(false);
    setPosition(0);
    setDuration(0);
    setBufferedPosition(0);
}

} // namespace tarvo
