/*
 * Checks the start-up sequence, the service registration behind it, the crash capture and the
 * lifecycle observers, with recording doubles and a clock moved by hand in place of the real
 * surroundings. The start-up tests compare the order of steps as one list of names. The registry
 * tests work on a preference file in a temporary folder and tell a service that is registered from
 * one that is created. Where a trace hook is set on PendingService it captures locals by
 * reference, so it is set back to null before the test returns.
 */
#include "app/app_startup.h"
#include "app/crash_capture.h"
#include "app/lifecycle_observers.h"
#include "di/configure_dependencies.h"
#include "di/modules/app_module.h"
#include "di/pending_services.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/seerr_discover_view_model.h"
#include "playback/services/theme_music_service.h"
#include "playback_core/playback_manager.h"
#include "util/services/service_registry.h"
#include "typed_preference_store/preference_store.h"
#include "preference/user_preferences.h"
#include "server_core/device_info.h"

#include <QTemporaryDir>
#include <QUuid>

#include <QCoroTimer>
#include "await_task.h"
#include "fakes/fake_clock.h"

#include "test_registry.h"

using namespace tarvo;

namespace startup_test {

// Each override appends a fixed name to the log, so a test can compare a whole run with one
// expected list. The names with A, B and C in front belong to the steps that wait for the first
// frame.
class RecordingSteps : public StartupSteps {
public:
    QStringList log;
    // Makes the web view step throw, an error that the start-up must survive.
    bool failWebView = false;
    // Makes the theme step throw, an error that must come out of run() and end the start-up.
    bool failThemes = false;

