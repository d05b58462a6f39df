#pragma once

// What every page of the request service opens with: its services, taken
// from the engine as the component begins or, for a page C++ code makes as
// `WithSeerrServices<Page>`, handed over as it is made, which makes it
// complete at once.

#include "ui/components/seerr/seerr_services.h"
#include "ui/navigation/route_screen_model.h"

#include <QPointer>

namespace tarvo {

class SeerrScreenModel : public RouteScreenModel<SeerrServices> {
    Q_OBJECT

public:
    ~SeerrScreenModel() override;

protected:
    explicit SeerrScreenModel(QObject *parent);
};

// A request service page made by C++ code (tests): the page as QML makes it,
// then its services handed over.
template <class Page>
class WithSeerrServices final : public Page {
public:
    explicit WithSeerrServices(SeerrServices *services, QObject *parent = nullptr) : Page(parent)
    {
        this->giveServices(services);
    }
};

} // namespace tarvo
