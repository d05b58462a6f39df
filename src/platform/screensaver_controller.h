#pragma once

#include <QObject>
#include <QSet>

#include <memory>

namespace tarvo {

class Clock;
class Timer;
class UserPreferences;
class WakeLock;

// When the in-app screensaver comes up and goes away, and whether the display
// is kept awake. Idle detection runs on the TV layout only; elsewhere the
// screensaver never shows, but the display is still kept awake while a player
// or a media-bar trailer plays. One per process.
class ScreensaverController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool holdsOff READ holdsOff NOTIFY holdsOffChanged)

public:
    struct Collaborators {
        // None: the defaults (enabled, 5 minutes) and no preference changes.
        UserPreferences *preferences = nullptr;
        std::shared_ptr<Clock> clock;
        // None: the display is not held.
        std::shared_ptr<WakeLock> wakeLock;
    };

    enum class KeyPhase { Down, Repeat, Up };

    // Without collaborators: the system clock, the default settings, no wake lock.
    explicit ScreensaverController(QObject *parent = nullptr);
    explicit ScreensaverController(Collaborators collaborators, QObject *parent = nullptr);
    ~ScreensaverController() override;

    // A player's picture or sound plays (the video player, the trailer page).
    // Each player that says true says false once it stops: playback stays
    // active until the last of them has.
    void setPlaybackActive(bool active);
    bool playbackActive() const { return m_playbackHolds > 0; }
    // A media-bar trailer preview plays.
    void setMediaBarTrailerActive(bool active);
    bool mediaBarTrailerActive() const { return m_mediaBarTrailerActive; }
    // The playback core's playing flag (followed on TV only).
    void setPlaying(bool playing);
    // The window is hidden or minimised.
    void setActivityPaused(bool paused);
    // Media plays: the screensaver would not start.
    bool holdsOff() const { return playbackActive() || m_mediaBarTrailerActive; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Hides the screensaver if it shows, then counts afresh.
    void dismiss();
    // True (and hidden) when it showed; otherwise nothing changes.
    bool dismissIfVisible();
    // Every key event (down, repeat, up) before any other handling; true
    // when consumed. The key that wakes the screensaver is consumed on its
    // way down and on its way up.
    bool handleKeyEvent(int key, KeyPhase phase);
    // User activity other than keys: a pointer or touch press, a remote command.
    void notifyInteraction();
    // Sends the wanted wake-lock state again.
    void refreshWakeLock() { refreshWakeLock(true); }

    // The idle countdown runs; whether the screensaver could show now.
    bool counting() const;
    bool armed() const;
    bool wakeLockApplied() const { return m_wakeLockApplied; }

    // On sign-out and at the end: listeners and timers go, the flags of the
    // session's players are dropped and the display is released.
    void dispose();

signals:
    void visibleChanged(bool visible);
    void holdsOffChanged(bool holdsOff);

private:
    void setFlags(int playbackHolds, bool mediaBarTrailer);
    void flagChanged();
    void restartIdleTimer();
    void onStateChanged();
    void onPreferencesChanged();
    void readPreferences(bool &enabled, int &minutes) const;
    void refreshWakeLock(bool force);
    bool wakeLockWanted() const;

    UserPreferences *m_preferences = nullptr;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<WakeLock> m_wakeLock;
    std::unique_ptr<Timer> m_idleTimer;
    QSet<int> m_swallowedKeys;
    QMetaObject::Connection m_preferencesWatch;
    const bool m_tv;
    bool m_enabled = false;
    int m_timeoutMinutes = 5;
    int m_playbackHolds = 0;
    bool m_mediaBarTrailerActive = false;
    bool m_playing = false;
    bool m_activityPaused = false;
    bool m_visible = false;
    bool m_wakeLockApplied = false;
    bool m_disposed = false;
};

// Minutes of a stored "pref_screensaver_timeout" value name (m1..m30); 5
// for anything else.
int screensaverTimeoutMinutes(int timeoutIndex);

} // namespace tarvo
