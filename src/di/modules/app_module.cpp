/*
 * Fills the registry with the application's services. registerAppModule registers the ones that
 * last for the run and then calls registerUserScopedSingletons for those tied to the signed-in
 * user. At a session switch resetUserScopedSingletons drops the user's entries, empties the caches
 * that stay, and registers the user's set again. Lazy factories run on first request, and many
 * capture the registry by reference, so it has to outlive them. Services that last through a
 * switch hold handles or closures that look up the session's service when called; user-scoped ones
 * can hold the instance itself.
 */
#include "di/modules/app_module.h"

#include "data/models/movie_database_images.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/saved_media_presence.h"
#include "data/providers/offline_providers.h"
#include "data/offline/connectivity_aware_client.h"

#include "di/modules/module_helpers.h"
#include "di/modules/repository_module.h"
#include "di/adapters/media_widget_services.h"
#include "auth/services/socket_handler.h"
#include "auth/services/media_server_client_factory.h"
#include "data/services/achievements_poller.h"
#include "data/services/app_update_service.h"
#include "data/services/remote_playback_stand_in.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/server_messages_service.h"
#include "data/services/plugin_themes.h"
#include "data/downloads/storage_path_service.h"
#include "data/services/progress_cache_store.h"
#include "data/services/recommendation_cache.h"
#include "data/services/tv_channels_service.h"
#include "data/summary/library_summary.h"
#include "data/services/live_playback_reports.h"
#include "data/services/offline_sync_source.h"
#include "data/services/user_data_sync.h"
#include "data/repositories/offline_repository.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "di/cast_wiring.h"
#include "di/pending_services.h"
#include "di/setup_screen_wiring.h"
#include "di/admin_screen_wiring.h"
#include "data/admin/admin_data_hub.h"
#include "platform/screensaver_controller.h"
#include "platform/wake_lock.h"
#include "playback_core/player_state.h"
#include "playback/services/theme_music_service.h"
#include "playback_core/playback_arbiter.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>

#include <typed_preference_store/preference_store.h>

#include <design/theme_registry.h>
#include <server_core/http_client.h>

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAppModule, "tarvotv.app")

