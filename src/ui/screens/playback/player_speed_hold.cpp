/*
 * press() starts a timer whose expiry runs activate(), which notes the current speed and asks the
 * manager for the hold speed. release() tells a plain press from a hold by m_active, and cancel(),
 * shared with the destructor, puts the noted speed back. The speed changes run detached, so no
 * caller waits for them.
 */
#include "ui/screens/playback/player_speed_hold.h"

#include "async_support/detached_task.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include <async_support/clock.h>

#include <QLoggingCategory>

#include <chrono>
#include <cmath>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSpeedHold, "tarvotv.player")

QCoro::Task<void> raiseSpeed(PlaybackManager &manager, double speed)
{
    try {
        co_await manager.setPlaybackSpeed(speed);
    } catch (const std::exception &error) {
        qCDebug(lcSpeedHold) << "speed hold not applied:" << error.what();
    }
}

} // namespace

PlayerSpeedHold::PlayerSpeedHold(PlaybackManager &manager, std::shared_ptr<Clock> clock, std::function<bool()> allowed)
    : m_manager(manager), m_clock(std::move(clock)), m_allowed(std::move(allowed))
{
}

PlayerSpeedHold::~PlayerSpeedHold() { cancel(); }

bool PlayerSpeedHold::press()
{
    if (!m_allowed())
        return false;
    m_pressed = true;
    m_active = false;
    m_speedBefore.reset();
    m_timer = m_clock->singleShot(std::chrono::milliseconds(kHoldMs), [this] {
        m_timer.reset();
        activate();
    });
    return true;
}

void PlayerSpeedHold::activate()
{
    // Asked again because the answer may have changed during the wait; on a refusal m_active stays
    // false and release() reports a plain press.
    if (!m_pressed || !m_allowed())
        return;
    m_active = true;
    const double current = m_manager.state().speed();
    if (!m_speedBefore)
        m_speedBefore = current;
    // Nothing to raise, yet the hold already counts as active, so release() still reports it as
    // held.
    if (std::abs(current - kHoldSpeed) < 0.001)
        return;
    runDetached(raiseSpeed(m_manager, kHoldSpeed), lcSpeedHold, "speed hold");
}

PlayerSpeedHold::Release PlayerSpeedHold::release()
{
    if (!m_pressed)
        return Release::none;
    m_timer.reset();
    m_pressed = false;
    if (!m_active)
        return Release::press;
    cancel();
    return Release::held;
}

void PlayerSpeedHold::cancel()
{
    m_timer.reset();
    m_pressed = false;
    const bool wasActive = m_active;
    // Copied before the reset, so a second cancel(), such as the destructor's, restores nothing.
    const std::optional<double> before = m_speedBefore;
    m_active = false;
    m_speedBefore.reset();
    if (wasActive && before)
        runDetached(m_manager.setPlaybackSpeed(*before), lcSpeedHold, "speed restore");
}

} // namespace tarvo