    void configureHttpOverrides() override { log << "httpOverrides"; }
    void initScrollBinding() override { log << "scrollBinding"; }
    void initGlassEffects() override { log << "glass"; }
    void registerGameCoreLicenses() override { log << "coreLicenses"; }
    void createWebViewEnvironment() override
    {
        // Logged ahead of the throw, so a failing step still shows in the list.
        log << "webView";
        if (failWebView)
            throw std::runtime_error("no web view");
    }
    void registerBundledStoreThemes() override
    {
        log << "storeThemes";
        if (failThemes)
            throw std::invalid_argument("Cannot register store theme with reserved id \"glass\".");
    }
    void initWindowManagement() override { log << "window"; }
    void initMediaEngine() override { log << "mediaEngine"; }
    void applyInterfaceLayoutOverride() override { log << "layout"; }
    void readPerformanceModeOverride() override { log << "performanceMode"; }
    void seedCapabilitiesFromCache() override { log << "seedCapabilities"; }
    QCoro::Task<> runCapabilityProbes() override
    {
        log << "probes";
        // The co_return is what makes this body a coroutine; without it the function would have to
        // build and return a task itself.
        co_return;
    }
    void configureImageCache() override { log << "imageCache"; }
    void configureImageDiskCache() override { log << "imageDiskCache"; }
    QCoro::Task<> configureDependencies() override
    {
        log << "dependencies";
        co_return;
    }
    void installCrashHandlers() override { log << "crashHandlers"; }
    void bindScrollSensitivity() override { log << "scrollSensitivity"; }
    void attachLifecycleObservers() override { log << "observers"; }
    void listenToPlayQueue() override { log << "queueListener"; }
    QCoro::Task<> loadDownloadedStoreThemes() override
    {
        log << "downloadedThemes";
        co_return;
    }
    void registerPlaybackLifecycleHandler() override { log << "playbackLifecycle"; }
    void startAirPlayBridge() override
    {
        log << "airPlay";
        // Thrown on every run: finding rootWindow after airPlay in the log shows that a missing
        // bridge does not stop the start-up.
        throw std::runtime_error("no bridge");
    }
    void runRootWindow() override { log << "rootWindow"; }
    void sweepImageCaches() override { log << "A:sweep"; }
    QCoro::Task<> initDeferredStartupServices() override
    {
        log << "B:deferred";
        co_return;
    }
    void restoreWindowGeometry() override { log << "C:geometry"; }
    void recordFirstFrame(const QElapsedTimer &) override { log << "C:firstFrame"; }
};

// Keeps what the capture hands over, for the test to compare, and does the filtering by signature
// itself.
class FakeCrashSink : public CrashSink {
public:
    QSet<QString> seen;
    QStringList logged;
    QStringList recorded;
    int flushes = 0;
    // True only for the first crash with a given signature. A repeat gets false, and the capture
    // must then neither log nor record it.
    bool shouldCapture(const QString &signature) override
    {
        if (seen.contains(signature))
            return false;
        seen.insert(signature);
        return true;
    }
    void logCrash(const QString &message, const QString &) override { logged << message; }
    QString exportText(int maxEntries) override { return QStringLiteral("log of %1").arg(maxEntries); }
    void record(const QString &signature, const QString &) override { recorded << signature; }
    void flushPending() override { ++flushes; }
};

} // namespace startup_test
using namespace startup_test;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void runsStepsInOrderAndPostFrameTasksOnce()
    {
        RecordingSteps steps;
        steps.failWebView = true; // swallowed
        AppStartup startup(steps);
        tarvo::test::awaitTask(startup.run());
        // The webView entry is here although its step threw, and the steps after it still follow.
        // The list ends at rootWindow, because the steps marked A, B and C are not part of run().
        const QStringList expected{"httpOverrides", "scrollBinding", "glass", "coreLicenses", "webView",
                                   "storeThemes", "window", "mediaEngine", "layout", "performanceMode",
                                   "seedCapabilities", "probes", "imageCache", "imageDiskCache", "dependencies",
                                   "crashHandlers", "scrollSensitivity", "observers", "queueListener",
                                   "downloadedThemes", "playbackLifecycle", "airPlay", "rootWindow"};
        QCOMPARE(steps.log, expected);
        QVERIFY(!startup.postFrameTasksDone());

        steps.log.clear();
        startup.firstFrameShown();
        // The second call must add nothing, or the log would hold more than the four entries
        // expected below.
        startup.firstFrameShown();
        QCOMPARE(steps.log, (QStringList{"A:sweep", "B:deferred", "C:geometry", "C:firstFrame"}));
        QVERIFY(startup.postFrameTasksDone());
    }

    void reservedStoreThemeEndsStartup()
    {
        RecordingSteps steps;
        steps.failThemes = true;
        AppStartup startup(steps);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, tarvo::test::awaitTask(startup.run()));
        // With storeThemes as the last entry, neither the window step nor anything behind it has
        // run.
        QCOMPARE(steps.log.last(), QStringLiteral("storeThemes"));
    }

    void registrationLeavesLazyServicesUncreated()
    {
        QTemporaryDir dir;
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        ServiceRegistry registry;
        QStringList created;
        PendingService::setTraceHook([&](const std::string &event) {
            if (event[0] == '+')
                created << QString::fromStdString(event.substr(1));
        });
        tarvo::test::awaitTask(configureDependencies(registry, options));
        QVERIFY(registry.isRegistered<HomeViewModel>());
        QVERIFY(registry.isRegistered<SeerrDiscoverViewModel>());
        QVERIFY(registry.isRegistered<CrashReportService>());
        // Registration alone must not build the view model. The check asks isCreated rather than
        // get, since get would create the service it asks about.
        QVERIFY(!registry.isCreated<HomeViewModel>());
        QVERIFY(registry.isRegistered<UserPreferences>());
        // The diagnostic log and crash reports follow their settings from the start.
        QVERIFY(registry.isCreated<UserPreferences>());
        const QString deviceId = registry.get<DeviceInfo>()->deviceId;
        // Text that is not a valid UUID parses to the null one, so this covers a malformed id as
        // well as an empty one.
        QVERIFY(!QUuid::fromString(deviceId).isNull());
        QCOMPARE(registry.get<DeviceInfo>()->clientName, QStringLiteral("TarvoTV for Linux"));
        // Created eagerly: offline storage and the playback engine; the rest
        // waits for its first use.
        QVERIFY(registry.isCreated<OfflineCatalog>());
        QVERIFY(registry.isCreated<PlaybackManager>());
        QVERIFY(!registry.isCreated<AirPlayCommandBridge>());
        // The retro artwork disk cache opens on its first use only.
        QVERIFY(registry.isRegistered<games::RetroArtworkByteCache>());
        QVERIFY(!registry.isCreated<games::RetroArtworkByteCache>());
        QVERIFY(registry.isRegistered<games::RetroArtworkDataSourceFactory>());
        PendingService::setTraceHook(nullptr);
        // The new device id has to be in the file before the second registry reads it; otherwise
        // that start could find none and make another.
        registry.get<PreferenceStore>()->flushBlocking();

        // The device id is created once and kept at every later start.
        ServiceRegistry second;
        tarvo::test::awaitTask(configureDependencies(second, options));
        QCOMPARE(second.get<DeviceInfo>()->deviceId, deviceId);
    }

    void missingRequiredServiceStopsStartUpNamingIt()
    {
        QTemporaryDir dir;
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        ServiceRegistry registry;
        tarvo::test::awaitTask(configureDependencies(registry, options));
        // Must pass without a throw while the registry is complete, which ties the later exception
        // to the one service taken out.
        checkRequiredServices(registry);
        registry.get<PreferenceStore>()->flushBlocking();

        registry.unregister<UserPreferences>();
        // Stays empty if nothing is thrown, so the comparison at the end fails in that case too.
        QString message;
        try {
            checkRequiredServices(registry);
        } catch (const ServiceNotRegistered &e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Required service is not registered: tarvo::UserPreferences"));
    }

    void startupReadsLayoutAndPerformanceMode()
    {
        QTemporaryDir dir;
        DependencyOptions options;
        options.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        // No preference file exists yet, so the layout falls back to automatic.
        QCOMPARE(startupInterfaceLayout(options), InterfaceLayout::automatic);
        {
            // The functions under test get only the options, so they have to find these values
            // through the file. The block ends the store's life before they look.
            PreferenceStore store(options.preferenceFile);
            store.initBlocking();
            tarvo::test::awaitTask(store.set(PreferenceDeclarations::interfaceLayout, InterfaceLayout::tv));
            tarvo::test::awaitTask(store.set(PreferenceDeclarations::performanceMode, DevicePerformanceMode::reduced));
        }
        QCOMPARE(startupInterfaceLayout(options), InterfaceLayout::tv);
        QCOMPARE(startupPerformanceMode(options), DevicePerformanceMode::reduced);
    }

    void userScopedResetDropsInOrderAndReRegisters()
    {
        ServiceRegistry registry;
        registerAppModule(registry);
        // The companion-plugin client, an application service, needs the settings.
        QTemporaryDir dir;
        auto store = std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        // The app module is registered on its own here, without configureDependencies, so the test
        // supplies the store and the settings itself.
        registry.registerSingleton(store);
        registry.registerSingleton(std::make_shared<UserPreferences>(*store));
        // Nothing created yet: a reset drops nothing and leaves the group registered.
        QStringList events;
        PendingService::setTraceHook([&](const std::string &event) { events << QString::fromStdString(event); });
        resetUserScopedSingletons(registry);
        QVERIFY(events.isEmpty());
        QVERIFY(registry.isRegistered<games::GameLibraryRegistry>());

        // Held weakly so that the test does not keep the service alive: expired() turns true only
        // when the last owner has let go. A shared pointer here would make that check fail even
        // after a proper reset.
        const std::weak_ptr<games::GameLibraryRegistry> gameLibraries = registry.get<games::GameLibraryRegistry>();
        registry.get<ThemeMusicService>();
        registry.get<UpcomingEpisodeService>();
        // Held strongly, unlike the one above, because this service must outlive the reset. While
        // this pointer lives, no new instance can take the same address, so equal pointers later
        // mean the same object.
        auto appService = registry.get<PluginSyncService>();
        // Drops the events of the calls above, so what is collected next comes from the reset
        // alone.
        events.clear();
        resetUserScopedSingletons(registry);
        QStringList destroyed;
        // Events with a plus are creations; whatever else turns up counts as a destruction. None
        // is expected here, and the dropping of the services fetched above is shown by expired()
        // and isCreated instead.
        for (const QString &e : events) {
            if (!e.startsWith(QLatin1Char('+')))
                destroyed << e;
        }
        QVERIFY(destroyed.isEmpty());
        QVERIFY(gameLibraries.expired());
        // The upcoming episodes (a real service now) go with the user too.
        QVERIFY(registry.isRegistered<UpcomingEpisodeService>());
        QVERIFY(!registry.isCreated<UpcomingEpisodeService>());
        QVERIFY(registry.isRegistered<games::GameLibraryRegistry>());
        QVERIFY(!registry.isCreated<games::GameLibraryRegistry>());
        // The theme songs (a real service now, outside the trace) go with the user too.
        QVERIFY(registry.isRegistered<ThemeMusicService>());
        QVERIFY(!registry.isCreated<ThemeMusicService>());
        QCOMPARE(registry.get<PluginSyncService>().get(), appService.get());
        PendingService::setTraceHook(nullptr);
    }

    void crashBurstFlushesOnceAfterTheLast()
    {
        FakeCrashSink sink;
        const auto clock = std::make_shared<test::FakeClock>();
        CrashCapture capture(&sink, clock);
        // The signature joins the first line of the message and the first line of the stack, the
        // latter without its indent. "more" and "at g()" therefore play no part in telling crashes
        // apart.
        QCOMPARE(CrashCapture::signatureFor(QStringLiteral("Boom\nmore"), QStringLiteral("  at f()\n at g()")),
                 QStringLiteral("Boom @ at f()"));
        // Without a stack the part behind the @ is empty, but the separator stays.
        QCOMPARE(CrashCapture::signatureFor(QStringLiteral("Boom"), std::nullopt), QStringLiteral("Boom @ "));
        capture.capture(QStringLiteral("Boom\ndetail"), QStringLiteral("at f()"));
        // Stops one second short of the delay, so the first flush is still waiting when the next
        // crashes come.
        clock->advance(CrashCapture::kFlushDelayMs - 1000);
        // Its first lines match the earlier crash, so its signature is again "Boom @ at f()" and
        // the sink refuses it. "Bang" has a new signature and passes, which gives two records for
        // three captures.
        capture.capture(QStringLiteral("Boom\nother detail"), QStringLiteral("at f()\nat h()"));
        capture.capture(QStringLiteral("Bang"), std::nullopt);
        QCOMPARE(sink.recorded, (QStringList{"Boom @ at f()", "Bang @ "}));
        QCOMPARE(sink.logged, (QStringList{"Uncaught: Boom", "Uncaught: Bang"}));
        // Counted from the last capture.
        clock->advance(CrashCapture::kFlushDelayMs - 1);
        // The clock now stands at twice the delay less 1001 ms from the first capture, so a flush
        // timed from that one would have come already. One more millisecond completes the delay
        // after the last.
        QCOMPARE(sink.flushes, 0);
        clock->advance(1);
        QCOMPARE(sink.flushes, 1);
        // No second upload is waiting.
        QVERIFY(!capture.flushScheduled());
        QCOMPARE(sink.flushes, 1);
    }

    void lifecycleObservers()
    {
        int flushes = 0, refreshes = 0, sweeps = 0, indexFlushes = 0, artworkResumes = 0;
        LifecycleObservers::Hooks hooks;
        // True while a flush waits on its timer; the test watches it to know when the flush has
        // ended.
        bool flushing = false;
        // Suspends for 20 ms of real time, not of the fake clock, so that another state change can
        // arrive while the flush is under way.
        hooks.flushPreferenceWrites = [&]() -> QCoro::Task<> {
            ++flushes;
            flushing = true;
            QTimer timer;
            timer.start(20);
            co_await timer;
            flushing = false;
        };
        hooks.refreshCapabilities = [&] { ++refreshes; };
        hooks.sweepImageCachesThrottled = [&] { ++sweeps; };
        hooks.flushImageCacheIndex = [&] { ++indexFlushes; };
        hooks.retroArtworkResumed = [&] { ++artworkResumes; };
        const auto clock = std::make_shared<test::FakeClock>();
        LifecycleObservers observers(hooks, clock);

        observers.handle(AppLifecycleState::Paused);
        observers.handle(AppLifecycleState::Detached);
        // Detached comes while the flush begun by Paused is still waiting, so it starts no second
        // one. The image cache index has no such guard and is flushed for both states, hence 1
        // against 2.
        QCOMPARE(flushes, 1);
        QCOMPARE(indexFlushes, 2);
        QTRY_VERIFY(!flushing);
        // The earlier flush has ended, so this pause starts a new one: the guard bars only
        // overlapping flushes, not later ones.
        observers.handle(AppLifecycleState::Paused);
        QCOMPARE(flushes, 2);

        observers.handle(AppLifecycleState::Resumed);
        clock->advance(std::chrono::seconds(29));
        observers.handle(AppLifecycleState::Resumed);
        // The capability refresh runs at most once in 30 seconds. The first resume refreshes, the
        // one at 29 seconds does not, and the one at exactly 30 seconds does, which makes 2 for
        // three resumes.
        QCOMPARE(refreshes, 1);
        clock->advance(std::chrono::seconds(1));
        observers.handle(AppLifecycleState::Resumed);
        QCOMPARE(refreshes, 2);
        // Sweeps and artwork resumes are passed on at every resume, without the limit of the
        // refresh, so both stand at 3.
        QCOMPARE(sweeps, 3);
        QCOMPARE(artworkResumes, 3);
        // Neither of these states counts as a resume: both counters must stay where they are.
        observers.handle(AppLifecycleState::Inactive);
        observers.handle(AppLifecycleState::Hidden);
        QCOMPARE(sweeps, 3);
        QCOMPARE(artworkResumes, 3);
        // The flush of the second pause writes to locals of this function through references, so
        // it has to finish before they go out of scope.
        QTRY_VERIFY(!flushing);
    }
};

TARVO_TEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
