#pragma once

#include <QtGlobal>

#include <algorithm>

namespace tarvo::gamehost {

// When the host's next frame is due, at a core rate that is no whole number
// of milliseconds (60.1 Hz is 16.64 ms): each frame is due one period after
// the one before it, not after the moment it ran, so a millisecond timer
// keeps the core's rate on average (a timer repeating every rounded 17 ms ran
// 60.1 Hz games at 58.8 Hz, their sound short of what the device plays). A
// loop that fell more than a few periods behind starts again from now rather
// than running frames back to back to catch up.
class FramePacer {
public:
    static constexpr int kMostBehind = 4;

    // The first frame is due one period after `nowNs`.
    void start(qint64 nowNs, qint64 periodNs)
    {
        m_period = std::max<qint64>(0, periodNs);
        m_due = nowNs + m_period;
    }
    qint64 periodNs() const { return m_period; }
    qint64 dueNs() const { return m_due; }

    // After a frame ran at `nowNs`: whole milliseconds until the next one is
    // due (rounded down: a timer fires late, never early).
    int next(qint64 nowNs)
    {
        if (nowNs - m_due > kMostBehind * m_period)
            m_due = nowNs;
        m_due += m_period;
        return int(std::max<qint64>(0, m_due - nowNs) / 1'000'000);
    }

private:
    qint64 m_period = 0;
    qint64 m_due = 0;
};

} // namespace tarvo::gamehost
