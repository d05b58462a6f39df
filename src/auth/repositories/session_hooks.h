#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// What the session layer asks of the application shell, the playback core and
// the companion-plugin services. Each default does nothing, so the session
// layer works before those subsystems exist.
class SessionHooks {
public:
    virtual ~SessionHooks() = default;

    // Application shell.
    virtual void setActiveServerClient(std::shared_ptr<MediaServerClient>) {}
    virtual void resetUserScopedSingletons() {}
    virtual void setActiveStreamResolver(std::shared_ptr<MediaServerClient>) {}
    virtual void forgetStreamResolverClient() {}
    virtual void clearAutoDownloadForSignOut() {}
    virtual void navigate(const QString &) {}
    virtual void requestHomeRefresh() {}

    // Companion plugin, achievements, server messages.
    virtual void resetPluginState() {}
    virtual bool isPluginSyncInitializedForServer(const QString &) { return true; }
    virtual QCoro::Task<void> syncOnLogin(std::shared_ptr<MediaServerClient>, QString) { co_return; }
    virtual QCoro::Task<bool> configureSeerr(std::shared_ptr<MediaServerClient>, std::optional<QString>, QString)
    {
        co_return false;
    }
    virtual void handlePluginEvent(std::shared_ptr<MediaServerClient>, const nlohmann::json &) {}
    virtual void flushCrashReports() {}
    virtual void initLanguagePrefs(const nlohmann::json &) {}

    // Media session of the operating system.
    virtual void refreshMediaBrowse(bool /*signedIn*/) {}

    // Playback core.
    virtual bool keepSocketAlive() { return false; }
};

// The playback core as remote-control commands reach it.
class RemotePlaybackControl {
public:
    virtual ~RemotePlaybackControl() = default;
    virtual bool hasEngine() const { return false; }
    virtual bool isPlaying() const { return false; }
    virtual double volume() const { return 0; }
    virtual void setVolume(double) {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void stop() {}
    virtual void seekToMs(qint64) {}
    virtual qint64 positionMs() const { return 0; }
    virtual qint64 durationMs() const { return 0; }
    virtual void next() {}
    virtual void previous() {}
    virtual void changeAudioTrack(int) {}
    virtual void changeSubtitleTrack(int) {}
    virtual void disableSubtitles() {}
    virtual void toggleShuffle() {}
    virtual bool shuffled() const { return false; }
    virtual void toggleRepeat() {}
    virtual int repeatMode() const { return 0; } // 0 none, 1 all, 2 one
    virtual void playItems(QList<nlohmann::json>, int, qint64, std::optional<int>, std::optional<int>,
                           std::optional<QString>, bool /*directPlay*/, bool /*transcoding*/) {}
    virtual void insertNext(QList<nlohmann::json>) {}
    virtual void addItems(QList<nlohmann::json>) {}
    virtual void goHome() {}
    virtual void showMessage(const QString &, const QString &) {}
    virtual void navigateKey(const QString &) {}
    virtual void toggleFullscreen() {}
    virtual qint64 skipForwardMs() const { return 30000; }
    virtual qint64 skipBackMs() const { return 10000; }
    virtual bool liveTvDirectPlay() const { return false; }
};

} // namespace tarvo
