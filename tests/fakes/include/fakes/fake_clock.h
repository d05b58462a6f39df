#pragma once

// The clock of the tests: time moves only when the test says so. advance()
// runs every timer due on the way, each at its own time and in time order
// (a repeating timer as often as it falls due); a test that only cares that a
// timer was started can fire it by hand instead (timers(), lastTimer()).

#include <async_support/clock.h>

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace tarvo::test {

class FakeTimer;

class FakeClock final : public Clock {
public:
    FakeClock() : m_state(std::make_shared<State>()) {}
    // The wall clock starts at this moment.
    explicit FakeClock(const QDateTime &wallStart) : FakeClock() { setNow(wallStart); }

    QDateTime now() const override { return m_state->wallStart.addMSecs(m_state->elapsed); }
    qint64 elapsedMs() const override { return m_state->elapsed; }
    std::unique_ptr<Timer> createTimer(TimerAccuracy accuracy = TimerAccuracy::coarse) override;

    // Moves the wall clock (a jump, as after a suspend); timers keep their due times.
    void setNow(const QDateTime &moment) { m_state->wallStart = moment.addMSecs(-m_state->elapsed); }

    // Moves time on by the span, running each timer that falls due.
    void advance(std::chrono::milliseconds span);
    void advance(qint64 ms) { advance(std::chrono::milliseconds(ms)); }

    // Every timer made and not destroyed yet, oldest first.
    QList<FakeTimer *> timers() const { return m_state->timers; }
    FakeTimer *lastTimer() const { return m_state->timers.isEmpty() ? nullptr : m_state->timers.constLast(); }
    // The timers started and not yet fired or stopped.
    int pending() const;
    // How often a timer was started (or a repeating one ran) so far: a test
    // waits until nothing starts one any more.
    quint64 starts() const { return m_state->sequence; }

private:
    friend class FakeTimer;
    struct State {
        qint64 elapsed = 1000;
        // The wall clock's moment at elapsed 0.
        QDateTime wallStart = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).addMSecs(-elapsed);
        quint64 sequence = 0;
        QList<FakeTimer *> timers;
    };
    std::shared_ptr<State> m_state;
};

class FakeTimer final : public Timer {
public:
    explicit FakeTimer(std::shared_ptr<FakeClock::State> state) : m_state(std::move(state)) { m_state->timers.append(this); }
    ~FakeTimer() override { m_state->timers.removeOne(this); }

    void start(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) override
    {
        m_interval = std::chrono::milliseconds(std::max<qint64>(0, interval.count()));
        m_repeat = repeat;
        m_callback = std::move(callback);
        m_active = true;
        m_due = m_state->elapsed + m_interval.count();
        m_sequence = m_state->sequence++;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    std::chrono::milliseconds interval() const { return m_interval; }
    bool repeats() const { return m_repeat; }
    qint64 dueMs() const { return m_due; }

    // Runs the callback of a started timer now, whatever its due time; a
    // timer not started does nothing and answers false.
    bool fire()
    {
        if (!m_active)
            return false;
        trigger();
        return true;
    }

private:
    friend class FakeClock;
    void trigger()
    {
        if (m_repeat) {
            m_due += std::max<qint64>(1, m_interval.count());
            m_sequence = m_state->sequence++;
        } else {
            m_active = false;
        }
        // The callback may restart, stop or destroy this timer.
        const std::function<void()> callback = m_callback;
        if (callback)
            callback();
    }

    std::shared_ptr<FakeClock::State> m_state;
    std::chrono::milliseconds m_interval{0};
    bool m_repeat = false;
    bool m_active = false;
    qint64 m_due = 0;
    quint64 m_sequence = 0;
    std::function<void()> m_callback;
};

inline std::unique_ptr<Timer> FakeClock::createTimer(TimerAccuracy) { return std::make_unique<FakeTimer>(m_state); }

inline void FakeClock::advance(std::chrono::milliseconds span)
{
    const qint64 end = m_state->elapsed + std::max<qint64>(0, span.count());
    for (;;) {
        FakeTimer *next = nullptr;
        for (FakeTimer *timer : std::as_const(m_state->timers)) {
            if (!timer->m_active || timer->m_due > end)
                continue;
            if (!next || timer->m_due < next->m_due || (timer->m_due == next->m_due && timer->m_sequence < next->m_sequence))
                next = timer;
        }
        if (!next)
            break;
        m_state->elapsed = std::max(m_state->elapsed, next->m_due);
        next->trigger();
    }
    m_state->elapsed = end;
}

inline int FakeClock::pending() const
{
    return int(std::count_if(m_state->timers.cbegin(), m_state->timers.cend(),
                             [](const FakeTimer *timer) { return timer->isActive(); }));
}

} // namespace tarvo::test
