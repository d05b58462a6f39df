/*
 * Gathers what the sign-in screens need into one value, filled once from the registry. Optional
 * services are left null when they are not registered. Discovery is handed over as a factory, so
 * each call makes a fresh service with its own failure log.
 */
#include "di/auth_screen_wiring.h"

#include "auth/services/server_discovery_service.h"
#include "di/pending_services.h"
#include "util/services/service_registry.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/auth/start_server_address.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>

namespace tarvo {

AuthScreenServices authScreenServicesFrom(ServiceRegistry &r)
{
    AuthScreenServices s;
    s.servers = r.get<ServerRepository>();
    s.serverUsers = r.get<ServerUserRepository>();
    s.auth = r.get<AuthRepository>();
    s.sessions = r.get<SessionRepository>();
    s.clients = r.get<MediaServerClientFactory>();
    s.store = r.get<AuthenticationStore>();
    s.authPreferences = r.get<AuthenticationPreferences>();
    s.preferences = r.get<PreferenceStore>();
    s.credentials = r.get<CredentialStore>();
    s.connectivity = r.maybeGet<ConnectivityService>();
    s.embyConnect = r.maybeGet<EmbyConnectRepository>();
    s.startAddress = r.maybeGet<StartServerAddress>();
    const std::shared_ptr<LogService> logs = r.required<LogService>("The sign-in screens");
    // Captures the log service and not the registry, so the factory can still run after this call,
    // and each discovery's failure log keeps the log service alive.
    s.discovery = [logs] {
        auto discovery = std::make_shared<ServerDiscoveryService>(Clock::system());
        discovery->setFailureLog([logs](const QString &message, const QString &error) {
            logs->network(message, LogLevel::error, error);
        });
        return discovery;
    };
    // Built from s.preferences, which must already be set at this point.
    s.pinPrompt = AuthScreenServices::storedPinPrompt(s.preferences, r.get<PinPrompts>());
    s.version = QCoreApplication::applicationVersion();
    s.clock = Clock::system();
    return s;
}

} // namespace tarvo
