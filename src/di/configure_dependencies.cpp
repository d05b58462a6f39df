/*
 * Fills a service registry in a fixed order for a windowed run or a background run, and answers a
 * few settings questions before a registry exists. The windowed path opens the preference store,
 * settles the device id, registers preferences and offline storage, sets up connectivity, and then
 * adds the server, auth, playback, app and games modules. Where a step needs a service from a
 * later module it holds a handle or a lambda that looks the service up when called, so
 * registration order and order of use can differ. The background path reuses the same helpers but
 * stops early if a device identity is already registered.
 */
#include "di/configure_dependencies.h"

#include "data/database/offline_database.h"
#include "data/downloads/background_download_coordinator.h"
#include "data/downloads/server_download_service.h"
#include "data/offline/connectivity_aware_client.h"
#include "server_core/media_server_client.h"
#include "data/repositories/offline_repository.h"
#include "data/services/user_data_sync.h"

#include "di/modules/app_module.h"
#include "di/modules/games_module.h"
#include "di/modules/module_helpers.h"
#include "di/modules/playback_module.h"
#include "di/modules/repository_module.h"
#include "di/modules/server_module.h"
#include "di/pending_services.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/navigation_system.h"
#include "util/focus/focus_system.h"
#include "playback/services/device_capability_cache.h"
#include "util/services/service_registry.h"
#include <async_support/clock.h>
#include "typed_preference_store/preference_store.h"
#include "platform/app_distribution.h"
#include "platform/app_exit.h"
#include "platform/platform_info.h"
#include "data/tracks/language_utils.h"
#include "preference/keychain_secret_store.h"
#include "preference/preference_platform.h"
#include "preference/startup_preference_migrations.h"
#include "preference/user_preferences.h"
#include "server_core/authorization.h"
#include "server_core/device_info.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUuid>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace tarvo {

namespace {

// At exit, after what plays has been stopped and reported: nothing was opened
// before a first statement, so nothing is created then.
QCoro::Task<> closeOfflineDatabase(std::weak_ptr<OfflineDatabase> database)
{
    // The weak reference means the hook neither keeps the database alive nor makes a new one; if
    // its owners are gone there is nothing to close. The shared pointer taken here keeps the
    // object alive while close() is suspended.
    if (const std::shared_ptr<OfflineDatabase> open = database.lock())
        co_await open->close();
}

// The credentials of a background download restored from its record: the
// active server's, for a URL on that server.
class ActiveClientTaskAuthority final : public BackgroundTaskAuthority {
public:
    explicit ActiveClientTaskAuthority(SessionService<MediaServerClient> client) : m_client(std::move(client)) {}
    std::optional<BackgroundTaskCredentials> credentialsFor(const QString &url) const override
    {
        // Asked on each call, not remembered, so a download restored before sign-in or continued
        // after a change of session gets the credentials of the client that is active now. With no
        // client there are no credentials.
        const std::shared_ptr<MediaServerClient> current = m_client.current();
        if (!current)
            return std::nullopt;
        // The active client may be wrapped for connectivity; the lookup is then given the wrapped
        // client, otherwise the client itself. The local shared pointer keeps either one alive
        // during the call.
        const auto *wrapper = dynamic_cast<const ConnectivityAwareMediaServerClient *>(current.get());
        return ServerDownloadService::credentialsFor(wrapper ? wrapper->inner() : *current, url);
    }

private:
    SessionService<MediaServerClient> m_client;
};

} // namespace

