/*
 * Builds the trailer page's state from the route's arguments and starts it. componentComplete()
 * and setRoute() both end in build(), which waits until both have happened and the services exist,
 * so they may come in either order. The state's close request pops the page.
 */
#include "ui/screens/playback/trailer_player_screen_model.h"

#include "ui/navigation/app_router.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

TrailerPlayerScreenModel::TrailerPlayerScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

TrailerPlayerScreenModel::~TrailerPlayerScreenModel() = default;

void TrailerPlayerScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void TrailerPlayerScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

void TrailerPlayerScreenModel::build()
{
    // An existing state ends the call here, so a later route does not replace it.
    if (m_state || !m_complete || !m_route || !services())
        return;
    const QVariantMap args = m_route->args();
    const auto text = [&args](const char *key) {
        const QVariant value = args.value(QLatin1String(key));
        return value.isNull() ? QString() : value.toString();
    };
    TrailerPlayerState::Route route;
    route.videoId = text("videoId");
    route.url = text("url");
    route.closeOnFailure = args.value(QStringLiteral("closeOnFailure")).toBool();
    m_state = std::make_unique<TrailerPlayerState>(services()->collaborators, route);
    const QPointer<AppRouter> router = services()->router;
    const QPointer<RoutePage> page = m_route;
    // Queued: the pop removes the page, and with it the state that asked.
    connect(
        m_state.get(), &TrailerPlayerState::closeRequested, this,
        [router, page](const QVariant &result) {
            // When the queued call runs, another page may be on top, and a pop would then remove
            // the wrong one.
            if (router && page && router->currentPage() == page)
                router->pop(result);
        },
        Qt::QueuedConnection);
    // Announced before start(), which can itself fail and ask to close.
    emit stateChanged();
    m_state->start();
}

} // namespace tarvo
