/*
 * Asks the background service for a backdrop once the focus has settled, and mirrors the address
 * the service publishes. Both focus calls end in rest(), which holds a single timer; the answer
 * arrives separately, through published().
 */
#include "ui/components/images/browsing_backdrop.h"

#include "data/services/background_service.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>

namespace tarvo {

BrowsingBackdrop::BrowsingBackdrop(std::shared_ptr<BackgroundService> service, std::shared_ptr<Clock> clock,
                                   std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_clock(clock ? std::move(clock) : Clock::system()),
      m_preferences(std::move(preferences))
{
    if (m_service) {
        // Takes over the backdrop already published, so the page has a picture before the first
        // signal.
        m_url = m_service->currentBackground();
        connect(m_service.get(), &BackgroundService::backgroundPublished, this, &BrowsingBackdrop::published);
    }
    if (m_preferences)
        m_preferences->watch(this, [this] { emit settingsChanged(); }, PreferenceDeclarations::hideBackdropsInLibraries,
                             PreferenceDeclarations::browsingBackgroundBlurAmount);
}

BrowsingBackdrop::~BrowsingBackdrop() = default;

bool BrowsingBackdrop::hidden() const
{
    return m_preferences && m_preferences->get(PreferenceDeclarations::hideBackdropsInLibraries);
}

int BrowsingBackdrop::blur() const
{
    // Without preferences the blur is 10, and hidden() is false.
    return m_preferences ? int(m_preferences->get(PreferenceDeclarations::browsingBackgroundBlurAmount)) : 10;
}

void BrowsingBackdrop::focusItem(const AggregatedItem &item) { rest(item, QString()); }

void BrowsingBackdrop::focusAddress(const QString &address)
{
    if (!address.isEmpty())
        rest(std::nullopt, address);
}

void BrowsingBackdrop::rest(std::optional<AggregatedItem> item, QString address)
{
    if (!m_service)
        return;
    // Each call replaces the timer of the one before: cards focused at 0, 100 and 200 ms lead to
    // one request, for the third, at about 450 ms. The item and address are captured by value, as
    // the caller's may be gone by then.
    m_rest = m_clock->singleShot(kRest, [this, item = std::move(item), address = std::move(address)] {
        if (item)
            m_service->setBackground(*item, BackgroundService::BlurContext::browsing);
        else
            m_service->setBackgroundUrl(address, BackgroundService::BlurContext::browsing);
    });
}

void BrowsingBackdrop::published(const QString &address)
{
    if (address == m_url)
        return;
    m_url = address;
    emit urlChanged();
}

} // namespace tarvo