// Creates the database object, repository, catalogue and providers holder at once, but leaves
// whatever needs preferences to lazy factories. Those factories keep a reference to the registry,
// so it must outlive them, and UserPreferences and PreferenceStore must be registered before the
// first request for a service built from them.
void registerOfflineStorage(ServiceRegistry &r, const QString &documentsFolder)
{
    r.registerLazySingleton<StoragePathService>([&r] {
        return std::make_shared<StoragePathService>(r.get<UserPreferences>(),
                                                    QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    });
    // Nothing is opened here: the first statement opens the file.
    auto database = std::make_shared<OfflineDatabase>(
        documentsFolder.isEmpty() ? OfflineDatabase::defaultDocumentsFolder() : documentsFolder);
    r.registerSingleton(database);
    // A shared pointer in the hook would make the hook an owner of the database for as long as it
    // stays installed.
    const std::weak_ptr<OfflineDatabase> weak = database;
    AppExit::setCloseHook([weak] { return closeOfflineDatabase(weak); });
    auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
    r.registerSingleton(repository);
    // The background downloader's task records: a file of their own beside the offline database.
    const QString tasksPath = QFileInfo(OfflineDatabase::filePathIn(
                                            documentsFolder.isEmpty() ? OfflineDatabase::defaultDocumentsFolder()
                                                                      : documentsFolder))
                                  .absolutePath()
                              + QStringLiteral("/download_tasks.db");
    r.registerLazySingleton<BackgroundDownloadCoordinator>([&r, tasksPath] {
        BackgroundDownloader::Options options;
        // The task file takes the folder of the offline database and its own name: a database at
        // /data/x/a.db gives /data/x/download_tasks.db.
        options.databasePath = tasksPath;
        options.clock = Clock::system();
        // A handle and not a client, because the server module that follows has not run when this
        // factory is registered.
        options.authority = std::make_shared<ActiveClientTaskAuthority>(r.whenRegistered<MediaServerClient>());
        return std::make_shared<BackgroundDownloadCoordinator>(std::make_shared<BackgroundDownloader>(options),
                                                               r.get<UserPreferences>(), r.get<StoragePathService>());
    });
    r.registerSingleton(std::make_shared<OfflineCatalog>(repository, Clock::system()));
    // One set of providers for the run, made on the first ask: the registry's
    // entry and what is made at start-up (the player's folders) share them.
    const auto providers = std::make_shared<OfflineProvidersHolder>(repository);
    r.registerSingleton(providers);
    r.registerLazySingleton<OfflineProviders>([providers] { return providers->current(); });
    r.registerLazySingleton<PendingRatingStore>([&r] { return std::make_shared<PendingRatingStore>(*r.get<PreferenceStore>()); });
}

namespace {

const char kDeviceIdKey[] = "device_id";

// An absent value and a value of the wrong kind both come back as an empty string, so callers have
// one case to handle: empty means make a new id.
QString storedDeviceId(const PreferenceStore &store)
{
    try {
        return store.getString(QString::fromLatin1(kDeviceIdKey)).value_or(QString());
    } catch (const std::exception &) {
        return QString(); // a value of another kind is replaced
    }
}

// A random UUID in its 36-character form, with hyphens and without braces.
QString newDeviceId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The store comes back unloaded: callers run init() or peekBlocking() on it before they read. Each
// call makes a separate store object, even for the same file.
std::unique_ptr<PreferenceStore> openStore(const DependencyOptions &options)
{
    return options.preferenceFile.isEmpty() ? std::make_unique<PreferenceStore>()
                                            : std::make_unique<PreferenceStore>(options.preferenceFile);
}

void registerDeviceInfo(ServiceRegistry &r, const QString &deviceId)
{
    const QString version = PlatformInfo::applicationVersion();
    // Set before registerServerModule runs in both set-ups, so the version is in place before that
    // module's clients can be made.
    setServerUserAgentVersion(version);
    auto info = std::make_shared<DeviceInfo>();
    info->deviceId = deviceId;
    info->deviceName = PlatformInfo::deviceName();
    info->clientName = PlatformInfo::clientName();
    info->version = version;
    r.registerSingleton(info);
}

} // namespace

void installPreferencePlatform()
{
    PreferencePlatform platform;
    platform.isTvLayout = [] { return PlatformDetection::isTV(); };
    platform.isPhoneFormFactor = [] { return PlatformDetection::hasMobileFormFactor(); };
    // Looks for the AM/PM marker in the system's short time format: "h:mm AP" contains it and
    // gives false, "HH:mm" does not and gives true. Case is ignored because Qt also writes the
    // marker as "ap".
    platform.alwaysUse24HourFormat = [] {
        return !QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("AP"), Qt::CaseInsensitive);
    };
    platform.systemLanguageIso3 = [] { return localeLanguageIso3(QLocale::system()); };
    platform.deviceMemoryLooksLow = [] { return deviceMemoryLooksLow(PlatformDetection::deviceMemory()); };
    PreferencePlatform::install(std::move(platform));
}

