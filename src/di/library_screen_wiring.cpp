/*
 * Builds the service bundles behind the library, folder, genre, favourites, music and book pages.
 * Each function takes the long-lived services from the registry straight away, but stores a
 * makeViewModel closure that looks up the active server's client only when it is called. One
 * bundle can therefore serve pages opened before and after a change of session. The closures
 * return null when there is no client to work with, so whoever calls them has to expect that.
 * Captured shared pointers keep the services alive, while some view models receive only raw
 * pointers to them.
 */
#include "di/library_screen_wiring.h"

#include "auth/repositories/session_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/store/authentication_store.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/companion_plugin_items.h"
#include "data/repositories/mdblist_repository.h"
#include "data/services/background_service.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/favorites_view_model.h"
#include "data/viewmodels/folder_browse_view_model.h"
#include "data/viewmodels/genre_grid_view_model.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "data/viewmodels/music_browse_view_model.h"
#include "data/viewmodels/book_browse_view_model.h"
#include "data/services/row_data_source.h"
#include "data/repositories/user_views_repository.h"
#include "di/modules/playback_module.h"
#include "di/modules/repository_module.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "server_core/authorization.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/browse/favorites_screen_model.h"
#include "ui/screens/browse/folder_browse_screen_model.h"
#include "ui/screens/browse/genre_grid_screen_model.h"
#include "ui/screens/browse/library_browse_screen_model.h"
#include "ui/screens/browse/music_browse_screen_model.h"
#include "ui/screens/browse/book_browse_screen_model.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "playback/services/detail_play_launcher.h"
#include "async_support/detached_task.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

// Passed to runDetached for a play started from a grid. It shares its name with playback, so a log
// filter on tarvotv.playback covers these messages too.
Q_LOGGING_CATEGORY(lcLibraryWiring, "tarvotv.playback")

namespace {

// A browse page's services with what each of them holds: the preferences,
// the backdrop behind the page and the system clock.
template <typename Services>
std::unique_ptr<Services> browseServices(ServiceRegistry &registry, const char *screen)
{
    // Works for a Services type that has preferences, background and clock fields. The library and
    // book pages fill their bundles by hand and set no background field.
    auto services = std::make_unique<Services>(nullptr);
    services->preferences = registry.required<UserPreferences>(screen);
    services->background = registry.required<BackgroundService>(screen);
    services->clock = Clock::system();
    return services;
}

} // namespace

