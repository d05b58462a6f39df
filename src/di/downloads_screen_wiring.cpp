#include "di/downloads_screen_wiring.h"

#include "data/database/offline_database.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/storage_path_service.h"
#include "data/providers/offline_providers.h"
#include "data/repositories/offline_repository.h"
#include "data/services/sync_service.h"
#include "playback/services/play_start_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/downloads/downloads_screen_models.h"
#include "util/services/service_registry.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloadsWiring, "tarvotv.downloads")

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
    // The downloaded file plays as any other start does (the stream resolver
    // takes the local copy first), with the player shown at once.
    const std::shared_ptr<PlayStartService> playStart = registry.required<PlayStartService>(screen);
    services->playDownloaded = [playStart](const AggregatedItem &item, qint64 startPositionMs) {
        PlayRequest request;
        request.queue = {item};
        request.startPositionMs = startPositionMs;
        runDetached(playStart->play(std::move(request)), lcDownloadsWiring, "the start of a download");
        const bool audio = detail_start::isAudioQueue({item});
        return audio ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
    };
    return services;
}

} // namespace tarvo