void registerPreferenceModule(ServiceRegistry &r, std::shared_ptr<PreferenceStore> store)
{
    // Installed before the preferences can be built, so their platform questions have answers from
    // the start.
    installPreferencePlatform();
    // Self-signed certificates are accepted per server (pinned fingerprint),
    // never through a process-wide switch, so nothing is read here for them.
    r.registerSingleton(store);
    r.registerLazySingleton<UserPreferences>([store] {
        // The settings keep their store: a holder that outlives the run
        // still reads a store, one the run closed at its end.
        auto *preferences = new UserPreferences(*store, std::make_shared<KeychainSecretStore>());
        // UserPreferences is built over a reference to the store, so the deleter carries a shared
        // pointer to it. The deleter's capture is released only after the delete has run, which
        // keeps the store alive through the destructor too.
        return std::shared_ptr<UserPreferences>(preferences, [store](UserPreferences *p) { delete p; });
    });
}

// Both parameters are references used across suspension points, so the caller must keep them alive
// until the task completes. Awaiting the call in the same expression is enough for the default
// options.
QCoro::Task<> configureDependencies(ServiceRegistry &r, const DependencyOptions &options)
{
    std::shared_ptr<PreferenceStore> store = openStore(options);
    co_await store->init();
    AppBeta::load();
    // Needs the loaded store and comes before anything is built over it, so later readers see
    // migrated values.
    runStartupPreferenceMigrations(*store);
    QString deviceId = storedDeviceId(*store);
    // On a first run the id is empty, so a new one is made and its write awaited before it is
    // registered; the next run reads the same id back.
    if (deviceId.isEmpty()) {
        deviceId = newDeviceId();
        co_await store->setString(QString::fromLatin1(kDeviceIdKey), deviceId);
    }
    registerDeviceInfo(r, deviceId);
    registerPreferenceModule(r, store);

    r.registerLazySingleton<RecentSearchesStore>([&r] { return std::make_shared<RecentSearchesStore>(*r.get<PreferenceStore>()); });
    registerOfflineStorage(r, options.documentsFolder);
    // An offline database that cannot be opened leaves the catalogue empty;
    // the application runs without offline features and says why once its
    // window shows.
    try {
        // Only an unavailable store is tolerated here. Another exception leaves this function and
        // ends the set-up.
        co_await r.get<OfflineCatalog>()->warm();
    } catch (const OfflineStoreUnavailable &error) {
        qCWarning(lcStartup) << "the offline features are off this run:" << error.what();
    }
    // Where downloaded artwork and lyrics are read from while offline.
    try {
        // The returned path is not used. The request also builds the lazy StoragePathService, and
        // with it UserPreferences, so the preference module has to be registered by this point.
        co_await r.get<StoragePathService>()->getOfflineRoot();
    } catch (const std::exception &error) {
        qCWarning(lcStartup) << "the offline store's folder is not known, its artwork is not read:" << error.what();
    }

    // The session's client, and services registered with the modules below.
    ConnectivityService::Hooks connectivityHooks;
    // None of the three services behind these handles comes from the steps above, so the hooks ask
    // for the current one on each call and must cope with null.
    const SessionService<MediaServerClient> activeClient = r.whenRegistered<MediaServerClient>();
    connectivityHooks.activeClient = [activeClient] { return activeClient.current(); };
    const SessionService<SyncService> sync = r.whenRegistered<SyncService>();
    connectivityHooks.syncService = [sync] { return sync.current(); };
    // The regained server's socket reconnects at once (unless it sleeps).
    const SessionService<SessionRepository> sessions = r.whenRegistered<SessionRepository>();
    connectivityHooks.networkRegained = [sessions] {
        if (const std::shared_ptr<SessionRepository> repository = sessions.current())
            repository->onNetworkRegained();
    };
    // A server whose certificate the user confirmed is probed with that pin.
    connectivityHooks.pinnedCertificate = [&r] { return registration_detail::sessionCertificatePin(r); };
    const std::shared_ptr<NetworkMonitor> network =
        options.networkMonitor ? options.networkMonitor : NetworkMonitor::system();
    r.registerSingleton<NetworkMonitor>(network);
    auto connectivity = std::make_shared<ConnectivityService>(network, std::move(connectivityHooks));
    // Initialised before it is registered, so nobody can fetch a half-prepared service from the
    // registry.
    connectivity->initialize();
    r.registerSingleton(connectivity);

    registerServerModule(r);
    registerAuthModule(r, SessionRun::windows);
    // Awaited before the playback, app and games modules are registered, so these are added with
    // the authentication store already initialised.
    co_await r.get<AuthenticationStore>()->init();
    registerPlaybackModule(r, options.mediaEngineOptions, options.playbackClock);
    registerAppModule(r, options.evictArtwork, options.movieDatabaseImageRoot);
    registerGamesModule(r, options.coreBuildServerBase, options.gameHostProgram);
    if (options.screensaverClock || options.wakeLock)
        registerScreensaverController(r, options.screensaverClock, options.wakeLock);
    // Placed before the first services are fetched for logging, so a forgotten registration stops
    // start-up here under its own name.
    checkRequiredServices(r);
    auto preferences = r.get<UserPreferences>();
    auto clients = r.get<MediaServerClientFactory>();
    // Preferences and clients are handed over as raw pointers. The registry's entries keep them
    // alive once these locals are gone, so they must not be dropped before the log service.
    auto logs = std::make_shared<LogService>(preferences.get(), clients.get(), *r.get<DeviceInfo>(),
                                             LogService::Hooks{}, Clock::system());
    r.registerSingleton(logs);
    // The lambda holds a shared pointer, so the log service lives at least as long as the crash
    // reporter that asks for it.
    r.registerSingleton(std::make_shared<CrashReportService>(preferences.get(), clients.get(), [logs] { return logs.get(); },
                                                             Clock::system()));
}

