/*
 * A virtual clock for code that repeats on timers: callbacks wait in a list and run inside
 * advance, on the caller's stack and in order of due time, so no test has to sleep.
 */
#pragma once

#include "util/focus/gamepad/gamepad_types.h"

#include <QList>

#include <algorithm>

// A clock driven by the test: timers fire as time is advanced.
class ManualScheduler : public tarvo::RepeatScheduler {
public:
    qint64 now = 0;

    int start(int delayMs, std::function<void()> callback) override
    {
        m_timers.append({m_next, now + delayMs, std::move(callback)});
        return m_next++;
    }
    void cancel(int id) override
    {
        m_timers.removeIf([id](const Timer &t) { return t.id == id; });
    }
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        for (;;) {
            // Searched afresh each round, because a callback may start or cancel timers.
            auto it = std::min_element(m_timers.begin(), m_timers.end(),
                                       [](const Timer &a, const Timer &b) { return a.due < b.due; });
            if (it == m_timers.end() || it->due > end)
                break;
            // Taken out before it runs, with the clock at its due time. In advance(100), a timer
            // due at 30 that starts another for 50 ms fires at 30 and 80.
            Timer timer = *it;
            m_timers.erase(it);
            now = timer.due;
            timer.callback();
        }
        now = end;
    }
    int pending() const { return int(m_timers.size()); }

private:
    struct Timer {
        int id;
        qint64 due;
        std::function<void()> callback;
    };
    QList<Timer> m_timers;
    int m_next = 1;
};
