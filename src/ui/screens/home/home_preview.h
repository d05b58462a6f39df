#pragma once

// The focused-card preview: when a card keeps focus for 1.2 s, one shared
// player plays a low-bitrate transcode of its item (a series' next-up
// episode) inside the card, from the resume position or a little way in,
// looped and stopped after 30 s. It yields to the main player, to focus
// leaving the rows and to scrolling, and stops the server's transcode when
// it ends.

#include "data/catalogue/preview_target.h"
#include "data/models/aggregated_item.h"
#include "playback/services/retiring_players.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class Timer;
class Clock;

namespace home {

// The resume position when above 0; else 0 for an item shorter than 15
// minutes; else 180 s (also without a runtime).
Micros previewSeekPosition(const AggregatedItem &item);
// Among the item's audio streams: the preferred language's (all when none
// matches), then the default one that is no commentary or description.
std::optional<int> preferredAudioIndex(const AggregatedItem &item, const QString &preferredLanguage);

struct PreviewStream {
    QString baseUrl;
    QString deviceId;
    std::optional<QString> accessToken;
    QString playId;
    Micros start{0};
    std::optional<int> audioIndex;
};
// "<base>/Videos/<id>/stream?..." with the transcode settings; empty when the
// item id is empty or the base address has no scheme or host.
QString buildPreviewUrl(const AggregatedItem &item, const PreviewStream &stream);

} // namespace home

// The shared player of the previews; a released one is freed once it is
// retired (its picture gone from the card's window).
class PreviewPlayer : public RetirablePlayer {
public:
    using RetirablePlayer::RetirablePlayer;
    // Completes with true once the stream plays, false when it failed or did
    // not start within `limit`.
    virtual QCoro::Task<bool> open(QString url, std::chrono::milliseconds limit) = 0;
    virtual void setVolume(int volume) = 0;
    virtual void setLooping(bool loop) = 0;
    virtual void stop() = 0;
    // Told when the stream, once playing, fails (its stream or its picture
    // lost); none by default.
    void onFailure(std::function<void()> handler) { m_failure = std::move(handler); }

protected:
    void reportFailure() const
    {
        if (m_failure)
            m_failure();
    }

private:
    std::function<void()> m_failure;
};

class HomePreview : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStartDelay{1200};
    static constexpr std::chrono::milliseconds kLimit{30000};
    static constexpr std::chrono::milliseconds kOpenLimit{10000};
    static constexpr double kScrollTolerance = 150;

    struct Collaborators {
        // The timers, and the wall clock that names a stream's play session;
        // the system clock when absent.
        std::shared_ptr<Clock> timers;
        std::function<std::unique_ptr<PreviewPlayer>()> makePlayer;
        // Holds a released player until its picture has left the window; one
        // of the preview's own when absent (it goes with the preview).
        std::shared_ptr<RetiringPlayers> retiring;
        // The client of an item's server; none when it has none.
        std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
        // The item to play (a series' next-up episode, then the full item); none for no preview.
        std::function<QCoro::Task<std::optional<AggregatedItem>>(std::shared_ptr<MediaServerClient>, AggregatedItem)>
            resolveTarget;
        std::function<bool()> enabled;      // the preview preference
        std::function<bool()> audioEnabled; // preview audio
        std::function<QString()> preferredAudioLanguage;
        std::function<bool()> mainPlaybackActive;
        // The home route is shown and focus is in the home content.
        std::function<bool()> mayPlay;
        std::function<void(bool active)> externalAudioActive;
        std::function<QCoro::Task<void>()> acquireAudio;
        // Asks the server to end a transcode; failures are the callee's.
        std::function<void(std::shared_ptr<MediaServerClient>, QString playId)> stopEncoding;
        // Gets the stream's log line (its address masked by the log store).
        std::function<void(const QString &line)> log;
    };

    explicit HomePreview(Collaborators collaborators, QObject *parent = nullptr);
    ~HomePreview() override;

    // A card gained focus or the pointer: the preview starts 1.2 s later.
    void schedule(const AggregatedItem &item, int rowIndex, double scrollOffset);
    // A classic card lost focus or the pointer.
    void stopFor(const AggregatedItem &item, int rowIndex);
    // Stops any preview; with `release` also drops the player (freed once
    // its picture has left the window).
    void finish(bool release = false);
    // The list scrolled: more than 150 away from the start stops the preview.
    void scrolled(double offset);
    void setMainPlaybackActive(bool playing);
    void audioPreferenceChanged();

    QString activeKey() const { return m_activeKey; }
    QString pendingKey() const { return m_pendingKey; }
    bool ready() const { return m_ready; }
    bool hasPlayer() const { return bool(m_player); }
    PreviewPlayer *player() const { return m_player.get(); }

signals:
    void activeKeyChanged();
    void readyChanged();
    // The shared player was made or released.
    void playerChanged();

private:
    QCoro::Task<void> start(AggregatedItem item, QString key);
    bool requestValid(const FlowTicket &preview, const QString &key) const;
    void setActiveKey(const QString &key);
    void setReady(bool ready);
    void stopEncoding();
    // The player failed: a preview that played ends (the card shows its
    // artwork again rather than a black picture).
    void playerFailed();

    Collaborators m_c;
    std::unique_ptr<Timer> m_startTimer;
    std::unique_ptr<Timer> m_limitTimer;
    std::unique_ptr<PreviewPlayer> m_player;
    std::shared_ptr<MediaServerClient> m_encodingClient;
    QString m_encodingPlayId;
    FlowGeneration m_previews;
    QString m_pendingKey;
    QString m_activeKey;
    bool m_ready = false;
    bool m_mainPlaybackActive = false;
    double m_startScrollOffset = 0;
    double m_scheduledScrollOffset = 0;
};

} // namespace tarvo