// The launcher may be null: the page still opens and browses, and playItems then does nothing. The
// router is held through a guarded pointer, so the bundle does not depend on the router outliving
// it.
std::unique_ptr<LibraryBrowseServices> libraryBrowseServices(ServiceRegistry &registry, AppRouter &router,
                                                             std::shared_ptr<DetailPlayLaunch> launcher)
{
    auto services = std::make_unique<LibraryBrowseServices>(nullptr);
    const char *const screen = "The library screen";
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    services->preferences = preferences;
    services->clock = Clock::system();
    // What a library's view model is made of: the session's repositories
    // serve the active server only.
    struct GridSources {
        // activeClient and mdbList are handles that are asked again for each page, while the
        // shared pointers are settled once here. The closure below copies the whole struct, so it
        // refers to nothing on this function's stack.
        SessionService<MediaServerClient> activeClient;
        std::shared_ptr<MediaServerClientFactory> clients;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<UserDataSync> userData;
        SessionService<MdbListRepository> mdbList;
        std::shared_ptr<PluginSyncService> plugin;
        std::shared_ptr<SessionRepository> sessions;
        std::shared_ptr<AuthenticationStore> store;
    };
    GridSources g;
    g.activeClient = registry.whenRegistered<MediaServerClient>();
    g.clients = registry.required<MediaServerClientFactory>(screen);
    g.preferences = preferences;
    g.userData = registry.required<UserDataSync>(screen);
    g.mdbList = registry.perSession<MdbListRepository>(screen);
    g.plugin = registry.required<PluginSyncService>(screen);
    g.sessions = registry.required<SessionRepository>(screen);
    g.store = registry.required<AuthenticationStore>(screen);
    services->makeViewModel = [g](const LibraryScreenRoute &route) -> std::unique_ptr<LibraryBrowseViewModel> {
        // Read once and used both as the fallback and for the comparison below, so the two agree
        // within one call. A route without a server id skips the factory and ends up with this
        // client; a route with an id gets it only if the factory returns null or this same object.
        const std::shared_ptr<MediaServerClient> active = g.activeClient.current();
        std::shared_ptr<MediaServerClient> client;
        if (route.serverId)
            client = g.clients->clientForServerOrActive(*route.serverId);
        if (!client)
            client = active;
        if (!client)
            return nullptr;
        LibraryBrowseCollaborators c;
        c.client = client;
        c.preferences = g.preferences;
        // A raw pointer: the shared pointer in g, held by this closure, is what keeps the overlay
        // alive. A view model must therefore not outlive both the bundle and the other owners of
        // the overlay.
        c.userData = g.userData.get();
        c.clock = Clock::system();
        // Compares client objects, not server ids. For another server's client the external
        // ratings and both my-rating callbacks keep their defaults, because the repository and the
        // plugin service belong to the signed-in session.
        if (client == active) {
            c.mdbList = g.mdbList.current();
            // The companion plugin of the signed-in server keeps the user's own ratings.
            const std::weak_ptr<PluginSyncService> weak = g.plugin;
            // The view model's callback holds the plugin service weakly, so an open page does not
            // prolong its life. Once the service is gone the answer is false. Availability is
            // asked at each call, so a plugin found after the page opened still counts.
            c.myRatingsOffered = [weak] {
                const auto service = weak.lock();
                return service && service->pluginAvailable();
            };
            // The certificate pin is worked out now, from the session and the stored servers, and
            // stays with this object. The callback below shares ownership, so the object lives as
            // long as the view model can ask for ratings.
            const auto items = std::make_shared<CompanionPluginItems>(
                client, registration_detail::sessionCertificatePin(*g.sessions, *g.store));
            c.myRatings = [items] { return items->myUserRatings(); };
        }
        const std::shared_ptr<UserPreferences> preferences = c.preferences;
        // Evaluated at each call, so a changed parental setting reaches the next load of a page
        // that is already open.
        c.parentalFilter = [preferences] { return parentalFilterOf(*preferences); };
        LibraryBrowseRoute browse;
        browse.libraryId = route.libraryId;
        browse.genreId = route.genreId;
        browse.studioName = route.studioName;
        // The genre's name wins when the route carries both. With neither, the title stays unset.
        browse.filterTitle = route.genreName ? route.genreName : route.studioName;
        browse.includeItemTypes = route.itemTypes;
        browse.favoritesOnly = route.favoritesOnly;
        return std::make_unique<LibraryBrowseViewModel>(std::move(c), std::move(browse));
    };
    const std::shared_ptr<BackgroundService> background = registry.required<BackgroundService>(screen);
    // The shared pointer is captured, so the backdrop service stays valid for as long as the page
    // can call this.
    services->showBackdrop = [background](const AggregatedItem &item) {
        background->setBackground(item, BackgroundService::BlurContext::browsing);
    };
    // A press starts through the item pages' launcher, which picks the player.
    QPointer<AppRouter> routes(&router);
    // Does nothing for an empty list, a missing launcher or a router that is already destroyed.
    // The checks come first because the code after them dereferences both the launcher and the
    // router.
    services->playItems = [launcher, routes](QList<AggregatedItem> items, int startIndex) {
        if (items.isEmpty() || !launcher || !routes)
            return;
        // The whole list becomes the queue and startIndex counts within it: pressing the fourth of
        // ten items passes ten items and index 3.
        PlayRequest request;
        request.queue = std::move(items);
        request.startIndex = startIndex;
        // The page is read at the moment of the press, not when the bundle was made, so the
        // launcher gets the page then on top. Nobody waits for the launch, hence the detached run.
        runDetached(launcher->playQueue(routes->currentPage(), std::move(request)), lcLibraryWiring, "library play");
    };
    return services;
}

std::unique_ptr<FolderBrowseServices> folderBrowseServices(ServiceRegistry &registry)
{
    const char *const screen = "The folder browser";
    auto services = browseServices<FolderBrowseServices>(registry, screen);
    const std::shared_ptr<UserPreferences> preferences = services->preferences;
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(screen);
    const SessionService<UserViewsRepository> views = registry.perSession<UserViewsRepository>(screen);
    services->makeViewModel = [activeClient, clients, views,
                               preferences](const std::optional<QString> &serverId) -> std::unique_ptr<FolderBrowseViewModel> {
        const std::shared_ptr<MediaServerClient> active = activeClient.current();
        // Takes a client the factory already has for that server, unlike the library page, which
        // goes through clientForServerOrActive. Without an id, or without such a client, the
        // active one steps in below.
        std::shared_ptr<MediaServerClient> client = serverId ? clients->getClientIfExists(*serverId) : nullptr;
        if (!client)
            client = active;
        if (!client)
            return nullptr;
        FolderBrowseCollaborators c;
        c.client = client;
        c.serverId = serverId.value_or(QString());
        // The active server's libraries without those the user hid; another
        // server's as it lists them.
        if (client == active) {
            // The repository is picked while the page opens, and the callback keeps that one. A
            // later session switch does not swap it under an open page.
            const std::shared_ptr<UserViewsRepository> repository = views.current();
            c.libraries = [repository] { return repository->getUserViews(); };
        } else {
            // The callback owns a reference to the client, so the top level can be loaded again
            // for as long as the view model exists.
            c.libraries = [client] { return loadUserViews(client); };
        }
        c.parentalFilter = [preferences] { return parentalFilterOf(*preferences); };
        return std::make_unique<FolderBrowseViewModel>(std::move(c));
    };
    return services;
}