namespace {

// The self-signed certificate the user confirmed for the session's server.
std::function<QByteArray()> sessionCertificatePinOf(ServiceRegistry &r)
{
    // Only the handles are taken now. The returned function looks both services up at each call,
    // so it can be handed out before either exists and follows a change of session.
    const SessionService<SessionRepository> sessions = r.whenRegistered<SessionRepository>();
    const SessionService<AuthenticationStore> store = r.whenRegistered<AuthenticationStore>();
    return [sessions, store] {
        const std::shared_ptr<SessionRepository> repository = sessions.current();
        const std::shared_ptr<AuthenticationStore> servers = store.current();
        // Either service missing gives an empty pin, the same result type as a real one, so
        // callers need no separate error path.
        return repository && servers ? registration_detail::sessionCertificatePin(*repository, *servers) : QByteArray();
    };
}

// The themes folder under the offline root, made when missing; empty when it cannot be had.
std::function<QCoro::Task<QString>()> themesFolderOf(ServiceRegistry &r)
{
    const SessionService<StoragePathService> storage = r.whenRegistered<StoragePathService>();
    return [storage]() -> QCoro::Task<QString> {
        // The shared pointer is a local of the coroutine and keeps the path service alive across
        // the co_await. Captures live in the lambda object, not in the coroutine's frame, which is
        // why nothing after the await reads storage. Code added there has to use locals as well.
        const std::shared_ptr<StoragePathService> paths = storage.current();
        if (!paths)
            co_return QString();
        const QString folder = QDir(co_await paths->getOfflineRoot()).filePath(QStringLiteral("themes"));
        // mkpath also succeeds when the folder already exists, so a second call returns the same
        // path. An empty string stands for both failures: no path service, and a folder that could
        // not be made.
        co_return QDir().mkpath(folder) ? folder : QString();
    };
}

// A free function with parameters by value: they are copied into the coroutine's frame, so the row
// can still be fetched if the closure that started it is destroyed meanwhile.
QCoro::Task<std::optional<Json>> fetchSeasonalRowOf(std::weak_ptr<PluginSyncService> weak,
                                                    std::shared_ptr<MediaServerClient> client, std::optional<QString> country)
{
    // Locked once and held to the end, so the service cannot be destroyed while its own fetch is
    // suspended. If it is already gone the row is simply absent.
    const std::shared_ptr<PluginSyncService> plugin = weak.lock();
    if (!plugin)
        co_return std::nullopt;
    co_return co_await plugin->fetchSeasonalRow(std::move(client), std::move(country));
}

void registerPluginSyncService(ServiceRegistry &r)
{
    // This entry is not dropped by resetUserScopedSingletons, so one plugin service lives through
    // several sessions. That is why its session services are passed as lookups and not as
    // instances.
    r.registerLazySingleton<PluginSyncService>([&r] {
        PluginSyncService::Collaborators c;
        c.preferences = r.get<UserPreferences>();
        c.clock = Clock::system();
        // Made when first asked (the plugin may come up before them).
        const SessionService<SeerrPreferences> seerr = r.whenRegistered<SeerrPreferences>();
        c.seerrPreferences = [seerr] { return seerr.current(); };
        // Runs detached because the callback returns nothing to wait for. When the preferences do
        // not exist the change is dropped without an error.
        c.setUserSeerrEnabled = [seerr](bool enabled) {
            if (const std::shared_ptr<SeerrPreferences> preferences = seerr.current())
                runDetached(preferences->setEnabled(enabled), lcAppModule, "writing the user's request-service switch");
        };
        const SessionService<SeerrRepository> repository = r.whenRegistered<SeerrRepository>();
        // The request-service repository is created asynchronously, so this callback returns
        // something to await, unlike its neighbours.
        c.seerrRepository = [repository] { return repository.currentAsync(); };
        const SessionService<MediaServerClient> client = r.whenRegistered<MediaServerClient>();
        c.currentClient = [client] { return client.current(); };
        const SessionService<ServerMessagesService> messages = r.whenRegistered<ServerMessagesService>();
        c.messages = [messages] { return messages.current(); };
        c.certificatePin = sessionCertificatePinOf(r);
        // Optional: without the registry the plugin's themes are not offered.
        c.themes = r.maybeGet<ThemeRegistry>();
        c.themesFolder = themesFolderOf(r);
        return std::make_shared<PluginSyncService>(std::move(c));
    }, [](PluginSyncService &plugin) { plugin.dispose(); });
}

void registerThemeStoreService(ServiceRegistry &r)
{
    r.registerLazySingleton<ThemeStoreService>([&r] {
        ThemeStoreService::Collaborators c;
        // Null when no theme registry was registered; the service is built all the same.
        c.registry = r.maybeGet<ThemeRegistry>();
        c.themesFolder = themesFolderOf(r);
        BaseOptions options;
        options.connectTimeout = std::chrono::seconds(8);
        options.receiveTimeout = std::chrono::seconds(8);
        c.http = HttpClient::create(std::move(options));
        // An address in the registry replaces the collaborators' own default, which otherwise
        // stays in place. It is read when the store is first asked for, so it must be registered
        // before then.
        if (const std::shared_ptr<ThemeCatalogueAddress> address = r.maybeGet<ThemeCatalogueAddress>())
            c.catalogueBase = address->base;
        return std::make_shared<ThemeStoreService>(std::move(c));
    });
}

void registerServerMessagesService(ServiceRegistry &r)
{
    r.registerLazySingleton<ServerMessagesService>([&r] {
        ServerMessagesService::Collaborators c;
        // Only the raw pointer is kept, so the preference store has to outlive this service.
        c.store = r.get<PreferenceStore>().get();
        const SessionService<StoragePathService> storage = r.whenRegistered<StoragePathService>();
        // Same pattern as themesFolderOf, with a messages folder beside the themes one. The path
        // service is again held in a coroutine local across the await.
        c.cacheFolder = [storage]() -> QCoro::Task<QString> {
            const std::shared_ptr<StoragePathService> paths = storage.current();
            if (!paths)
                co_return QString();
            const QString folder = QDir(co_await paths->getOfflineRoot()).filePath(QStringLiteral("messages"));
            co_return QDir().mkpath(folder) ? folder : QString();
        };
        c.certificatePin = sessionCertificatePinOf(r);
        return std::make_shared<ServerMessagesService>(std::move(c));
    });
}

void registerHomeViewModel(ServiceRegistry &r)
{
    r.registerLazySingleton<HomeViewModel>(
        [&r] {
            HomeViewModel::Collaborators c;
            // Instances and not lookups: the view model is bound to the session it was built in,
            // which is why a session switch unregisters it. Building it also builds the row loader
            // and the media bar if they do not exist yet.
            c.client = r.get<MediaServerClient>();
            c.rows = r.get<RowDataSource>();
            c.mediaBar = r.get<MediaBarViewModel>();
            // What comes from maybeGet can be null, so the home screen is still built without it.
            c.multiServer = r.maybeGet<MultiServerRepository>();
            c.preferences = r.get<UserPreferences>();
            c.userData = r.maybeGet<UserDataSync>();
            c.progressCache = r.maybeGet<ProgressCacheStore>();
            c.userViews = r.maybeGet<UserViewsRepository>();
            if (auto connectivity = r.maybeGet<ConnectivityService>()) {
                std::weak_ptr<ConnectivityService> weak = connectivity;
                // The temporary from lock() lives until the call returns, so the raw pointer stays
                // valid inside shouldUseOfflineCatalog. Once the service is gone that function
                // receives null and decides.
                c.isOffline = [weak] { return shouldUseOfflineCatalog(weak.lock().get()); };
            }
            c.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            c.movieDatabaseImageRoot = r.required<MovieDatabaseImageSettings>("Home")->imageBase;
            const SessionService<SeerrRepository> seerr = r.whenRegistered<SeerrRepository>();
            // Asked for when needed, because the repository may not be ready when home is built;
            // home does not wait for it.
            c.seerr = [seerr] { return seerr.currentAsync(); };
            c.seerrPreferences = r.maybeGet<SeerrPreferences>();
            c.customLists = r.maybeGet<CustomExternalListsService>();
            // Without the plugin service these three callbacks stay unset. With it they hold it
            // weakly, so home does not keep it alive, and a vanished plugin reads as not
            // available.
            if (auto plugin = r.maybeGet<PluginSyncService>()) {
                std::weak_ptr<PluginSyncService> weak = plugin;
                c.pluginAvailable = [weak] {
                    auto service = weak.lock();
                    return service && service->pluginAvailable();
                };
                c.seerrAvailable = [weak] {
                    auto service = weak.lock();
                    return service && service->seerrAvailable();
                };
                // The client is copied into the closure before c is moved away below, so the
                // seasonal row is asked with the same client as the rest of this home screen.
                c.fetchSeasonalRow = [weak, client = c.client](std::optional<QString> country) {
                    return fetchSeasonalRowOf(weak, client, std::move(country));
                };
            }
            return std::make_shared<HomeViewModel>(std::move(c));
        },
        [](HomeViewModel &home) { home.dispose(); });
}

// Runs once at start-up and again at the end of each resetUserScopedSingletons. The factories then
// run afresh and pick up the next user's client, so a service added here also concerns the list of
// entries dropped there.
void registerUserScopedSingletons(ServiceRegistry &r)
{
    registerMultiServerRepository(r);
    registerUserViewsRepository(r);
    registerLibraryScopeService(r);
    r.registerLazySingleton<BlockedContentGate>([&r] {
        // The fields are filled by position, so their order matters; the empty braces leave the
        // third at its default. Client and preferences may be null.
        return BlockedContentGate::create({r.maybeGet<MediaServerClient>(), r.maybeGet<UserPreferences>(), {},
                                           BlockedContentGate::kLookupTimeout, Clock::system()});
    });
    // The plugin's games libraries of the signed-in user; the client is looked up at each refresh.
    r.registerLazySingleton<games::GameLibraryRegistry>([&r] {
        // Returns a pointer into the client, while the local shared pointer ends with the call. It
        // stays valid only as long as another owner, such as the registry, holds the client, so it
        // must be used at once and not stored.
        return std::make_shared<games::GameLibraryRegistry>([&r]() -> GamesApi * {
            const std::shared_ptr<MediaServerClient> client = r.maybeGet<MediaServerClient>();
            return client ? &client->gamesApi() : nullptr;
        });
    });
    registerSearchRepository(r);
    registerItemMutationRepository(r);
    registerItemUserActions(r);
    registerRowDataSource(r);
    r.registerLazySingleton<UpcomingEpisodeService>(
        [&r] {
            UpcomingEpisodeService::Collaborators c;
            c.client = r.maybeGet<MediaServerClient>();
            c.preferences = r.maybeGet<UserPreferences>();
            const SessionService<SeerrRepository> seerr = r.perSession<SeerrRepository>("Upcoming episodes");
            // The repository is resolved at each request for it, so the service can be made before
            // the repository is ready.
            c.seerr = [seerr] { return seerr.currentAsync(); };
            if (auto plugin = r.maybeGet<PluginSyncService>()) {
                std::weak_ptr<PluginSyncService> weak = plugin;
                // Left unset when there is no plugin service; otherwise a weak hold, as in the
                // home view model.
                c.seerrAvailable = [weak] {
                    auto service = weak.lock();
                    return service && service->seerrAvailable();
                };
            }
            return UpcomingEpisodeService::create(std::move(c));
        },
        [](UpcomingEpisodeService &service) { service.dispose(); });
    registerMdbListRepository(r);
    registerTmdbRepository(r);
    registerAnimeMarkerRepository(r);
    registerMediaBarRepository(r);
    r.registerLazySingleton<MediaBarViewModel>(
        [&r] {
            MediaBarViewModel::Collaborators c;
            // All four are fetched with get, so asking for the media bar creates its repository
            // and the ratings repository first. The reset drops them in the opposite order.
            c.source = r.get<MediaBarRepository>();
            c.preferences = r.get<UserPreferences>();
            c.ratings = r.get<MdbListRepository>();
            c.client = r.get<MediaServerClient>();
            return std::make_shared<MediaBarViewModel>(std::move(c));
        },
        [](MediaBarViewModel &bar) { bar.dispose(); });
    registerHomeViewModel(r);
    // Registered once for the run (registerAppModule).
    // The session's service is made by its holder on the first ask (the item
    // pages ask the holder, home the registry) and disposed of at sign-out.
    const std::shared_ptr<ThemeMusicSession> themeMusic = r.get<ThemeMusicSession>();
    // Hands the holder a recipe, not a service. Client and playback services are looked up when
    // the recipe runs, so the order in which they are registered does not matter here.
    themeMusic->began([&r] {
        ThemeMusicService::Collaborators c;
        c.client = r.maybeGet<MediaServerClient>();
        c.preferences = r.maybeGet<UserPreferences>();
        c.manager = r.maybeGet<PlaybackManager>();
        c.arbiter = r.maybeGet<PlaybackArbiter>();
        c.clock = Clock::system();
        c.makePlayer = &makeSecondaryThemeSongPlayer;
        return std::make_shared<ThemeMusicService>(std::move(c));
    });
    // The registry's entry forwards to the holder, so both ways of asking lead to the holder's
    // current service and no second one is built. Ending goes through the holder too, which then
    // knows that its service is over.
    r.registerLazySingleton<ThemeMusicService>([themeMusic] { return themeMusic->current(); },
                                               [themeMusic](ThemeMusicService &) { themeMusic->ended(); });
    registerSeerrRepository(r);
    // Library summaries of the information area: kept for this session only,
    // and dropped whenever a server reports a library change.
    r.registerLazySingleton<LibrarySummaryService>([&r] {
        // The factory is captured by the counting callback below, so counts can go to whichever
        // server id they name and not just to the active one.
        const std::shared_ptr<MediaServerClientFactory> clients =
            r.required<MediaServerClientFactory>("The library summaries");
        auto summaries = std::make_shared<LibrarySummaryService>(
            [clients](QString serverId, QString libraryId, QStringList types) {
                return countLibraryItems(clients, std::move(serverId), std::move(libraryId), std::move(types));
            });
        if (auto socket = r.maybeGet<SocketHandler>()) {
            // The lambda holds a raw pointer because the summaries object is also the context of
            // the connection: Qt drops the connection when that object is destroyed. Capturing the
            // shared pointer instead would keep the old session's summaries alive for as long as
            // the socket handler exists.
            LibrarySummaryService *raw = summaries.get();
            QObject::connect(socket.get(), &SocketHandler::events, raw,
                             [raw](const ServerWebSocketMessage &message) { raw->handleMessage(message); });
        }
        return summaries;
    });
    r.registerLazySingletonAsync<SeerrDiscoverViewModel>([&r]() -> QCoro::Task<std::shared_ptr<SeerrDiscoverViewModel>> {
        // The repository comes through getAsync, so this entry has to be asynchronous as well. The
        // preferences and image settings are fetched after it is ready.
        std::shared_ptr<SeerrRepository> repository = co_await r.getAsync<SeerrRepository>();
        co_return std::make_shared<SeerrDiscoverViewModel>(repository, r.get<SeerrPreferences>(),
                                                           *r.get<MovieDatabaseImageSettings>());
    });
    registerAdminDataHub(r);
}

} // namespace

