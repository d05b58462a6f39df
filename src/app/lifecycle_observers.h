#pragma once

#include <async_support/clock.h>

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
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
        std::function<void()> retroArtworkResumed; // the retro artwork data sources try failed images again
    };
    static constexpr std::chrono::seconds kCapabilityRefreshInterval{30};

    // The refresh interval is measured on the clock's monotonic time (the system's when none is given).
    explicit LifecycleObservers(Hooks hooks, std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);

    // Follows the application's state changes and its shutdown.
    void attachToApplication();

    void handle(AppLifecycleState state);

signals:
    // Resumed (true), hidden or suspended (false); inactive and detached change nothing.
    void foregroundChanged(bool foreground);

private:
    QCoro::Task<> flushPreferences();

    Hooks m_hooks;
    std::shared_ptr<Clock> m_clock;
    bool m_flushing = false;
    std::optional<qint64> m_lastCapabilityRefreshMs;
};

} // namespace tarvo
