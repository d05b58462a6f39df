#include "app/tarvo_application.h"

#include "data/downloads/background_download_coordinator.h"
#include "data/downloads/download_notification_service.h"
#include "data/downloads/download_roots.h"
#include "data/downloads/download_service.h"
#include "data/providers/offline_providers.h"

#include <async_support/clock.h>

#include "di/adapters/media_widget_services.h"
#include "ui/components/cast/cast_services.h"
#include "playback/hdr/native_hdr.h"

#include "di/adapters/playback_lifecycle_handler.h"
#include "app/app_player_window.h"
#include "di/adapters/session_deep_link_sessions.h"
#include "app/application_wiring.h"
#include "app/crash_capture.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_disk_cache.h"
#include "data/artwork/image_lru.h"
#include "ui/components/images/artwork_service.h"
#include "app/lifecycle_observers.h"
#include "app/own_module_urls.h"
#include "app/root_window_state.h"
#include "app/window_geometry_keeper.h"
#include "auth/repositories/server_repository.h"
#include "data/database/offline_database.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "di/app_state_providers.h"
#include "di/auth_screen_wiring.h"
#include "design/app_theme.h"
#include "design/display_fonts.h"
#include "design/icon_catalogue.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "typed_preference_store/preference_store.h"
#include "preference/user_preferences.h"
#include "data/games/game_core_licenses.h"
#include "data/games/game_cores.h"
#include "playback/syncplay/syncplay_manager.h"
#include "ui/navigation/app_router.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/item_user_actions.h"
#include "data/services/seerr_notifications.h"
#include "ui/navigation/connectivity_listener.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "ui/navigation/deep_link_navigator.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/navigation_system.h"
#include "ui/theme/glass_quality_governor.h"
#include "ui/theme/theme_binding.h"
#include "ui/navigation/route_observers.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/auth/auth_screen_services_qml.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/auth/start_server_address.h"
#include "ui/components/chrome/app_notices.h"
#include "di/chrome_wiring.h"
#include "di/detail_screen_wiring.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "data/games/retro_artwork_gate.h"
#include "di/adapters/server_credentials.h"
#include "auth/services/media_server_client_factory.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/overlay_sheets.h"
#include "ui/components/settings/preferences_qml.h"
#include "platform/app_exit.h"
#include "di/configure_dependencies.h"
#include "di/pending_services.h"
#include "di/screen_wirings.h"
#include "playback_core/playback_manager.h"
#include "util/services/service_registry.h"
#include "platform/load_metrics.h"
#include "platform/platform_info.h"
#include "platform/scroll_sensitivity.h"
#include "platform/screensaver_controller.h"
#include "data/services/screensaver_content_service.h"
#include "ui/components/screensaver/screensaver_slideshow.h"
#include "playback/services/theme_music_service.h"
#include "util/device/device_performance.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_environment.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"
#include "util/window/window_surface.h"

#include <custom_tv_text_field/tv_text_field_state.h>
#include <server_core/authorization.h>
#include <server_core/certificate_pin.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <qml_singletons/qml_singletons.h>

#include <QDir>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmapCache>
#include <QSslCertificate>

#include <algorithm>
#include <clocale>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace tarvo {

TarvoApplication::TarvoApplication(ApplicationOptions options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_startup(*this)
    , m_registryOwner(std::make_unique<ServiceRegistry>())
    , m_registry(*m_registryOwner)
    , m_theme(std::make_unique<ThemeSystem>())
{
}

TarvoApplication::~TarvoApplication()
{
    // The process-wide metrics read this run's image memory no more.
    if (m_artwork)
        TarvoLoadMetrics::setImageCacheStatsProvider(nullptr);
}

QCoro::Task<> TarvoApplication::start()
{
    try {
        co_await m_startup.run();
    } catch (const std::exception &e) {
        qCCritical(lcStartup) << "Start-up failed:" << e.what();
        const QString reason = describeError(std::current_exception(), currentAppLocalizations());
        showStartupFailure(reason);
        emit startupFailed(reason);
    }
}

// A window of its own, apart from the main one (which may not exist): the
// reason as plain text and a button that ends the application.
void TarvoApplication::showStartupFailure(const QString &reason)
{
    static const char kWindow[] = R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    id: window
    signal dismissed()
    property string message
    property string buttonLabel
    visible: true
    width: 640
    height: 260
    title: "TarvoTV"
    onClosing: window.dismissed()
    Column {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 24
        Text {
            objectName: "startupFailureMessage"
            width: parent.width
            text: window.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
        }
        Button {
            objectName: "startupFailureQuit"
            text: window.buttonLabel
            focus: true
            Accessible.name: window.buttonLabel
            onClicked: window.dismissed()
            Keys.onReturnPressed: window.dismissed()
        }
    }
}
)";
    m_failureEngine = std::make_unique<QQmlApplicationEngine>();
    QQmlComponent component(m_failureEngine.get());
    component.setData(QByteArray(kWindow), QUrl(QStringLiteral("qrc:/startup-failure.qml")));
    const AppLocalizations &texts = currentAppLocalizations();
    QObject *window = component.createWithInitialProperties(
        {{QStringLiteral("message"), texts.startupFailed(reason)},
         {QStringLiteral("buttonLabel"), texts.ok()}});
    if (!window) {
        qCCritical(lcStartup) << "The start-up failure window did not load:" << component.errorString();
        QMetaObject::invokeMethod(this, &TarvoApplication::startupFailureDismissed, Qt::QueuedConnection);
        return;
    }
    window->setParent(m_failureEngine.get());
    connect(window, SIGNAL(dismissed()), this, SIGNAL(startupFailureDismissed()));
}