void registerAppUpdateService(ServiceRegistry &r)
{
    // The service receives raw pointers to the store and the preferences, so both have to outlive
    // it.
    r.registerLazySingleton<AppUpdateService>([&r] {
        // A deleter of its own: while the inert placeholder of the same name is
        // still compiled in, no shared-pointer code is shared with it.
        return std::shared_ptr<AppUpdateService>(
            new AppUpdateService(r.get<PreferenceStore>().get(), r.get<UserPreferences>().get()),
            [](AppUpdateService *service) { delete service; });
    });
}

void registerScreensaverController(ServiceRegistry &r, std::shared_ptr<Clock> clock, std::shared_ptr<WakeLock> wakeLock)
{
    // clock and wakeLock may be null. The replacements are chosen when the controller is first
    // asked for, so the session-bus wake lock is not created at registration.
    r.registerLazySingleton<ScreensaverController>(
        [&r, clock, wakeLock] {
            ScreensaverController::Collaborators c;
            const std::shared_ptr<UserPreferences> preferences = r.maybeGet<UserPreferences>();
            // The controller does not own the preferences: the shared pointer here ends with the
            // factory, and the pointer is null when none are registered.
            c.preferences = preferences.get();
            c.clock = clock ? clock : Clock::system();
            c.wakeLock = wakeLock ? wakeLock : std::make_shared<SessionBusWakeLock>();
            auto controller = std::make_shared<ScreensaverController>(std::move(c));
            // On TV whatever plays holds the screensaver off.
            if (const std::shared_ptr<PlaybackManager> manager = r.maybeGet<PlaybackManager>()) {
                ScreensaverController *raw = controller.get();
                // The controller is the context of the connection, so it is cut when the
                // controller is destroyed and the raw pointer in the lambda is not used after
                // that.
                QObject::connect(&manager->state(), &PlayerState::playingChanged, raw,
                                 [raw](bool playing) { raw->setPlaying(playing); });
                // The signal reports changes only. A controller first made in the middle of
                // playback would otherwise take it as stopped until the next pause or resume.
                raw->setPlaying(manager->state().isPlaying());
            }
            return controller;
        },
        [](ScreensaverController &controller) { controller.dispose(); });
}

