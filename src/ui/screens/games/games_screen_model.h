#pragma once

// What every page of the games opens with: its services, taken from the
// engine as the component begins or handed in by C++ code (`giveServices`
// in the page's C++ constructor, which makes it complete at once).

#include "ui/navigation/route_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <QPointer>

namespace tarvo {

class GamesScreenModel : public RouteScreenModel {
    Q_OBJECT

public:
    ~GamesScreenModel() override;

protected:
    explicit GamesScreenModel(QObject *parent);

    void giveServices(GamesScreenServices *services);
    void takeServices(QQmlEngine *engine) override;
    bool hasServices() const override { return bool(m_services); }

    QPointer<GamesScreenServices> m_services;
};

} // namespace tarvo
