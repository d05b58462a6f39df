/*
 * Gathers what the random-pick overlay needs from the registry and hands most of it over as
 * closures. The preferences and the client factory are fetched once, while the session's client,
 * views and ratings are asked for again at each call, so the overlay works with the session of
 * that moment. Pickers made through one returned object share a clock and a set of refusals.
 */
#include "di/shuffle_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/shuffle_picker.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/components/shuffle/shuffle_overlay_state.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

std::unique_ptr<ShuffleServices> shuffleServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<ShuffleServices>(nullptr);
    const std::shared_ptr<Clock> clock = Clock::system();
    services->clock = clock;
    const char *const who = "The shuffle overlay";
    services->preferences = registry.required<UserPreferences>(who);
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const SessionService<UserViewsRepository> userViews = registry.perSession<UserViewsRepository>(who);
    const SessionService<MdbListRepository> ratings = registry.perSession<MdbListRepository>(who);
    // Lives as long as the application: a server that refused a lookup by id
    // is asked for full data at once by every later pick.
    const auto refusals = std::make_shared<ShuffleIdLookupRefusals>();
    services->makePicker = [activeClient, userViews, refusals, clock]() -> std::shared_ptr<ShufflePicker> {
        std::shared_ptr<MediaServerClient> client = activeClient.current();
        if (!client)
            return nullptr;
        ShufflePickerCollaborators c;
        c.client = std::move(client);
        c.userViews = userViews.current();
        c.refusals = refusals;
        c.clock = clock;
        // Without a views repository there is no picker either. The move happens only in the
        // branch taken after the test, so c is still whole when it is tested.
        return c.userViews ? std::make_shared<ShufflePicker>(std::move(c)) : nullptr;
    };
    // With no active client the ratings are not even asked for.
    services->ratings = [activeClient, ratings]() -> std::shared_ptr<MdbListRepository> {
        return activeClient.current() ? ratings.current() : nullptr;
    };
    // The item's own server goes first. An empty id, or one the factory holds no client for, falls
    // to the active client, which may be null.
    services->clientFor = [clients, activeClient](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        if (!serverId.isEmpty()) {
            if (auto client = clients->getClientIfExists(serverId))
                return client;
        }
        return activeClient.current();
    };
    return services;
}

} // namespace tarvo
