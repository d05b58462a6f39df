/*
 * Turns the player's key and button presses into playback changes and keeps the seek bar, prompts,
 * thumbnails and display in step with them. Seeks, pause and resume go through the shared
 * transport, while speed and subtitle changes pass through the change runner, which can refuse
 * one. The speed and subtitle coroutines take a ticket from the screen first and touch the screen
 * afterwards only while it holds. attach() must come before these actions, since they follow the
 * pointers in m_parts directly.
 */
#include "ui/screens/playback/video_player_transport.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "ui/components/buttons/osd_buttons.h"
#include "ui/components/cast/cast_picker.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/components/player/player_speed_choices.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/seek_bar_state.h"
#include "ui/screens/playback/video_player_screen.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerTransport, "tarvotv.player")

} // namespace

VideoPlayerTransport::VideoPlayerTransport(VideoPlayerScreen &screen, PlaybackManager &manager,
                                           std::shared_ptr<UserPreferences> preferences,
                                           std::shared_ptr<CastPicker> cast)
    : m_screen(screen), m_manager(manager), m_cast(std::move(cast)),
      m_transport(manager, std::move(preferences), lcPlayerTransport)
{
}

void VideoPlayerTransport::skipBy(qint64 deltaMs)
{
    seekRelative(deltaMs);
    if (m_screen.layout() == PlayerLayout::tv)
        m_screen.showControls(true);
}

void VideoPlayerTransport::togglePlayPause()
{
    m_parts.prompts->noteInteraction();
    if (m_screen.isPlaying())
        m_transport.pause();
    else
        runDetached(resumeWithConfiguredRewind(), lcPlayerTransport, "resume");
}

QCoro::Task<void> VideoPlayerTransport::resumeWithConfiguredRewind()
{
    // A pause made by scrubbing ends through the seek bar, so playback goes on from the scrubbed
    // position and the rewind on resume is left out.
    if (m_parts.seekBar->pausedForScrub()) {
        // Resumes once the scrub's seek has landed.
        m_parts.seekBar->commitAndResume();
        co_return;
    }
    co_await m_transport.resumeWithRewind();
}

void VideoPlayerTransport::seekRelative(qint64 deltaMs, bool reveal)
{
    const qint64 target = m_transport.stepTarget(deltaMs);
    // A step gives up an unfinished scrub, so its later commit cannot override this seek.
    m_parts.seekBar->abandonScrub();
    m_parts.prompts->suppressSeekPrompts();
    m_parts.prompts->noteInteraction();
    // The thumbnails are asked for at the same target as the seek, in the direction of travel; a
    // delta of 0 counts as forward.
    m_parts.trickplay->directionalPrefetch(target, deltaMs >= 0);
    m_transport.seekTo(target);
    if (reveal)
        m_screen.showControls();
}

void VideoPlayerTransport::setPlaybackSpeed(double speed)
{
    if (m_parts.changes->run([this, speed] { return setSpeed(speed); }, PlayerChangeRunner::kSpeedPickerBackMs))
        m_screen.publish();
}

void VideoPlayerTransport::playPausePressed()
{
    if (m_screen.displayPlaying())
        m_transport.pause();
    else
        runDetached(resumeWithConfiguredRewind(), lcPlayerTransport, "resume");
}

void VideoPlayerTransport::setOsdVolume(double value)
{
    // The slider works in 0 to 1 and the volume part in percent: 0.35 becomes 35, and 1.2 is
    // clamped to 100.
    m_parts.volume->set(std::clamp(value, 0.0, 1.0) * 100);
    m_screen.showControls();
}

void VideoPlayerTransport::stepPlaybackSpeed(int direction)
{
    const double current = m_manager.state().speed();
    const double next = PlayerSpeedChoices::video().stepped(current, direction);
    // Speeds are doubles, so a difference under 0.001 counts as equal: no change is started and
    // the display stays as it is.
    if (std::abs(next - current) < 0.001)
        return;
    m_parts.changes->run([this, next] { return setSpeed(next); });
    m_screen.showControls();
}

QCoro::Task<void> VideoPlayerTransport::setSpeed(double speed)
{
    // The screen owns this object: alive with the screen.
    const FlowTicket life = m_screen.screenAlive();
    co_await m_manager.setPlaybackSpeed(speed);
    if (life)
        m_screen.publish();
}

void VideoPlayerTransport::toggleSubtitlesQuick()
{
    runDetached(toggleSubtitles(), lcPlayerTransport, "subtitle toggle");
}

QCoro::Task<void> VideoPlayerTransport::toggleSubtitles()
{
    PlaybackManager *manager = &m_manager;
    const int index = manager->subtitleStreamIndex().value_or(-1);
    std::function<QCoro::Task<void>()> change;
    if (index < 0) {
        if (!m_subtitleBeforeToggle || *m_subtitleBeforeToggle < 0) {
            m_screen.subtitlePickerWanted();
            co_return;
        }
        const int restore = *m_subtitleBeforeToggle;
        change = [manager, restore] { return manager->changeSubtitleTrack(restore); };
    } else {
        // With track 3 on, this press stores 3 and turns subtitles off; the next finds no track
        // and restores 3. Both lambdas capture the manager instead of this, so a running change
        // does not reach into the transport.
        m_subtitleBeforeToggle = index;
        change = [manager] { return manager->disableSubtitles(); };
    }
    const FlowTicket life = m_screen.screenAlive();
    if (!m_parts.changes->run(change))
        co_return;
    // The change runs on its own; the display shows once it was started.
    if (life)
        m_screen.showControls();
}

void VideoPlayerTransport::changeVolumeBy(double delta)
{
    // While casting, the local volume stays untouched even when there is no picker to forward to.
    // Otherwise a delta of 0.05 moves the volume by 5 points.
    if (m_screen.castActive()) {
        // The keys move the cast target's volume.
        if (m_cast)
            m_cast->changeCastVolumeBy(delta);
        return;
    }
    if (!m_manager.backend())
        return;
    m_parts.volume->setWithIndicator(m_parts.volume->volume() + delta * 100);
}

void VideoPlayerTransport::toggleMute() { m_parts.volume->toggleMute(); }

} // namespace tarvo