QQuickWindow *TarvoApplication::startupFailureWindow() const
{
    if (!m_failureEngine)
        return nullptr;
    for (QObject *child : m_failureEngine->children())
        if (auto *window = qobject_cast<QQuickWindow *>(child))
            return window;
    return nullptr;
}

void TarvoApplication::configureHttpOverrides()
{
    // Certificates are checked per server by the server client: nothing is
    // relaxed process-wide.
}

void TarvoApplication::initScrollBinding() { ScrollSensitivityBinding::ensureInitialized(); }
void TarvoApplication::initGlassEffects() {}
void TarvoApplication::registerGameCoreLicenses()
{
    auto licences = std::make_shared<LicenceRegistry>();
    ServiceRegistry &registry = m_registry;
    games::registerGameCoreLicenses(*licences, [&registry]() -> std::optional<QStringList> {
        if (!registry.isRegistered<UserPreferences>())
            return std::nullopt;
        return games::installedCoreIds(*registry.get<UserPreferences>());
    });
    registry.registerSingleton<LicenceRegistry>(std::move(licences));
}

void TarvoApplication::createWebViewEnvironment()
{
    // Web views keep their data next to the application's own files.
    QDir().mkpath(PlatformInfo::applicationSupportDirectory() + QStringLiteral("/WebViewData"));
}

