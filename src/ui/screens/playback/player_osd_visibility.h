#pragma once

#include "ui/components/buttons/osd_buttons.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class Clock;
class PlaybackManager;
class PlayerPage;
class UserPreferences;

// Whether the player's on-screen display shows, and the phone's lock: the
// display hides 5 s after it was last wanted while the picture plays (paused
// it stays until the viewer acts; under a route above the player it waits),
// a pre-roll never shows it, and a locked display leaves only the unlock
// pill. Taps, pointer moves and presses reveal it or keep it longer.
class PlayerOsdVisibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")

    // The display's layers: visibility and lock move together.
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool controlsLocked READ controlsLocked NOTIFY controlsLockedChanged)
    Q_PROPERTY(bool osdShown READ osdShown NOTIFY osdShownChanged)
    Q_PROPERTY(bool lockedOverlayShown READ lockedOverlayShown NOTIFY lockedOverlayShownChanged)
    Q_PROPERTY(bool lockButtonShown READ lockButtonShown NOTIFY lockButtonShownChanged)

public:
    static constexpr qint64 kHideMs = 5000;

    PlayerOsdVisibility(PlaybackManager &manager, std::shared_ptr<PlayerPage> page,
                        std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                        PlayerLayout layout, QObject *parent = nullptr);
    ~PlayerOsdVisibility() override;

    bool controlsVisible() const { return m_visible; }
    bool controlsLocked() const { return m_locked; }
    bool osdShown() const { return m_visible && !m_locked && !prerollPlaying(); }
    // Phone lock mode: only the unlock pill is drawn.
    bool lockedOverlayShown() const { return m_locked && !prerollPlaying(); }
    bool lockButtonShown() const;

    // Shows the display and starts its time again; a pre-roll hides and
    // unlocks it instead.
    void show();
    void hide();
    // A pre-roll began: the display hides and unlocks.
    void hideAndUnlock();
    // Starts the display's time again, or holds it (a drag on the seek bar).
    void scheduleHide();
    void holdHide();

    // A tap on the video (not on TV): hides a shown display, else shows it.
    Q_INVOKABLE void toggleControls();
    // Phone lock mode: the top bar's lock button, and a long press on the
    // unlock pill (taken only while a tap made the display visible).
    Q_INVOKABLE void lockControls();
    Q_INVOKABLE bool unlockControls();
    // Mouse movement over the screen (desktop).
    Q_INVOKABLE void pointerMoved();
    // A press anywhere on the screen (phone): a shown display stays longer.
    Q_INVOKABLE void pointerPressed();

    // The queue or the preferences moved: what follows from them is told.
    void refresh() { m_notifier.publish(); }

signals:
    void controlsVisibleChanged();
    void controlsLockedChanged();
    void osdShownChanged();
    void lockedOverlayShownChanged();
    void lockButtonShownChanged();

private:
    bool prerollPlaying() const;
    void onHideTimer();

    PlaybackManager &m_manager;
    std::shared_ptr<PlayerPage> m_page;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    PlayerLayout m_layout;
    bool m_visible = true;
    bool m_locked = false;
    std::shared_ptr<void> m_hideTimer;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
