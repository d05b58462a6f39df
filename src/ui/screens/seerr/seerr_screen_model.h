#pragma once

// What every page of the request service opens with: its services, taken
// from the engine as the component begins or handed in by C++ code
// (`giveServices` at the end of the page's C++ constructor, which makes it
// complete at once).

#include "ui/components/seerr/seerr_services.h"
#include "ui/navigation/route_screen_model.h"

#include <QPointer>

namespace tarvo {

class SeerrScreenModel : public RouteScreenModel {
    Q_OBJECT

public:
    ~SeerrScreenModel() override;

protected:
    explicit SeerrScreenModel(QObject *parent);

    void giveServices(SeerrServices *services);
    void takeServices(QQmlEngine *engine) override;
    bool hasServices() const override { return m_services != nullptr; }

    QPointer<SeerrServices> m_services;
};

} // namespace tarvo
