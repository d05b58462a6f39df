/*
 * Keeps at most one seasonal effects layer as a child item, matching the user's preferences and
 * the screensaver. Collaborators come either through the constructor or, for an item made in QML,
 * from the home screen services once the component is complete. Both ways lead to adopt(), which
 * subscribes to changes and calls refresh(); each later change runs refresh() again, which
 * compares the wanted configuration with the current layer and replaces it only when they differ.
 */
#include "ui/screens/home/seasonal_effects_host.h"

#include "platform/screensaver_controller.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/home_screen_model.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

SeasonalEffectsHost::SeasonalEffectsHost(QQuickItem *parent) : QQuickItem(parent) {}

SeasonalEffectsHost::SeasonalEffectsHost(Collaborators collaborators, QQuickItem *parent) : QQuickItem(parent)
{
    adopt(std::move(collaborators));
}

SeasonalEffectsHost::~SeasonalEffectsHost() = default;

std::optional<SeasonalEffectsLayer::Config> SeasonalEffectsHost::wantedLayer(const UserPreferences &preferences,
                                                                            bool screensaverVisible)
{
    const std::optional<SeasonalEffect> effect = seasonalEffectNamed(
        PreferenceTextReaders::normalizeSeasonalSurprise(preferences.get(UserPreferences::seasonalSurprise)));
    // An empty result means no layer at all: no effect is named, motion is reduced or the
    // screensaver covers the screen.
    if (!effect || preferences.get(UserPreferences::reducedMotion) || screensaverVisible)
        return std::nullopt;
    SeasonalEffectsLayer::Config config;
    config.effect = *effect;
    config.density = seasonalDensityNamed(
        PreferenceTextReaders::normalizeSeasonalDensity(preferences.get(UserPreferences::seasonalDensity)));
    config.reducedPerformance = preferences.derived().resolveDevicePerformanceTier() == pref::DevicePerformanceTier::reduced;
    return config;
}

void SeasonalEffectsHost::componentComplete()
{
    QQuickItem::componentComplete();
    // Collaborators given to the constructor win; adopting again would subscribe a second time.
    if (m_adopted)
        return;
    Collaborators collaborators;
    // Without the services the host still adopts an empty set, and then shows no layer.
    if (const HomeScreenServices *services = qmlSingleton<HomeScreenServices>(qmlEngine(this))) {
        if (services->session)
            collaborators.preferences = services->session->preferences();
        collaborators.screensaver = services->screensaver;
        collaborators.clock = services->clock;
    }
    adopt(std::move(collaborators));
}

void SeasonalEffectsHost::adopt(Collaborators collaborators)
{
    m_adopted = true;
    m_collaborators = std::move(collaborators);
    if (!m_collaborators.clock)
        m_collaborators.clock = Clock::system();
    if (const std::shared_ptr<UserPreferences> &preferences = m_collaborators.preferences) {
        // These keys must cover what wantedLayer() reads; a preference read there but not watched
        // here would take effect only at the next unrelated refresh.
        preferences->watch(this, [this] { refresh(); }, UserPreferences::seasonalSurprise,
                           UserPreferences::seasonalDensity, UserPreferences::reducedMotion,
                           UserPreferences::performanceMode);
    }
    if (m_collaborators.screensaver)
        connect(m_collaborators.screensaver.get(), &ScreensaverController::visibleChanged, this,
                [this] { refresh(); });
    refresh();
}

void SeasonalEffectsHost::refresh()
{
    std::optional<SeasonalEffectsLayer::Config> wanted;
    if (m_collaborators.preferences) {
        const bool screensaverShows = m_collaborators.screensaver && m_collaborators.screensaver->isVisible();
        wanted = wantedLayer(*m_collaborators.preferences, screensaverShows);
    }
    // An equal configuration keeps the running layer, so a notification that changes nothing does
    // not restart the effect.
    if (m_layer && wanted && m_layer->config() == *wanted)
        return;
    if (!m_layer && !wanted)
        return;
    // A layer never changes in place: the old one goes, a new one starts.
    delete m_layer;
    // Cleared at once, since geometryChange() and the next refresh() take a non-null pointer for a
    // living layer.
    m_layer = nullptr;
    if (wanted) {
        m_layer = new SeasonalEffectsLayer(*wanted, m_collaborators.clock, SeasonalRandom::fromSystem(), this);
        // geometryChange() reports only later resizes, so a new layer needs the present size here.
        m_layer->setSize(size());
    }
    // Sent once the swap is done: listeners find the new layer, or null when the effect went away.
    emit layerChanged();
}

void SeasonalEffectsHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // There may be no layer yet; one made later takes its size in refresh().
    if (m_layer)
        m_layer->setSize(newGeometry.size());
}

} // namespace tarvo
