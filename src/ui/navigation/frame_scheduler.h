#pragma once

#include <QCoroTask>
#include <QPointer>

#include <functional>

class QObject;
class QQuickWindow;

namespace tarvo {

// Runs work after the current frame. With a window set, that is after its
// next frame is presented (a frame is requested at once; a window that draws
// nothing falls back to a short timer). Without a window, on the next turn of
// the event loop. The router holds the application's one.
class FrameScheduler {
public:
    void setWindow(QQuickWindow *window);
    QQuickWindow *window() const;

    // Runs fn after the frame unless context is gone by then.
    void afterFrame(QObject *context, std::function<void()> fn) const;
    QCoro::Task<> frameEnd() const;

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace tarvo
