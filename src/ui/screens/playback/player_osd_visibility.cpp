/*
 * Keeps a shown flag, a locked flag and one single-shot timer for the player's display. Input
 * calls change the flags and then publish, so that bound properties follow. The timer lives
 * through its handle: scheduleHide() replaces it, and a reset drops the pending hide.
 */
#include "ui/screens/playback/player_osd_visibility.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/player/player_services.h"

#include <async_support/clock.h>

namespace tarvo {

PlayerOsdVisibility::PlayerOsdVisibility(PlaybackManager &manager, std::shared_ptr<PlayerPage> page,
                                         std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                                         PlayerLayout layout, QObject *parent)
    : QObject(parent), m_manager(manager), m_page(std::move(page)), m_preferences(std::move(preferences)),
      m_clock(std::move(clock)), m_layout(layout)
{
    m_notifier.start();
}

// The timer's callback captures this, so the handle goes before the members are destroyed.
PlayerOsdVisibility::~PlayerOsdVisibility() { m_hideTimer.reset(); }

bool PlayerOsdVisibility::prerollPlaying() const
{
    const std::optional<QueueEntry> current = m_manager.queue().current();
    return current && current->isPreroll();
}

bool PlayerOsdVisibility::lockButtonShown() const
{
    return m_layout == PlayerLayout::phone && m_preferences->get(PreferenceDeclarations::osdLockEnabled);
}

void PlayerOsdVisibility::show()
{
    if (prerollPlaying()) {
        hideAndUnlock();
        return;
    }
    m_visible = true;
    m_notifier.publish();
    scheduleHide();
}

void PlayerOsdVisibility::hide()
{
    m_hideTimer.reset();
    m_visible = false;
    m_notifier.publish();
}

void PlayerOsdVisibility::hideAndUnlock()
{
    m_hideTimer.reset();
    m_visible = false;
    m_locked = false;
    m_notifier.publish();
}

void PlayerOsdVisibility::scheduleHide()
{
    m_hideTimer = m_clock->singleShot(std::chrono::milliseconds(kHideMs), [this] { onHideTimer(); });
}

void PlayerOsdVisibility::holdHide() { m_hideTimer.reset(); }

void PlayerOsdVisibility::onHideTimer()
{
    m_hideTimer.reset();
    // The timer is spent by now. When paused, no new one starts here, so hiding after playback
    // resumes needs another show() or scheduleHide().
    if (m_page->isCurrentRoute()) {
        // Paused, the display stays up until the viewer acts.
        if (m_manager.state().isPlaying()) {
            m_visible = false;
            m_notifier.publish();
        }
        return;
    }
    // Under another route the decision is put off for a further 5000 ms. A hidden display needs no
    // timer, which ends the chain.
    if (m_visible)
        scheduleHide();
}

void PlayerOsdVisibility::toggleControls()
{
    if (m_layout == PlayerLayout::tv)
        return;
    // A locked display goes to show() even while visible, so a second tap renews the pill's time
    // instead of hiding it.
    if (m_visible && !m_locked)
        hide();
    else
        show();
}

void PlayerOsdVisibility::lockControls()
{
    if (!lockButtonShown() || prerollPlaying())
        return;
    m_hideTimer.reset();
    // Locking also hides, so unlockControls() refuses until a tap has made the display visible
    // again.
    m_visible = false;
    m_locked = true;
    m_notifier.publish();
}

bool PlayerOsdVisibility::unlockControls()
{
    // The pill takes a long press only after a tap armed it.
    if (!m_locked || !m_visible)
        return false;
    m_locked = false;
    m_visible = true;
    m_notifier.publish();
    scheduleHide();
    return true;
}

void PlayerOsdVisibility::pointerMoved()
{
    if (m_layout != PlayerLayout::desktop)
        return;
    if (m_visible)
        scheduleHide();
    else
        show();
}

void PlayerOsdVisibility::pointerPressed()
{
    if (m_layout == PlayerLayout::phone && m_visible)
        scheduleHide();
}

} // namespace tarvo