void TarvoApplication::registerBundledStoreThemes()
{
    // A bundled theme that claims a reserved id is logged and skipped.
    tarvo::registerBundledStoreThemes(m_theme->registry());
}
void TarvoApplication::initWindowManagement() {}
void TarvoApplication::initMediaEngine()
{
    // libmpv reads option values the C way and refuses to start under a
    // locale with another decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    // The video items draw through OpenGL; the choice holds only when made
    // before the first window exists.
    if (QGuiApplication::topLevelWindows().isEmpty()
        && QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void TarvoApplication::applyInterfaceLayoutOverride()
{
    try {
        PlatformDetection::setInterfaceLayout(startupInterfaceLayout(m_options.dependencies));
    } catch (...) {
        qCWarning(lcStartup) << "the interface layout setting could not be read, automatic:" << failureReason();
        PlatformDetection::setInterfaceLayout(InterfaceLayout::automatic);
    }
}

void TarvoApplication::readPerformanceModeOverride()
{
    try {
        m_performanceMode = startupPerformanceMode(m_options.dependencies);
    } catch (...) {
        qCWarning(lcStartup) << "the performance mode setting could not be read, automatic:" << failureReason();
        m_performanceMode = DevicePerformanceMode::auto_;
    }
}

void TarvoApplication::seedCapabilitiesFromCache()
{
    // Only mobile platforms probe and cache audio capabilities; here the cache
    // is empty unless a profile was carried over.
    try {
        if (const std::optional<QVariantMap> audio = startupCachedAudioCapabilities(m_options.dependencies))
            PlatformDetection::setAudioCapabilities(*audio);
    } catch (const std::exception &error) {
        qCWarning(lcStartup) << "cached audio capabilities unreadable:" << error.what();
    }
}

QCoro::Task<> TarvoApplication::runCapabilityProbes()
{
    // The codec, memory and uptime probes have no work on this platform; the
    // display's HDR formats come from a native helper, which this platform
    // lacks (its channel reports none).
    const QSet<QString> hdr = co_await probeDisplayHdrTypes(
        NativeHdrChannel::unavailable(QString::fromLatin1(NativeHdrChannel::kDisplay)));
    PlatformDetection::setDisplayHdrTypes(QStringList(hdr.cbegin(), hdr.cend()));
}

void TarvoApplication::configureImageCache()
{
    m_performanceTier = resolveDevicePerformanceTierFor(m_performanceMode, PlatformDetection::deviceMemory());
    m_imageCacheBudget = imageCacheBudgetFor(PlatformDetection::isTV(), m_performanceTier);
}

void TarvoApplication::configureImageDiskCache()
{
    ArtworkStack::Options options;
    options.folder = defaultImageCacheFolder(m_options.imageCacheRoot);
    options.reducedTier = m_performanceTier == DevicePerformanceTier::reduced;
    options.memoryEntries = m_imageCacheBudget.maxEntries;
    options.memoryBytes = m_imageCacheBudget.maxBytes;
    options.memoryIdleBytes = m_imageCacheBudget.maxIdleBytes;
    options.clock = Clock::system();
    // The version in it is settled when the services are registered.
    options.userAgentSource = [] { return serverUserAgent().toUtf8(); };
    // Credentials go only to a signed-in server's own origin: the active
    // session's, or another signed-in server's for its own items (a photo
    // opened from another server's row).
    // The image cache comes up before the services are registered.
    const SessionService<MediaServerClient> activeClient = m_registry.whenRegistered<MediaServerClient>();
    const SessionService<MediaServerClientFactory> clientList = m_registry.whenRegistered<MediaServerClientFactory>();
    options.authorization = [activeClient, clientList](const QUrl &url) {
        const std::shared_ptr<MediaServerClientFactory> clients = clientList.current();
        if (!clients)
            return serverCredentialsFor(url, activeClient.current(), {});
        return serverCredentialsFor(url, activeClient.current(), clients->clients());
    };
    // Images of a server whose self-signed certificate the user confirmed are
    // trusted as its API requests are: that certificate, that host and port.
    const SessionService<ServerRepository> serverList = m_registry.whenRegistered<ServerRepository>();
    options.trustCertificate = [serverList](const QUrl &url, const QSslCertificate &certificate) {
        const std::shared_ptr<ServerRepository> servers = serverList.current();
        if (!servers)
            return false;
        const QList<Server> known = servers->servers();
        return std::any_of(known.cbegin(), known.cend(), [&](const Server &server) {
            return pinnedCertificateTrusted(url, server.address, server.pinnedCertificateSha256.toLatin1(),
                                            certificate);
        });
    };
    // The downloaded artwork, once the offline store's folder is known, and
    // the artwork of downloads kept in an earlier folder.
    const SessionService<StoragePathService> storage = m_registry.whenRegistered<StoragePathService>();
    const SessionService<OfflineProviders> offline = m_registry.whenRegistered<OfflineProviders>();
    const auto knownRoots = std::make_shared<KnownDownloadRoots>();
    options.readableFolders = [storage, offline, knownRoots] {
        const std::shared_ptr<StoragePathService> paths = storage.current();
        const std::optional<QString> images = paths ? paths->imageFolder() : std::nullopt;
        QStringList folders = images ? QStringList{*images} : QStringList{};
        if (const std::shared_ptr<OfflineProviders> providers = offline.current()) {
            const DownloadCatalog &catalog = providers->downloadedCatalog().catalog();
            for (const QString &root : knownRoots->rootsOf(catalog.items, catalog.containerPosters.values()))
                folders.append(root + QStringLiteral("/images"));
        }
        return folders;
    };
    m_artwork = std::make_unique<ArtworkStack>(std::move(options));
    m_artworkService = std::make_unique<ArtworkService>(&m_artwork->pipeline());
    ImageLru *memory = &m_artwork->memory();
    TarvoLoadMetrics::setImageCacheStatsProvider([memory] {
        return TarvoLoadMetrics::ImageCacheStats{memory->bytes(), memory->count()};
    });
}

QCoro::Task<> TarvoApplication::configureDependencies()
{
    if (m_artwork && !m_options.dependencies.evictArtwork) {
        const std::shared_ptr<ArtworkPipeline::Handle> pipeline = m_artwork->pipeline().handle();
        m_options.dependencies.evictArtwork = [pipeline](const QString &address) {
            pipeline->post([address](ArtworkPipeline &artwork) { artwork.evict(address); });
        };
    }
    m_options.dependencies.coreBuildServerBase = m_options.coreBuildServerBase;
    m_options.dependencies.gameHostProgram = m_options.gameHostProgram;
    co_await tarvo::configureDependencies(m_registry, m_options.dependencies);
    // The theme system outlives the registry (shutdown resets the registry first).
    m_registry.registerSingleton(std::shared_ptr<ThemeRegistry>(std::shared_ptr<ThemeRegistry>(), &m_theme->registry()));
    m_registry.registerSingleton(std::make_shared<ThemeCatalogueAddress>(ThemeCatalogueAddress{m_options.themeCatalogueBase}));
    m_registry.registerSingleton(std::make_shared<BookDiscoveryEndpoints>(m_options.bookDiscovery));
    registerWindowServices(m_registry, Clock::system(), m_options.inputClock);
    m_navigation = m_registry.get<NavigationSystem>().get();
    // A page left is gone with its images: the decoded ones nothing shows any
    // more go down to the idle cap.
    if (m_artwork) {
        ImageLru *decoded = &m_artwork->memory();
        QObject::connect(&m_navigation->router(), &AppRouter::retiredPageGone, &m_artwork->pipeline(),
                         [decoded] { decoded->releaseIdle(); }, Qt::QueuedConnection);
    }
    m_registry.registerSingleton(std::make_shared<PinPrompts>(nullptr));
    m_registry.registerSingleton(std::make_shared<StartServerAddress>(m_options.serverAddress));
}

void TarvoApplication::installCrashHandlers()
{
    m_crashCapture = std::make_unique<CrashCapture>(nullptr, Clock::system());
}

void TarvoApplication::bindScrollSensitivity()
{
    if (!PlatformDetection::useDesktopUi())
        return;
    auto preferences = m_registry.get<UserPreferences>();
    const auto apply = [preferences] {
        ScrollSensitivityBinding::ensureInitialized().setMultiplier(
            double(preferences->get(PreferenceDeclarations::desktopScrollSensitivity)) / 100.0);
    };
    apply();
    preferences->watch(this, apply, PreferenceDeclarations::desktopScrollSensitivity);
}

void TarvoApplication::attachLifecycleObservers()
{
    LifecycleObservers::Hooks hooks;
    auto preferences = m_registry.get<UserPreferences>();
    hooks.flushPreferenceWrites = [preferences]() -> QCoro::Task<> { co_await preferences->flushPendingWrites(); };
    hooks.sweepImageCachesThrottled = [this] { sweepImageCache(true); };
    ArtworkStack *artwork = m_artwork.get();
    hooks.flushImageCacheIndex = [artwork] {
        if (artwork)
            artwork->flushIndex();
    };
    ServiceRegistry *registry = &m_registry;
    hooks.retroArtworkResumed = [registry] {
        // Without a games screen opened yet there is nobody to tell.
        if (registry->isCreated<games::RetroArtworkDataSourceFactory>())
            registry->get<games::RetroArtworkDataSourceFactory>()->notifyAppResumed();
    };
    m_lifecycle = std::make_unique<LifecycleObservers>(std::move(hooks), Clock::system());
    // Polls pause while hidden or suspended; a client not made yet polls nothing.
    connect(m_lifecycle.get(), &LifecycleObservers::foregroundChanged, this, [registry](bool foreground) {
        if (registry->isCreated<AchievementsPoller>())
            registry->get<AchievementsPoller>()->setForeground(foreground);
    });
    m_lifecycle->attachToApplication();
}

namespace {
QCoro::Task<> unhideLogged(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        qWarning("bringing a played item back into its rows failed: %s", error.what());
    }
}
} // namespace

// Playing something brings it back into the continue-watching and next-up rows
// from which the user hid it.
void TarvoApplication::listenToPlayQueue()
{
    auto manager = m_registry.maybeGet<PlaybackManager>();
    auto preferences = m_registry.maybeGet<UserPreferences>();
    if (!manager || !preferences)
        return;
    QueueService *queue = &manager->queue();
    QObject::connect(queue, &QueueService::queueChanged, this, [queue, preferences]() {
        const std::optional<QueueEntry> entry = queue->current();
        if (!entry || entry->kind() != QueueEntry::Kind::item)
            return;
        unhideLogged(preferences->unhideFromContinueWatching(entry->id()));
        const QString seriesId = entry->seriesId();
        if (!seriesId.isEmpty()) {
            unhideLogged(preferences->unhideFromContinueWatching(seriesId));
            unhideLogged(preferences->unhideFromNextUp(seriesId));
        }
    });
}

QCoro::Task<> TarvoApplication::loadDownloadedStoreThemes()
{
    if (const std::shared_ptr<ThemeStoreService> themes = m_registry.maybeGet<ThemeStoreService>())
        co_await themes->loadAndRegister();
}

namespace {

// Leaving while playing: the stop is reported at the position reached, and the
// reports on their way get a few seconds before the stores close.
QCoro::Task<> stopPlaybackForExit(std::weak_ptr<PlaybackManager> manager)
{
    if (const std::shared_ptr<PlaybackManager> playing = manager.lock())
        co_await playing->stopForExit(PlaybackManager::kExitReportLimitMs);
}

} // namespace

void TarvoApplication::registerPlaybackLifecycleHandler()
{
    auto manager = m_registry.maybeGet<PlaybackManager>();
    if (manager && !m_registry.isRegistered<PlaybackLifecycleHandler>())
        m_registry.registerSingleton(std::make_shared<PlaybackLifecycleHandler>(manager));
    if (!manager)
        throw std::runtime_error("The playback manager was not registered");
    const std::weak_ptr<PlaybackManager> weak = manager;
    AppExit::setCloseHook(AppExit::Stage::stopPlayback, [weak] { return stopPlaybackForExit(weak); });
}

void TarvoApplication::startAirPlayBridge()
{
    if (auto bridge = m_registry.maybeGet<AirPlayCommandBridge>())
        bridge->start();
}

namespace {

QList<QRectF> screenWorkAreas()
{
    QList<QRectF> areas;
    for (QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

SavedWindowGeometry savedGeometry(const UserPreferences &prefs)
{
    SavedWindowGeometry saved;
    saved.width = prefs.get(PreferenceDeclarations::windowWidth);
    saved.height = prefs.get(PreferenceDeclarations::windowHeight);
    saved.x = prefs.get(PreferenceDeclarations::windowX);
    saved.y = prefs.get(PreferenceDeclarations::windowY);
    saved.maximized = prefs.get(PreferenceDeclarations::windowMaximized);
    saved.fullscreen = prefs.get(PreferenceDeclarations::windowFullscreen);
    return saved;
}

} // namespace

void TarvoApplication::runRootWindow()
{
    // The form this application started in, kept for its own key and focus
    // rules: the layout is read once at start, and an application started
    // later in the same process (two members of a group in one test) must
    // not turn this one's rules into another form's.
    const bool tv = PlatformDetection::isTV();
    const bool phone = PlatformDetection::useMobileUi();
    auto preferences = m_registry.get<UserPreferences>();
    preferences->loadSecrets();
    m_l10n = std::make_unique<L10n>(nullptr);
    RootWindowState::instance()->attach(preferences.get(), m_l10n.get());
    m_themeBinding = std::make_unique<ThemeBinding>(preferences, m_theme->registry(), m_theme->look());
    RootWindowState::instance()->setPixelTheme(m_themeBinding->pixelTheme());
    connect(m_themeBinding.get(), &ThemeBinding::themeChanged, this,
            [this] { RootWindowState::instance()->setPixelTheme(m_themeBinding->pixelTheme()); });
    AppStateProviders::instance()->attachPreferences(preferences.get());
    m_authScreenServices = std::make_unique<AuthScreenServicesQml>(authScreenServicesFrom(m_registry), nullptr);
    m_preferencesQml = std::make_unique<PreferencesQml>(preferences.get());
    auto chrome = m_registry.get<ChromeSystem>();
    chrome->services().setPreferences(preferences.get());
    // The toolbar, sidebar and bottom bar bind to the sources present when they are built.
    installChromeAdapters(m_registry, chrome->services());
    chrome->dialogs().attach(m_navigation->shortcuts());
    chrome->dialogs().attach(m_navigation->connectivity());

    GlobalShortcutHooks shortcutHooks;
    shortcutHooks.isTv = [tv] { return tv; };
    shortcutHooks.isPhone = [phone] { return phone; };
    TvTextFieldRegistry *textFields = &chrome->textFields();
    shortcutHooks.textKeyboardVisible = [textFields] { return textFields->isKeyboardVisible(); };
    installScreensaverHooks(shortcutHooks);
    m_navigation->shortcuts().setHooks(std::move(shortcutHooks));
    chrome->sheets().attachTo(m_navigation->backChain());

    auto focus = m_registry.get<FocusSystem>();
    FocusEnvironment *environment = &focus->environment();
    // The screens read the form this application started in.
    environment->setTvOverride(tv);
    environment->setPhoneOverride(phone && !tv);
    // The TV text fields open the system's input method or the on-screen
    // keyboard (with its suggestions) as the setting says.
    const auto followImeSetting = [environment, preferences] {
        environment->setPreferSystemImeKeyboard(preferences->get(PreferenceDeclarations::preferSystemImeKeyboard));
    };
    followImeSetting();
    preferences->watch(environment, followImeSetting, PreferenceDeclarations::preferSystemImeKeyboard);
    // The frames that draw the user's focus colour, and whether focused
    // cards grow, follow their settings.
    const auto followFocusLook = [environment, preferences] {
        const auto colour = static_cast<AppTheme::Value>(int(preferences->get(PreferenceDeclarations::focusColor)));
        environment->setFocusColor(QColor::fromRgba(AppTheme::color(colour)));
        environment->setCardFocusExpansion(preferences->get(PreferenceDeclarations::cardFocusExpansion));
    };
    followFocusLook();
    preferences->watch(environment, followFocusLook, PreferenceDeclarations::focusColor,
                       PreferenceDeclarations::cardFocusExpansion);
    // The fonts a worker prepares from when the application object exists
    // (runApplication) are there before the first text is laid out.
    DisplayFonts::ensureRegistered();
    IconCatalogue::fontFamily();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_ownModuleUrls = std::make_unique<OwnModuleUrls>(*m_engine);
    focus->provideTo(m_engine.get());
    chrome->provideTo(m_engine.get());
    m_theme->provideTo(m_engine.get());
    m_navigation->provideTo(m_engine.get());
    provideQmlSingleton(m_engine.get(), m_l10n.get());
    provideQmlSingleton(m_engine.get(), m_preferencesQml.get());
    provideQmlSingleton(m_engine.get(), m_authScreenServices.get());
    provideQmlSingleton(m_engine.get(), screensaverServices());
    provideQmlSingleton(m_engine.get(), m_registry.get<PinPrompts>().get());
    provideQmlSingleton(m_engine.get(), m_artworkService.get());
    m_itemDialogs = itemActionDialogs(m_registry, chrome->snackBars(), &m_navigation->homeReloader());
    provideQmlSingleton(m_engine.get(), m_itemDialogs.get());
    m_contextActions = std::make_unique<ItemContextActionRunner>(m_registry.required<ItemUserActions>("The card menu"),
                                                                 m_navigation->router(), &chrome->snackBars(),
                                                                 *m_itemDialogs);
    provideQmlSingleton(m_engine.get(), m_registry.get<CastServices>().get());
    m_playerWindow = std::make_unique<AppPlayerWindow>();
    m_screens = std::make_unique<ScreenServices>();
    wireScreens(ScreenWiringParts{m_registry, *m_navigation, *chrome, *focus, m_theme->tokens(),
                                  m_themeBinding->controller(), *m_playerWindow, *m_itemDialogs, *m_contextActions,
                                  m_artwork.get()},
                *m_screens, *m_engine);
    m_artworkService->installInto(m_engine.get());
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    for (const QString &folder : m_options.qmlModuleFolders)
        m_engine->addImportPath(folder);
    m_engine->load(QUrl(QStringLiteral("qrc:/TarvoTV/App/app/Main.qml")));
    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        throw std::runtime_error("The root window could not be created");
    if (WindowSurface::prepare(*m_window))
        qCInfo(lcStartup) << "drawn by a software rasterizer (" << WindowSurface::openGLRenderer()
                          << "): the window has no depth or stencil buffer";

    m_glassQuality = std::make_unique<GlassQualityGovernor>(preferences, m_theme->look());
    m_glassQuality->watch(m_window);

    const SavedWindowGeometry saved = savedGeometry(*preferences);
    m_restorePlan = planWindowRestore(saved, screenWorkAreas());
    m_geometryKeeper = std::make_unique<WindowGeometryKeeper>(
        m_window, saved, [preferences](const SavedWindowGeometry &g) { storeWindowGeometry(preferences, g); },
        Clock::system());
    m_playerWindow->attach(m_window, m_geometryKeeper.get());
    connect(&m_navigation->shortcuts(), &GlobalShortcutScope::fullScreenToggleRequested, this,
            [this] { m_geometryKeeper->toggleFullscreen(); });
    connect(&m_navigation->shortcuts(), &GlobalShortcutScope::closeWindowRequested, this,
            [this] { m_window->close(); });

    m_window->setMinimumSize(m_restorePlan.minimumSize.toSize());
    m_window->resize(m_restorePlan.size.toSize());
    if (m_restorePlan.position) {
        m_window->setPosition(m_restorePlan.position->toPoint());
    } else if (m_restorePlan.centered && m_window->screen()) {
        const QRect area = m_window->screen()->availableGeometry();
        m_window->setPosition(area.x() + (area.width() - m_window->width()) / 2,
                              area.y() + (area.height() - m_window->height()) / 2);
    }
    // The start-up counts to the first frame that shows the first page's
    // content, not to an empty window. The content is looked at while the
    // scene is synchronised (the UI thread waits then), and the frame drawn
    // from that scene is the one that counts.
    connect(m_window, &QQuickWindow::afterSynchronizing, this, [this] {
        if (!m_pageContentSynced.load())
            m_pageContentSynced = routedPageContentPresent();
    }, Qt::DirectConnection);
    m_firstFrameWatch = connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
        if (!m_firstFrameFallback->isActive() && !m_pageContentSynced.load())
            m_firstFrameFallback->start(std::chrono::milliseconds(3000), false, [this] { firstContentFrameShown(); });
        if (m_pageContentSynced.load())
            firstContentFrameShown();
    });
    // A first page that never shows content must not hold back what follows
    // the first frame.
    m_firstFrameFallback = Clock::system()->createTimer();
    m_navigation->focusRoutes().setIsTv([tv] { return tv; });
    NavigationChrome *navigation = &chrome->navigation();
    m_navigation->focusRoutes().setChromeFocusRoots([navigation] { return navigation->focusRoots(); });
    connect(&chrome->dialogs(), &AppDialogs::closeAppRequested, this, [this] { AppExit::closeApp(m_window); });
    // The window's own close leaves the same way.
    AppExit::routeWindowClose(m_window);
    m_navigation->router().setEnvironment(navigationEnvironmentFrom(m_registry));
    registerSeerrNotifications(chrome->notifications());
    m_wiring = new ApplicationWiring(m_registry, *AppStateProviders::instance(), m_navigation->connectivity(), this);
    // Members coming and going, and a group queue refused, are banners.
    if (auto syncPlay = m_registry.maybeGet<SyncPlayManager>()) {
        AppEventRelay *relay = &m_navigation->events();
        connect(syncPlay.get(), &SyncPlayManager::userJoined, relay, &AppEventRelay::postSyncPlayUserJoined);
        connect(syncPlay.get(), &SyncPlayManager::userLeft, relay, &AppEventRelay::postSyncPlayUserLeft);
        connect(syncPlay.get(), &SyncPlayManager::libraryAccessDenied, relay,
                &AppEventRelay::postSyncPlayLibraryAccessDenied);
    }
    // A failed download says so in a snack bar.
    if (const std::shared_ptr<DownloadService> downloads = m_registry.maybeGet<DownloadService>())
        connect(downloads.get(), &DownloadService::downloadFailed, &m_navigation->events(), &AppEventRelay::postDownloadError);
    m_wiring->attachWindow(m_window);
    m_navigation->attachToWindow(m_window, focus->keyFilter(), chrome->textFields());
    // Keys turn the focus visuals on, a pointer off.
    focus->inputMode().attach();
    m_deepLinkSessions = new SessionDeepLinkSessions(*m_registry.get<SessionRepository>(), *m_registry.get<ServerRepository>(),
                                                     *m_registry.get<AuthenticationStore>(),
                                                     *m_registry.get<AuthenticationPreferences>(), this);
    m_deepLinks = new DeepLinkService(m_navigation->router(), m_deepLinkSessions, Clock::system(), this);
    m_deepLinks->startListener();
    for (const QString &link : std::exchange(m_pendingLinks, {}))
        m_deepLinks->handleIncomingLink(link);
    if (m_options.beforeWindowShows)
        m_options.beforeWindowShows();
    if (m_restorePlan.maximize)
        m_window->showMaximized();
    else
        m_window->show();
}

bool TarvoApplication::routedPageContentPresent() const
{
    RoutePage *page = m_navigation ? m_navigation->router().currentPage() : nullptr;
    QQuickItem *host = page ? page->item() : nullptr;
    auto *content = host ? host->property("content").value<QQuickItem *>() : nullptr;
    return content && content->isVisible() && content->width() > 0 && content->height() > 0;
}

void TarvoApplication::firstContentFrameShown()
{
    if (!m_firstFrameWatch)
        return;
    disconnect(m_firstFrameWatch);
    m_firstFrameWatch = {};
    if (m_firstFrameFallback)
        m_firstFrameFallback->stop();
    // The frame's time is taken now: the chrome and the PIN prompt, built
    // once the first frame is up, are not part of it.
    m_firstFrameMs = m_startup.stopwatch().elapsed();
    TarvoLoadMetrics::record(QStringLiteral("startup-first-frame"), m_startup.stopwatch());
    RootWindowState::instance()->setFirstFrameShown(true);
    m_startup.firstFrameShown();
    tellAboutTheSettingsFile();
    tellAboutTheOfflineDatabase();
}

// A settings file that could not be read (kept, nothing saved this run) or
// that was damaged (set aside, settings reset) is told to the user once the
// window shows, with the file and the reason.
void TarvoApplication::tellAboutTheSettingsFile()
{
    const auto store = m_registry.maybeGet<PreferenceStore>();
    const auto chrome = m_registry.maybeGet<ChromeSystem>();
    if (!store || !chrome || store->loadProblem().isEmpty())
        return;
    const AppLocalizations &texts = currentAppLocalizations();
    chrome->dialogs().alert(store->savesDisabled() ? texts.settingsNotSavedTitle() : texts.settingsResetTitle(),
                            store->loadProblem(), texts.ok());
}

// An offline database that was damaged (set aside, downloads list reset) or
// that cannot be opened (offline features off this run), told once.
void TarvoApplication::tellAboutTheOfflineDatabase()
{
    const auto database = m_registry.maybeGet<OfflineDatabase>();
    const auto chrome = m_registry.maybeGet<ChromeSystem>();
    if (!database || !chrome)
        return;
    const OfflineDatabaseOpening opening = database->opening();
    using Outcome = OfflineDatabaseOpening::Outcome;
    if (opening.outcome != Outcome::reset && opening.outcome != Outcome::unavailable)
        return;
    const AppLocalizations &texts = currentAppLocalizations();
    chrome->dialogs().alert(opening.outcome == Outcome::reset ? texts.offlineDatabaseResetTitle()
                                                              : texts.offlineStoreUnavailableTitle(),
                            describeOfflineStoreOpening(opening, texts), texts.ok());
}

void TarvoApplication::openLink(const QString &link)
{
    if (m_deepLinks)
        m_deepLinks->handleIncomingLink(link);
    else
        m_pendingLinks.append(link);
}

void TarvoApplication::shutdown()
{
    m_deferredStartup.close();
    AppExit::setCloseHook(AppExit::Stage::stopPlayback, nullptr);
    if (m_geometryKeeper)
        m_geometryKeeper->saveNow();
    const std::shared_ptr<PreferenceStore> store = m_registry.maybeGet<PreferenceStore>();
    if (store)
        store->flushBlocking();
    m_engine.reset();
    // Measured frames come from the window's render thread: it goes with the window.
    m_glassQuality.reset();
    // Links and state wiring hold on to session services: they go first.
    delete std::exchange(m_deepLinks, nullptr);
    delete std::exchange(m_deepLinkSessions, nullptr);
    delete std::exchange(m_wiring, nullptr);
    if (m_navigation)
        m_navigation->router().setEnvironment(NavigationEnvironment{});
    // The chrome's sources hold the session services; drop them before the registry goes.
    if (auto chrome = m_registry.maybeGet<ChromeSystem>())
        chrome->services().reset();
    m_authScreenServices.reset();
    m_navigation = nullptr;
    m_registry.reset();
    // What the run wrote while it ended is saved; whatever of it still runs
    // later writes nothing more to the file, which is the next run's.
    if (store)
        store->close();
}

void TarvoApplication::sweepImageCaches() { sweepImageCache(false); }

void TarvoApplication::sweepImageCache(bool throttle)
{
    auto preferences = m_registry.maybeGet<UserPreferences>();
    if (!m_artwork || !preferences)
        return;
    const std::int64_t budget = std::int64_t(preferences->get(PreferenceDeclarations::imageCacheLimitMb)) * 1048576;
    m_artwork->sweep(budget, throttle);
}

void TarvoApplication::registerSeerrNotifications(FloatingNotifications &cards)
{
    // One port registry for the process; the action port of the main
    // context opens in it once the local notifications initialise.
    LocalNotificationBootstrap::Collaborators b;
    b.ports = std::make_shared<SeerrPortRegistry>();
    b.clock = Clock::system();
    ServiceRegistry *registry = &m_registry;
    b.hasRepository = [registry] { return registry->isRegistered<SeerrRepository>(); };
    const SessionService<SeerrRepository> seerr = m_registry.whenRegistered<SeerrRepository>();
    b.repository = [seerr] { return seerr.currentAsync(); };
    AppRouter *router = &m_navigation->router();
    const auto navigate = [router](const QString &route) { router->go(route); };
    b.navigate = navigate;
    SeerrNotificationService::Collaborators c;
    c.bootstrap = std::make_shared<LocalNotificationBootstrap>(std::move(b));
    c.navigate = navigate;
    auto service = std::make_shared<SeerrNotificationService>(std::move(c));
    QPointer<FloatingNotifications> sink(&cards);
    service->setBannerSink([sink](const QString &title, const QString &body, std::function<void()> onTap) {
        if (!sink)
            return false;
        sink->show(title, body, QString(), std::move(onTap));
        return true;
    });
    m_registry.registerSingleton(service);
}

QCoro::Task<> TarvoApplication::initDeferredStartupServices()
{
    const FlowTicket ticket = m_deferredStartup.start(this);
    // The background downloader: its holding queue, staging folder and task
    // records (failures ignored: the first download tries again).
    if (const std::shared_ptr<BackgroundDownloadCoordinator> coordinator =
            m_registry.maybeGet<BackgroundDownloadCoordinator>()) {
        try {
            co_await coordinator->ensureInitialized();
        } catch (const std::exception &error) {
            qCWarning(lcStartup) << "the background downloader did not start:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    // Download notifications. Failures are ignored: this platform has no
    // notification area, so the notifications stay silent.
    if (const std::shared_ptr<DownloadNotificationService> notifications =
            m_registry.maybeGet<DownloadNotificationService>()) {
        try {
            co_await notifications->initialize();
        } catch (const std::exception &error) {
            qCDebug(lcStartup) << "download notifications are not shown:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    // Request notifications: the local-notification facility, then the route
    // of a notification that launched the application; the first failure
    // (always, on this platform) ends the step, and the banners stay.
    if (const std::shared_ptr<SeerrNotificationService> requests = m_registry.maybeGet<SeerrNotificationService>()) {
        try {
            co_await requests->initialize();
            co_await requests->handleColdStart();
        } catch (const std::exception &error) {
            qCDebug(lcStartup) << "request notifications show as banners only:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    // Push messages exist on other platforms only.
    if constexpr (PushMessagingService::kPlatformHasPushMessages) {
        if (const std::shared_ptr<PushMessagingService> push = m_registry.maybeGet<PushMessagingService>()) {
            try {
                co_await push->initialize();
            } catch (const std::exception &error) {
                qCDebug(lcStartup) << "push messages are not received:" << error.what();
            }
        }
    }
}

void TarvoApplication::restoreWindowGeometry()
{
    if (!m_window)
        return;
    m_window->requestActivate();
    if (m_restorePlan.fullscreenAfterFirstFrame)
        m_geometryKeeper->setFullscreen(true);
}

ScreensaverServices *TarvoApplication::screensaverServices()
{
    m_screensaverServices = std::make_unique<ScreensaverServices>(nullptr);
    m_screensaverServices->setController(m_registry.required<ScreensaverController>("The screensaver"));
    const std::shared_ptr<UserPreferences> preferences = m_registry.get<UserPreferences>();
    m_screensaverServices->setPreferences(preferences);
    m_screensaverServices->setClock(m_options.dependencies.screensaverClock);
    // Each showing draws from the active server through a content service of its own.
    const SessionService<MediaServerClient> client = m_registry.whenRegistered<MediaServerClient>();
    m_screensaverServices->newSlideSource = [client, preferences]() -> ScreensaverSlideSource {
        ScreensaverContentService::Collaborators c;
        c.client = [client] { return client.current(); };
        c.preferences = preferences;
        auto service = std::make_shared<ScreensaverContentService>(std::move(c));
        return [service] { return service->loadBatch(); };
    };
    m_screensaverServices->sources = [client](ScreensaverSourceKind kind) {
        return loadScreensaverSources(client.current(), kind, currentAppLocalizations().unknown());
    };
    return m_screensaverServices.get();
}

void TarvoApplication::installScreensaverHooks(GlobalShortcutHooks &hooks)
{
    const std::shared_ptr<ScreensaverController> screensaver =
        m_registry.required<ScreensaverController>("The screensaver hooks");
    const std::weak_ptr<ScreensaverController> weak = screensaver;
    hooks.screensaverHandleKey = [weak](const KeyInput &key) {
        const std::shared_ptr<ScreensaverController> controller = weak.lock();
        if (!controller)
            return false;
        const ScreensaverController::KeyPhase phase = key.kind == KeyInput::Kind::Down ? ScreensaverController::KeyPhase::Down
                                                      : key.kind == KeyInput::Kind::Repeat
                                                          ? ScreensaverController::KeyPhase::Repeat
                                                          : ScreensaverController::KeyPhase::Up;
        return controller->handleKeyEvent(key.key, phase);
    };
    hooks.screensaverDismissIfVisible = [weak] {
        const std::shared_ptr<ScreensaverController> controller = weak.lock();
        return controller && controller->dismissIfVisible();
    };
    hooks.screensaverNotifyInteraction = [weak] {
        if (const std::shared_ptr<ScreensaverController> controller = weak.lock())
            controller->notifyInteraction();
    };
    hooks.screensaverActivityPaused = [weak](bool paused) {
        if (const std::shared_ptr<ScreensaverController> controller = weak.lock())
            controller->setActivityPaused(paused);
    };
    // Theme music stops when the screensaver comes up.
    const SessionService<ThemeMusicService> music = m_registry.whenRegistered<ThemeMusicService>();
    connect(screensaver.get(), &ScreensaverController::visibleChanged, this, [music](bool visible) {
        if (!visible)
            return;
        if (const std::shared_ptr<ThemeMusicService> service = music.current())
            service->stop();
    });
    connect(this, &TarvoApplication::firstFrameRecorded, screensaver.get(),
            [weak] {
                if (const std::shared_ptr<ScreensaverController> controller = weak.lock())
                    controller->refreshWakeLock();
            });
}

void TarvoApplication::recordFirstFrame(const QElapsedTimer &stopwatch)
{
    emit firstFrameRecorded(m_firstFrameMs >= 0 ? m_firstFrameMs : stopwatch.elapsed());
    if (m_options.exitAfterFirstFrame)
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace tarvo
