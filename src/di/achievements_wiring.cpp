/*
 * Collects what the achievements screens need from the service registry into one object that the
 * caller owns. Services fetched as required are looked up under the screens' name, while the media
 * server client is reached through a handle that is asked again on each use.
 */
#include "di/achievements_wiring.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"
#include "util/services/service_registry.h"

#include <server_core/media_server_client.h>

namespace tarvo {

std::unique_ptr<AchievementsScreenServices> achievementsScreenServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<AchievementsScreenServices>(nullptr);
    services->achievements = registry.required<AchievementsService>("The achievements pages");
    services->poller = registry.required<AchievementsPoller>("The achievements pages");
    const SessionService<MediaServerClient> client = registry.whenRegistered<MediaServerClient>();
    // Asks for the current client at call time, so the screens do not hold on to one from when
    // they were opened.
    services->activeClient = [client] { return client.current(); };
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>("The achievements pages");
    // The setting is read at each call, so a later change shows, and the captured pointer keeps
    // the preferences alive.
    services->use24HourClock = [preferences] { return preferences->get(UserPreferences::use24HourClock); };
    services->preferences = preferences;
    return services;
}

} // namespace tarvo
