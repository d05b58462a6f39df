#pragma once

// The swap times of a window's frames, taken on whichever thread renders,
// and the intervals between them while recording.

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <mutex>
#include <vector>

namespace tarvo::bench {

class FrameClock {
public:
    explicit FrameClock(QQuickWindow &window)
    {
        m_timer.start();
        m_connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            std::lock_guard lock(m_mutex);
            if (m_recording)
                m_swaps.push_back(double(m_timer.nsecsElapsed()) / 1e6);
        }, Qt::DirectConnection);
    }
    ~FrameClock() { QObject::disconnect(m_connection); }
    FrameClock(const FrameClock &) = delete;
    FrameClock &operator=(const FrameClock &) = delete;

    void start()
    {
        std::lock_guard lock(m_mutex);
        m_swaps.clear();
        m_recording = true;
    }
    // The intervals between the frames swapped since start(), in ms.
    std::vector<double> stop()
    {
        std::lock_guard lock(m_mutex);
        m_recording = false;
        std::vector<double> intervals;
        for (std::size_t i = 1; i < m_swaps.size(); ++i)
            intervals.push_back(m_swaps[i] - m_swaps[i - 1]);
        return intervals;
    }

private:
    QElapsedTimer m_timer;
    std::mutex m_mutex;
    bool m_recording = false;
    std::vector<double> m_swaps;
    QMetaObject::Connection m_connection;
};

} // namespace tarvo::bench
