#include "di/games_screen_wiring.h"

#include "data/games/game_cores.h"
#include "data/games/games_source.h"
#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"
#include "data/games/retro_artwork_transport.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>

#include <QPointer>

namespace tarvo {

namespace {

// A page's transport for the signed-in server, over the process's byte
// cache and gate, and its data source when asked for.
QCoro::Task<RetroArtworkParts> retroArtworkParts(ServiceRegistry *registry, std::shared_ptr<MediaServerClient> client,
                                                 bool withSource)
{
    if (!client || !registry->isRegistered<games::RetroArtworkByteCache>())
        co_return RetroArtworkParts{};
    const std::shared_ptr<games::RetroArtworkByteCache> cache = co_await registry->getAsync<games::RetroArtworkByteCache>();
    const std::shared_ptr<games::RetroArtworkActivityGate> gate = registry->get<games::RetroArtworkActivityGate>();
    RetroArtworkParts parts;
    parts.transport = games::RetroArtworkTransport::forServer(gate, cache, *client);
    parts.serverIdentity = games::normalizeRetroArtworkServerIdentity(client->baseUrl());
    if (withSource)
        parts.source = co_await registry->get<games::RetroArtworkDataSourceFactory>()->create(gate, client, parts.transport);
    co_return parts;
}

} // namespace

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
    ServiceRegistry *const registryOfPages = &registry;
    services->artwork = [registryOfPages, activeClient](bool withSource) {
        return retroArtworkParts(registryOfPages, activeClient.current(), withSource);
    };
    QPointer<SnackBarQueue> snacks(snackBars);
    services->showMessage = [snacks](const QString &text) {
        if (snacks)
            snacks->show(text);
    };
    return services;
}

} // namespace tarvo
