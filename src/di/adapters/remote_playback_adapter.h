#pragma once

#include "data/models/direct_play.h"
#include "data/remote/remote_control.h"

#include <memory>

namespace tarvo {

class PlaybackManager;
class PlayStartService;
class UserPreferences;

// Remote-control commands reaching the playback manager; their transport
// actions carry the remote origin.
class ManagerRemotePlaybackControl final : public RemotePlaybackControl {
public:
    ManagerRemotePlaybackControl(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<PlayStartService> playStart,
                                 const UserPreferences *preferences);

    bool hasEngine() const override;
    bool isPlaying() const override;
    double volume() const override;
    QCoro::Task<void> setVolume(double volume) override;
    void pause() override;
    void resume() override;
    QCoro::Task<void> stop() override;
    void seekToMs(qint64 ms) override;
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    void next() override;
    void previous() override;
    void changeAudioTrack(int index) override;
    void changeSubtitleTrack(int index) override;
    void disableSubtitles() override;
    void toggleShuffle() override;
    bool shuffled() const override;
    void toggleRepeat() override;
    int repeatMode() const override;
    void play(PlayRequest request) override;
    void insertNext(const AggregatedItem &item) override;
    void addItems(QList<AggregatedItem> items) override;
    qint64 skipForwardMs() const override;
    qint64 skipBackMs() const override;
    bool liveTvDirectPlay() const override;

private:
    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<PlayStartService> m_playStart;
    const UserPreferences *m_preferences;
};

// The device profile of the manager's current engine, for the detail pages.
class ManagerDeviceProfileSource final : public DeviceProfileSource {
public:
    explicit ManagerDeviceProfileSource(std::shared_ptr<PlaybackManager> manager) : m_manager(std::move(manager)) {}
    std::optional<Json> currentDeviceProfile() const override;

private:
    std::shared_ptr<PlaybackManager> m_manager;
};

} // namespace tarvo
