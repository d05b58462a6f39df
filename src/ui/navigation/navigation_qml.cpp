#include "ui/navigation/navigation_qml.h"

#include <QJSEngine>

namespace tarvo {

namespace navigation_qml_detail {
template <class T>
T *shared(T &object)
{
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}
} // namespace navigation_qml_detail

AppRouter *AppRouterQml::create(QQmlEngine *, QJSEngine *)
{
    return navigation_qml_detail::shared(AppRouter::instance());
}

PlayerRouteObserver *PlayerRouteObserverQml::create(QQmlEngine *, QJSEngine *)
{
    return navigation_qml_detail::shared(PlayerRouteObserver::instance());
}

HomeRefreshBus *HomeRefreshBusQml::create(QQmlEngine *, QJSEngine *)
{
    return navigation_qml_detail::shared(HomeRefreshBus::instance());
}

} // namespace tarvo
