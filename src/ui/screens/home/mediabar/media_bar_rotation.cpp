#include "ui/screens/home/mediabar/media_bar_rotation.h"

#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/banner_rotation.h"
#include "ui/components/media/media_bar_rules.h"

#include <async_support/clock.h>

namespace tarvo {

using P = PreferenceDeclarations;

MediaBarRotation::MediaBarRotation(std::shared_ptr<Clock> clock, std::shared_ptr<UserPreferences> preferences,
                                   QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_preferences(std::move(preferences)),
      m_banner(new BannerRotation(m_clock, m_preferences, this))
{
    connect(m_banner, &BannerRotation::due, this, &MediaBarRotation::bannerDue);
    connect(m_banner, &BannerRotation::runningChanged, this, &MediaBarRotation::bannerRunningChanged);
}

MediaBarRotation::~MediaBarRotation() = default;

bool MediaBarRotation::running() const { return bool(m_tick) || m_banner->running(); }

void MediaBarRotation::restart(bool banner, bool bannerHeld, bool held)
{
    m_tick.reset();
    if (banner) {
        // The pointer does not hold the banner.
        m_banner->restart(bannerHeld);
        return;
    }
    m_banner->stop();
    if (!m_preferences->get(P::mediaBarAutoAdvance) || held)
        return;
    m_tick = m_clock->singleShot(std::chrono::milliseconds(mediabar::rotationIntervalMs(m_preferences->get(P::mediaBarIntervalMs))),
                                 [this] { tick(); });
}

bool MediaBarRotation::stop()
{
    m_banner->stop();
    if (!m_tick)
        return false;
    m_tick.reset();
    return true;
}

void MediaBarRotation::tick()
{
    m_tick = m_clock->singleShot(std::chrono::milliseconds(mediabar::rotationIntervalMs(m_preferences->get(P::mediaBarIntervalMs))),
                                 [this] { tick(); });
    emit due();
}

} // namespace tarvo
