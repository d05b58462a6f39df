/*
 * Forwards each request of the media widgets to a function from the MediaServiceHooks given at
 * construction, and answers with an empty result where that function is unset. The two coroutine
 * requests await their hook, the others call it directly. Beside the hooks it holds the profile's
 * preferences, whose changes it passes on as a signal so that listeners read the indicator setting
 * again.
 */
#include "ui/components/media/media_services.h"

#include "data/models/aggregated_item.h"
#include "preference/user_preferences.h"
#include "ui/components/focus/item_context_actions.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

MediaServices::MediaServices(MediaServiceHooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

MediaServices *MediaServices::create(QQmlEngine *engine, QJSEngine *)
{
    // The instance made here has no hooks, so its requests get empty answers, and the engine as
    // its parent deletes it.
    return qmlSingletonFor<MediaServices>(engine, [engine] { return new MediaServices({}, engine); });
}

QCoro::Task<QMap<QString, double>> MediaServices::externalRatings(AggregatedItem item, bool episodeRatings) const
{
    // A copy: the hook's captures live in this frame while it waits.
    const auto hook = m_hooks.externalRatings;
    if (!hook)
        co_return {};
    co_return co_await hook(std::move(item), episodeRatings);
}

QString MediaServices::logoUrl(const AggregatedItem &item, const QString &logoItemId, const QString &tag,
                               int maxWidth) const
{
    return m_hooks.logoUrl ? m_hooks.logoUrl(item, logoItemId, tag, maxWidth) : QString();
}

QCoro::Task<QString> MediaServices::librarySummary(AggregatedItem library, QString localeName) const
{
    const auto hook = m_hooks.librarySummary;
    if (!hook)
        co_return QString();
    co_return co_await hook(std::move(library), std::move(localeName));
}

QVariantMap MediaServices::contextMenuRights(const QString &itemServerId) const
{
    return m_hooks.contextMenuRights ? m_hooks.contextMenuRights(itemServerId) : QVariantMap();
}

void MediaServices::runContextAction(ContextActionKind kind, const ContextMenuItem &item) const
{
    if (m_hooks.runContextAction)
        m_hooks.runContextAction(kind, item);
}

void MediaServices::followPreferences(std::shared_ptr<UserPreferences> preferences)
{
    m_preferences = std::move(preferences);
    // The watch covers later changes of this one preference; the switch to another set of
    // preferences is announced below.
    if (m_preferences)
        m_preferences->watch(this, [this] { emit watchedIndicatorBehaviorChanged(); },
                             PreferenceDeclarations::watchedIndicatorBehavior);
    // Sent even when the new value equals the old one, and also for null preferences, where the
    // index falls back to 0.
    emit watchedIndicatorBehaviorChanged();
}

int MediaServices::watchedIndicatorBehavior() const
{
    // Read at each use: the value is the signed-in profile's.
    return m_preferences ? int(m_preferences->get(PreferenceDeclarations::watchedIndicatorBehavior)) : 0;
}

std::shared_ptr<AnimeMarkerRepository> MediaServices::animeMarkers() const
{
    return m_hooks.animeMarkers ? m_hooks.animeMarkers() : nullptr;
}

} // namespace tarvo
