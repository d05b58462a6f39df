#include "di/detail_screen_wiring.h"

#include "app/adapters/playback_entries.h"
#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/companion_plugin_items.h"
#include "data/services/plugin_sync_service.h"
#include "di/modules/repository_module.h"
#include "data/viewmodels/collection_order_client.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/background_service.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/row_data_source.h"
#include "data/services/upcoming_episode_service.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "playback/services/theme_music_service.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/playback_launch.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/detail/detail_play_start.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/startup_fallback_prompt.h"
#include "util/services/service_registry.h"

#include <QPointer>

namespace tarvo {

namespace {

// Without a dialog to ask in, the start is retried as a transcode.
QCoro::Task<bool> askTranscodeRetry(QPointer<StartupFallbackPrompt> prompt)
{
    if (!prompt || !prompt->hasDialog())
        co_return true;
    const bool retry = co_await prompt->ask();
    co_return retry;
}

} // namespace

std::unique_ptr<ItemDetailServices> itemDetailServices(ServiceRegistry &registry, AppRouter &router,
                                                      SnackBarQueue *snackBars)
{
    auto services = std::make_unique<ItemDetailServices>(nullptr);
    ServiceRegistry *r = &registry;
    services->background = r->maybeGet<BackgroundService>();
    services->themeMusic = r->maybeGet<ThemeMusicService>();
    QPointer<AppRouter> appRouter(&router);
    if (snackBars)
        services->showMessage = [snackBars](const QString &text) { snackBars->show(text); };
    const std::function<void(const QString &)> showMessage = services->showMessage;
    services->startupPrompt = new StartupFallbackPrompt(services.get());
    const QPointer<StartupFallbackPrompt> fallbackPrompt = services->startupPrompt;
    services->relocate = [appRouter](RoutePage *page, const QString &location) {
        if (appRouter && appRouter->currentPage() == page)
            appRouter->relocate(location);
    };
    // One starter for every page: it keeps track of the start-up hook it installed.
    DetailPlaybackStarter::Collaborators start;
    start.manager = r->get<PlaybackManager>();
    start.playStart = r->get<PlayStartService>();
    start.launchTarget = r->get<PlaybackLaunchTarget>();
    start.router = appRouter;
    start.preferences = r->maybeGet<UserPreferences>();
    start.clientFor = [r](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        if (!serverId.isEmpty()) {
            if (auto factory = r->maybeGet<MediaServerClientFactory>()) {
                if (auto client = factory->getClientIfExists(serverId))
                    return client;
            }
        }
        return r->maybeGet<MediaServerClient>();
    };
    start.showMessage = showMessage;
    start.askDolbyVisionRetry = [fallbackPrompt]() { return askTranscodeRetry(fallbackPrompt); };
    const auto starter = std::make_shared<DetailPlaybackStarter>(std::move(start));
    services->play = [starter](RoutePage *page, AggregatedItem item, DetailPlayRequest request) -> QCoro::Task<void> {
        const std::shared_ptr<DetailPlaybackStarter> running = starter;
        co_await running->play(page, std::move(item), std::move(request));
    };
    services->playingStreams = [r](const QString &itemId) -> std::optional<nlohmann::json> {
        const std::shared_ptr<PlaybackManager> manager = r->maybeGet<PlaybackManager>();
        if (!manager || itemId.isEmpty() || manager->streamsOutdatedFor(itemId))
            return std::nullopt;
        const std::optional<QueueEntry> current = manager->currentItem();
        const std::optional<StreamResolutionResult> &resolution = manager->currentResolution();
        if (!current || current->id() != itemId || !resolution || !resolution->mediaStreams.is_array()
            || resolution->mediaStreams.empty())
            return std::nullopt;
        return resolution->mediaStreams;
    };
    services->seerrLabel = [r] {
        const std::shared_ptr<SeerrPreferences> preferences = r->maybeGet<SeerrPreferences>();
        return preferences ? preferences->labelOrDefault() : QString();
    };
    services->makeViewModel = [r](const ItemDetailRoute &route) -> std::unique_ptr<ItemDetailViewModel> {
        const std::shared_ptr<MediaServerClient> active = r->maybeGet<MediaServerClient>();
        std::shared_ptr<MediaServerClient> client;
        if (route.serverId) {
            if (auto factory = r->maybeGet<MediaServerClientFactory>())
                client = factory->getClientIfExists(*route.serverId);
        }
        if (!client)
            client = active;
        const std::shared_ptr<UserDataSync> userData = r->maybeGet<UserDataSync>();
        if (!client || !userData)
            return nullptr;
        const bool isActive = client == active;
        ItemDetailCollaborators c;
        c.client = client;
        c.userData = userData.get();
        c.preferences = r->maybeGet<UserPreferences>();
        c.mutations = isActive ? r->maybeGet<ItemMutationRepository>() : nullptr;
        if (!c.mutations)
            c.mutations = std::make_shared<ItemMutationRepository>(client, *userData, c.preferences.get());
        // The repositories below serve the active server only.
        if (isActive) {
            c.mdbList = r->maybeGet<MdbListRepository>();
            c.tmdb = r->maybeGet<TmdbRepository>();
            c.recommendations = r->maybeGet<RowDataSource>();
            c.upcoming = r->maybeGet<UpcomingEpisodeService>();
            c.seerr = [r] { return r->getAsync<SeerrRepository>(); };
        }
        c.gate = r->maybeGet<BlockedContentGate>();
        const std::shared_ptr<UserPreferences> preferences = c.preferences;
        c.parentalFilter = [preferences] {
            return preferences ? parentalFilterOf(*preferences) : ParentalFilter::empty();
        };
        const std::shared_ptr<SeerrPreferences> seerrPreferences = r->maybeGet<SeerrPreferences>();
        c.blockNsfw = [seerrPreferences] { return !seerrPreferences || seerrPreferences->blockNsfw(); };
        const auto orders = std::make_shared<CollectionOrderClient>(client);
        c.plugin.collectionOrder = [orders](QString id) { return orders->fetch(std::move(id)); };
        c.plugin.saveCollectionOrder = [orders](QString id, QStringList ids) { return orders->save(std::move(id), std::move(ids)); };
        if (const std::shared_ptr<PluginSyncService> plugin = r->maybeGet<PluginSyncService>()) {
            const std::weak_ptr<PluginSyncService> weak = plugin;
            c.plugin.available = [weak] {
                const auto service = weak.lock();
                return service && service->pluginAvailable();
            };
            c.plugin.recommendationsSupported = [weak] {
                const auto service = weak.lock();
                return service && service->recommendationsSupported();
            };
            c.plugin.seerrAvailable = [weak] {
                const auto service = weak.lock();
                return service && service->seerrAvailable();
            };
            const auto items = std::make_shared<CompanionPluginItems>(
                client, isActive ? registration_detail::sessionCertificatePin(*r) : QByteArray());
            c.plugin.similarItems = [items](QString itemId, int limit) { return items->similarItems(std::move(itemId), limit); };
        }
        return std::make_unique<ItemDetailViewModel>(std::move(c), route);
    };
    return services;
}

} // namespace tarvo
