#pragma once

#include "app/tarvo_application.h"
#include "di/app_state_providers.h"
#include "quick_items.h"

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

// Signs the demo server's guest (the second user card, no password) in by
// keys once the user picker shows: the cards take keys only after the screen
// settled, so a press that came too early is pressed again. True once a user
// is signed in within the limit.
inline bool signInGuestByKeys(QQuickWindow *window, int limitMs = 20000)
{
    const auto focused = [window] { return focusedItemName(window); };
    if (!QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_0"); }, limitMs))
        return false;
    for (int i = 0; i < 10 && focused() != QLatin1String("userCard_1"); ++i) {
        if (focused() == QLatin1String("userCard_0"))
            QTest::keyClick(window, Qt::Key_Right);
        QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_1"); }, 2000);
    }
    if (focused() != QLatin1String("userCard_1"))
        return false;
    QTest::keyClick(window, Qt::Key_Return);
    return QTest::qWaitFor([] { return AppStateProviders::instance()->hasCurrentUser(); }, limitMs);
}

} // namespace tarvo::test
