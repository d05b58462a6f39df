#pragma once

// The media bar's trailer preview: a slide that stays in front is prepared
// 500 ms after it was scheduled (its trailer found and opened silent and
// invisible in one player kept across slides, made once a trailer is found
// and released after 30 s without a preview) and revealed no earlier than
// 3 s, once the picture really runs; its sound follows the trailer-audio
// setting. A preview's flow ticket is the only cancellation: every timer,
// lookup, open and reveal carries it and gives up once it is stale. A trailer
// that fails is remembered (at most 256) and not tried again while it is.
// It yields to main playback (1 s after main playback stops it counts as
// stopped), to other audio through the arbiter, to the screensaver and to
// the bar's own conditions (its host), and skips the segments the public
// segment service marks in video-site trailers.

#include "playback/services/media_bar_trailer_sources.h"
#include "playback/services/sponsor_block_skip_session.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class Clock;
class PlaybackArbiter;
class PlayerState;
class RetiringPlayers;
class SponsorBlockService;
class Timer;
class TrailerPreviewPlayer;
class UserPreferences;

struct MediaBarTrailerCollaborators {
    std::shared_ptr<Clock> clock;                   // the system clock when absent
    std::shared_ptr<UserPreferences> preferences;   // required
    std::shared_ptr<MediaBarTrailerSources> sources; // required
    // The preview's player, made on first use; its argument is the
    // hardware-decoding setting.
    std::function<std::unique_ptr<TrailerPreviewPlayer>(bool hardwareDecoding)> makePlayer; // required
    std::shared_ptr<PlaybackArbiter> arbiter;       // may be absent: no audio hand-off
    // The main player's state; may be absent (main playback never counts as running).
    QPointer<PlayerState> mainPlayer;
    std::shared_ptr<SponsorBlockService> segments;  // may be absent: no segment skipping
    // Holds a released player until its picture has left the windows; one of
    // the bar's own when absent (it goes with the bar).
    std::shared_ptr<RetiringPlayers> retiring;
};

class MediaBarTrailer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double revealOpacity READ revealOpacity NOTIFY revealOpacityChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QObject *videoOutput READ videoOutput NOTIFY videoOutputChanged)
    // A preview is scheduled, being prepared or loaded: the picture's item is attached.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr std::chrono::milliseconds kPrepareDelay{500};
    static constexpr std::chrono::milliseconds kRevealDelay{3000};
    static constexpr std::chrono::milliseconds kOpenLimit{10000};
    static constexpr std::chrono::milliseconds kRunLimit{5000};
    static constexpr std::chrono::milliseconds kMainPlaybackDebounce{1000};
    static constexpr std::chrono::milliseconds kIdleRelease{30000};
    static constexpr qint64 kMinimumSkipMs = 500;
    static constexpr int kFailureMemory = 256;

    struct Slide {
        QString id;
        QString serverId;
        RemoteTrailerLinkList remoteTrailers;
    };

    // Raises std::invalid_argument when a required collaborator is missing.
    explicit MediaBarTrailer(MediaBarTrailerCollaborators collaborators, QObject *parent = nullptr);
    ~MediaBarTrailer() override;

    // The bar's own conditions: shown, not held still, the home route in
    // front and no player route open. Turning false cancels.
    void setHostActive(bool active);
    bool hostActive() const { return m_hostActive; }
    // False in the styles that show no preview (cancels).
    void setStyleAllowsPreview(bool allowed);
    void setScreensaverVisible(bool visible);
    bool mainPlaybackActive() const { return m_mainActive; }

    // Asks for a preview of the slide; returns at once.
    void schedule(Slide slide);
    // Stops what belongs to the current preview. `restartRotation` false where
    // the bar must not move (deactivation, a player route opening).
    void cancel(bool restartRotation = true);
    // Cancels and drops the player; the next preview makes a new one.
    void releasePlayer();
    // Every failed id that is not one of these is forgotten.
    void pruneFailures(const QStringList &currentIds);

    bool isBlocked(const QString &itemId) const { return m_failures.contains(itemId); }
    int failureCount() const { return int(m_failureOrder.size()); }
    QString pendingItem() const { return m_pending; }
    QString activeItem() const { return m_active; }
    bool hasPlayer() const { return bool(m_player); }
    TrailerPreviewPlayer *player() const { return m_player.get(); }
    double revealOpacity() const { return m_opacity; }
    bool busy() const { return !m_pending.isEmpty() || !m_active.isEmpty(); }
    bool playing() const { return m_playing; }
    QObject *videoOutput() const;

signals:
    void revealOpacityChanged();
    void playingChanged();
    void videoOutputChanged();
    void busyChanged();
    // A trailer started playing in front: the bar's rotation waits.
    void rotationHeld();
    // A playing trailer was stopped: the bar's rotation starts again.
    void rotationReleased();
    // The trailer in front played to its end (after its cancel).
    void completed();

private:
    class AudioOwner;

    bool previewEnabled() const;
    bool shouldBeActive() const;
    QCoro::Task<void> prepare(Slide slide, FlowTicket preview);
    QCoro::Task<void> tryReveal(QString itemId, FlowTicket preview);
    TrailerPreviewPlayer *ensurePlayer();
    void markFailed(const QString &itemId);
    void setPlaying(bool playing);
    void setOpacity(double opacity);
    void cancelInternal(bool restartRotation);
    void onEnded();
    void onMainPlaying(bool playing);
    void setMainPlaybackActive(bool active);
    void startSegments(const QString &videoId, FlowTicket preview);
    QCoro::Task<void> fetchSegments(QString videoId, FlowTicket preview, FlowTicket segmentsTicket);
    void clearSegments();
    void onPosition(qint64 ms);
    void onPreferencesChanged();
    void noteBusy();
    void revoked();

    MediaBarTrailerCollaborators m_c;
    std::shared_ptr<AudioOwner> m_audioOwner;
    std::unique_ptr<TrailerPreviewPlayer> m_player;
    std::unique_ptr<Timer> m_prepareTimer;
    std::unique_ptr<Timer> m_revealTimer;
    std::unique_ptr<Timer> m_mainIdleTimer;
    std::unique_ptr<Timer> m_idleTimer; // releases a player no preview uses
    FlowGeneration m_previews;
    FlowGeneration m_opens; // the preparation that last opened the player holds its live ticket
    QString m_pending;
    QString m_active;
    bool m_revealAllowed = false;
    bool m_playing = false;
    double m_opacity = 0;
    bool m_hostActive = true;
    bool m_styleAllows = true;
    bool m_screensaverVisible = false;
    bool m_mainActive = false;
    bool m_hardwareDecoding = false;
    QHash<QString, QDateTime> m_failures;
    QStringList m_failureOrder;
    SponsorBlockSkipSession m_skips;
    FlowGeneration m_segments;
    QMetaObject::Connection m_positionWatch;
    bool m_seeking = false;
    bool m_busy = false;
    QMetaObject::Connection m_prefsWatch;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
