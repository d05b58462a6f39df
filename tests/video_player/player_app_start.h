#pragma once

// How the player's application tests begin: one loopback server with its
// socket and a media folder for the clips it serves, then the application
// over it in the layout's window size, the guest signed in by keys and home
// shown before anything is played.

#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"

#include <QDir>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QStringList>
#include <QTest>

#include <memory>

namespace tarvo::test {

// The media folder the server serves its clips from; empty when the server
// did not start.
inline QString startPlayerServer(const QTemporaryDir &dir, std::unique_ptr<FakeMediaServer> &server,
                                 std::unique_ptr<FakeSocketEndpoint> &socket)
{
    const QString media = dir.filePath(QStringLiteral("media"));
    if (!dir.isValid() || !QDir().mkpath(media))
        return {};
    server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
    if (!server->start())
        return {};
    socket = std::make_unique<FakeSocketEndpoint>(server->http());
    return media;
}

inline QSize playerWindowSize(const QString &layout)
{
    if (layout == QLatin1String("phone"))
        return {420, 860};
    return layout == QLatin1String("tv") ? QSize(1920, 1080) : QSize(1280, 720);
}

// Starts the application and signs the guest in; the window once home shows
// and the server's socket opened (the sign-in ends by opening home: a play
// command sent before that would have its player page replaced), else null.
inline QQuickWindow *openPlayerAppAtHome(TarvoApplication &app, const QString &layout,
                                         const FakeSocketEndpoint &socket, int limitMs = 20000)
{
    QQuickWindow *window = startApplicationWindow(app, limitMs);
    if (!window)
        return nullptr;
    window->resize(playerWindowSize(layout));
    if (!signInGuestByKeys(window, limitMs))
        return nullptr;
    const bool ready = QTest::qWaitFor(
        [&] { return app.navigation().router().path() == QLatin1String("/home") && socket.openCount() > 0; },
        limitMs);
    return ready ? window : nullptr;
}

// Films of the server's library that a test can start from the beginning:
// unplayed, without a saved position, with a media source; in library order.
inline QStringList freshFilms(const FakeMediaServer &server)
{
    QStringList films;
    for (const auto &item : server.library()["Items"]) {
        if (item.value("Type", "") == "Movie" && !item["UserData"].value("Played", false)
            && item["UserData"].value("PlaybackPositionTicks", 0LL) == 0 && item.contains("MediaSources"))
            films << QString::fromStdString(item.value("Id", ""));
    }
    return films;
}

} // namespace tarvo::test
