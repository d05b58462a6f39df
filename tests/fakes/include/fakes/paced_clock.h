#pragma once

// A fake clock that follows real time: moved on every 20 ms by the time that
// passed, so the timers on it fire as on the system's clock. skip() moves it
// on at once over a span, a step at a time with the events between handled,
// as though that time had passed: for the waits where nothing else happens
// (a stalled stream's wait before it is opened again).

#include "fakes/fake_clock.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tarvo::test {

class PacedClock {
public:
    PacedClock()
    {
        m_real.start();
        m_pace.setInterval(20);
        QObject::connect(&m_pace, &QTimer::timeout, &m_pace, [this] { follow(); });
        m_pace.start();
    }
    PacedClock(const PacedClock &) = delete;
    PacedClock &operator=(const PacedClock &) = delete;

    std::shared_ptr<FakeClock> clock() const { return m_clock; }

    // Moves the clock on by `ms` in steps of `stepMs`.
    void skip(qint64 ms, qint64 stepMs = 200)
    {
        skipUntil([] { return false; }, ms, stepMs);
    }
    // As skip(), stopping early once `done`; true once it is.
    template <typename Done>
    bool skipUntil(Done done, qint64 ms, qint64 stepMs = 200)
    {
        for (qint64 moved = 0; moved < ms && !done(); moved += stepMs) {
            m_clock->advance(std::min(stepMs, ms - moved));
            QTest::qWait(5);
        }
        return done();
    }

private:
    void follow()
    {
        const qint64 now = m_real.elapsed();
        m_clock->advance(now - m_followed);
        m_followed = now;
    }

    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    QElapsedTimer m_real;
    qint64 m_followed = 0;
    QTimer m_pace;
};

} // namespace tarvo::test
