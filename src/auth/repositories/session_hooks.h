#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QList>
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

// The playback core as remote-control commands reach it. Each default does
// nothing, so remote commands are safe before a player exists.
class RemotePlaybackControl {
public:
    virtual ~RemotePlaybackControl() = default;
    virtual bool hasEngine() const { return false; }
    // The engine's own playing flag when there is an engine, else the player state's.
    virtual bool isPlaying() const { return false; }
    // 0 to 100.
    virtual double volume() const { return 0; }
    // Sets the engine's volume and reports the volume state to the server at once
    // (muted exactly when the volume is 0).
    virtual QCoro::Task<void> setVolume(double) { co_return; }
    virtual void pause() {}
    virtual void resume() {}
    // Stops and reports the current item; not user-initiated.
    virtual QCoro::Task<void> stop() { co_return; }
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
    virtual void playItems(QList<AggregatedItem> /*items*/, int /*startIndex*/, qint64 /*startMs*/,
                           std::optional<int> /*audioStreamIndex*/, std::optional<int> /*subtitleStreamIndex*/,
                           std::optional<QString> /*mediaSourceId*/, bool /*directPlay*/, bool /*directStream*/,
                           bool /*transcoding*/) {}
    // Right after the current queue item.
    virtual void insertNext(const AggregatedItem &) {}
    virtual void addItems(QList<AggregatedItem>) {}
    virtual qint64 skipForwardMs() const { return 30000; }
    virtual qint64 skipBackMs() const { return 10000; }
    virtual bool liveTvDirectPlay() const { return false; }
};

} // namespace tarvo
