#pragma once

// A screen model's plumbing, written once: QML makes it and it takes its
// page's `*Services` singleton from the engine as the component begins (an
// engine given none makes an empty one through the singleton's create()); C++
// callers and tests hand the services in instead. `Base` as for
// TakesEngineParts.

#include <qml_singletons/engine_parts.h>

#include <QPointer>

namespace tarvo {

template <class Services, class Base = QmlMade<>>
class ServicesScreenModel : public TakesEngineParts<Base, Services> {
public:
    using TakesEngineParts<Base, Services>::TakesEngineParts;

protected:
    ServicesScreenModel(Services *services, QObject *parent) : TakesEngineParts<Base, Services>(parent), m_services(services)
    {
    }

    void takeFromEngine(Services *services) override { m_services = services; }

    QPointer<Services> m_services;
};

} // namespace tarvo
