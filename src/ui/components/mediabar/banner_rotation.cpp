/*
 * Runs a repeating rotation out of single-shot timers: restart arms the first, and each tick arms
 * the next before it announces that a step is due.
 */
#include "ui/components/mediabar/banner_rotation.h"

#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "ui/components/mediabar/media_bar_rules.h"

#include <stdexcept>

namespace tarvo {

BannerRotation::BannerRotation(std::shared_ptr<Clock> clock, std::shared_ptr<UserPreferences> preferences,
                               QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_preferences(std::move(preferences))
{
    if (!m_clock || !m_preferences)
        throw std::invalid_argument("BannerRotation needs a clock and the preferences");
}

BannerRotation::~BannerRotation() = default;

void BannerRotation::restart(bool held)
{
    // Compared after the reset, so restarting a running rotation begins a full period without a
    // change signal.
    const bool was = running();
    m_timer.reset();
    if (!held && m_preferences->get(UserPreferences::mediaBarAutoAdvance)) {
        m_period = mediabar::rotationIntervalMs(m_preferences->get(UserPreferences::mediaBarIntervalMs));
        arm();
    }
    if (running() != was)
        emit runningChanged();
}

void BannerRotation::stop()
{
    if (!m_timer)
        return;
    m_timer.reset();
    emit runningChanged();
}

void BannerRotation::arm()
{
    m_timer = m_clock->singleShot(std::chrono::milliseconds(m_period), [this] { tick(); });
}

void BannerRotation::tick()
{
    // Read anew at each tick: switching the preference off ends the rotation here, without a last
    // step.
    if (!m_preferences->get(UserPreferences::mediaBarAutoAdvance)) {
        stop();
        return;
    }
    // Arming comes first so that a receiver of due() can stop or restart the timer.
    arm(); // the same period again, whatever the tick does
    emit due();
}

} // namespace tarvo
