/*
 * Gathers what the downloads screens need from the registry into one services object. The stores,
 * the preferences and the database path are fetched while it is built, whereas the sync service is
 * looked up at each call, since it may come and go with the session. A press on play wraps the
 * item in a request and hands it to the launcher together with the page open at that moment.
 */
#include "di/downloads_screen_wiring.h"

#include "data/database/offline_database.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"
#include "data/repositories/offline_repository.h"
#include "data/services/sync_service.h"
#include "playback/services/detail_play_launcher.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/downloads/downloads_screen_models.h"
#include "util/services/service_registry.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloadsWiring, "tarvotv.downloads")

std::unique_ptr<DownloadsServices> downloadsServices(ServiceRegistry &registry, AppRouter &router,
                                                     std::shared_ptr<DetailPlayLaunch> launcher)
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
    // The downloaded file plays as any other start does, through the item
    // pages' launcher (the stream resolver takes the local copy first).
    QPointer<AppRouter> routes(&router);
    // False means nothing was started, because the launcher is null or the router is gone. True
    // means only that the start was handed over: the launch runs detached, so a later failure does
    // not reach the caller. A position of 90000 asks for the one-item queue to begin 90 seconds
    // in.
    services->playDownloaded = [launcher, routes](const AggregatedItem &item, qint64 startPositionMs) {
        if (!launcher || !routes)
            return false;
        PlayRequest request;
        request.queue = {item};
        request.startPositionMs = startPositionMs;
        runDetached(launcher->playQueue(routes->currentPage(), std::move(request)), lcDownloadsWiring,
                    "the start of a download");
        return true;
    };
    return services;
}

} // namespace tarvo
