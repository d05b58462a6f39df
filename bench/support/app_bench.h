#pragma once

// The whole application for the benchmarks that drive it: composed as main
// composes it against one loopback server, libmpv without audio output and
// with software decoding, its files under `home`; the guest signed in by
// keys and home shown.

#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "application_start.h"
#include "find_named.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace tarvo::bench {

inline ApplicationOptions benchApplicationOptions(const QTemporaryDir &home, const QString &serverOrigin)
{
    ApplicationOptions options;
    options.dependencies.preferenceFile = home.filePath(QStringLiteral("preferences.json"));
    options.dependencies.mediaEngineOptions = {{"ao", "null"}, {"hwdec", "no"}};
    options.serverAddress = serverOrigin;
    options.imageCacheRoot = home.filePath(QStringLiteral("cache"));
    return options;
}

// Starts the application's window, signs the guest in and waits for home:
// the window at the size, else null (the reason printed).
inline QQuickWindow *openAtHome(TarvoApplication &app, QSize size)
{
    QQuickWindow *window = tarvo::test::startApplicationWindow(app);
    if (!window || !tarvo::test::signInGuestByKeys(window)) {
        std::fprintf(stderr, "the guest could not sign in\n");
        return nullptr;
    }
    window->resize(size);
    AppRouter &router = app.navigation().router();
    if (!QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000)) {
        std::fprintf(stderr, "home did not open (path %s)\n", qPrintable(router.path()));
        return nullptr;
    }
    return window;
}

} // namespace tarvo::bench
