/*
 * Creates the hand-off state of a page once the QML object is complete and a route is set,
 * whichever comes last, and puts a guard on that route that refuses to pop it.
 */
#include "ui/screens/playback/external_player_host_screen_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcHandoffScreen, "tarvotv.ui.external")

ExternalPlayerHostScreenModel::ExternalPlayerHostScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

ExternalPlayerHostScreenModel::~ExternalPlayerHostScreenModel()
{
    if (m_route)
        m_route->setPopGuard({});
    // The state holds a reference to *m_host, so it has to go first.
    m_state.reset();
}

void ExternalPlayerHostScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void ExternalPlayerHostScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

void ExternalPlayerHostScreenModel::build()
{
    // Both callers may come too early, so a missing part just returns and leaves the work to the
    // next call; an existing state is kept.
    if (m_state || !m_complete || !m_route || !services() || !services()->makeHost)
        return;
    m_host = services()->makeHost(m_route);
    if (!m_host)
        return;
    m_state = std::make_unique<ExternalHandoffState>(*m_host);
    // The back action is refused while the page shows; it leaves by itself.
    m_route->setPopGuard([] { return false; });
    emit stateChanged();
}

void ExternalPlayerHostScreenModel::shown()
{
    if (!m_state)
        return;
    const QPointer<RoutePage> route = m_route;
    runDetached(m_state->run(), lcHandoffScreen, "external hand-off");
}

} // namespace tarvo
