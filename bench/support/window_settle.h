#pragma once

// Waiting for a window to settle: no new frame for a second, or at most 15 s.

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSignalSpy>

namespace tarvo::bench {

inline void settleWindow(QQuickWindow *window, int quietMs = 1000, int limitMs = 15000)
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < limitMs) {
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        if (!frame.wait(quietMs))
            return;
    }
}

} // namespace tarvo::bench
