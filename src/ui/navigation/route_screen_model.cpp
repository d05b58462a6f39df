/*
 * Starts a screen once, whether the route or the completed component comes last.
 */
#include "ui/navigation/route_screen_model.h"

namespace tarvo {

RouteScreenBase::RouteScreenBase(QObject *parent) : TakesEngineParts(parent) {}

void RouteScreenBase::servicesGiven() { m_complete = true; }

void RouteScreenBase::componentComplete()
{
    m_complete = true;
    startWhenReady();
}

void RouteScreenBase::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    startWhenReady();
}

void RouteScreenBase::startWhenReady()
{
    if (m_complete && m_route && !m_started)
        start(m_route->args());
}

void RouteScreenBase::start(const QVariantMap &args)
{
    // Without services the flag stays unset, so a later call can still start.
    if (m_started || !hasServices())
        return;
    // Set before begin, so a nested start returns at once.
    m_started = true;
    begin(args);
}

} // namespace tarvo
