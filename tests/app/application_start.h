#pragma once

#include "app/tarvo_application.h"
#include "di/app_state_providers.h"
#include "quick_items.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

// The window's size for screenshots, TARVO_E2E_SIZE=WxH when set: true once
// the window took it (or nothing was asked).
inline bool applyScreenshotSize(QQuickWindow *window)
{
    const QStringList size = qEnvironmentVariable("TARVO_E2E_SIZE").split(u'x');
    if (size.size() != 2)
        return true;
    window->resize(size.at(0).toInt(), size.at(1).toInt());
    return QTest::qWaitFor([&] { return window->width() == size.at(0).toInt(); }, 5000);
}

// Signs the demo server's guest (the second user card, no password) in by
// keys once the user picker shows: the cards take keys only after the screen
// settled, so a press that came too early is pressed again. True once a user
// is signed in within the limit.
inline bool signInGuestByKeys(QQuickWindow *window, int limitMs = 20000)
{
    const auto focused = [window] { return focusedItemName(window); };
    if (!QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_0"); }, limitMs)) {
        qWarning() << "sign-in: the first user card never took the focus; focused:" << focused();
        return false;
    }
    for (int i = 0; i < 10 && focused() != QLatin1String("userCard_1"); ++i) {
        if (focused() == QLatin1String("userCard_0"))
            QTest::keyClick(window, Qt::Key_Right);
        (void)QTest::qWaitFor([&focused] { return focused() == QLatin1String("userCard_1"); }, 2000);
    }
    if (focused() != QLatin1String("userCard_1")) {
        qWarning() << "sign-in: Right never reached the guest's card; focused:" << focused();
        return false;
    }
    QTest::keyClick(window, Qt::Key_Return);
    const bool signedIn = QTest::qWaitFor([] { return AppStateProviders::instance()->hasCurrentUser(); }, limitMs);
    if (!signedIn)
        qWarning() << "sign-in: no user after Enter on the guest's card; focused:" << focused();
    return signedIn;
}

// The application as main starts it against one server, its files in a
// temporary folder of its own, with the demo server's guest signed in by keys
// and the home route shown. One per process.
struct GuestAtHome {
    QTemporaryDir dir;
    std::unique_ptr<TarvoApplication> app;
    QQuickWindow *window = nullptr;

    // True once every step came within its limit.
    bool start(const QString &serverOrigin)
    {
        if (!dir.isValid())
            return false;
        ApplicationOptions options;
        options.dependencies.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        options.serverAddress = serverOrigin;
        options.imageCacheRoot = dir.filePath(QStringLiteral("cache"));
        app = std::make_unique<TarvoApplication>(options);
        window = startApplicationWindow(*app);
        if (!window || !signInGuestByKeys(window))
            return false;
        return QTest::qWaitFor([this] { return app->navigation().router().path() == QLatin1String("/home"); }, 20000);
    }
    void stop()
    {
        if (app)
            app->shutdown();
        app.reset();
    }
    ServiceRegistry &registry() { return app->registry(); }
};

} // namespace tarvo::test
