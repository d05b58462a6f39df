/*
 * Starts playback actions on the manager as detached tasks, so callers return without waiting and
 * failures go to the log category given at construction. Position, duration and playing state are
 * read from the manager at each call and not cached here. resumeWithRewind() differs: it is a
 * coroutine the caller awaits.
 */
#include "ui/components/player/player_transport.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <algorithm>

namespace tarvo {

PlayerTransport::PlayerTransport(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                                 LogCategory log)
    : m_manager(manager), m_preferences(std::move(preferences)), m_log(log)
{
}

bool PlayerTransport::playing() const { return m_manager.state().isPlaying(); }
qint64 PlayerTransport::positionMs() const { return m_manager.state().positionMs(); }
qint64 PlayerTransport::durationMs() const { return m_manager.state().durationMs(); }

void PlayerTransport::pause() { runDetached(m_manager.pause(), m_log, "pause"); }
void PlayerTransport::resume() { runDetached(m_manager.resume(), m_log, "resume"); }

bool PlayerTransport::togglePlay()
{
    // Read once before the action starts; the result tells which action was asked for, not that it
    // has finished.
    const bool pausing = playing();
    if (pausing)
        pause();
    else
        resume();
    return pausing;
}

void PlayerTransport::previous() { runDetached(m_manager.previous(), m_log, "previous"); }
void PlayerTransport::next() { runDetached(m_manager.next(), m_log, "next"); }

void PlayerTransport::seekTo(qint64 ms)
{
    // With a duration of 60,000, a request for 70,000 becomes 60,000 and one for -500 becomes 0. A
    // duration of 0 or less counts as unknown and sets no upper bound.
    qint64 target = std::max<qint64>(0, ms);
    if (const qint64 duration = durationMs(); duration > 0)
        target = std::min(target, duration);
    runDetached(m_manager.seekTo(target), m_log, "seek");
}

qint64 PlayerTransport::stepTarget(qint64 deltaMs) const
{
    // A step of -10,000 from 5,000 lands on 0; one of +10,000 from 55,000 in a 60,000 item lands
    // on 60,000.
    qint64 target = std::max<qint64>(0, m_manager.seekStepBaseMs() + deltaMs);
    // Before the duration is known only the start bounds the seek.
    if (const qint64 duration = durationMs(); duration > 0)
        target = std::min(target, duration);
    return target;
}

qint64 PlayerTransport::skipBackMs() const { return m_preferences->get(PreferenceDeclarations::skipBackLength); }
qint64 PlayerTransport::skipForwardMs() const { return m_preferences->get(PreferenceDeclarations::skipForwardLength); }

void PlayerTransport::setSpeed(double speed) { runDetached(m_manager.setPlaybackSpeed(speed), m_log, "speed"); }

QCoro::Task<void> PlayerTransport::resumeWithRewind()
{
    // Everything needed after the first co_await is copied into the coroutine's own frame, because
    // this object may be gone when it continues. Members must not be touched below that point.
    PlaybackManager *manager = &m_manager;
    const LogCategory log = m_log;
    const qint64 rewind = m_preferences->get(PreferenceDeclarations::unpauseRewindDuration);
    if (rewind > 0) {
        const qint64 position = manager->state().positionMs();
        // From 10,000 a rewind of 3,000 goes to 7,000; from 1,200 it goes to 0 and not below.
        const qint64 target = rewind >= position ? 0 : position - rewind;
        try {
            co_await manager->seekTo(target);
        } catch (const std::exception &error) {
            // Swallowed on purpose so that the resume below still runs.
            qCDebug(log) << "rewind before resuming failed:" << error.what();
        }
    }
    // Outside the try block: a failure to resume reaches whoever awaits this task.
    co_await manager->resume();
}

} // namespace tarvo
