/*
 * Registers the factories for casting; nothing is built until a service is first asked for. Asking
 * for the picker makes the cast service, which in turn makes the three native channels and hands
 * each to its provider. The factories hold the registry by reference, so it must outlive them.
 * Optional services are mostly looked up once, when the factory runs, and have to be registered
 * before that to be used.
 */
#include "di/cast_wiring.h"

#include "di/adapters/stream_plugins.h"
#include "auth/services/log_service.h"
#include "auth/services/media_server_client_factory.h"
#include "data/services/cast/airplay_command_bridge.h"
#include "data/services/cast/cast_service.h"
#include "data/services/cast/native_cast_channels.h"
#include "data/services/cast/native_cast_providers.h"
#include "data/services/cast/remote_session_cast_provider.h"
#include "playback_core/playback_manager.h"
#include <server_core/media_server_client.h>
#include "playback_core/player_backend.h"
#include "preference/user_preferences.h"
#include "auth/services/socket_handler.h"
#include "ui/components/cast/cast_services.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

void registerCastServices(ServiceRegistry &r)
{
    r.registerLazySingleton<NativeCastChannel>([] { return std::make_shared<NativeCastChannel>(); });
    r.registerLazySingleton<NativeDlnaChannel>([] { return std::make_shared<NativeDlnaChannel>(); });
    r.registerLazySingleton<NativeAirPlayChannel>([] { return std::make_shared<NativeAirPlayChannel>(); });
    // The playback manager is optional, whereas the channel is required. The second function lets
    // the registry dispose of the bridge.
    r.registerLazySingleton<AirPlayCommandBridge>(
        [&r] {
            return std::make_shared<AirPlayCommandBridge>(r.required<NativeAirPlayChannel>("AirPlayCommandBridge"),
                                                          r.maybeGet<PlaybackManager>());
        },
        [](AirPlayCommandBridge &bridge) { bridge.dispose(); });
    r.registerLazySingleton<CastService>(
        [&r] {
            // Looked up for each line rather than held, so logging follows the log service that is
            // registered at that moment; without one the line is dropped.
            const SessionService<LogService> logService = r.whenRegistered<LogService>();
            CastDiagnostics diagnostics = [logService](const QString &line, bool warning,
                                                       const std::optional<QString> &error) {
                if (auto logs = logService.current())
                    logs->playback(line, warning ? LogLevel::warning : LogLevel::debug, error);
            };
            const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>("CastService");
            const std::shared_ptr<NativeCastChannel> castChannel = r.required<NativeCastChannel>("CastService");
            const std::shared_ptr<NativeDlnaChannel> dlnaChannel = r.required<NativeDlnaChannel>("CastService");
            const std::shared_ptr<NativeAirPlayChannel> airPlayChannel = r.required<NativeAirPlayChannel>("CastService");
            // The backend and the preferences may both be null. The functions below capture them
            // and check at each call, so casting works without either.
            const std::shared_ptr<PlayerBackend> backend = r.maybeGet<PlayerBackend>();
            const std::shared_ptr<UserPreferences> preferences = r.maybeGet<UserPreferences>();

            NativeCastCollaborators native;
            native.clients = clients;
            native.resolverFor = [](const std::shared_ptr<MediaServerClient> &client) -> std::shared_ptr<MediaStreamResolver> {
                return createServerPlaybackPair(client).first;
            };
            // Without a backend, or when it has no profile, the providers get an empty JSON object
            // and never a null value.
            native.generalProfile = [backend]() -> nlohmann::json {
                return backend ? backend->deviceProfile().value_or(nlohmann::json::object()) : nlohmann::json::object();
            };
            native.maxBitrateMbps = [preferences]() -> std::optional<int> {
                if (!preferences)
                    return std::nullopt;
                // The setting is text, and one that isn't a whole number means no limit given. "
                // 20 " gives 20, while "auto" gives nullopt, not the 0 that toInt() returns on
                // failure.
                bool ok = false;
                const int mbps = preferences->get(UserPreferences::maxBitrate).trimmed().toInt(&ok);
                return ok ? std::optional<int>(mbps) : std::nullopt;
            };
            native.diagnostics = diagnostics;

            CastService::Collaborators c;
            // The order matters: remote sessions come first. The AirPlay provider takes the Google
            // Cast channel as well as its own.
            c.providers = {std::make_shared<RemoteSessionCastProvider>(clients),
                           std::make_shared<GoogleCastProvider>(native, castChannel),
                           std::make_shared<AirPlayProvider>(native, castChannel, airPlayChannel),
                           std::make_shared<DlnaProvider>(native, dlnaChannel)};
            c.castChannel = castChannel;
            c.dlnaChannel = dlnaChannel;
            c.airPlayChannel = airPlayChannel;
            c.clock = Clock::system();
            c.diagnostics = diagnostics;
            return std::make_shared<CastService>(std::move(c));
        },
        [](CastService &service) { service.dispose(); });
    // The picker and the mini player's state, for the screens and the chrome.
    r.registerLazySingleton<CastServices>([&r] {
        auto services = std::make_shared<CastServices>(nullptr);
        // Without the chrome there is no snack bar queue, and the picker is attached with a null
        // one.
        const std::shared_ptr<ChromeSystem> chrome = r.maybeGet<ChromeSystem>();
        services->attach(r.required<CastService>("The cast picker"), r.required<MediaServerClientFactory>("The cast picker"),
                         r.maybeGet<PlaybackManager>(), chrome ? &chrome->snackBars() : nullptr);
        // Asked again at every call, so the picker follows a change of server or user instead of
        // keeping the client it started with.
        const SessionService<MediaServerClient> client = r.whenRegistered<MediaServerClient>();
        services->setCurrentClient([client] { return client.current(); });
        // Without the socket (a run without one) the sheet still refreshes every 5 s.
        if (const std::shared_ptr<SocketHandler> socket = r.maybeGet<SocketHandler>())
            services->setSocket(socket.get());
        return services;
    });
}

} // namespace tarvo
