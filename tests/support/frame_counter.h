#pragma once

// Counts a window's swapped frames on the test's own thread. A QSignalSpy on
// QQuickWindow::frameSwapped records on the render thread of the threaded
// render loop, racing the test thread that reads and destroys it; this counter
// takes each frame through a queued call instead.

#include <QObject>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tarvo::test {

class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow *window) : m_frames(std::make_shared<int>(0))
    {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &m_context, [frames = m_frames] { ++*frames; },
            Qt::QueuedConnection);
    }

    int count() const { return *m_frames; }
    void clear() { *m_frames = 0; }

    // Whether another frame arrives within the time.
    bool waitForNext(int timeoutMs)
    {
        const int before = *m_frames;
        return QTest::qWaitFor([&] { return *m_frames > before; }, timeoutMs);
    }

private:
    std::shared_ptr<int> m_frames;
    QObject m_context; // its end drops the connection and any frame still queued
};

} // namespace tarvo::test
