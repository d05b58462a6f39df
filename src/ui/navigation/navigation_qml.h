#pragma once

// QML faces of the navigation objects. Each singleton hands QML the object of
// the engine's NavigationSystem (the classes can also be constructed, for
// tests, so QML must not build its own).

#include "ui/navigation/app_router.h"
#include "ui/navigation/route_observers.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

struct AppRouterQml {
    Q_GADGET
    QML_FOREIGN(tarvo::AppRouter)
    QML_NAMED_ELEMENT(AppRouter)
    QML_SINGLETON
public:
    static AppRouter *create(QQmlEngine *, QJSEngine *);
};

struct PlayerRouteObserverQml {
    Q_GADGET
    QML_FOREIGN(tarvo::PlayerRouteObserver)
    QML_NAMED_ELEMENT(PlayerRouteObserver)
    QML_SINGLETON
public:
    static PlayerRouteObserver *create(QQmlEngine *, QJSEngine *);
};

struct HomeRefreshBusQml {
    Q_GADGET
    QML_FOREIGN(tarvo::HomeRefreshBus)
    QML_NAMED_ELEMENT(HomeRefreshBus)
    QML_SINGLETON
public:
    static HomeRefreshBus *create(QQmlEngine *, QJSEngine *);
};

} // namespace tarvo
