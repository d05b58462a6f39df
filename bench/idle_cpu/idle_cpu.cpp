// What the application costs while nothing on its screen moves. The whole
// application as main composes it, against the loopback fake server (on a
// thread of its own, whose time is left out), rests 20 s on each of five
// screens: the user picker, home after the guest signed in by keys (its
// media bar's slideshow, which moves by design, held by its setting), a film's
// detail page, the film library's grid and the player paused on a 720p clip
// streamed by the server. Each rest begins once the screen has settled (no
// frame for a second, or at most 15 s after it opened). Reference: a bare Qt
// Quick window of the same size with one static text, in the same program,
// resting five times as long, before the application starts. Prints the CPU
// time and the frames drawn of every rest, what still runs on each of the
// application's screens (animations and timers of its window), and a last
// line "ratio app/bare: X" of the frames drawn over all five rests, each side
// plus one. `--rest SECONDS` changes the length of a rest. Run it under Xvfb.
//
// The pointer rests in the screen's bottom right corner, off every card: a
// card under the pointer is active, and an active card's line that does not
// fit scrolls for as long as the pointer stays (a virtual display starts with
// the pointer in its middle, over a card of the library's grid).
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include "application_start.h"
#include "fakes/await_task.h"
#include "fakes/threaded_fake_server.h"
#include "test_clips.h"

#include "../support/bench_figures.h"
#include "../support/process_cpu.h"
#include "../support/running_parts.h"
#include "../support/window_settle.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using bench::ownSeconds;
using bench::runningParts;
using bench::statSeconds;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSettleQuietMs = 1000;
constexpr int kSettleLimitMs = 15000;

struct Rest {
    double seconds = 0;
    int frames = 0;
};

void settle(QQuickWindow *window) { bench::settleWindow(window, kSettleQuietMs, kSettleLimitMs); }

Rest rest(QQuickWindow *window, int ms)
{
    std::atomic_int frames{0};
    const QMetaObject::Connection counter = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    const double before = ownSeconds();
    QTest::qWait(ms);
    const double spent = ownSeconds() - before;
    QObject::disconnect(counter);
    return Rest{spent, frames.load()};
}

void printRest(const char *side, const char *screen, const Rest &r, int ms)
{
    std::printf("%s %-12s %.2f s of CPU, %d frames drawn in %d s\n", side, screen, r.seconds, r.frames, ms / 1000);
    std::fflush(stdout);
}

void printRunning(QQuickWindow *window)
{
    const QStringList parts = runningParts(window);
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 12); ++i)
        std::printf("    still running: %s\n", qPrintable(parts[i]));
    if (parts.size() > 12)
        std::printf("    still running: %lld more\n", static_cast<long long>(parts.size() - 12));
    std::fflush(stdout);
}

