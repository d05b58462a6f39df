#include "di/modules/server_module.h"

#include "di/modules/module_helpers.h"
#include "di/pending_services.h"

#include <jellyfin_preference/preference_store.h>
#include "server_core/device_info.h"

namespace tarvo {

void registerServerModule(ServiceRegistry &r)
{
    r.registerLazySingleton<MediaServerClientFactory>([&r] {
        auto device = r.maybeGet<DeviceInfo>();
        return std::make_shared<MediaServerClientFactory>(device ? *device : DeviceInfo{});
    });
    registerLazyDefaultIfAbsent<DownloadNotificationService>(r);
    registerLazyDefaultIfAbsent<BackgroundDownloadCoordinator>(r);
    registerLazyDefaultIfAbsent<SeerrNotificationService>(r);
    registerLazyDefaultIfAbsent<PushMessagingService>(r);
    registerLazyDefaultIfAbsent<ServerTranscodeCapabilities>(r);
}

void registerAuthModule(ServiceRegistry &r)
{
    r.registerLazySingleton<CredentialStore>([] { return createCredentialStore(); });
    r.registerLazySingleton<AuthenticationStore>([&r] {
        return std::make_shared<AuthenticationStore>(*r.get<PreferenceStore>(), r.get<CredentialStore>());
    });
    r.registerLazySingleton<AuthenticationPreferences>(
        [&r] { return std::make_shared<AuthenticationPreferences>(*r.get<PreferenceStore>()); });
    registerLazyDefault<EmbyConnectService>(r);
    registerLazyDefault<UserRepository>(r);
    r.registerLazySingleton<ServerRepository>([&r] {
        return std::make_shared<ServerRepository>(*r.get<AuthenticationStore>(), *r.get<MediaServerClientFactory>());
    });
    r.registerLazySingleton<ServerUserRepository>(
        [&r] { return std::make_shared<ServerUserRepository>(*r.get<AuthenticationStore>()); });
    r.registerLazySingleton<SessionRepository>([&r] {
        SessionRepository::Collaborators c;
        c.store = r.get<AuthenticationStore>().get();
        c.preferences = r.get<AuthenticationPreferences>().get();
        c.factory = r.get<MediaServerClientFactory>().get();
        c.socket = r.maybeGet<SocketHandler>().get();
        c.servers = r.get<ServerRepository>().get();
        c.users = r.get<UserRepository>().get();
        return std::make_shared<SessionRepository>(std::move(c));
    });
    r.registerLazySingleton<AuthRepository>([&r] {
        r.get<SessionRepository>();
        return std::make_shared<AuthRepository>(*r.get<AuthenticationStore>(), *r.get<AuthenticationPreferences>(),
                                                *r.get<UserRepository>());
    });
    registerLazyDefault<EmbyConnectRepository>(r);
}

} // namespace tarvo
