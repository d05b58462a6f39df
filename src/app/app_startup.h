#pragma once

#include <QCoroTask>
#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace tarvo {

// The steps that bring the process from nothing to the first frame, in the
// order AppStartup runs them. The application implements them; tests record
// them.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    virtual void configureHttpOverrides() = 0;
    virtual void initScrollBinding() = 0;
    virtual void initGlassEffects() = 0;
    virtual void registerGameCoreLicenses() = 0;
    // Failures are swallowed by the runner: start-up goes on without it.
    virtual void createWebViewEnvironment() = 0;
    // A reserved theme id is an error that ends start-up.
    virtual void registerBundledStoreThemes() = 0;
    virtual void initWindowManagement() = 0;
    virtual void initMediaEngine() = 0;
    virtual void applyInterfaceLayoutOverride() = 0;
    virtual void readPerformanceModeOverride() = 0;
    virtual void seedCapabilitiesFromCache() = 0;
    virtual QCoro::Task<> runCapabilityProbes() = 0;
    virtual void configureImageCache() = 0;
    virtual void configureImageDiskCache() = 0;
    virtual QCoro::Task<> configureDependencies() = 0;
    virtual void installCrashHandlers() = 0;
    virtual void bindScrollSensitivity() = 0;
    virtual void attachLifecycleObservers() = 0;
    virtual void listenToPlayQueue() = 0;
    virtual QCoro::Task<> loadDownloadedStoreThemes() = 0;
    virtual void registerPlaybackLifecycleHandler() = 0;
    virtual void startAirPlayBridge() = 0;
    virtual void runRootWindow() = 0;

    // After the first frame, in this order.
    virtual void sweepImageCaches() = 0;
    virtual QCoro::Task<> initDeferredStartupServices() = 0;
    virtual void restoreWindowGeometry() = 0;
    virtual void recordFirstFrame(const QElapsedTimer &stopwatch) = 0;
};

// Runs the start-up sequence once. The root window calls firstFrameShown()
// after its first frame; the post-frame tasks then run once, in order.
class AppStartup {
public:
    explicit AppStartup(StartupSteps &steps);

    QCoro::Task<> run();
    void firstFrameShown();
    bool postFrameTasksDone() const { return m_postFrameDone; }
    const QElapsedTimer &stopwatch() const { return m_stopwatch; }

private:
    QCoro::Task<> startDeferredServices();

    StartupSteps &m_steps;
    QElapsedTimer m_stopwatch;
    bool m_firstFrameSeen = false;
    bool m_postFrameDone = false;
};

} // namespace tarvo
