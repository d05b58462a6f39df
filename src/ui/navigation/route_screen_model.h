#pragma once

// What every page's screen model shares: QML hands it its page (`route`), it
// takes its services from the engine as the component begins, and it starts
// once, when the component is complete and the page is known. Made in C++
// with its services it is complete at once, and `start` takes the route's
// arguments directly.

#include <qml_singletons/engine_parts.h>
#include "ui/navigation/route_page.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>

class QQmlEngine;

namespace tarvo {

// The route and the single start; RouteScreenModel<Services> below is what a
// page derives.
class RouteScreenBase : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)

public:
    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);

    void componentComplete() override;

    // Starts once; nothing without services.
    void start(const QVariantMap &args = {});
    bool started() const { return m_started; }

signals:
    void routeChanged();

protected:
    explicit RouteScreenBase(QObject *parent);
    // The C++ constructor's: the services are given, the component complete.
    void servicesGiven();
    virtual bool hasServices() const = 0;
    // The page starts with the route's arguments.
    virtual void begin(const QVariantMap &args) = 0;

private:
    void startWhenReady();

    QPointer<RoutePage> m_route;
    bool m_complete = false;
    bool m_started = false;
};

// A page made with its `Services` singleton: QML's is taken from the engine as
// the component begins, a C++ caller hands its own to `giveServices`.
template <class Services>
class RouteScreenModel : public RouteScreenBase {
protected:
    using RouteScreenBase::RouteScreenBase;

    void giveServices(Services *services)
    {
        m_services = services;
        servicesGiven();
    }
    // What the page makes once the engine's services are taken (its parts);
    // nothing by default.
    virtual void servicesTaken(QQmlEngine *) {}
    bool hasServices() const override { return bool(m_services); }

    QPointer<Services> m_services;

private:
    void takeFromEngine() final
    {
        QQmlEngine *engine = engineOf(this);
        m_services = qmlSingleton<Services>(engine);
        servicesTaken(engine);
    }
};

} // namespace tarvo
