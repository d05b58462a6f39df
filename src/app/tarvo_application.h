#pragma once

#include "app/app_startup.h"
#include "data/discovery/discovery_endpoints.h"
#include "di/configure_dependencies.h"
#include "util/device/device_performance.h"
#include "util/window/window_geometry.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QStringList>


#include <atomic>
#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace tarvo {

class AppPlayerWindow;
class Clock;
class Timer;
class ApplicationWiring;
class FloatingNotifications;
class ArtworkService;
class ItemActionDialogs;
class ItemContextActionRunner;
class ArtworkStack;
class AuthScreenServicesQml;
class ScreensaverServices;
class ScreenServices;
class CrashCapture;
class SessionDeepLinkSessions;
class LifecycleObservers;
class OwnModuleUrls;
class ServiceRegistry;
class DeepLinkService;
class L10n;
class PreferencesQml;
class NavigationSystem;
class ThemeBinding;
class GlassQualityGovernor;
class ThemeSystem;
class WindowGeometryKeeper;
struct GlobalShortcutHooks;

struct ApplicationOptions {
    // Quit as soon as the first frame is recorded (start-up measurements).
    bool exitAfterFirstFrame = false;
    // A server to connect to at start (--server, TARVO_SERVER_URL); empty: none.
    QString serverAddress;
    // Where the image disk cache keeps its folder; empty: the user's cache folder.
    QString imageCacheRoot;
    // The public theme catalogue's address, ending in "Themes/main/" (its
    // "index.json" and theme files are below it); empty: the theme store has
    // no catalogue to fetch (saved themes still load).
    QString themeCatalogueBase = QStringLiteral("https://themes.tarvotv.app/Themes/main/");
    // The emulator cores' nightly build server ("nightly/<target>/" and
    // "assets/system/" below it); empty: no core builds, every game plays in
    // the web player.
    QString coreBuildServerBase = QStringLiteral("https://buildbot.libretro.com/");
    // The native game host program (tarvo-game-host); empty: the one beside
    // the application.
    QString gameHostProgram;
    // The public book and audiobook catalogues of the book library's discover
    // tab; an empty address fails the rows that need it (with Retry) unsent.
    BookDiscoveryEndpoints bookDiscovery{QStringLiteral("https://openlibrary.org"),
                                         QStringLiteral("https://covers.openlibrary.org"),
                                         QStringLiteral("https://www.googleapis.com"),
                                         QStringLiteral("https://librivox.org"), QStringLiteral("https://archive.org")};
    DependencyOptions dependencies;
    // Folders of QML modules loaded on demand (the web view's), added to the
    // QML import path; empty: none (a view needing one falls back).
    QStringList qmlModuleFolders;
    // Called before the root window shows, when its OpenGL context is made
    // (the web view's shared context must exist by then); empty: nothing.
    std::function<void()> beforeWindowShows;
    // The clock the input guards measure on (the back and forward thumb
    // buttons'); empty: the system's.
    std::shared_ptr<Clock> inputClock;
};

// The application's start-up steps and the root window they end in.
class TarvoApplication : public QObject, public StartupSteps {
    Q_OBJECT
public:
    explicit TarvoApplication(ApplicationOptions options, QObject *parent = nullptr);
    ~TarvoApplication() override;

    QCoro::Task<> start();
    QQuickWindow *rootWindow() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    // The services the composition root registered.
    ServiceRegistry &registry() const { return m_registry; }
    // The router, back order and navigation events, once the services are configured.
    NavigationSystem &navigation() const { return *m_navigation; }
    // The artwork pipeline and its caches, once the image disk cache is configured.
    ArtworkStack *artwork() const { return m_artwork.get(); }
    // Runs the item context menu's actions, once the root window exists.
    ItemContextActionRunner *contextActions() const { return m_contextActions.get(); }
    ItemActionDialogs *itemDialogs() const { return m_itemDialogs.get(); }

    // Hands an application link to the deep-link service; links that arrive
    // before the window exists wait for it.
    void openLink(const QString &link);
    // Writes what the preferences still hold and releases the services, before
    // the application object goes away.
    void shutdown();