bool focusedOn(TarvoApplication &app, QQuickWindow *window, QLatin1String name)
{
    RoutePage *page = app.navigation().router().currentPage();
    QQuickItem *top = page ? page->item() : nullptr;
    QQuickItem *focused = window->activeFocusItem();
    return top && focused && focused->objectName() == name && top->isAncestorOf(focused);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication qapp(argc, argv);
    int restMs = 20000;
    const QStringList args = qapp.arguments();
    const qsizetype restAt = args.indexOf(QStringLiteral("--rest"));
    if (restAt > 0 && restAt + 1 < args.size())
        restMs = std::max(1, args[restAt + 1].toInt()) * 1000;

    QTemporaryDir media;
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!media.isValid() || !home.isValid() || !server.start(FakeMediaServerOptions{.mediaDir = media.path()}))
        return 1;
    QString film;
    QString origin;
    QString movies;
    server.run([&] {
        for (const auto &item : server.server().library()["Items"]) {
            const std::string type = item.value("Type", "");
            if (type == "CollectionFolder" && item.value("CollectionType", "") == "movies" && movies.isEmpty())
                movies = QString::fromStdString(item.value("Id", ""));
            if (type == "Movie" && film.isEmpty() && item["UserData"].value("PlaybackPositionTicks", 0LL) == 0
                && !item["UserData"].value("Played", false))
                film = QString::fromStdString(item.value("Id", ""));
        }
        origin = server.server().origin();
    });
    if (film.isEmpty() || movies.isEmpty() || !makeVideoClip(media.filePath(film + QStringLiteral(".mp4")), 1280, 720, 60)) {
        std::fprintf(stderr, "no film, no film library or no clip\n");
        return 1;
    }

    // The reference first, before anything of the application exists.
    std::vector<Rest> bare;
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\n"
                                            "Window { width: 1920; height: 1080; color: \"#101014\"\n"
                                            "  Text { anchors.centerIn: parent; text: \"TarvoTV\"; color: \"white\";"
                                            " font.pixelSize: 48 } }"),
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (!window) {
            std::fprintf(stderr, "the bare window: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return 1;
        settle(window);
        for (int i = 0; i < 5; ++i) {
            bare.push_back(rest(window, restMs));
            printRest("bare", qPrintable(QStringLiteral("rest %1").arg(i + 1)), bare.back(), restMs);
        }
    }

    ApplicationOptions options;
    options.dependencies.preferenceFile = home.filePath(QStringLiteral("preferences.json"));
    options.dependencies.mediaEngineOptions = {{"ao", "null"}, {"hwdec", "no"}};
    options.serverAddress = origin;
    options.imageCacheRoot = home.filePath(QStringLiteral("cache"));
    TarvoApplication app(options);
    QQuickWindow *window = startApplicationWindow(app);
    if (!window) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    window->resize(kWidth, kHeight);
    QCursor::setPos(window->screen(), window->screen()->geometry().bottomRight());
    AppRouter &router = app.navigation().router();
    PlaybackManager &manager = *app.registry().get<PlaybackManager>();
    std::vector<Rest> ours;
    const auto restOn = [&](const char *screen) {
        settle(window);
        ours.push_back(rest(window, restMs));
        printRest("app ", screen, ours.back(), restMs);
        printRunning(window);
    };

    if (!QTest::qWaitFor([&] { return focusedItemName(window) == QLatin1String("userCard_0"); }, 20000)) {
        std::fprintf(stderr, "the user picker did not show\n");
        return 1;
    }
    restOn("user picker");

    if (!signInGuestByKeys(window) || !QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000)) {
        std::fprintf(stderr, "the guest could not sign in\n");
        return 1;
    }
    // The slideshow holds still from the next time home shows.
    awaitTask(app.registry().get<UserPreferences>()->set(UserPreferences::mediaBarAutoAdvance, false));
    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return focusedOn(app, window, QLatin1String("detailPlayButton")); }, 20000))
        return 1;
    router.pop();
    if (!QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000))
        return 1;
    restOn("home");

    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return focusedOn(app, window, QLatin1String("detailPlayButton")); }, 20000)) {
        std::fprintf(stderr, "the film's page did not focus its Play button\n");
        return 1;
    }
    restOn("detail page");

    router.push(Destinations::library(movies));
    if (!QTest::qWaitFor([&] { return focusedOn(app, window, QLatin1String("libraryFirstButton")); }, 20000))
        std::fprintf(stderr, "(the library's first button never took the focus)\n");
    restOn("library grid");

    router.pop();
    if (!QTest::qWaitFor([&] { return focusedOn(app, window, QLatin1String("detailPlayButton")); }, 20000)) {
        std::fprintf(stderr, "the film's page did not take its focus back\n");
        return 1;
    }
    QTest::keyClick(window, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return manager.state().isPlaying() && manager.state().positionMs() > 500; }, 30000)) {
        std::fprintf(stderr, "the film did not play (path %s)\n", qPrintable(router.path()));
        return 1;
    }
    (void)manager.pause();
    if (!QTest::qWaitFor([&] { return !manager.state().isPlaying(); }, 10000)) {
        std::fprintf(stderr, "the film did not pause\n");
        return 1;
    }
    restOn("paused player");

    int bareFrames = 0;
    int ourFrames = 0;
    double bareSeconds = 0;
    double ourSeconds = 0;
    for (const Rest &r : bare) {
        bareFrames += r.frames;
        bareSeconds += r.seconds;
    }
    for (const Rest &r : ours) {
        ourFrames += r.frames;
        ourSeconds += r.seconds;
    }
    std::printf("platform: %s, allocator: %s, window %dx%d\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), window->width(), window->height());
    std::printf("over five rests: app %.2f s of CPU, %d frames; bare %.2f s of CPU, %d frames\n", ourSeconds, ourFrames,
                bareSeconds, bareFrames);
    std::printf("ratio app/bare: %.2f\n", double(ourFrames + 1) / double(bareFrames + 1));
    manager.stop(false);
    app.shutdown();
    return 0;
}
