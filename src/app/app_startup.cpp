/*
 * Drives the start-up steps in order from a coroutine, and the tasks after the first frame from a
 * separate call. run() finishes each awaited step before the next begins; a std::exception from
 * the web view or the cast bridge is logged and passed over, while an exception from another step
 * ends the sequence and reaches whoever awaits the task. firstFrameShown() acts on its first call
 * only and hands on the stopwatch that run() started.
 */
#include "app/app_startup.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "tarvotv.startup")

namespace tarvo {

AppStartup::AppStartup(StartupSteps &steps) : m_steps(steps) {}

QCoro::Task<> AppStartup::run()
{
    m_stopwatch.start();
    m_steps.configureHttpOverrides();
    m_steps.initScrollBinding();
    m_steps.initGlassEffects();
    m_steps.registerGameCoreLicenses();
    try {
        m_steps.createWebViewEnvironment();
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "Web view environment unavailable:" << e.what();
    }
    m_steps.registerBundledStoreThemes();
    m_steps.initWindowManagement();
    m_steps.initMediaEngine();
    m_steps.applyInterfaceLayoutOverride();
    m_steps.readPerformanceModeOverride();
    m_steps.seedCapabilitiesFromCache();
    co_await m_steps.runCapabilityProbes();
    m_steps.configureImageCache();
    m_steps.configureImageDiskCache();
    co_await m_steps.configureDependencies();
    m_steps.installCrashHandlers();
    m_steps.bindScrollSensitivity();
    m_steps.attachLifecycleObservers();
    m_steps.listenToPlayQueue();
    co_await m_steps.loadDownloadedStoreThemes();
    m_steps.registerPlaybackLifecycleHandler();
    try {
        m_steps.startAirPlayBridge();
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "Cast bridge did not start:" << e.what();
    }
    m_steps.runRootWindow();
}

void AppStartup::firstFrameShown()
{
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // The post-frame tasks run in order; the deferred services are started,
    // not waited for, so the first-frame metric measures the frame alone.
    m_steps.sweepImageCaches();
    // The returned task is dropped on purpose: a QCoro task starts at once and lives on without
    // its handle, so this call returns at the first suspension.
    startDeferredServices();
    m_steps.restoreWindowGeometry();
    m_steps.recordFirstFrame(m_stopwatch);
    m_postFrameDone = true;
}

QCoro::Task<> AppStartup::startDeferredServices()
{
    // Caught here because nobody awaits this task, and a failure would otherwise go unnoticed.
    try {
        co_await m_steps.initDeferredStartupServices();
    } catch (const std::exception &e) {
        qCWarning(lcStartup) << "Deferred start-up services failed:" << e.what();
    }
}

} // namespace tarvo
