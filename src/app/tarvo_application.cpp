#include "app/tarvo_application.h"

#include "app/crash_capture.h"
#include "app/lifecycle_observers.h"
#include "di/configure_dependencies.h"
#include "di/pending_services.h"
#include "di/service_registry.h"
#include "platform/load_metrics.h"
#include "platform/platform_info.h"
#include "util/device_performance.h"
#include "util/platform_detection.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QGuiApplication>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace tarvo {

TarvoApplication::TarvoApplication(ApplicationOptions options, QObject *parent)
    : QObject(parent), m_options(options), m_startup(*this), m_registry(ServiceRegistry::instance())
{
}

TarvoApplication::~TarvoApplication() = default;

QCoro::Task<> TarvoApplication::start()
{
    try {
        co_await m_startup.run();
    } catch (const std::exception &e) {
        qCCritical(lcStartup) << "Start-up failed:" << e.what();
        emit startupFailed(QString::fromUtf8(e.what()));
    }
}

void TarvoApplication::configureHttpOverrides()
{
    // Certificates are checked per server by the server client: nothing is
    // relaxed process-wide.
}

void TarvoApplication::initScrollBinding() {}
void TarvoApplication::initGlassEffects() {}
void TarvoApplication::registerGameCoreLicenses() {}

void TarvoApplication::createWebViewEnvironment()
{
    // Web views keep their data next to the application's own files.
    QDir().mkpath(PlatformInfo::applicationSupportDirectory() + QStringLiteral("/WebViewData"));
}

void TarvoApplication::registerBundledStoreThemes() {}
void TarvoApplication::initWindowManagement() {}
void TarvoApplication::initMediaEngine() {}

void TarvoApplication::applyInterfaceLayoutOverride()
{
    try {
        PlatformDetection::setInterfaceLayout(startupInterfaceLayout());
    } catch (...) {
        PlatformDetection::setInterfaceLayout(InterfaceLayout::Automatic);
    }
}

void TarvoApplication::readPerformanceModeOverride()
{
    try {
        m_performanceMode = startupPerformanceMode();
    } catch (...) {
        m_performanceMode = DevicePerformanceMode::Auto;
    }
}

void TarvoApplication::seedCapabilitiesFromCache()
{
    // Only mobile platforms probe and cache audio capabilities.
}

QCoro::Task<> TarvoApplication::runCapabilityProbes()
{
    // The display, codec, memory and uptime probes have no work on this platform.
    co_return;
}

void TarvoApplication::configureImageCache()
{
    const auto tier = resolveDevicePerformanceTierFor(m_performanceMode, PlatformDetection::deviceMemory());
    m_imageCacheBudget = imageCacheBudgetFor(PlatformDetection::isTV(), tier);
}

void TarvoApplication::configureImageDiskCache() {}

QCoro::Task<> TarvoApplication::configureDependencies()
{
    co_await tarvo::configureDependencies(m_registry);
}

void TarvoApplication::installCrashHandlers()
{
    m_crashCapture = std::make_unique<CrashCapture>(nullptr);
}

void TarvoApplication::bindScrollSensitivity() {}

void TarvoApplication::attachLifecycleObservers()
{
    LifecycleObservers::Hooks hooks;
    m_lifecycle = std::make_unique<LifecycleObservers>(std::move(hooks));
    m_lifecycle->attachToApplication();
}

void TarvoApplication::listenToPlayQueue() {}

QCoro::Task<> TarvoApplication::loadDownloadedStoreThemes()
{
    auto themes = std::make_shared<ThemeStoreService>();
    co_await themes->loadAndRegister();
}

void TarvoApplication::registerPlaybackLifecycleHandler()
{
    if (!m_registry.isRegistered<PlaybackLifecycleHandler>())
        m_registry.registerSingleton(std::make_shared<PlaybackLifecycleHandler>());
}

void TarvoApplication::startAirPlayBridge()
{
    if (auto bridge = m_registry.maybeGet<AirPlayCommandBridge>())
        bridge->start();
}

void TarvoApplication::runRootWindow()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/TarvoTV/app/Main.qml")));
    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        throw std::runtime_error("The root window could not be created");
    connect(m_window, &QQuickWindow::frameSwapped, this, [this] { m_startup.firstFrameShown(); },
            Qt::SingleShotConnection);
}

void TarvoApplication::sweepImageCaches() {}

QCoro::Task<> TarvoApplication::initDeferredStartupServices()
{
    // Download notifications, the background download coordinator and request
    // notifications start here once they exist; their failures are ignored.
    co_return;
}

void TarvoApplication::restoreWindowGeometry()
{
    if (m_window)
        m_window->requestActivate();
}

void TarvoApplication::recordFirstFrame(const QElapsedTimer &stopwatch)
{
    TarvoLoadMetrics::record(QStringLiteral("startup-first-frame"), stopwatch);
    emit firstFrameRecorded(stopwatch.elapsed());
    if (m_options.exitAfterFirstFrame)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace tarvo