void registerAppModule(ServiceRegistry &r, std::function<void(const QString &)> evictArtwork, QString movieDatabaseImageRoot)
{
    // Starts with the built-in image address, which a non-empty argument replaces. It is settled
    // before registration, because home and the backdrops copy the value when they are built and
    // would miss a later change.
    auto movieDatabase = std::make_shared<MovieDatabaseImageSettings>();
    if (!movieDatabaseImageRoot.isEmpty())
        movieDatabase->imageBase = movieDatabaseImageRoot;
    r.registerSingleton(movieDatabase);
    // One gate for the process: artwork work stops while a game plays or another page covers the games screens.
    r.registerLazySingleton<games::RetroArtworkActivityGate>([] { return games::RetroArtworkActivityGate::create(); });
    // The retro artwork data sources of the games screens, told when the application is active again.
    r.registerLazySingleton<games::RetroArtworkDataSourceFactory>(
        [] { return games::RetroArtworkDataSourceFactory::create(Clock::system()); });
    // Retro artwork bytes on disk, opened on first use; the index is saved when the registry ends.
    r.registerLazySingletonAsync<games::RetroArtworkByteCache>(
        []() -> QCoro::Task<std::shared_ptr<games::RetroArtworkByteCache>> {
            // Opening is awaited, so users of the cache get it through the asynchronous lookup and
            // receive it opened.
            co_return co_await games::RetroArtworkDiskLruCache::open(games::defaultRetroArtworkDiskCacheDirectory(),
                                                                     Clock::system());
        },
        [](games::RetroArtworkByteCache &cache) {
            // The disposer is an ordinary function and cannot await, so the save is started as a
            // detached task.
            runDetached(cache.dispose(), lcAppModule, "saving the retro artwork index");
        });
    r.registerLazySingleton<SocketHandler>([&r] {
        // The log service is registered after the modules.
        const SessionService<LogService> logService = r.whenRegistered<LogService>();
        // The log service is looked up for each line; lines that arrive before it exists are
        // dropped.
        auto log = [logService](const QString &line, LogLevel level, std::optional<QString> error) {
            if (auto logs = logService.current())
                logs->network(line, level, error);
        };
        return std::make_shared<SocketHandler>(SocketHandler::ClientFactory{}, log);
    });
    // Outlives the user-scoped row loaders; emptied at every session switch.
    r.registerLazySingleton<RecommendationCache>([] { return std::make_shared<RecommendationCache>(); });
    r.registerLazySingleton<CustomExternalListsService>([&r] {
        CustomExternalListsService::Collaborators c;
        const SessionService<MediaServerClient> activeClient = r.whenRegistered<MediaServerClient>();
        // The lists service stays registered over a session switch, so it asks for the client each
        // time and does not hold on to a signed-out one.
        c.activeClient = [activeClient] { return activeClient.current(); };
        c.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return CustomExternalListsService::create(std::move(c));
    });
    r.registerLazySingleton<BackgroundService>(
        [&r, evictArtwork] {
            BackgroundService::Collaborators c;
            c.movieDatabaseImageRoot = r.required<MovieDatabaseImageSettings>("Backdrops")->imageBase;
            const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>("Backdrops");
            c.clientFor = [clients](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
                // The factory throws when there is no client to fall back on. Here that becomes
                // null, so a backdrop request while signed out does not raise an exception in the
                // caller.
                try {
                    return clients->clientForServerOrActive(serverId);
                } catch (const std::exception &) {
                    return nullptr; // nobody is signed in
                }
            };
            const std::shared_ptr<ConnectivityService> connectivity = r.required<ConnectivityService>("Backdrops");
            // Asked at each call, so losing or regaining the server shows without rebuilding the
            // service.
            c.online = [connectivity] { return connectivity->isServerUsable(); };
            c.evict = evictArtwork;
            return std::make_shared<BackgroundService>(std::move(c));
        },
        [](BackgroundService &service) { service.dispose(); });
    // The launcher hooks: inert on this platform, built for the home screen to call.
    r.registerLazySingleton<TvChannelsService>(
        [&r] { return std::make_shared<TvChannelsService>(TvChannelsService::Collaborators{r.maybeGet<UserPreferences>()}); });
    r.registerLazySingleton<TopShelfService>([] { return std::make_shared<TopShelfService>(); });
    // One write chain for the persisted progress row of the whole process.
    r.registerLazySingleton<ProgressCacheStore>([&r] { return std::make_shared<ProgressCacheStore>(*r.get<PreferenceStore>()); });
    registerAppUpdateService(r);
    registerScreensaverController(r);
    registerSetupWizardGate(r);
    registerCastServices(r);
    // Casting and SyncPlay answer through one stand-in until they are built.
    r.registerLazySingleton<RemotePlaybackStandIn>([] { return std::make_shared<RemotePlaybackStandIn>(); });
    // Downloads go to the active server's download service; whether anything
    // is saved or on its way shows in the chrome.
    auto downloads = std::make_shared<ActiveDownloadService>();
    // The same object is registered twice: under its own type, and below under the DownloadService
    // interface. Whoever asks for either one reaches the same downloads, also the presence service
    // that captures it.
    r.registerSingleton(downloads);
    r.registerSingleton<DownloadService>(downloads);
    // The offline repository is not fetched until somebody asks for the presence, so it may be
    // registered after this module.
    r.registerLazySingleton<SavedMediaPresence>([&r, downloads] {
        return std::make_shared<SavedMediaPresence>(std::make_shared<DownloadCatalogProvider>(r.get<OfflineRepository>()),
                                                    downloads);
    }, [](SavedMediaPresence &presence) { presence.dispose(); });
    registerPluginSyncService(r);
    r.registerLazySingleton<AchievementsService>([&r] {
        AchievementsService::Collaborators c;
        c.clock = Clock::system();
        c.certificatePin = sessionCertificatePinOf(r);
        return std::make_shared<AchievementsService>(std::move(c));
    }, [](AchievementsService &service) { service.dispose(); });
    r.registerLazySingleton<AchievementsPoller>([&r] {
        // Creating the poller also creates the achievements service, and the poller works on that
        // shared instance.
        return std::make_shared<AchievementsPoller>(r.get<AchievementsService>());
    }, [](AchievementsPoller &poller) { poller.dispose(); });
    registerServerMessagesService(r);
    registerThemeStoreService(r);
    r.registerLazySingleton<SeerrPreferences>([&r] {
        // Keyed by the signed-in user at every read and write.
        const SessionService<SessionRepository> sessions = r.whenRegistered<SessionRepository>();
        // The user id is a callback because this object stays registered when the user changes.
        // With nobody signed in, or a session without a user id, it gives an empty string, so
        // reads and writes then go under that empty id.
        return std::make_shared<SeerrPreferences>(*r.get<PreferenceStore>(), [sessions] {
            const std::shared_ptr<SessionRepository> repository = sessions.current();
            return repository ? repository->currentUserId().value_or(QString()) : QString();
        });
    });
    r.registerLazySingleton<SyncService>([&r] {
        // The offline repository, pending ratings and live playback reports are resolved when
        // syncing is first asked for; they need not exist while this module registers.
        return std::make_shared<SyncService>(
            std::make_shared<DatabaseOfflineSyncRepository>(r.get<OfflineRepository>()), r.get<PendingRatingStore>(),
            Clock::system(), r.get<LivePlaybackReports>());
    });
    registerLazyDefault<ExternalPlayerService>(r);
    // The session's theme music as the players, made once, tell it of their audio.
    r.registerSingleton(std::make_shared<ThemeMusicSession>());
    // Comes after the ThemeMusicSession above, because this call fetches that holder at once, not
    // lazily, and dereferences it.
    registerUserScopedSingletons(r);
}

