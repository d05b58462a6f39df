#include "di/games_screen_wiring.h"

#include "data/games/game_cores.h"
#include "data/games/games_source.h"
#include "data/games/retro_artwork_gate.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>

#include <QPointer>

namespace tarvo {

std::unique_ptr<GamesScreenServices> gamesScreenServices(ServiceRegistry &registry, SnackBarQueue *snackBars)
{
    auto services = std::make_unique<GamesScreenServices>(nullptr);
    const char *const screen = "The games screens";
    services->preferences = registry.required<UserPreferences>(screen);
    services->clock = Clock::system();
    services->backend = registry.required<games::GameBackendDecision>(screen);
    services->gate = registry.required<games::RetroArtworkActivityGate>(screen);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    services->source = [activeClient]() -> std::shared_ptr<games::GamesSource> {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        // The client's own games client, kept alive with it.
        return client ? std::make_shared<games::GamesSource>(std::shared_ptr<GamesApi>(client, &client->gamesApi())) : nullptr;
    };
    QPointer<SnackBarQueue> snacks(snackBars);
    services->showMessage = [snacks](const QString &text) {
        if (snacks)
            snacks->show(text);
    };
    return services;
}

} // namespace tarvo
