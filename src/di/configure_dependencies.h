#pragma once

#include "util/device/device_performance.h"
#include "util/device/platform_detection.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class Clock;

class NetworkMonitor;
class PreferenceStore;
class ServiceRegistry;
class WakeLock;

struct DependencyOptions {
    // The preference file; empty means the default location.
    QString preferenceFile;
    // The documents folder, under which the offline database lives; empty
    // means the platform's.
    QString documentsFolder;
    // The machine's network connections; empty means the system's.
    std::shared_ptr<NetworkMonitor> networkMonitor;
    // libmpv options after the player's own ({"vo", "null"}, {"ao", "null"}
    // for a headless run).
    QList<std::pair<QByteArray, QByteArray>> mediaEngineOptions;
    // Drops every decoded size of an image address from the in-memory image
    // caches (the backdrop service's clearing); none without an image pipeline.
    std::function<void(const QString &address)> evictArtwork;
    // Where the movie database's images are served; empty: its public
    // address (tests point it at loopback).
    QString movieDatabaseImageRoot;
    // The emulator cores' nightly build server; empty: no core builds.
    QString coreBuildServerBase;
    // The native game host program; empty: the one beside the application.
    QString gameHostProgram;
    // The screensaver's idle countdown runs on it; empty: the system's.
    std::shared_ptr<Clock> screensaverClock;
    // How the display is kept awake; empty: the session bus's screen saver service.
    std::shared_ptr<WakeLock> wakeLock;
    // The playback manager's timers (stall, reopen, reports) run on it;
    // empty: the system's.
    std::shared_ptr<Clock> playbackClock;
};

// Builds the process-wide service registry, module by module, before the
// first frame.
QCoro::Task<> configureDependencies(ServiceRegistry &registry, const DependencyOptions &options = {});

// The services that come with the windows (the focus system, the chrome and
// the navigation), registered once the modules are; the session's hooks and
// its remote control require them.
void registerWindowServices(ServiceRegistry &registry, std::shared_ptr<Clock> clock,
                            std::shared_ptr<Clock> inputClock = {});

// The reduced registration used by background entry points: a session made
// there has none of the window services.
QCoro::Task<> configureBackgroundDependencies(ServiceRegistry &registry, bool offline = false,
                                              const DependencyOptions &options = {});

// Registers the opened store and the user preferences over it.
void registerPreferenceModule(ServiceRegistry &registry, std::shared_ptr<PreferenceStore> store);

// documentsFolder: empty means the platform's.
void registerOfflineStorage(ServiceRegistry &registry, const QString &documentsFolder = {});

// Throws ServiceNotRegistered naming the first service that the registered
// factories need and that nobody registered; start-up stops on it.
void checkRequiredServices(const ServiceRegistry &registry);

// Read before the registry exists, each from a store opened for that read.
InterfaceLayout startupInterfaceLayout(const DependencyOptions &options = {});
DevicePerformanceMode startupPerformanceMode(const DependencyOptions &options = {});
// The audio capabilities an earlier run probed and cached, if any.
std::optional<QVariantMap> startupCachedAudioCapabilities(const DependencyOptions &options = {});

} // namespace tarvo
