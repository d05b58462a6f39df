#pragma once

// A screen model's plumbing, written once: QML makes it and it takes its
// page's `*Services` singleton from the engine as the component begins (an
// engine given none makes an empty one through the singleton's create()); C++
// callers and tests hand the services in instead. `Base` as for
// TakesEngineParts, which keeps them.

#include <qml_singletons/engine_parts.h>

namespace tarvo {

template <class Services, class Base = QmlMade<>>
class ServicesScreenModel : public TakesEngineParts<Base, Services> {
public:
    using TakesEngineParts<Base, Services>::TakesEngineParts;

protected:
    ServicesScreenModel(Services *given, QObject *parent) : TakesEngineParts<Base, Services>(parent)
    {
        this->keepPart(given);
    }

    // Null while none were given or taken, or once they are gone.
    Services *services() const { return this->template part<Services>(); }
};

} // namespace tarvo
