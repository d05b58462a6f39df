/*
 * Connects the item page and the item dialogs to the application's services. One function collects
 * what all item pages share, such as the launcher, forecast and navigation, and leaves behind a
 * factory that builds a view model for each route; the other builds the dialogs and sends their
 * messages to the snack bars. Both choose a server client per item, and what belongs to the
 * signed-in session is given to a page only when its item is on the active server. Session
 * services are held as handles and resolved at the time of use, so pages opened after a change of
 * session get the new ones.
 */
#include "di/detail_screen_wiring.h"

#include "data/repositories/multi_server_repository.h"

#include "auth/models/server.h"
#include "ui/components/dialogs/change_artwork_dialog.h"
#include "ui/navigation/route_observers.h"
#include "ui/navigation/route_page.h"

#include "data/models/movie_database_images.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/repositories/auth_repository.h"
#include "auth/store/authentication_store.h"
#include "data/downloads/download_service.h"
#include "data/services/remote_playback_stand_in.h"
#include "data/viewmodels/home_view_model.h"
#include "async_support/detached_task.h"
#include <async_support/clock.h>
#include <qcorosignal.h>
#include "auth/repositories/session_repository.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/companion_plugin_items.h"
#include "data/services/plugin_sync_service.h"
#include "di/modules/repository_module.h"
#include "data/viewmodels/collection_order_client.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/offline_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/background_service.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/row_data_source.h"
#include "data/services/upcoming_episode_service.h"
#include "data/services/item_user_actions.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "playback/services/theme_music_service.h"
#include "playback/services/detail_play_launcher.h"
#include "playback/services/play_start_service.h"
#include "playback/services/playing_records.h"
#include "playback/services/server_playback_directory.h"
#include "playback_core/playback_manager.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/navigation/router_player_pages.h"
#include "ui/screens/detail/detail_playback_adapters.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/startup_fallback_prompt.h"
#include "util/services/service_registry.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcDetailWiring, "tarvotv.detail.wiring")

namespace tarvo {

namespace {

// The application's router, and home's rows of the session.
class RouterDetailNavigation : public DetailNavigation {
public:
    // The router is held weakly: once it is destroyed, relocating and going do nothing and a push
    // gives an empty result.
    RouterDetailNavigation(QPointer<AppRouter> router, SessionService<HomeViewModel> home)
        : m_router(std::move(router)), m_home(std::move(home))
    {
    }
    void relocate(RoutePage *page, const QString &location) override
    {
        // Only the page on top may change the location. Without this check a page that finishes
        // loading after another was opened over it would rewrite the other page's address.
        if (m_router && m_router->currentPage() == page)
            m_router->relocate(location);
    }
    void goTo(const QString &location) override
    {
        if (m_router)
            m_router->go(location);
    }
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra) override
    {
        // Handed to a static coroutine with its own copy of the router pointer, so a wait that
        // lasts as long as the pushed page does not depend on this object still existing.
        return pushAndWait(m_router, std::move(location), std::move(extra));
    }
    void refreshHome() override
    {
        // Started without waiting, so the caller goes on while home reloads; with no home rows in
        // this session there is nothing to refresh.
        if (const std::shared_ptr<HomeViewModel> rows = m_home.current())
            runDetached(rows->refresh(), lcDetailWiring, "refreshing home after a deletion");
    }

private:
    static QCoro::Task<QVariant> pushAndWait(QPointer<AppRouter> router, QString location, QVariant extra)
    {
        if (!router)
            co_return QVariant();
        const QPointer<RoutePage> page = router->push(location, extra);
        // A page that is missing or already closed must be answered here: its closed signal will
        // not come again, and waiting for it would never end. The caller sees an invalid QVariant.
        if (!page || page->isClosed())
            co_return QVariant();
        // Suspends until the page emits closed; the signal's argument becomes the result.
        co_return co_await qCoro(page.data(), &RoutePage::closed);
    }

    QPointer<AppRouter> m_router;
    SessionService<HomeViewModel> m_home;
};

} // namespace