void registerWindowServices(ServiceRegistry &r, std::shared_ptr<Clock> clock, std::shared_ptr<Clock> inputClock)
{
    // The application object must exist by now, as the focus system is given it. One clock is
    // shared by all three systems; only navigation also gets the input clock.
    r.registerSingleton(std::make_shared<FocusSystem>(QCoreApplication::instance(), clock));
    r.registerSingleton(std::make_shared<ChromeSystem>(clock));
    r.registerSingleton(std::make_shared<NavigationSystem>(clock, std::move(inputClock)));
}

QCoro::Task<> configureBackgroundDependencies(ServiceRegistry &r, bool offline, const DependencyOptions &options)
{
    // DeviceInfo is the first entry either set-up adds, so finding it means this registry has
    // already been set up, and a second pass would register everything again.
    if (r.isRegistered<DeviceInfo>())
        co_return;
    std::shared_ptr<PreferenceStore> store = openStore(options);
    co_await store->init();
    // A background run without a stored id uses one for this run only.
    const QString storedId = storedDeviceId(*store);
    registerDeviceInfo(r, storedId.isEmpty() ? newDeviceId() : storedId);
    registerPreferenceModule(r, store);
    if (offline)
        registerOfflineStorage(r, options.documentsFolder);
    registerServerModule(r);
    registerAuthModule(r, SessionRun::background);
    co_await r.get<AuthenticationStore>()->init();
}

void checkRequiredServices(const ServiceRegistry &r)
{
    // PendingRatingStore comes from registerOfflineStorage, so a registry set up without offline
    // storage does not pass this check.
    r.requireRegistered<DeviceInfo, PreferenceStore, UserPreferences, PendingRatingStore, ConnectivityService,
                        MediaServerClientFactory, CredentialStore, AuthenticationStore, AuthenticationPreferences,
                        EmbyConnectService, UserDataSync, UserRepository, ServerRepository, ServerUserRepository, SessionRepository,
                        AuthRepository, EmbyConnectRepository, SocketHandler, SyncService>();
}

InterfaceLayout startupInterfaceLayout(const DependencyOptions &options)
{
    auto store = openStore(options);
    // Loads synchronously, since this answer is needed before the asynchronous set-up has run. The
    // result is returned by value and does not depend on the store, which is destroyed on return.
    store->peekBlocking();
    return store->get(PreferenceDeclarations::interfaceLayout);
}

DevicePerformanceMode startupPerformanceMode(const DependencyOptions &options)
{
    auto store = openStore(options);
    store->peekBlocking();
    return store->get(PreferenceDeclarations::performanceMode);
}

std::optional<QVariantMap> startupCachedAudioCapabilities(const DependencyOptions &options)
{
    // Shared here, unlike in the two reads above, because the capability cache takes shared
    // ownership of its store.
    std::shared_ptr<PreferenceStore> store = openStore(options);
    store->peekBlocking();
    return DeviceCapabilityCache(store).readMap(QString::fromLatin1(DeviceCapabilityCache::kAudioKey));
}

} // namespace tarvo
