#pragma once

// What every page of the games opens with: its services, taken from the
// engine as the component begins or handed in by C++ code (`giveServices`
// in the page's C++ constructor, which makes it complete at once).

#include "ui/navigation/route_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <QPointer>

namespace tarvo {

class GamesScreenModel : public RouteScreenModel<GamesScreenServices> {
    Q_OBJECT

public:
    ~GamesScreenModel() override;

protected:
    explicit GamesScreenModel(QObject *parent);
};

} // namespace tarvo
