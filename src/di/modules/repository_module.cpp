/*
 * Registers the user-scoped repositories and row services as factories that the registry runs on
 * first use, so registering needs none of their dependencies yet. A factory pulls its parts from
 * the registry, which may create those in turn; the active MediaServerClient must therefore be
 * registered before a repository built on it is first asked for. Parts fetched with maybeGet are
 * optional and may be null. What can change or go away later is mostly handed over as a callback
 * that looks it up at each call, whereas the certificate pin is read once, when the repository is
 * built.
 */
#include "di/modules/repository_module.h"

#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "data/repositories/anime_marker_repository.h"
#include "data/repositories/companion_plugin_items.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/media_bar_repository.h"
#include "data/repositories/multi_server_repository.h"
#include "data/catalogue/parental_filter.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/signed_in_server_directory.h"
#include "data/repositories/tmdb_repository.h"
#include "data/repositories/user_views_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/library_scope_service.h"
#include "data/services/recommendation_cache.h"
#include "data/services/row_cache_stores.h"
#include "data/services/row_data_source.h"
#include "data/services/item_user_actions.h"
#include "data/services/user_data_sync.h"
#include "util/services/service_registry.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

#include "server_core/media_server_client.h"

namespace tarvo {

namespace registration_detail {

// The certificate the user confirmed for the session's server, for the
// repositories that open their own connections to it.
std::shared_ptr<MediaServerClient> clientOfServer(const MediaServerClientFactory &clients,
                                                  const SessionService<MultiServerRepository> &multiServer,
                                                  const QString &serverId)
{
    // An empty id names no server, so neither source is asked.
    if (serverId.isEmpty())
        return nullptr;
    // The factory's client wins, so a server the application already talks to does not get
    // answered by a second client with its own state.
    if (std::shared_ptr<MediaServerClient> client = clients.getClientIfExists(serverId))
        return client;
    // The repository is looked up at each call and held for the length of it; when none is current
    // the answer is null, as for an unknown server.
    const std::shared_ptr<MultiServerRepository> multi = multiServer.current();
    return multi ? multi->signedInClient(serverId) : nullptr;
}

QByteArray sessionCertificatePin(ServiceRegistry &r)
{
    // Both are optional here: without a session or a store the pin is empty, and the repositories
    // are still built, just without a confirmed certificate.
    auto sessions = r.maybeGet<SessionRepository>();
    auto store = r.maybeGet<AuthenticationStore>();
    if (!sessions || !store)
        return {};
    return sessionCertificatePin(*sessions, *store);
}

QByteArray sessionCertificatePin(const SessionRepository &sessions, const AuthenticationStore &store)
{
    // No current server means nobody is signed in, so there is no stored server to look up.
    if (!sessions.currentServerId())
        return {};
    // The session may name a server the store does not hold; that gives an empty pin rather than
    // an error.
    const std::optional<Server> server = store.getServer(*sessions.currentServerId());
    return server ? server->pinnedCertificateSha256.toLatin1() : QByteArray();
}

} // namespace registration_detail

void registerMultiServerRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<MultiServerRepository>(
        [&r] {
            auto directory = makeSessionServerDirectory(*r.get<AuthenticationStore>(), *r.get<MediaServerClientFactory>(),
                                                        r.maybeGet<SessionRepository>().get());
            // The preferences go in as a reference, so the repository relies on the registry
            // keeping them alive.
            auto repository = std::make_shared<MultiServerRepository>(std::move(directory), *r.get<UserPreferences>());
            // Set after construction because the check compares against the repository's own
            // address. Once another instance is registered in its place, the check of the old one
            // turns false and it can stop asking servers.
            repository->setCurrentCheck(registeredInstanceCheck<MultiServerRepository>(r, repository.get()));
            return repository;
        },
        [](MultiServerRepository &repository) { repository.dispose(); });
}

void registerUserViewsRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<UserViewsRepository>(
        [&r] { return std::make_shared<UserViewsRepository>(r.get<MediaServerClient>()); },
        [](UserViewsRepository &repository) { repository.dispose(); });
}

void registerSearchRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<SearchRepository>([&r] {
        // The filter is computed from the preferences at each call, so a changed parental setting
        // counts for the next search without rebuilding the repository. The lambda shares
        // ownership of the preferences.
        auto filter = [preferences = r.get<UserPreferences>()] { return parentalFilterOf(*preferences); };
        auto repository = std::make_shared<SearchRepository>(r.get<MediaServerClient>(), filter, QString(), Clock::system());
        repository->setCurrentCheck(registeredInstanceCheck<SearchRepository>(r, repository.get()));
        return repository;
    });
}

void registerItemMutationRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<ItemMutationRepository>(
        [&r] {
            // The text given to required names who needs the service. UserDataSync is passed by
            // reference and the preferences as a plain pointer, so both must outlive this
            // repository.
            return std::make_shared<ItemMutationRepository>(r.get<MediaServerClient>(),
                                                            *r.required<UserDataSync>("The item changes"),
                                                            r.get<UserPreferences>().get());
        },
        [](ItemMutationRepository &repository) { repository.dispose(); });
}

void registerItemUserActions(ServiceRegistry &r)
{
    r.registerLazySingleton<ItemUserActions>([&r] {
        const char *const who = "The item actions";
        const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>(who);
        // A handle rather than a client: the active client can be replaced while these actions
        // live on, and current() then gives the new one.
        const SessionService<MediaServerClient> active = r.whenRegistered<MediaServerClient>();
        ItemUserActions::Collaborators c;
        // The item's own server; an item naming no server is the active one's.
        c.clientOf = [clients, active](const QString &serverKey) -> std::shared_ptr<MediaServerClient> {
            // A key that names a known server gets that server's client, even when another server
            // is active.
            if (std::shared_ptr<MediaServerClient> client = clients->clientOfItem(serverKey))
                return client;
            // With an empty key the active client answers. A key such as "abc" that the factory
            // does not know gives null instead, so an action meant for one server is never sent to
            // the active one by mistake.
            return serverKey.isEmpty() ? active.current() : nullptr;
        };
        c.userData = r.required<UserDataSync>(who);
        c.preferences = r.required<UserPreferences>(who);
        return std::make_shared<ItemUserActions>(std::move(c));
    });
}

void registerTmdbRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<TmdbRepository>(
        [&r] {
            // The pin is a copy taken now. A certificate confirmed later reaches this repository
            // only when it is built anew.
            return std::make_shared<TmdbRepository>(r.get<MediaServerClient>(),
                                                    registration_detail::sessionCertificatePin(r));
        },
        [](TmdbRepository &repository) { repository.dispose(); });
}

void registerMdbListRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<MdbListRepository>(
        [&r] {
            // Asking for the TmdbRepository here creates it if it does not exist yet, so that
            // registration has to be in place before the first use of this one.
            return std::make_shared<MdbListRepository>(r.get<MediaServerClient>(), r.get<TmdbRepository>(),
                                                       registration_detail::sessionCertificatePin(r));
        },
        [](MdbListRepository &repository) { repository.dispose(); });
}

void registerAnimeMarkerRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<AnimeMarkerRepository>(
        [&r] {
            return std::make_shared<AnimeMarkerRepository>(r.get<MediaServerClient>(),
                                                           registration_detail::sessionCertificatePin(r), Clock::system());
        },
        [](AnimeMarkerRepository &repository) { repository.dispose(); });
}

namespace {

// The permitted subset through the session's library scope; all of them once
// the scope is gone.
QCoro::Task<QStringList> permittedThroughScope(std::weak_ptr<LibraryScopeService> weakScope, QStringList libraryIds)
{
    // The strong pointer lives in the coroutine frame, which keeps the scope alive across the
    // co_await below even if the registry drops it meanwhile. The parameters are taken by value
    // for the same reason: references could dangle once the caller has returned.
    const std::shared_ptr<LibraryScopeService> scope = weakScope.lock();
    if (!scope)
        co_return libraryIds;
    QStringList permitted = co_await scope->retainPermitted(libraryIds);
    co_return permitted;
}

} // namespace

