#include "ui/screens/auth/auth_screen_services.h"

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/services/server_discovery_service.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "data/services/connectivity_service.h"
#include "data/services/media_server_client_factory.h"
#include "di/service_registry.h"

#include <jellyfin_preference/preference_store.h>

#include <QCoreApplication>

namespace tarvo {

namespace {
std::optional<AuthScreenServices> &installedAuthScreenServices()
{
    static std::optional<AuthScreenServices> services;
    return services;
}
} // namespace

void AuthScreenServices::install(std::optional<AuthScreenServices> services)
{
    installedAuthScreenServices() = std::move(services);
}

AuthScreenServices AuthScreenServices::current()
{
    if (installedAuthScreenServices())
        return *installedAuthScreenServices();
    auto &r = ServiceRegistry::instance();
    AuthScreenServices s;
    s.servers = r.maybeGet<ServerRepository>();
    s.serverUsers = r.maybeGet<ServerUserRepository>();
    s.auth = r.maybeGet<AuthRepository>();
    s.sessions = r.maybeGet<SessionRepository>();
    s.clients = r.maybeGet<MediaServerClientFactory>();
    s.store = r.maybeGet<AuthenticationStore>();
    s.authPreferences = r.maybeGet<AuthenticationPreferences>();
    s.preferences = r.maybeGet<PreferenceStore>();
    s.credentials = r.maybeGet<CredentialStore>();
    s.connectivity = r.maybeGet<ConnectivityService>();
    s.discovery = [] { return std::make_shared<ServerDiscoveryService>(); };
    s.version = QCoreApplication::applicationVersion();
    return s;
}

} // namespace tarvo