// Services fetched with required are resolved now and shared by all pages, while whenRegistered
// and perSession give handles that are asked later. snackBars may be null: then the messages and
// the queue stay unset and the player pages get an empty message function.
std::unique_ptr<ItemDetailServices> itemDetailServices(ServiceRegistry &registry, AppRouter &router,
                                                      SnackBarQueue *snackBars)
{
    auto services = std::make_unique<ItemDetailServices>(nullptr);
    const char *const screen = "The item page";
    services->background = registry.required<BackgroundService>(screen);
    services->movieDatabaseImageRoot = registry.required<MovieDatabaseImageSettings>(screen)->imageBase;
    // Filled in piece by piece through the function and moved into the session object near the
    // end; a part assigned after that move would be lost.
    SignedInDetailSession::Parts session;
    session.music = registry.required<ThemeMusicSession>(screen);
    QPointer<AppRouter> appRouter(&router);
    if (snackBars) {
        services->messages = std::make_shared<SnackBarDetailMessages>(snackBars);
        services->snackBars = snackBars;
    }
    // Made before the launcher, whose question about retrying with a transcode is asked through
    // this prompt.
    services->startupPrompt = new StartupFallbackPrompt(services.get());
    const std::shared_ptr<PlaybackManager> manager = registry.required<PlaybackManager>(screen);
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(screen);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    // The client of an item's server (empty id: the active one).
    const std::shared_ptr<ServerClientDirectory> serverClients = registry.required<ServerClientDirectory>(screen);
    session.clients = serverClients;
    // One launcher for every page: it keeps the current launch and the
    // start-up hook it installed.
    DetailPlayLauncher::Collaborators start;
    start.manager = manager;
    start.playStart = registry.required<PlayStartService>(screen);
    std::function<void(const QString &)> showMessage;
    if (snackBars) {
        // Captured as a QPointer because the player pages may keep this function longer than the
        // queue lives; a message that comes too late is dropped.
        showMessage = [bars = QPointer<SnackBarQueue>(snackBars)](const QString &text) {
            if (bars)
                bars->show(text);
        };
    }
    start.pages = std::make_shared<RouterPlayerPages>(router, std::move(showMessage));
    start.preferences = preferences;
    start.clients = serverClients;
    start.retryQuestion = std::make_shared<PromptTranscodeRetry>(services->startupPrompt);
    start.clock = Clock::system();
    services->launcher = std::make_shared<DetailPlayLauncher>(std::move(start));
    services->playback = std::make_shared<ManagerDetailPlayback>(manager);
    // Gets the same manager, preferences and client directory as the launcher, so what the page
    // predicts and what play does rest on the same objects.
    ManagerDetailPlayForecast::Parts forecast;
    forecast.manager = manager;
    forecast.preferences = preferences;
    forecast.clients = serverClients;
    forecast.profiles = registry.required<DeviceProfileSource>(screen);
    forecast.resolver = registry.required<DirectPlayFailureResolver>(screen);
    services->forecast = std::make_shared<ManagerDetailPlayForecast>(std::move(forecast));
    services->downloads = registry.required<DownloadService>(screen);
    services->offline = registry.required<OfflineRepository>(screen);
    services->remotePlayback = registry.required<RemotePlaybackStandIn>(screen);
    session.users = registry.required<UserRepository>(screen);
    // Home's rows belong to a session, so navigation gets a handle and refreshes those of
    // whichever session is current at that moment.
    services->navigation =
        std::make_shared<RouterDetailNavigation>(appRouter, registry.perSession<HomeViewModel>(screen));
    const std::shared_ptr<ItemUserActions> userActions = registry.required<ItemUserActions>(screen);
    session.userActions = userActions;
    const std::shared_ptr<SeerrPreferences> seerrPreferences = registry.required<SeerrPreferences>(screen);
    session.seerrPreferences = seerrPreferences;
    // Last use of the session parts: music, clients, users, user actions and Seerr preferences
    // must all be set by now.
    services->session = std::make_shared<SignedInDetailSession>(std::move(session));

    // What a page's view model is made of: the session's repositories serve
    // the active server only.
    struct PageSources {
        // Shared pointers here are services kept for as long as the factory exists. SessionService
        // members are handles, whose current() can differ from one page to the next.
        SessionService<MediaServerClient> activeClient;
        std::shared_ptr<MediaServerClientFactory> clients;
        std::shared_ptr<UserDataSync> userData;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<SeerrPreferences> seerrPreferences;
        std::shared_ptr<PluginSyncService> plugin;
        std::shared_ptr<SessionRepository> sessions;
        std::shared_ptr<AuthenticationStore> store;
        SessionService<ItemMutationRepository> mutations;
        std::shared_ptr<ItemUserActions> userActions;
        SessionService<MdbListRepository> mdbList;
        SessionService<TmdbRepository> tmdb;
        SessionService<RowDataSource> recommendations;
        SessionService<UpcomingEpisodeService> upcoming;
        SessionService<BlockedContentGate> gate;
        SessionService<SeerrRepository> seerr; // made asynchronously
        // A merged row's item of a server the application holds no client of.
        SessionService<MultiServerRepository> multiServer;
    };
    PageSources p;
    p.activeClient = activeClient;
    p.clients = clients;
    p.userData = registry.required<UserDataSync>(screen);
    p.preferences = preferences;
    p.seerrPreferences = seerrPreferences;
    p.plugin = registry.required<PluginSyncService>(screen);
    p.sessions = registry.required<SessionRepository>(screen);
    p.store = registry.required<AuthenticationStore>(screen);
    p.mutations = registry.perSession<ItemMutationRepository>(screen);
    p.userActions = userActions;
    p.mdbList = registry.perSession<MdbListRepository>(screen);
    p.tmdb = registry.perSession<TmdbRepository>(screen);
    p.recommendations = registry.perSession<RowDataSource>(screen);
    p.upcoming = registry.perSession<UpcomingEpisodeService>(screen);
    p.gate = registry.perSession<BlockedContentGate>(screen);
    p.seerr = registry.perSession<SeerrRepository>(screen);
    p.multiServer = registry.whenRegistered<MultiServerRepository>();
    // Captures the sources by value, so it stays usable after this function returns, and fields
    // must be filled in before this line. It chooses the client first, then decides by that choice
    // which session services the page may use. With no client at all it returns null, which the
    // caller must handle.
    services->makeViewModel = [p](const ItemDetailRoute &route) -> std::unique_ptr<ItemDetailViewModel> {
        const std::shared_ptr<MediaServerClient> active = p.activeClient.current();
        std::shared_ptr<MediaServerClient> client;
        // A route without a server id uses the active client. One with an id gets that server's
        // client, or the active one if none is found.
        if (route.serverId)
            client = registration_detail::clientOfServer(*p.clients, p.multiServer, *route.serverId);
        if (!client)
            client = active;
        if (!client)
            return nullptr;
        // Compares client objects, not server ids: a route that names the active server counts as
        // active when the lookup returns the very same client.
        const bool isActive = client == active;
        ItemDetailCollaborators c;
        c.client = client;
        // A raw pointer: the factory's captured copy keeps the service alive, so view models must
        // not outlive both that copy and the registry's entry.
        c.userData = p.userData.get();
        c.preferences = p.preferences;
        // The session's repository writes to the active server, so an item elsewhere gets one made
        // for its own client. The same route serves an active server whose session has no
        // repository at the moment.
        c.mutations = isActive ? p.mutations.current() : nullptr;
        if (!c.mutations)
            c.mutations = p.userActions->mutationsFor(client);
        // For another server these stay unset, and the view model has to work without ratings,
        // recommendations, upcoming episodes and Seerr.
        if (isActive) {
            c.mdbList = p.mdbList.current();
            c.tmdb = p.tmdb.current();
            c.recommendations = p.recommendations.current();
            c.upcoming = p.upcoming.current();
            const SessionService<SeerrRepository> seerr = p.seerr;
            // Passed as a function because the repository is made asynchronously; the page can be
            // built at once and wait for it only when needed.
            c.seerr = [seerr] { return seerr.currentAsync(); };
            c.seerrPreferences = p.seerrPreferences;
            // Being merely inactive, as when another window has the focus, does not count as
            // background; only hidden, suspended or shutting down does.
            c.isInBackground = [] {
                const Qt::ApplicationState state = QGuiApplication::applicationState();
                return QCoreApplication::closingDown() || state == Qt::ApplicationHidden ||
                       state == Qt::ApplicationSuspended;
            };
        }
        // Set for items of every server, unlike the session services above.
        c.gate = p.gate.current();
        const std::shared_ptr<UserPreferences> preferences = c.preferences;
        // Evaluated on each call, so a changed setting applies to a page that is already open. The
        // same holds for the NSFW switch below.
        c.parentalFilter = [preferences] { return parentalFilterOf(*preferences); };
        const std::shared_ptr<SeerrPreferences> seerrPreferences = p.seerrPreferences;
        c.blockNsfw = [seerrPreferences] { return seerrPreferences->blockNsfw(); };
        // One client shared by the fetch and save functions, bound to the item's own server, so an
        // order is saved where it was read.
        const auto orders = std::make_shared<CollectionOrderClient>(client);
        c.plugin.collectionOrder = [orders](QString id) { return orders->fetch(std::move(id)); };
        c.plugin.saveCollectionOrder = [orders](QString id, QStringList ids) { return orders->save(std::move(id), std::move(ids)); };
        // The view model's functions do not keep the plugin service alive. Once it is gone all
        // three questions answer false, the same as a missing plugin.
        const std::weak_ptr<PluginSyncService> weak = p.plugin;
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
        // The pin is looked up through the signed-in session, so it applies to the active server
        // only; for another server an empty pin is passed.
        const auto items = std::make_shared<CompanionPluginItems>(
            client, isActive ? registration_detail::sessionCertificatePin(*p.sessions, *p.store) : QByteArray());
        c.plugin.similarItems = [items](QString itemId, int limit) { return items->similarItems(std::move(itemId), limit); };
        return std::make_unique<ItemDetailViewModel>(std::move(c), route);
    };
    return services;
}

