/*
 * Backs the clock interface with Qt's timers and builds Clock's helpers on createTimer(). Each
 * helper makes one Timer and starts it, and they differ in who owns it: the caller through the
 * returned pointer, a context QObject, or a coroutine frame. A callback may destroy the timer that
 * fires it, so callbacks are copied to the stack before they run.
 */
#include "async_support/clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <limits>

namespace tarvo {

namespace {

class SystemTimer final : public Timer {
public:
    explicit SystemTimer(TimerAccuracy accuracy)
    {
        m_timer->setTimerType(accuracy == TimerAccuracy::precise ? Qt::PreciseTimer : Qt::CoarseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            // The callback may restart or destroy this timer.
            const std::function<void()> callback = m_callback;
            if (callback)
                callback();
        });
    }
    ~SystemTimer() override
    {
        // Deleted later: the timer may be dropped inside its own callback.
        m_timer->stop();
        // The QTimer outlives this object until the event loop deletes it, and its connected
        // lambda holds `this`, so the connection must be cut here.
        QObject::disconnect(m_timer, nullptr, m_timer, nullptr);
        m_timer->deleteLater();
    }
    // A restart replaces callback and interval. The interval is clamped: -5 becomes 0, and
    // 3000000000 becomes 2147483647, about 24.8 days.
    void start(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) override
    {
        m_callback = std::move(callback);
        m_timer->setSingleShot(!repeat);
        // QTimer counts in an int.
        m_timer->start(int(std::clamp<qint64>(interval.count(), 0, std::numeric_limits<int>::max())));
    }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer *m_timer = new QTimer;
    std::function<void()> m_callback;
};

class SystemClock final : public Clock {
public:
    SystemClock() { m_elapsed.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // Counts from this object's construction, so only differences between two readings mean
    // anything; now() follows the wall clock and can jump.
    qint64 elapsedMs() const override { return m_elapsed.elapsed(); }
    std::unique_ptr<Timer> createTimer(TimerAccuracy accuracy) override { return std::make_unique<SystemTimer>(accuracy); }

private:
    QElapsedTimer m_elapsed;
};

// A single-shot timer owned by its context object: the context's destruction
// deletes it, and so cancels the timer; firing deletes it before the callback
// runs, so the callback may destroy the context.
class ContextTimer final : public QObject {
public:
    ContextTimer(std::unique_ptr<Timer> timer, QObject *context) : QObject(context), m_timer(std::move(timer)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> callback)
    {
        m_timer->start(delay, false, [this, callback = std::move(callback)] {
            // Copied first because `delete this` destroys m_timer, which may hold this closure;
            // after the delete no member may be touched.
            const std::function<void()> call = callback;
            delete this;
            if (call)
                call();
        });
    }

private:
    std::unique_ptr<Timer> m_timer;
};

// Suspends until the timer fires once.
struct TimerAwaiter {
    Timer &timer;
    std::chrono::milliseconds delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Resuming runs the rest of after(), which destroys this timer while its callback is still
        // on the stack.
        timer.start(delay, false, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

// Dropping the returned timer cancels the shot, so the caller has to keep it.
std::unique_ptr<Timer> Clock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    std::unique_ptr<Timer> timer = createTimer();
    timer->start(delay, false, std::move(callback));
    return timer;
}

std::unique_ptr<Timer> Clock::repeating(std::chrono::milliseconds interval, std::function<void()> callback)
{
    std::unique_ptr<Timer> timer = createTimer();
    timer->start(interval, true, std::move(callback));
    return timer;
}

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
{
    // Without a context the callback is dropped, never called.
    if (!context)
        return;
    auto *timer = new ContextTimer(createTimer(), context);
    timer->start(delay, std::move(callback));
}

QCoro::Task<void> Clock::after(std::chrono::milliseconds delay)
{
    const std::unique_ptr<Timer> timer = createTimer();
    co_await TimerAwaiter{*timer, delay};
}

std::shared_ptr<Clock> Clock::system()
{
    // One instance per process, made on the first call.
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace tarvo