// Goes from dependents to what they depend on: the discover model before its repository, home
// before the media bar, the media bar before its repositories. Otherwise a view model could still
// be alive after the registry has let go of the services it works with. New entries belong ahead
// of whatever they hold.
void resetUserScopedSingletons(ServiceRegistry &r)
{
    r.unregister<SeerrDiscoverViewModel>();
    r.unregister<SeerrRepository>();
    r.unregister<HomeViewModel>();
    r.unregister<MediaBarViewModel>();
    r.unregister<MultiServerRepository>();
    // The entry's disposer ends the holder's service. The holder is told again below, because item
    // pages can have made the service without this entry being used, so ended() has to cope with a
    // second call.
    r.unregister<ThemeMusicService>();
    // Made by the holder without the registry's entry ever being asked.
    if (const std::shared_ptr<ThemeMusicSession> themeMusic = r.maybeGet<ThemeMusicSession>())
        themeMusic->ended();
    r.unregister<MediaBarRepository>();
    r.unregister<TmdbRepository>();
    r.unregister<MdbListRepository>();
    r.unregister<AnimeMarkerRepository>();
    // The row loaders' refused parents go with them; their recommendations are kept apart.
    r.unregister<RowDataSource>();
    // The cache itself stays registered, as it outlives the row loaders; emptying it keeps one
    // user's recommendations from appearing for the next.
    if (auto recommendations = r.maybeGet<RecommendationCache>())
        recommendations->clear();
    r.unregister<ItemMutationRepository>();
    r.unregister<SearchRepository>();
    r.unregister<UserViewsRepository>();
    r.unregister<LibraryScopeService>();
    r.unregister<BlockedContentGate>();
    r.unregister<games::GameLibraryRegistry>();
    r.unregister<UpcomingEpisodeService>();
    r.unregister<LibrarySummaryService>();
    // Reset in place and not unregistered: page bundles such as the library and favourites ones
    // hold this very object, and a replacement would not reach them.
    if (auto userData = r.maybeGet<UserDataSync>())
        userData->reset();
    r.unregister<AdminDataHub>();
    // Has to come last. Registering earlier would put the new user's entries in the way of the
    // unregister calls above, which would then remove them.
    registerUserScopedSingletons(r);
}

} // namespace tarvo
