/*
 * Fills the services of the request screens: preferences, clock and image root at once, the
 * session's parts through functions that ask their handles on each call. Only the discover
 * function turns a missing registration into a null result.
 */
#include "di/seerr_screen_wiring.h"

#include "data/models/movie_database_images.h"
#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/components/seerr/seerr_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSeerrWiring, "tarvotv.seerr.wiring")

namespace tarvo {

std::unique_ptr<SeerrServices> seerrServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<SeerrServices>(nullptr);
    const char *const screen = "The request service's screens";
    services->preferences = registry.required<UserPreferences>(screen);
    services->movieDatabaseImageRoot = registry.required<MovieDatabaseImageSettings>(screen)->imageBase;
    services->clock = Clock::system();
    const SessionService<SeerrDiscoverViewModel> discover = registry.whenRegistered<SeerrDiscoverViewModel>();
    services->discover = [discover]() -> QCoro::Task<std::shared_ptr<SeerrDiscoverViewModel>> {
        // Nobody signed in to the request service: no rows.
        std::shared_ptr<SeerrDiscoverViewModel> rows;
        // Only ServiceNotRegistered is caught, and rows then stays null. Other errors pass through
        // to whoever awaits the task.
        try {
            rows = co_await discover.currentAsync();
        } catch (const ServiceNotRegistered &) {
            qCDebug(lcSeerrWiring) << "no discover rows: nobody is signed in to the request service";
        }
        co_return rows;
    };
    const SessionService<SeerrRepository> repository = registry.whenRegistered<SeerrRepository>();
    // No catch here, unlike discover: if the repository cannot be had, the awaiting caller gets
    // the exception.
    services->repository = [repository] { return repository.currentAsync(); };
    const SessionService<SeerrPreferences> choices = registry.whenRegistered<SeerrPreferences>();
    // Answers at once, without a task; callers should expect null while nothing is registered.
    services->seerrPreferences = [choices] { return choices.current(); };
    return services;
}

} // namespace tarvo
