#pragma once

// The one seam for time: the wall clock, a monotonic clock, and single-shot
// and repeating timers on the calling thread's event loop. Classes that wait
// or measure take a Clock through their constructor; tests hand them the fake
// clock of tests/fakes (fakes/fake_clock.h) and move it by hand.

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace tarvo {

// A restartable timer. Destroying it cancels it; its callback may restart,
// stop or destroy it.
class Timer {
public:
    virtual ~Timer() = default;
    // Calls the callback after the interval: once, or every interval until stopped.
    virtual void start(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// How closely a system timer keeps its time: coarse ones may fire up to 5 %
// late, so that the system can batch wake-ups; precise ones within a
// millisecond (a socket's keep-alive, a clock shown to the minute).
enum class TimerAccuracy { coarse, precise };

class Clock {
public:
    virtual ~Clock() = default;

    // The wall clock, in local time.
    virtual QDateTime now() const = 0;
    // A monotonic clock, in milliseconds from an arbitrary start.
    virtual qint64 elapsedMs() const = 0;
    virtual std::unique_ptr<Timer> createTimer(TimerAccuracy accuracy = TimerAccuracy::coarse) = 0;

    // A coarse timer already started once; dropping it cancels the callback.
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> callback);
    // A coarse timer started to repeat until it is stopped or dropped.
    std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval, std::function<void()> callback);
    // Calls the callback once after the delay unless the context object is
    // destroyed first; the timer belongs to the context and ends after firing.
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback);
    // Completes once the delay has passed (a coarse timer).
    QCoro::Task<void> after(std::chrono::milliseconds delay);

    // The system's clocks and Qt timers; one object for the process.
    static std::shared_ptr<Clock> system();
};

} // namespace tarvo
