#pragma once

#include <QCoroTask>

#include <functional>

class QObject;
class QQuickWindow;

namespace tarvo {

// Runs work after the current frame. With the application window set, that is
// after its next frame is presented (a frame is requested at once; a window
// that draws nothing falls back to a short timer). Without a window, on the
// next turn of the event loop.
class FrameScheduler {
public:
    static void setWindow(QQuickWindow *window);
    static QQuickWindow *window();

    // Runs fn after the frame unless context is gone by then.
    static void afterFrame(QObject *context, std::function<void()> fn);
    static QCoro::Task<> frameEnd();
};

} // namespace tarvo
