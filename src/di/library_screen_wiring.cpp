#include "di/library_screen_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/companion_plugin_items.h"
#include "data/repositories/mdblist_repository.h"
#include "data/services/background_service.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "di/modules/playback_module.h"
#include "di/modules/repository_module.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/browse/library_browse_screen_model.h"
#include "playback/services/play_start_service.h"
#include "util/async/logged_task.h"
#include "util/services/service_registry.h"

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLibraryWiring, "tarvotv.playback")

std::unique_ptr<LibraryBrowseServices> libraryBrowseServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<LibraryBrowseServices>(nullptr);
    ServiceRegistry *r = &registry;
    services->preferences = r->maybeGet<UserPreferences>();
    services->makeViewModel = [r](const LibraryScreenRoute &route) -> std::unique_ptr<LibraryBrowseViewModel> {
        const std::shared_ptr<MediaServerClient> active = r->maybeGet<MediaServerClient>();
        std::shared_ptr<MediaServerClient> client;
        if (route.serverId) {
            if (auto factory = r->maybeGet<MediaServerClientFactory>())
                client = factory->clientForServerOrActive(*route.serverId);
        }
        if (!client)
            client = active;
        if (!client)
            return nullptr;
        LibraryBrowseCollaborators c;
        c.client = client;
        c.preferences = r->maybeGet<UserPreferences>();
        const std::shared_ptr<UserDataSync> userData = r->maybeGet<UserDataSync>();
        c.userData = userData.get();
        if (client == active) {
            c.mdbList = r->maybeGet<MdbListRepository>();
            // The companion plugin of the signed-in server keeps the user's own ratings.
            if (const std::shared_ptr<PluginSyncService> plugin = r->maybeGet<PluginSyncService>()) {
                const std::weak_ptr<PluginSyncService> weak = plugin;
                c.myRatingsOffered = [weak] {
                    const auto service = weak.lock();
                    return service && service->pluginAvailable();
                };
                const auto items = std::make_shared<CompanionPluginItems>(client, registration_detail::sessionCertificatePin(*r));
                c.myRatings = [items] { return items->myUserRatings(); };
            }
        }
        const std::shared_ptr<UserPreferences> preferences = c.preferences;
        c.parentalFilter = [preferences] {
            return preferences ? parentalFilterOf(*preferences) : ParentalFilter::empty();
        };
        LibraryBrowseRoute browse;
        browse.libraryId = route.libraryId;
        browse.genreId = route.genreId;
        browse.studioName = route.studioName;
        browse.filterTitle = route.genreName ? route.genreName : route.studioName;
        browse.includeItemTypes = route.itemTypes;
        browse.favoritesOnly = route.favoritesOnly;
        return std::make_unique<LibraryBrowseViewModel>(std::move(c), std::move(browse));
    };
    services->showBackdrop = [r](const AggregatedItem &item) {
        if (const auto background = r->maybeGet<BackgroundService>())
            background->setBackground(item, BackgroundService::BlurContext::browsing);
    };
    QPointer<AppRouter> routes(&router);
    const std::shared_ptr<PlayStartService> playStart = r->get<PlayStartService>();
    services->playItems = [playStart, routes](QList<AggregatedItem> items, int startIndex) {
        if (items.isEmpty())
            return;
        PlayRequest request;
        request.queue = std::move(items);
        request.startIndex = startIndex;
        runLogged(playStart->play(std::move(request)), lcLibraryWiring, "library play");
        if (routes)
            routes->push(QStringLiteral("/player/audio"));
    };
    return services;
}

} // namespace tarvo
