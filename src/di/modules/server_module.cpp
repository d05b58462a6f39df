#include "di/modules/server_module.h"

#include "di/modules/module_helpers.h"
#include "di/pending_services.h"

namespace tarvo {

void registerServerModule(ServiceRegistry &r)
{
    registerLazyDefault<MediaServerClientFactory>(r);
    registerLazyDefaultIfAbsent<DownloadNotificationService>(r);
    registerLazyDefaultIfAbsent<BackgroundDownloadCoordinator>(r);
    registerLazyDefaultIfAbsent<SeerrNotificationService>(r);
    registerLazyDefaultIfAbsent<PushMessagingService>(r);
    registerLazyDefaultIfAbsent<ServerTranscodeCapabilities>(r);
}

void registerAuthModule(ServiceRegistry &r)
{
    registerLazyDefault<CredentialStore>(r);
    registerLazyDefault<AuthenticationStore>(r);
    registerLazyDefault<AuthenticationPreferences>(r);
    registerLazyDefault<EmbyConnectService>(r);
    registerLazyDefault<UserRepository>(r);
    registerLazyDefault<ServerRepository>(r);
    registerLazyDefault<ServerUserRepository>(r);
    registerLazyDefault<SessionRepository>(r);
    r.registerLazySingleton<AuthRepository>([&r] {
        r.get<SessionRepository>();
        return std::make_shared<AuthRepository>();
    });
    registerLazyDefault<EmbyConnectRepository>(r);
}

} // namespace tarvo
