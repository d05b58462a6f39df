#pragma once

#include "app/tarvo_application.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace tarvo::test {

// Starts the application as main does and waits for its first frame and its
// window to become active: the window, or null when either did not come
// within the limit.
inline QQuickWindow *startApplicationWindow(TarvoApplication &app, int limitMs = 20000)
{
    QSignalSpy firstFrame(&app, &TarvoApplication::firstFrameRecorded);
    app.start();
    if (!QTest::qWaitFor([&firstFrame] { return firstFrame.count() == 1; }, limitMs))
        return nullptr;
    QQuickWindow *window = app.rootWindow();
    if (!window)
        return nullptr;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

} // namespace tarvo::test