void registerMediaBarRepository(ServiceRegistry &r)
{
    r.registerLazySingleton<MediaBarRepository>([&r] {
        // The store for the spotlight cache is made here and shared with the repository; it uses
        // the registry's PreferenceStore by reference.
        auto spotlight = std::make_shared<SpotlightCacheStore>(*r.get<PreferenceStore>());
        // The random generator is seeded once per repository, so the draws differ between runs.
        auto repository = std::make_shared<MediaBarRepository>(r.get<MediaServerClient>(), *r.get<UserPreferences>(),
                                                               std::mt19937(std::random_device{}()), spotlight,
                                                               Clock::system());
        // Held weakly so that the repository does not prolong the scope's life. If no scope is
        // registered the pointer is empty from the start, and the library ids come back
        // unfiltered.
        std::weak_ptr<LibraryScopeService> scope = r.maybeGet<LibraryScopeService>();
        repository->setPermittedLibraries(
            [scope](QStringList libraryIds) { return permittedThroughScope(scope, std::move(libraryIds)); });
        repository->setCurrentCheck(registeredInstanceCheck<MediaBarRepository>(r, repository.get()));
        return repository;
    });
}

void registerLibraryScopeService(ServiceRegistry &r)
{
    // The user views are optional; the service is created with null when they are not registered.
    r.registerLazySingleton<LibraryScopeService>(
        [&r] { return LibraryScopeService::create(r.get<MediaServerClient>(), r.maybeGet<UserViewsRepository>()); });
}

void registerRowDataSource(ServiceRegistry &r)
{
    // Of the parts collected here the client is fetched with get, while those fetched with
    // maybeGet may stay null, so the row loaders have to cope without them.
    r.registerLazySingleton<RowDataSource>([&r] {
        RowDataSource::Collaborators collaborators;
        collaborators.client = r.get<MediaServerClient>();
        collaborators.preferences = r.maybeGet<UserPreferences>();
        collaborators.userViews = r.maybeGet<UserViewsRepository>();
        collaborators.libraryScope = r.maybeGet<LibraryScopeService>();
        collaborators.recommendations = r.maybeGet<RecommendationCache>();
        // The SeerrRepository is registered as an asynchronous service, so the rows get a callback
        // that yields a task, and the repository is not asked for while the row source is being
        // built.
        const SessionService<SeerrRepository> seerr = r.perSession<SeerrRepository>("The home rows");
        collaborators.seerr = [seerr] { return seerr.currentAsync(); };
        collaborators.seerrPreferences = r.maybeGet<SeerrPreferences>();
        // The lambda below holds the lasting reference to this helper, so it lives as long as the
        // row source's callback does.
        auto plugin = std::make_shared<CompanionPluginItems>(collaborators.client,
                                                             registration_detail::sessionCertificatePin(r));
        collaborators.pluginCollectionOrder = [plugin](QString collectionId) {
            return plugin->collectionOrder(std::move(collectionId));
        };
        // Looked up at each call, so lists registered after the row source was built are still
        // found.
        const SessionService<CustomExternalListsService> lists = r.whenRegistered<CustomExternalListsService>();
        collaborators.customLists = [lists] { return lists.current(); };
        return RowDataSource::create(std::move(collaborators));
    });
}

void registerSeerrRepository(ServiceRegistry &r)
{
    // Registered through the asynchronous form, so callers have to await it, although this factory
    // itself suspends nowhere.
    r.registerLazySingletonAsync<SeerrRepository>(
        [&r]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> {
            std::shared_ptr<SessionRepository> sessions = r.maybeGet<SessionRepository>();
            // The repository must not keep the session alive. Once the session is gone the lookup
            // gives no user instead of the last one known.
            std::weak_ptr<SessionRepository> weakSessions = sessions;
            auto currentUser = [weakSessions]() -> std::optional<QString> {
                auto s = weakSessions.lock();
                return s ? s->currentUserId() : std::nullopt;
            };
            const QByteArray pin = registration_detail::sessionCertificatePin(r);
            // The factory owns its copy of the pin, so each proxy client made later uses the pin
            // read above, whatever the configuration.
            auto factory = [pin](const VelkoraProxyConfig &config) { return makeSeerrProxyHttpClient(config, pin); };
            auto repository = std::make_shared<SeerrRepository>(*r.get<PreferenceStore>(), currentUser,
                                                                r.get<MediaServerClient>(), factory);
            repository->setCurrentCheck(registeredInstanceCheck<SeerrRepository>(r, repository.get()));
            co_return repository;
        },
        [](SeerrRepository &repository) { repository.dispose(); });
}

} // namespace tarvo
