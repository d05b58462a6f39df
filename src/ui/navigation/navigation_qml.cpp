/*
 * Supplies the QML singletons from the engine's NavigationSystem, so QML and C++ work on the same
 * objects. Each factory passes a callback that finds its object through NavigationSystem::of,
 * which makes a system for an engine that has none.
 */
#include "ui/navigation/navigation_qml.h"

#include "ui/navigation/navigation_system.h"

#include <qml_singletons/qml_singletons.h>

namespace tarvo {

AppRouter *AppRouterQml::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AppRouter>(engine, [engine] { return &NavigationSystem::of(engine)->router(); });
}

PlayerRouteObserver *PlayerRouteObserverQml::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<PlayerRouteObserver>(engine,
                                                [engine] { return &NavigationSystem::of(engine)->playerRoutes(); });
}

HomeRefreshBus *HomeRefreshBusQml::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<HomeRefreshBus>(engine, [engine] { return &NavigationSystem::of(engine)->homeRefresh(); });
}

} // namespace tarvo
