#include "di/downloads_screen_wiring.h"

#include "data/database/offline_database.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"
#include "data/repositories/offline_repository.h"
#include "data/services/sync_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/downloads/downloads_screen_models.h"
#include "util/services/service_registry.h"

namespace tarvo {

std::unique_ptr<DownloadsServices> downloadsServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<DownloadsServices>(nullptr);
    const char *const screen = "The downloads screens";
    services->providers = registry.required<OfflineProviders>(screen);
    services->repository = registry.required<OfflineRepository>(screen);
    services->downloads = registry.required<ActiveDownloadService>(screen);
    services->storage = registry.required<StoragePathService>(screen);
    services->preferences = registry.required<UserPreferences>(screen);
    services->databaseFile = registry.required<OfflineDatabase>(screen)->filePath();
    services->sync = [sync = registry.whenRegistered<SyncService>()] { return sync.current(); };
    return services;
}

} // namespace tarvo
