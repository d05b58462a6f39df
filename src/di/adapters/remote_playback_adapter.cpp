#include "di/adapters/remote_playback_adapter.h"

#include "async_support/detached_task.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcRemotePlayback, "tarvotv.playback.remote")


ManagerRemotePlaybackControl::ManagerRemotePlaybackControl(std::shared_ptr<PlaybackManager> manager,
                                                           std::shared_ptr<PlayStartService> playStart,
                                                           const UserPreferences *preferences)
    : m_manager(std::move(manager)), m_playStart(std::move(playStart)), m_preferences(preferences)
{
}

bool ManagerRemotePlaybackControl::hasEngine() const { return m_manager->backend() != nullptr; }

bool ManagerRemotePlaybackControl::isPlaying() const
{
    if (const PlayerBackend *b = m_manager->backend())
        return b->isPlaying();
    return m_manager->state().isPlaying();
}

double ManagerRemotePlaybackControl::volume() const { return m_manager->volume(); }

QCoro::Task<void> ManagerRemotePlaybackControl::setVolume(double volume)
{
    const int v = int(qBound(0.0, volume, 100.0) + 0.5);
    m_manager->reportVolumeState(v == 0, v, true);
    co_return;
}

void ManagerRemotePlaybackControl::pause() { runDetached(m_manager->pause(TransportOrigin::remote), lcRemotePlayback, "remote pause"); }
void ManagerRemotePlaybackControl::resume() { runDetached(m_manager->resume(TransportOrigin::remote), lcRemotePlayback, "remote resume"); }

QCoro::Task<void> ManagerRemotePlaybackControl::stop()
{
    const std::shared_ptr<PlaybackManager> manager = m_manager;
    co_await manager->stop(false, TransportOrigin::remote);
}

void ManagerRemotePlaybackControl::seekToMs(qint64 ms)
{
    runDetached(m_manager->seekTo(ms, TransportOrigin::remote), lcRemotePlayback, "remote seek");
}

qint64 ManagerRemotePlaybackControl::positionMs() const { return m_manager->state().positionMs(); }
qint64 ManagerRemotePlaybackControl::durationMs() const { return m_manager->state().durationMs(); }
void ManagerRemotePlaybackControl::next() { runDetached(m_manager->next(TransportOrigin::remote), lcRemotePlayback, "remote next"); }
void ManagerRemotePlaybackControl::previous() { runDetached(m_manager->previous(TransportOrigin::remote), lcRemotePlayback, "remote previous"); }

void ManagerRemotePlaybackControl::changeAudioTrack(int index)
{
    runDetached(m_manager->changeAudioTrack(index), lcRemotePlayback, "remote audio track");
}

void ManagerRemotePlaybackControl::changeSubtitleTrack(int index)
{
    runDetached(index < 0 ? m_manager->disableSubtitles() : m_manager->changeSubtitleTrack(index), lcRemotePlayback, "remote subtitle track");
}

void ManagerRemotePlaybackControl::disableSubtitles() { runDetached(m_manager->disableSubtitles(), lcRemotePlayback, "remote subtitles off"); }
void ManagerRemotePlaybackControl::toggleShuffle() { m_manager->toggleShuffle(); }
bool ManagerRemotePlaybackControl::shuffled() const { return m_manager->queue().shuffled(); }
void ManagerRemotePlaybackControl::toggleRepeat() { m_manager->toggleRepeat(); }
int ManagerRemotePlaybackControl::repeatMode() const { return int(m_manager->queue().repeatMode()); }

void ManagerRemotePlaybackControl::play(PlayRequest request)
{
    runDetached(m_playStart->play(std::move(request)), lcRemotePlayback, "remote play");
}

void ManagerRemotePlaybackControl::insertNext(const AggregatedItem &item) { m_manager->queue().insertNext(queueEntryOf(item)); }
void ManagerRemotePlaybackControl::addItems(QList<AggregatedItem> items) { m_manager->queue().addItems(queueEntriesOf(items)); }

qint64 ManagerRemotePlaybackControl::skipForwardMs() const
{
    return m_preferences ? m_preferences->get(UserPreferences::skipForwardLength) : RemotePlaybackControl::skipForwardMs();
}

qint64 ManagerRemotePlaybackControl::skipBackMs() const
{
    return m_preferences ? m_preferences->get(UserPreferences::skipBackLength) : RemotePlaybackControl::skipBackMs();
}

bool ManagerRemotePlaybackControl::liveTvDirectPlay() const
{
    return m_preferences && m_preferences->get(UserPreferences::liveTvDirectPlayEnabled);
}

std::optional<Json> ManagerDeviceProfileSource::currentDeviceProfile() const
{
    if (const PlayerBackend *backend = m_manager->backend())
        return backend->deviceProfile();
    return std::nullopt;
}

} // namespace tarvo
