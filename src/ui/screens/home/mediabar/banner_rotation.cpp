/*
 * Signals the banner's slide changes from one repeating timer, whose existence is itself the
 * running state. restart() replaces the timer, and each tick() reads the preference again before
 * it emits due().
 */
#include "ui/screens/home/mediabar/banner_rotation.h"

#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "ui/components/media/media_bar_rules.h"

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
    // Compared with the state at the end, so replacing one live timer with another emits no
    // runningChanged().
    const bool was = running();
    m_timer.reset();
    if (!held && m_preferences->get(UserPreferences::mediaBarAutoAdvance)) {
        const qint64 period = mediabar::rotationIntervalMs(m_preferences->get(UserPreferences::mediaBarIntervalMs));
        m_timer = m_clock->repeating(std::chrono::milliseconds(period), [this] { tick(); });
    }
    if (running() != was)
        emit runningChanged();
}

void BannerRotation::stop()
{
    // Without a timer the state does not change, so repeated calls emit nothing.
    if (!m_timer)
        return;
    m_timer.reset();
    emit runningChanged();
}

void BannerRotation::tick()
{
    if (!m_preferences->get(UserPreferences::mediaBarAutoAdvance)) {
        stop();
        return;
    }
    emit due();
}

} // namespace tarvo
