/*
 * Decides from a set of flags whether the idle countdown may run, whether the screensaver shows
 * and whether the display is kept awake. Setters record a flag and go through flagChanged, which
 * first refreshes the wake lock and then lets onStateChanged hide the screensaver or restart the
 * countdown. When the countdown ends, setVisible shows it; a key press or dismiss hides it and
 * counts afresh. The layout is read once at construction, and after dispose neither armed nor
 * wakeLockWanted can be true again.
 */
#include "platform/screensaver_controller.h"

#include "platform/wake_lock.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>

#include <algorithm>
#include <array>

namespace tarvo {

// Index 3 gives 5 minutes and index 6 gives 30; -1 or 7 falls outside the table and gives 5.
int screensaverTimeoutMinutes(int timeoutIndex)
{
    static constexpr std::array<int, 7> minutes{1, 2, 3, 5, 10, 15, 30};
    return timeoutIndex >= 0 && timeoutIndex < int(minutes.size()) ? minutes[size_t(timeoutIndex)] : 5;
}

ScreensaverController::ScreensaverController(QObject *parent) : ScreensaverController(Collaborators{}, parent) {}

ScreensaverController::ScreensaverController(Collaborators c, QObject *parent)
    : QObject(parent)
    , m_preferences(c.preferences)
    , m_clock(c.clock ? std::move(c.clock) : Clock::system())
    , m_wakeLock(std::move(c.wakeLock))
    , m_tv(PlatformDetection::isTV())
{
    if (m_tv) {
        readPreferences(m_enabled, m_timeoutMinutes);
        if (m_preferences)
            m_preferencesWatch =
                connect(m_preferences, &UserPreferences::changed, this, [this] { onPreferencesChanged(); });
        restartIdleTimer();
    }
    // The applied state starts as false, so the wake lock is called here only if the display
    // should be held.
    refreshWakeLock(false);
}

ScreensaverController::~ScreensaverController() { disconnect(m_preferencesWatch); }

void ScreensaverController::readPreferences(bool &enabled, int &minutes) const
{
    if (!m_preferences) {
        enabled = PreferenceDeclarations::screensaverEnabled.defaultValue();
        minutes = 5;
        return;
    }
    enabled = m_preferences->get(PreferenceDeclarations::screensaverEnabled);
    minutes = screensaverTimeoutMinutes(int(m_preferences->get(PreferenceDeclarations::screensaverTimeout)));
}

bool ScreensaverController::armed() const
{
    return m_tv && !m_disposed && m_enabled && !m_activityPaused && !playbackActive() && !m_playing &&
           !m_mediaBarTrailerActive;
}

bool ScreensaverController::counting() const { return m_idleTimer && m_idleTimer->isActive(); }

bool ScreensaverController::wakeLockWanted() const
{
    if (m_disposed || m_activityPaused)
        return false;
    // On an enabled TV the display is held even while idle, so the last term does not depend on
    // anything playing.
    return playbackActive() || m_playing || m_mediaBarTrailerActive || m_visible || (m_tv && m_enabled);
}

void ScreensaverController::refreshWakeLock(bool force)
{
    const bool wanted = wakeLockWanted();
    if (wanted == m_wakeLockApplied && !force)
        return;
    m_wakeLockApplied = wanted;
    if (m_wakeLock)
        m_wakeLock->setKeepAwake(wanted);
}

void ScreensaverController::restartIdleTimer()
{
    // The old countdown goes before the check, so counting() is false whenever the screensaver is
    // not armed.
    m_idleTimer.reset();
    if (!armed())
        return;
    m_idleTimer = m_clock->singleShot(std::chrono::minutes(m_timeoutMinutes), [this] {
        // The conditions are checked again at expiry, as they may have changed since the countdown
        // began.
        if (armed() && !m_visible)
            setVisible(true);
    });
}

void ScreensaverController::onStateChanged()
{
    if (!m_tv)
        return;
    if (!armed()) {
        m_idleTimer.reset();
        setVisible(false);
    } else if (!m_visible) {
        restartIdleTimer();
    }
}

void ScreensaverController::onPreferencesChanged()
{
    bool enabled = false;
    int minutes = 5;
    readPreferences(enabled, minutes);
    // A change to some other preference stops here and does not restart the idle countdown.
    if (enabled == m_enabled && minutes == m_timeoutMinutes)
        return;
    m_enabled = enabled;
    m_timeoutMinutes = minutes;
    refreshWakeLock(false);
    onStateChanged();
}

void ScreensaverController::flagChanged()
{
    refreshWakeLock(false);
    onStateChanged();
}

void ScreensaverController::setPlaybackActive(bool active)
{
    // Holds are counted: two players starting give 2, one stopping leaves 1 and playback stays
    // active. A surplus false stays at 0 instead of cancelling a later true.
    setFlags(std::max(0, m_playbackHolds + (active ? 1 : -1)), m_mediaBarTrailerActive);
}

void ScreensaverController::setMediaBarTrailerActive(bool active) { setFlags(m_playbackHolds, active); }

void ScreensaverController::setFlags(int playbackHolds, bool mediaBarTrailer)
{
    const bool before = holdsOff();
    // This differs from the holdsOff comparison: if a player starts during a trailer, holdsOff
    // stays true and sends no signal, yet the flags changed. Going from 1 hold to 2 changes
    // neither.
    const bool changed = (playbackHolds > 0) != playbackActive() || mediaBarTrailer != m_mediaBarTrailerActive;
    m_playbackHolds = playbackHolds;
    m_mediaBarTrailerActive = mediaBarTrailer;
    if (holdsOff() != before)
        emit holdsOffChanged(holdsOff());
    if (changed)
        flagChanged();
}

void ScreensaverController::setPlaying(bool playing)
{
    if (!m_tv || playing == m_playing)
        return;
    m_playing = playing;
    flagChanged();
}

void ScreensaverController::setActivityPaused(bool paused)
{
    if (paused == m_activityPaused)
        return;
    m_activityPaused = paused;
    flagChanged();
}

void ScreensaverController::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
    // Forced, because on an enabled TV the wanted state is the same before and after, and an
    // unforced refresh would send nothing.
    refreshWakeLock(true);
}