    // The window that says why start-up failed (the folder it could not
    // write, say); null while start-up has not failed.
    QQuickWindow *startupFailureWindow() const;

signals:
    void firstFrameRecorded(qint64 elapsedMs);
    // Start-up failed: the failure window shows the reason until the user
    // closes it, then startupFailureDismissed follows.
    void startupFailed(const QString &reason);
    void startupFailureDismissed();

protected:
    void configureHttpOverrides() override;
    void initScrollBinding() override;
    void initGlassEffects() override;
    void registerGameCoreLicenses() override;
    void createWebViewEnvironment() override;
    void registerBundledStoreThemes() override;
    void initWindowManagement() override;
    void initMediaEngine() override;
    void applyInterfaceLayoutOverride() override;
    void readPerformanceModeOverride() override;
    void seedCapabilitiesFromCache() override;
    QCoro::Task<> runCapabilityProbes() override;
    void configureImageCache() override;
    void configureImageDiskCache() override;
    QCoro::Task<> configureDependencies() override;
    void installCrashHandlers() override;
    void bindScrollSensitivity() override;
    void attachLifecycleObservers() override;
    void listenToPlayQueue() override;
    QCoro::Task<> loadDownloadedStoreThemes() override;
    void registerPlaybackLifecycleHandler() override;
    void startAirPlayBridge() override;
    void runRootWindow() override;
    void sweepImageCaches() override;
    QCoro::Task<> initDeferredStartupServices() override;
    // The request-event banners over the window's floating notifications.
    void registerSeerrNotifications(FloatingNotifications &cards);
    void restoreWindowGeometry() override;
    // The screensaver is offered keys, presses and the window's state first.
    void installScreensaverHooks(GlobalShortcutHooks &hooks);
    // What the screensaver's views are made with.
    ScreensaverServices *screensaverServices();
    void recordFirstFrame(const QElapsedTimer &stopwatch) override;

private:
    bool routedPageContentPresent() const;
    void sweepImageCache(bool throttle);
    void firstContentFrameShown();
    void tellAboutTheSettingsFile();
    void tellAboutTheOfflineDatabase();

    ApplicationOptions m_options;
    AppStartup m_startup;
    std::unique_ptr<ServiceRegistry> m_registryOwner;
    ServiceRegistry &m_registry;
    // Outlive the engine, whose QML reads them.
    std::unique_ptr<ThemeSystem> m_theme;
    // Outlive the engine, whose images and avatars load through them.
    std::unique_ptr<ArtworkStack> m_artwork;
    std::unique_ptr<ArtworkService> m_artworkService;
    std::unique_ptr<L10n> m_l10n;
    std::unique_ptr<PreferencesQml> m_preferencesQml;
    std::unique_ptr<AuthScreenServicesQml> m_authScreenServices;
    std::unique_ptr<ScreensaverServices> m_screensaverServices;
    std::unique_ptr<ItemActionDialogs> m_itemDialogs;
    std::unique_ptr<ItemContextActionRunner> m_contextActions;
    std::unique_ptr<AppPlayerWindow> m_playerWindow;
    // Every screen's services, made by the screen wiring table.
    std::unique_ptr<ScreenServices> m_screens;
    // Before the engine, which uses it until it goes.
    std::unique_ptr<OwnModuleUrls> m_ownModuleUrls;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QQmlApplicationEngine> m_failureEngine;
    void showStartupFailure(const QString &reason);
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<CrashCapture> m_crashCapture;
    std::unique_ptr<LifecycleObservers> m_lifecycle;
    DevicePerformanceMode m_performanceMode = DevicePerformanceMode::auto_;
    ImageCacheBudget m_imageCacheBudget;
    DevicePerformanceTier m_performanceTier = DevicePerformanceTier::standard;
    WindowRestorePlan m_restorePlan;
    std::unique_ptr<WindowGeometryKeeper> m_geometryKeeper;
    std::unique_ptr<ThemeBinding> m_themeBinding;
    std::unique_ptr<GlassQualityGovernor> m_glassQuality;
    // The services started after the first frame: a run that ends before
    // they are up leaves them to finish without it.
    FlowGeneration m_deferredStartup;
    // Registered with the services; they own it.
    NavigationSystem *m_navigation = nullptr;
    ApplicationWiring *m_wiring = nullptr;
    SessionDeepLinkSessions *m_deepLinkSessions = nullptr;
    DeepLinkService *m_deepLinks = nullptr;
    QStringList m_pendingLinks;
    std::atomic<bool> m_pageContentSynced{false};
    QMetaObject::Connection m_firstFrameWatch;
    std::unique_ptr<Timer> m_firstFrameFallback;
    qint64 m_firstFrameMs = -1;
};

} // namespace tarvo