namespace {

// The companion plugin's write-access report is asked once per signed-in
// administrator: the session's flag, for the user it was set for.
class SessionWriteAccessLedger final : public WriteAccessLedger {
public:
    SessionWriteAccessLedger(std::shared_ptr<SessionRepository> sessions, std::shared_ptr<UserRepository> users)
        : m_sessions(std::move(sessions)), m_users(std::move(users))
    {
    }
    // Decides whether the report is due for the current user. Nobody signed in, an ordinary user
    // and an unknown administrator flag all give false.
    bool checkDue() const override
    {
        const std::optional<PrivateUser> &user = m_users->currentUser();
        if (!user || !user->isAdministrator.value_or(false))
            return false;
        // The flag alone is not enough, as it does not say whose check it was. After a check for
        // user 7 on server A the key is "A/7"; if user 9 of that server signs in while the flag is
        // still set, "A/9" differs and the check is due again.
        return !m_sessions->hasCheckedWriteAccess() || m_checkedFor != userKey(*user);
    }
    void markChecked() override
    {
        // The flag is set even with nobody signed in; the remembered key then keeps its earlier
        // value.
        m_sessions->markWriteAccessChecked();
        if (const std::optional<PrivateUser> &user = m_users->currentUser())
            m_checkedFor = userKey(*user);
    }

private:
    // The server id is part of the key because the same user id may occur on two servers.
    static QString userKey(const PrivateUser &user) { return user.serverId + u'/' + user.id; }

