#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

// A restartable timer; the socket and connectivity services take them from a
// factory so that tests can drive the schedule by hand.
class ServiceTimer {
public:
    virtual ~ServiceTimer() = default;
    virtual void start(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class ServiceTimerFactory {
public:
    virtual ~ServiceTimerFactory() = default;
    virtual std::unique_ptr<ServiceTimer> create() = 0;

    // QTimer-based timers on the calling thread's event loop.
    static std::shared_ptr<ServiceTimerFactory> system();
};

} // namespace tarvo
