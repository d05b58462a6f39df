/*
 * Registers the server, sign-in and session services and switches the process to another active
 * server client. The services are mostly lazy: asking for the SessionRepository pulls in the
 * stores, the client factory and the hooks that fit the kind of run. setActiveServerClient then
 * wraps the client for offline use, puts it in the registry and, in a run with windows, hands it
 * to the provider, the downloads, the transcode capabilities and the connectivity tracker. The
 * offline storage services have to be registered before the client factory is first created, since
 * the factory decides then whether it wraps clients.
 */
#include "di/modules/server_module.h"
#include "di/modules/playback_module.h"

#include "di/adapters/app_remote_ui_control.h"
#include "di/adapters/app_session_hooks.h"
#include "data/remote/remote_command_handler.h"
#include "data/services/user_data_sync.h"
#include "data/catalogue/parental_filter.h"
#include "data/offline/connectivity_aware_client.h"
#include "di/app_state_providers.h"
#include "di/modules/module_helpers.h"
#include "di/pending_services.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/downloads/download_notification_service.h"
#include "data/downloads/active_download_service.h"
#include "data/downloads/server_download_service.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "data/services/seerr_notifications.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <typed_preference_store/preference_store.h>
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"

namespace tarvo {

// Failures of the detached download recovery are logged under this category; logging rules match
// the quoted text, not the variable's name.
Q_LOGGING_CATEGORY(lcServerModule, "tarvotv.downloads")

namespace {

// Offline answers need all four, because wrapForOffline fetches them with get. With one missing,
// clients stay unwrapped. Preferences and connectivity are not on the list, as the wrapper can do
// without them.
bool offlineStorageRegistered(const ServiceRegistry &r)
{
    return r.isRegistered<OfflineCatalog>() && r.isRegistered<OfflineRepository>()
           && r.isRegistered<PendingRatingStore>() && r.isRegistered<StoragePathService>();
}

// The client as the application uses it: answered from the downloads while
// the server cannot be reached. A wrapper is not wrapped again.
std::shared_ptr<MediaServerClient> wrapForOffline(ServiceRegistry &r, std::shared_ptr<MediaServerClient> client)
{
    // The same client can come by twice: the factory wraps it when it is made, and
    // setActiveServerClient passes it here again. The cast stops a second layer.
    if (!client || dynamic_cast<ConnectivityAwareMediaServerClient *>(client.get()) || !offlineStorageRegistered(r))
        return client;
    ConnectivityAwareMediaServerClient::Parts parts;
    parts.catalog = r.get<OfflineCatalog>();
    parts.repository = r.get<OfflineRepository>();
    parts.ratings = r.get<PendingRatingStore>();
    // Downloaded artwork and lyrics are kept in the offline store's image folder.
    const std::shared_ptr<StoragePathService> storage = r.get<StoragePathService>();
    // This callback shares ownership of the storage service, unlike the ones below, so the image
    // folder can still be asked for after the run has ended.
    parts.imageFolder = [storage] { return storage->imageFolder().value_or(QString()); };
    // The client may outlive the run (a flow still holding it after shutdown):
    // the settings and connectivity of the run only while they last. Taken
    // now, so a request asks the registry nothing.
    parts.parentalFilter = [preferences = std::weak_ptr<UserPreferences>(r.maybeGet<UserPreferences>())] {
        // With the preferences gone an empty filter is used, so a late request still gets an
        // answer.
        const std::shared_ptr<UserPreferences> current = preferences.lock();
        return current ? parentalFilterOf(*current) : ParentalFilter::empty();
    };
    const std::weak_ptr<ConnectivityService> connectivity = r.maybeGet<ConnectivityService>();
    // The temporary from lock() lives until the call returns, so the plain pointer stays valid
    // during it. It is null when the tracker is gone or was never registered.
    parts.useOffline = [connectivity] { return shouldUseOfflineCatalog(connectivity.lock().get()); };
    parts.unanswered = [connectivity](const QString &baseUrl) {
        // A server that did not answer is reported by its base URL, and the report is dropped once
        // the tracker is gone.
        if (const std::shared_ptr<ConnectivityService> current = connectivity.lock())
            current->noteUnanswered(baseUrl);
    };
    return std::make_shared<ConnectivityAwareMediaServerClient>(std::move(client), std::move(parts));
}

} // namespace

void registerServerModule(ServiceRegistry &r)
{
    r.registerLazySingleton<MediaServerClientFactory>([&r] {
        auto factory = std::make_shared<MediaServerClientFactory>(*r.get<DeviceInfo>());
        const SessionService<MediaServerClient> active = r.whenRegistered<MediaServerClient>();
        // Asked at each call, so the factory follows a change of the active client without being
        // told.
        factory->setApplicationClient([active] { return active.current(); });
        // Decided once, when the factory is first created. Storage registered after that does not
        // make this factory wrap.
        if (offlineStorageRegistered(r)) {
            // The factory may be used after the run has ended, so it holds a reference that turns
            // null then, not the registry itself. In that case the client is passed on unwrapped.
            factory->setWrapper([run = r.ref()](std::shared_ptr<MediaServerClient> client) {
                ServiceRegistry *registry = run.get();
                return registry ? wrapForOffline(*registry, std::move(client)) : client;
            });
            // Gives the client behind a wrapper, so the factory can recognise a client in either
            // form. One that is not wrapped is returned as it is.
            factory->setUnwrapper([](MediaServerClient *client) -> MediaServerClient * {
                auto *wrapper = dynamic_cast<ConnectivityAwareMediaServerClient *>(client);
                return wrapper ? &wrapper->inner() : client;
            });
        }
        return factory;
    });
    // A platform with notifications of its own has to register its service before this runs;
    // otherwise the silent one is taken.
    if (!r.isRegistered<DownloadNotificationService>()) {
        // This platform has no notification area: the service stays silent.
        r.registerLazySingleton<DownloadNotificationService>(
            [] { return std::make_shared<DownloadNotificationService>(nullptr, Clock::system()); });
    }
    registerLazyDefaultIfAbsent<PushMessagingService>(r);
    registerLazyDefaultIfAbsent<ServerTranscodeCapabilities>(r);
    if (!r.isRegistered<ActiveServerClientProvider>())
        r.registerSingleton(std::make_shared<ActiveServerClientProvider>());
}

void registerAuthModule(ServiceRegistry &r, SessionRun run)
{
    r.registerLazySingleton<CredentialStore>([] { return createCredentialStore(); });
    registerLazyDefault<UserDataSync>(r, true);
    r.registerLazySingleton<AuthenticationStore>([&r] {
        return std::make_shared<AuthenticationStore>(*r.get<PreferenceStore>(), r.get<CredentialStore>());
    });
    r.registerLazySingleton<AuthenticationPreferences>(
        [&r] { return std::make_shared<AuthenticationPreferences>(*r.get<PreferenceStore>()); });
    r.registerLazySingleton<EmbyConnectService>([&r] { return std::make_shared<EmbyConnectService>(*r.get<DeviceInfo>()); });
    registerLazyDefault<UserRepository>(r);
    r.registerLazySingleton<ServerRepository>(
        [&r] {
            return std::make_shared<ServerRepository>(*r.get<AuthenticationStore>(), *r.get<MediaServerClientFactory>(),
                                                      Clock::system());
        },
        [](ServerRepository &servers) { servers.dispose(); });
    r.registerLazySingleton<ServerUserRepository>(
        [&r] { return std::make_shared<ServerUserRepository>(*r.get<AuthenticationStore>()); });
    // The run kind is captured by value, because the factory runs long after registerAuthModule
    // has returned.
    r.registerLazySingleton<SessionRepository>([&r, run] {
        SessionRepository::Collaborators c;
        // The collaborators are plain pointers: the registry owns these services, and they must
        // outlive the session repository. The get calls also create them before it.
        c.store = r.get<AuthenticationStore>().get();
        c.preferences = r.get<AuthenticationPreferences>().get();
        c.factory = r.get<MediaServerClientFactory>().get();
        c.socket = r.maybeGet<SocketHandler>().get(); // absent in background runs
        c.servers = r.get<ServerRepository>().get();
        c.users = r.get<UserRepository>().get();
        c.userData = r.required<UserDataSync>("The session").get();
        RemoteCommandHandler::Collaborators remote;
        remote.factory = c.factory;
        // Only a run with windows has the parts AppSessionHooks requires. A background run gets
        // the registry hooks and no remote UI, so remote.ui keeps its default.
        if (run == SessionRun::windows) {
            c.hooks = std::make_shared<AppSessionHooks>(r, AppSessionHooks::requiredParts(r));
            remote.ui = AppRemoteUiControl::fromRegistry(r);
        } else {
            c.hooks = std::make_shared<SessionRegistryHooks>(r);
        }
        // Taken when the session is made. If no playback manager exists by then, the remote
        // handler gets no playback control, so playback has to be registered earlier.
        remote.playback = remotePlaybackControl(r);
        c.remote = std::make_shared<RemoteCommandHandler>(std::move(remote));
        return std::make_shared<SessionRepository>(std::move(c));
    }, [](SessionRepository &sessions) { sessions.dispose(); });
    r.registerLazySingleton<AuthRepository>([&r] {
        // The result is dropped on purpose: the call makes sure the session repository exists
        // before anyone can sign in through the AuthRepository.
        r.get<SessionRepository>();
        return std::make_shared<AuthRepository>(*r.get<AuthenticationStore>(), *r.get<AuthenticationPreferences>(),
                                                *r.get<UserRepository>());
    });
    r.registerLazySingleton<EmbyConnectRepository>(
        [&r] {
            return std::make_shared<EmbyConnectRepository>(*r.get<EmbyConnectService>(), *r.get<ServerRepository>(),
                                                           *r.get<AuthenticationStore>(), *r.get<SessionRepository>(),
                                                           r.get<PreferenceStore>().get());
        },
        [](EmbyConnectRepository &connect) { connect.dispose(); });
}

namespace {

// Downloads of the server that was the active one go on to their end; the
// service is let go once it is idle.
struct RetiredDownloadServices {
    // Holds the services that were still busy when they were replaced; being in this list is what
    // keeps them alive.
    QList<std::shared_ptr<ServerDownloadService>> services;
    void retire(std::shared_ptr<ServerDownloadService> service)
    {
        // Detached first, so that a service which is still working no longer acts on the shared
        // state its successor takes over.
        service->detachFromGlobalState();
        if (service->isIdle())
            return;
        // The handler captures a plain pointer. A shared one, stored in a connection of the
        // service itself, would keep the service alive forever.
        ServerDownloadService *raw = service.get();
        QObject::connect(raw, &DownloadService::changed, raw, [this, raw] {
            if (!raw->isIdle())
                return;
            // Found by address, since positions shift as others finish. With services A, B and C,
            // B going idle is taken out at index 1 and C moves there. A later signal from B finds
            // no match and does nothing.
            for (qsizetype i = 0; i < services.size(); ++i) {
                if (services[i].get() == raw) {
                    std::shared_ptr<ServerDownloadService> last = services.takeAt(i);
                    // This runs inside a signal of the service, so destroying it here would pull
                    // the object from under its own code. The empty queued call holds the last
                    // reference until the event loop is reached again.
                    QMetaObject::invokeMethod(qApp, [last] {}, Qt::QueuedConnection);
                    return;
                }
            }
        });
        services.append(std::move(service));
    }
    // What the retired services are still fetching.
    QSet<QString> transferring() const
    {
        QSet<QString> ids;
        for (const std::shared_ptr<ServerDownloadService> &service : services)
            ids.unite(service->transferringItemIds());
        return ids;
    }
};

// A download service for the server of the client, behind the one the
// screens hold.
void replaceDownloadService(ServiceRegistry &r, const std::shared_ptr<MediaServerClient> &raw)
{
    // Without the download and storage services there is nothing to replace, and the active client
    // is still switched.
    if (!r.isRegistered<ActiveDownloadService>() || !r.isRegistered<OfflineRepository>()
        || !r.isRegistered<StoragePathService>() || !r.isRegistered<UserPreferences>())
        return;
    // Registered on the first switch and kept in the registry, so services retired by earlier
    // switches are still known at the next one.
    if (!r.isRegistered<RetiredDownloadServices>())
        r.registerSingleton(std::make_shared<RetiredDownloadServices>());
    const std::shared_ptr<ActiveDownloadService> active = r.get<ActiveDownloadService>();
    // The cast gives null when there is no current service or it is of another kind; then nothing
    // is retired.
    if (auto previous = std::dynamic_pointer_cast<ServerDownloadService>(active->current()))
        r.get<RetiredDownloadServices>()->retire(std::move(previous));
    ServerDownloadService::Collaborators c;
    c.client = raw;
    const std::shared_ptr<MediaServerClientFactory> factory = r.maybeGet<MediaServerClientFactory>();
    // The id ties downloads to their server; without a factory the base URL stands in for it.
    c.serverId = factory ? factory->serverIdOf(*raw) : raw->baseUrl();
    c.repository = r.get<OfflineRepository>();
    c.storage = r.get<StoragePathService>();
    c.preferences = r.get<UserPreferences>();
    c.notifications = r.get<DownloadNotificationService>();
    c.clock = Clock::system();
    c.device = DownloadDevice::system();
    c.network = r.maybeGet<NetworkMonitor>();
    c.coordinator = r.get<BackgroundDownloadCoordinator>();
    auto service = std::make_shared<ServerDownloadService>(std::move(c));
    // Set before the recovery starts, so the screens already see the new service while old
    // downloads are picked up. If a retired service still fetches item "7", that id is in the set
    // passed below and the recovery leaves it alone.
    active->setCurrent(service);
    // What an ended run or the previous server left behind, without waiting
    // and without touching what the retired services still fetch.
    runDetached(service->recoverIncompleteDownloads(r.get<RetiredDownloadServices>()->transferring()), lcServerModule,
                "the recovery of interrupted downloads");
}

} // namespace

void setActiveServerClient(ServiceRegistry &r, std::shared_ptr<MediaServerClient> client, bool background)
{
    // A null client changes nothing: the previous one stays active.
    if (!client)
        return;
    // Kept before the move below, because the downloads need the client as it was passed in.
    const std::shared_ptr<MediaServerClient> raw = client;
    // Answered from the downloads while the server cannot be reached.
    client = wrapForOffline(r, std::move(client));
    // The old registration has to go before the new one takes its place under the same type. Code
    // that looks the client up between these two lines would find none.
    r.unregister<MediaServerClient>();
    r.registerSingleton<MediaServerClient>(client);
    // A background run needs just the registered client; the provider, downloads, capabilities and
    // connectivity are left untouched.
    if (background)
        return;
    if (auto provider = r.maybeGet<ActiveServerClientProvider>())
        provider->set(client);
    // The downloads talk to the server itself, never to the offline answers.
    auto *wrapper = dynamic_cast<ConnectivityAwareMediaServerClient *>(raw.get());
    // The client passed in may already be a wrapper from the factory. The pointer made here leads
    // to the inner client but shares ownership of the wrapper, so the inner one cannot be
    // destroyed while a download uses it.
    replaceDownloadService(r, wrapper ? std::shared_ptr<MediaServerClient>(raw, &wrapper->inner()) : raw);
    // Started, not awaited: a newer refresh discards an older answer.
    if (auto capabilities = r.maybeGet<ServerTranscodeCapabilities>())
        capabilities->refresh(client);
    if (auto connectivity = r.maybeGet<ConnectivityService>()) {
        auto factory = r.maybeGet<MediaServerClientFactory>();
        // Told last, when the client is registered and the download service is in place, so
        // whatever reacts to it finds the new server's services.
        connectivity->onServerClientReady(factory ? factory->serverIdOf(*client) : client->baseUrl());
    }
}

} // namespace tarvo
