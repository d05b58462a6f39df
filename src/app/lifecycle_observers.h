#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvo {

enum class AppLifecycleState { Detached, Resumed, Inactive, Hidden, Paused };

// The four process-wide observers of the application's lifecycle: flush
// pending preference writes on pause, sweep the image cache on resume and
// flush its index on pause, refresh capabilities on resume at most every 30 s,
// and let automatic downloads catch up on resume.
class LifecycleObservers : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QCoro::Task<>()> flushPreferenceWrites;
        std::function<void()> sweepImageCachesThrottled;
        std::function<void()> flushImageCacheIndex;
        std::function<void()> refreshCapabilities;
        std::function<void()> autoDownloadResumed; // empty when no such service exists
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kCapabilityRefreshInterval{30};

    explicit LifecycleObservers(Hooks hooks, QObject *parent = nullptr);

    // Follows the application's state changes and its shutdown.
    void attachToApplication();
    void setClockForTesting(Clock clock) { m_clock = std::move(clock); }

    void handle(AppLifecycleState state);

private:
    QCoro::Task<> flushPreferences();

    Hooks m_hooks;
    Clock m_clock;
    bool m_flushing = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastCapabilityRefresh;
};

} // namespace tarvo
