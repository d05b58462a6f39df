/*
 * Follows the engine through one pending timer: each report replaces it, and a stop reaches the
 * face only if the manager still reports no playing when the timer fires.
 */
#include "ui/screens/playback/player_playing_face.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <async_support/clock.h>

namespace tarvo {

PlayerPlayingFace::PlayerPlayingFace(PlaybackManager &manager, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_manager(manager), m_clock(std::move(clock)), m_playing(manager.state().isPlaying())
{
}

PlayerPlayingFace::~PlayerPlayingFace() { m_timer.reset(); }

void PlayerPlayingFace::follow(bool playing)
{
    m_timer.reset();
    if (playing) {
        // No signal is sent for this turn; changed() reports only the one to paused.
        m_playing = true;
        return;
    }
    const qint64 delay = m_manager.state().isBuffering() ? kDisplayPlayingBufferingMs : kDisplayPlayingMs;
    m_timer = m_clock->singleShot(std::chrono::milliseconds(delay), [this] {
        m_timer.reset();
        if (!m_manager.state().isPlaying()) {
            m_playing = false;
            emit changed();
        }
    });
}

} // namespace tarvo
