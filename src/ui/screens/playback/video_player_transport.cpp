#include "ui/screens/playback/video_player_transport.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "ui/components/cast/cast_picker.h"
#include "ui/screens/playback/player_change_runner.h"
#include "ui/screens/playback/player_prompts.h"
#include "ui/components/player/player_speed_choices.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/trickplay_loader.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerTransport, "tarvotv.player")

} // namespace

VideoPlayerTransport::VideoPlayerTransport(VideoPlayerState &screen)
    : m_screen(screen), m_transport(*screen.m_c.manager, screen.m_c.preferences, lcPlayerTransport)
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
    m_screen.m_extras->prompts()->noteInteraction();
    if (m_screen.isPlaying())
        m_transport.pause();
    else
        runDetached(resumeWithConfiguredRewind(), lcPlayerTransport, "resume");
}

QCoro::Task<void> VideoPlayerTransport::resumeWithConfiguredRewind()
{
    if (m_screen.m_seekBar->pausedForScrub()) {
        // Resumes once the scrub's seek has landed.
        m_screen.m_seekBar->commitAndResume();
        co_return;
    }
    co_await m_transport.resumeWithRewind();
}

void VideoPlayerTransport::seekRelative(qint64 deltaMs, bool reveal)
{
    const qint64 target = m_transport.stepTarget(deltaMs);
    m_screen.m_seekBar->abandonScrub();
    m_screen.m_extras->prompts()->suppressSeekPrompts();
    m_screen.m_extras->prompts()->noteInteraction();
    m_screen.m_extras->trickplay()->directionalPrefetch(target, deltaMs >= 0);
    m_transport.seekTo(target);
    if (reveal)
        m_screen.showControls();
}

void VideoPlayerTransport::setPlaybackSpeed(double speed)
{
    if (m_screen.m_changes->run([this, speed] { return setSpeed(speed); }, PlayerChangeRunner::kSpeedPickerBackMs))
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
    m_screen.m_volume->set(std::clamp(value, 0.0, 1.0) * 100);
    m_screen.showControls();
}

void VideoPlayerTransport::stepPlaybackSpeed(int direction)
{
    const double current = m_screen.m_manager->state().speed();
    const double next = PlayerSpeedChoices::video().stepped(current, direction);
    if (std::abs(next - current) < 0.001)
        return;
    m_screen.m_changes->run([this, next] { return setSpeed(next); });
    m_screen.showControls();
}

QCoro::Task<void> VideoPlayerTransport::setSpeed(double speed)
{
    // The screen owns this object: alive with the screen.
    const FlowTicket life = m_screen.m_lifetime.join();
    co_await m_screen.m_manager->setPlaybackSpeed(speed);
    if (life)
        m_screen.publish();
}

void VideoPlayerTransport::toggleSubtitlesQuick()
{
    runDetached(toggleSubtitles(), lcPlayerTransport, "subtitle toggle");
}

QCoro::Task<void> VideoPlayerTransport::toggleSubtitles()
{
    PlaybackManager *manager = m_screen.m_manager;
    const int index = manager->subtitleStreamIndex().value_or(-1);
    std::function<QCoro::Task<void>()> change;
    if (index < 0) {
        if (!m_subtitleBeforeToggle || *m_subtitleBeforeToggle < 0) {
            emit m_screen.subtitlePickerRequested();
            co_return;
        }
        const int restore = *m_subtitleBeforeToggle;
        change = [manager, restore] { return manager->changeSubtitleTrack(restore); };
    } else {
        m_subtitleBeforeToggle = index;
        change = [manager] { return manager->disableSubtitles(); };
    }
    const FlowTicket life = m_screen.m_lifetime.join();
    if (!m_screen.m_changes->run(change))
        co_return;
    // The change runs on its own; the display shows once it was started.
    if (life)
        m_screen.showControls();
}

void VideoPlayerTransport::changeVolumeBy(double delta)
{
    if (m_screen.castActive()) {
        // The keys move the cast target's volume.
        if (m_screen.m_c.cast)
            m_screen.m_c.cast->changeCastVolumeBy(delta);
        return;
    }
    if (!m_screen.m_manager->backend())
        return;
    m_screen.m_volume->setWithIndicator(m_screen.m_volume->volume() + delta * 100);
}

void VideoPlayerTransport::toggleMute() { m_screen.m_volume->toggleMute(); }

} // namespace tarvo