    std::shared_ptr<SessionRepository> m_sessions;
    std::shared_ptr<UserRepository> m_users;
    // Held in memory and empty at first, so a new ledger reports the check as due for an
    // administrator even when the session's flag is already set.
    QString m_checkedFor;
};

} // namespace

// The dialogs take home as a plain pointer and do not own it. The message connection at the end
// needs the snack bar queue as well, so both come from the caller.
std::unique_ptr<ItemActionDialogs> itemActionDialogs(ServiceRegistry &registry, SnackBarQueue &snackBars,
                                                     HomeReloader *home)
{
    const char *const who = "The item dialogs";
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    ItemActionDialogs::Collaborators c;
    // An item of another server is never changed through the active one.
    c.clientFor = [clients, activeClient](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        if (serverId.isEmpty())
            return activeClient.current();
        return clients->clientOfItem(serverId);
    };
    c.userData = registry.required<UserDataSync>(who);
    c.clock = Clock::system();
    c.writeAccess = std::make_shared<SessionWriteAccessLedger>(registry.required<SessionRepository>(who),
                                                               registry.required<UserRepository>(who));
    c.home = home;
    // Only the host part is kept. The configured base needs a scheme for this: QUrl reads a bare
    // "host/path" as a path and gives an empty host.
    c.movieDatabaseHost = QUrl(registry.required<MovieDatabaseImageSettings>(who)->imageBase).host();
    const std::shared_ptr<AuthenticationStore> store = registry.required<AuthenticationStore>(who);
    // Goes from the item's server id to its client, then to the server id the factory knows that
    // client by, and last to the stored server record. The detour through the client makes the
    // empty id work, since the active client leads to its own record. No client or no record gives
    // an empty pin.
    c.certificatePin = [clients, activeClient, store](const QString &serverId) -> QByteArray {
        const std::shared_ptr<MediaServerClient> client =
            serverId.isEmpty() ? activeClient.current() : clients->clientOfItem(serverId);
        if (!client)
            return {};
        const std::optional<Server> server = store->getServer(clients->serverIdOf(*client));
        return server ? server->pinnedCertificateSha256.toLatin1() : QByteArray();
    };
    auto dialogs = std::make_unique<ItemActionDialogs>(std::move(c));
    // The queue is also the connection's context object, so Qt drops the connection when either
    // side is destroyed and the captured raw pointer is not used after the queue is gone.
    QObject::connect(dialogs.get(), &ItemActionDialogs::message, &snackBars,
                     [queue = &snackBars](const QString &text) { queue->show(text); });
    return dialogs;
}

} // namespace tarvo
