#include "di/configure_dependencies.h"

#include "di/modules/app_module.h"
#include "di/modules/module_helpers.h"
#include "di/modules/playback_module.h"
#include "di/modules/server_module.h"
#include "di/pending_services.h"
#include "di/service_registry.h"

namespace tarvo {

void registerOfflineStorage(ServiceRegistry &r)
{
    r.registerSingleton(std::make_shared<StoragePathService>());
    r.registerSingleton(std::make_shared<OfflineDatabase>());
    r.registerSingleton(std::make_shared<OfflineRepository>());
    r.registerSingleton(std::make_shared<OfflineCatalog>());
    registerLazyDefault<PendingRatingStore>(r);
}

QCoro::Task<> configureDependencies(ServiceRegistry &r)
{
    registerLazyDefault<RecentSearchesStore>(r);
    registerOfflineStorage(r);
    co_await r.get<OfflineCatalog>()->warm();

    auto connectivity = std::make_shared<ConnectivityService>();
    connectivity->initialize();
    r.registerSingleton(connectivity);

    registerServerModule(r);
    registerAuthModule(r);
    co_await r.get<AuthenticationStore>()->init();
    registerPlaybackModule(r);
    registerAppModule(r);
    r.registerSingleton(std::make_shared<LogService>());
    r.registerSingleton(std::make_shared<CrashReportService>());
}

QCoro::Task<> configureBackgroundDependencies(ServiceRegistry &r, bool offline)
{
    if (offline)
        registerOfflineStorage(r);
    registerServerModule(r);
    registerAuthModule(r);
    co_await r.get<AuthenticationStore>()->init();
}

InterfaceLayout startupInterfaceLayout() { return InterfaceLayout::Automatic; }
DevicePerformanceMode startupPerformanceMode() { return DevicePerformanceMode::Auto; }

} // namespace tarvo
