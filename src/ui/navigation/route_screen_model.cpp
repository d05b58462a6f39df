#include "ui/navigation/route_screen_model.h"

#include <QQmlEngine>

namespace tarvo {

RouteScreenModel::RouteScreenModel(QObject *parent) : TakesEngineParts(parent) {}

void RouteScreenModel::servicesGiven() { m_complete = true; }

void RouteScreenModel::takeFromEngine() { takeServices(engineOf(this)); }

void RouteScreenModel::componentComplete()
{
    m_complete = true;
    startWhenReady();
}

void RouteScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    startWhenReady();
}

void RouteScreenModel::startWhenReady()
{
    if (m_complete && m_route && !m_started)
        start(m_route->args());
}

void RouteScreenModel::start(const QVariantMap &args)
{
    if (m_started || !hasServices())
        return;
    m_started = true;
    begin(args);
}

} // namespace tarvo