void ScreensaverController::dismiss()
{
    setVisible(false);
    restartIdleTimer();
}

bool ScreensaverController::dismissIfVisible()
{
    if (!m_visible)
        return false;
    dismiss();
    return true;
}

bool ScreensaverController::handleKeyEvent(int key, KeyPhase phase)
{
    // The release of a waking key is checked before visibility, since the screensaver is already
    // hidden by then. Removing the key lets its next press and release through.
    if (phase == KeyPhase::Up && m_swallowedKeys.remove(key))
        return true;
    if (m_visible) {
        // A release alone does not wake the screensaver; its press came before the screensaver
        // showed.
        if (phase == KeyPhase::Up)
            return false;
        m_swallowedKeys.insert(key);
        dismiss();
        return true;
    }
    if (phase == KeyPhase::Down)
        notifyInteraction();
    return false;
}

void ScreensaverController::notifyInteraction()
{
    if (!m_tv || m_visible)
        return;
    if (armed())
        restartIdleTimer();
    else
        m_idleTimer.reset();
}

void ScreensaverController::dispose()
{
    disconnect(m_preferencesWatch);
    m_idleTimer.reset();
    setFlags(0, false);
    m_playing = false;
    setVisible(false);
    m_wakeLockApplied = false;
    // Set after the flags are cleared, so that their change signals still go out. The direct
    // release below is needed because setVisible can ask for the display again on an enabled TV
    // while this is still false.
    m_disposed = true;
    if (m_wakeLock)
        m_wakeLock->setKeepAwake(false);
}

} // namespace tarvo
