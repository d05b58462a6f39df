#pragma once

#include "data/models/aggregated_item.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class PlaybackArbiter;
class Clock;
class PlaybackManager;
class UserPreferences;

// What plays the theme song (a secondary player in the application).
class ThemeSongPlayer {
public:
    virtual ~ThemeSongPlayer() = default;
    virtual void play(const QString &url, const QMap<QString, QString> &headers, int volume, bool loop) = 0;
    virtual void setVolume(int volume) = 0;
    virtual void stop() = 0;
};

// Theme songs through a secondary player of their own (audio only).
std::unique_ptr<ThemeSongPlayer> makeSecondaryThemeSongPlayer();

// Theme songs of detail pages: one random server theme song for a series,
// film, season, episode or collection, while a detail page wants it. It is an
// ambient audio producer of the arbiter: anything else playing fades it out.
class ThemeMusicService : public QObject {
    Q_OBJECT
public:
    static constexpr int kFadeSteps = 40;
    static constexpr qint64 kFadeStepMs = 50;
    static constexpr qint64 kForceStopQuietMs = 800;

    struct Collaborators {
        std::shared_ptr<MediaServerClient> client;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<PlaybackManager> manager;
        std::shared_ptr<PlaybackArbiter> arbiter;
        std::shared_ptr<Clock> clock;
        std::function<std::unique_ptr<ThemeSongPlayer>()> makePlayer;
    };
    explicit ThemeMusicService(Collaborators collaborators, QObject *parent = nullptr);
    ~ThemeMusicService() override;

    void registerDetailScreen(const QObject *screen);
    void unregisterDetailScreen(const QObject *screen);
    QCoro::Task<void> playForItem(nlohmann::json item);
    // The same for an item record (its map is copied before the task starts).
    QCoro::Task<void> playForRecord(const AggregatedItem &item) { return playForItem(item.rawData()); }
    void fadeOutAndStop();
    void stop();
    void forceStop();
    void setExternalAudioActive(bool active);

    bool isPlaying() const { return m_playing; }
    QString playingItemId() const { return m_itemId; }
    int volume() const { return m_volume; }
    void dispose();

signals:
    void stopped();

private:
    class Owner;
    bool mayPlay() const;
    void fadeStep();
    void halt();

    Collaborators m_c;
    std::shared_ptr<Owner> m_owner;
    std::unique_ptr<ThemeSongPlayer> m_player;
    QSet<const QObject *> m_screens;
    bool m_playing = false;
    QString m_itemId;
    int m_startVolume = 0;
    int m_volume = 0;
    int m_fadeStep = 0;
    bool m_externalAudio = false;
    qint64 m_quietUntil = 0;
    FlowGeneration m_songs;
    std::shared_ptr<void> m_fadeTimer;
    FlowGeneration m_lifetime;
};

// The signed-in session's theme music service for those made once at
// start-up (the item pages, the players told when their own audio plays):
// when the composition root registers a session's services it hands over how
// that session's service is made; the service is made on the first ask and
// disposed of when the session ends. What the players told before the
// service was made reaches it when it is.
class ThemeMusicSession {
public:
    using Make = std::function<std::shared_ptr<ThemeMusicService>()>;
    void began(Make make);
    // The session's service, made on the first ask; none between sessions.
    std::shared_ptr<ThemeMusicService> current();
    void ended();
    void setExternalAudioActive(bool active);

private:
    Make m_make;
    std::shared_ptr<ThemeMusicService> m_service;
    bool m_externalAudio = false;
};

} // namespace tarvo