std::unique_ptr<GenreGridServices> genreGridServices(ServiceRegistry &registry)
{
    const char *const screen = "The genre grids";
    auto services = browseServices<GenreGridServices>(registry, screen);
    const std::shared_ptr<UserPreferences> preferences = services->preferences;
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    services->makeViewModel = [activeClient, preferences](const std::optional<QString> &libraryId,
                                                           int requestWidth) -> std::unique_ptr<GenreGridViewModel> {
        // The route carries no server id here, so there is no other client to fall back on.
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        if (!client)
            return nullptr;
        GenreGridCollaborators c;
        c.client = client;
        c.libraryId = libraryId;
        c.requestWidth = requestWidth;
        // Reads the setting when called instead of copying its value, so turning grouping on or
        // off needs no new view model.
        c.groupItems = [preferences] { return preferences->get(PreferenceDeclarations::groupItemsIntoCollections); };
        return std::make_unique<GenreGridViewModel>(std::move(c));
    };
    return services;
}

std::unique_ptr<FavoritesServices> favoritesServices(ServiceRegistry &registry)
{
    const char *const screen = "The favourites";
    auto services = browseServices<FavoritesServices>(registry, screen);
    const std::shared_ptr<UserPreferences> preferences = services->preferences;
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const std::shared_ptr<UserDataSync> userData = registry.required<UserDataSync>(screen);
    const SessionService<MdbListRepository> mdbList = registry.perSession<MdbListRepository>(screen);
    services->makeViewModel = [activeClient, preferences, userData, mdbList]() -> std::unique_ptr<FavoritesViewModel> {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        if (!client)
            return nullptr;
        FavoritesCollaborators c;
        c.client = client;
        c.preferences = preferences;
        // Not owned by the view model: the userData captured by this closure keeps it valid, as on
        // the library page.
        c.userData = userData.get();
        c.ratings = mdbList.current();
        c.parentalFilter = [preferences] { return parentalFilterOf(*preferences); };
        return std::make_unique<FavoritesViewModel>(std::move(c));
    };
    return services;
}

// detail is used during this call only. The start entry and the messages object are taken out of
// it, and no closure refers back to it.
std::unique_ptr<MusicBrowseServices> musicBrowseServices(ServiceRegistry &registry, const ItemDetailServices &detail)
{
    const char *const screen = "The music library";
    auto services = browseServices<MusicBrowseServices>(registry, screen);
    const std::shared_ptr<UserPreferences> preferences = services->preferences;
    services->play = detail.startEntry();
    // Checked while wiring, so a missing start entry stops the setup here and not at the first
    // press on a track.
    if (!services->play)
        throw std::runtime_error("The music library needs the item pages' start entry");
    // Without a messages object showMessage stays unset, and the music page is still built.
    if (const std::shared_ptr<DetailMessages> messages = detail.messages)
        services->showMessage = [messages](const QString &text) { messages->showMessage(text); };
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const SessionService<RowDataSource> rows = registry.perSession<RowDataSource>(screen);
    services->makeViewModel = [activeClient, rows, preferences](const QString &libraryId) -> std::unique_ptr<MusicBrowseViewModel> {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        const std::shared_ptr<RowDataSource> source = rows.current();
        // Both are needed: the client alone gives no page while the session's row loader is
        // absent.
        if (!client || !source)
            return nullptr;
        return std::make_unique<MusicBrowseViewModel>(MusicBrowseCollaborators{client, source, preferences}, libraryId);
    };
    return services;
}

std::unique_ptr<BookBrowseServices> bookBrowseServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<BookBrowseServices>(nullptr);
    const char *const screen = "The book library";
    services->preferences = registry.required<UserPreferences>(screen);
    // Optional: without the catalogues' addresses the discover tab's rows fail with Retry.
    if (const std::shared_ptr<BookDiscoveryEndpoints> endpoints = registry.maybeGet<BookDiscoveryEndpoints>())
        services->discoveryEndpoints = *endpoints;
    // Converted once to UTF-8 bytes; the bundle keeps the bytes, not the string.
    services->userAgent = serverUserAgent().toUtf8();
    services->clock = Clock::system();
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const SessionService<RowDataSource> rows = registry.perSession<RowDataSource>(screen);
    services->makeViewModel = [activeClient, rows](const QString &libraryId,
                                                   const std::optional<QString> &collectionType) -> std::unique_ptr<BookBrowseViewModel> {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        const std::shared_ptr<RowDataSource> source = rows.current();
        if (!client || !source)
            return nullptr;
        // Mind the order: the closure takes the library id first and the collection type second,
        // while the view model takes them the other way round.
        return std::make_unique<BookBrowseViewModel>(BookBrowseCollaborators{client, source}, collectionType, libraryId);
    };
    return services;
}

} // namespace tarvo
