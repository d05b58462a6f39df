// From Play on a detail page to the player's bring-up ready, in the whole
// application as main composes it, against a 720p H.264 clip streamed by the
// loopback fake server (on a thread of its own).
//
// Ours: the guest signed in by keys, the film's page open with its primary
// button focused; Return is pressed, and the time runs until the playback
// manager reports the bring-up ready (the clip opened by libmpv, software
// decoding, no audio output). Also printed: the first frame the window drew
// after the player's route opened, next to the first frame after a bare
// placeholder page was pushed in the same window. The player is left by
// Escape, and the next run waits until the page has reloaded after the
// player (its buttons made again, the Play button focused), as a viewer waits
// for the page to show again.
// Reference: the mpv program asked for one frame of the same address on the
// same display (mpv --no-config --ao=null --hwdec=no --frames=1 URL),
// started by this program. Five runs each; prints both medians and a last
// line "ratio app/cli: X". Run it under Xvfb.
//
// The sign-in keeps the guest's token in the credential store, the Secret
// Service on a session bus: a run started outside the test keyring
// (tests/support/with-keyring.sh) starts itself again inside it, and one that
// finds no Secret Service there ends at once, saying so.
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include "application_start.h"
#include "fakes/threaded_fake_server.h"
#include "test_clips.h"

#include "../support/bench_figures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kRuns = 5;

struct Figures {
    double ready = 0;      // Return to bring-up ready
    double routeFrame = 0; // Return to the first frame after the player's route opened
};

bool primaryFocused(TarvoApplication &app, QQuickWindow *window)
{
    RoutePage *page = app.navigation().router().currentPage();
    QQuickItem *top = page ? page->item() : nullptr;
    QQuickItem *focused = window->activeFocusItem();
    return top && focused && focused->objectName() == u"detailPlayButton" && top->isAncestorOf(focused);
}

// What a run's signal handlers mark. A frame is reported from the render
// thread, so its call is queued and may arrive after the run disconnected
// and returned: the handlers own their marks, never the run's stack.
struct Marks {
    QElapsedTimer clock;
    std::optional<double> first;
    std::optional<double> second;
    double elapsedMs() const { return double(clock.nsecsElapsed()) / 1e6; }
};

std::optional<Figures> appRun(TarvoApplication &app, QQuickWindow *window, PlaybackManager &manager)
{
    AppRouter *router = &app.navigation().router();
    // first: bring-up ready; second: the first frame on the player's route.
    const auto marks = std::make_shared<Marks>();
    const QMetaObject::Connection onReady =
        QObject::connect(&manager, &PlaybackManager::bringupStateChanged, &manager, [marks](const PlaybackBringupState &s) {
            if (s.phase == PlaybackBringupPhase::ready && !marks->first)
                marks->first = marks->elapsedMs();
        });
    const QMetaObject::Connection onFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [marks, router] {
        if (!marks->second && router->path() == u"/player/video")
            marks->second = marks->elapsedMs();
    });
    // The page reloads once the player closed (it catches up with the saved
    // position): its buttons are made again, and a key pressed before is lost.
    const QPointer<QQuickItem> pressed = window->activeFocusItem();
    marks->clock.start();
    QTest::keyClick(window, Qt::Key_Return);
    const bool ok = QTest::qWaitFor([&] { return marks->first && marks->second; }, 30000);
    QObject::disconnect(onReady);
    QObject::disconnect(onFrame);
    const std::optional<double> ready = marks->first;
    const std::optional<double> routeFrame = marks->second;
    if (!ok) {
        std::fprintf(stderr, "the start did not become ready (path %s)\n", qPrintable(router->path()));
        return std::nullopt;
    }
    for (int i = 0; i < 4 && router->path() == u"/player/video"; ++i) {
        QTest::keyClick(window, Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return router->path() != u"/player/video"; }, 3000);
    }
    if (!QTest::qWaitFor([&] { return pressed.isNull() && primaryFocused(app, window); }, 20000)) {
        std::fprintf(stderr, "the page did not come back with its focus after playing\n");
        return std::nullopt;
    }
    return Figures{*ready, *routeFrame};
}

std::optional<double> barePush(TarvoApplication &app, QQuickWindow *window)
{
    AppRouter *router = &app.navigation().router();
    // first: the first frame on the pushed page.
    const auto marks = std::make_shared<Marks>();
    const QString location = QStringLiteral("/favorites");
    const QMetaObject::Connection onFrame =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [marks, router, location] {
            if (!marks->first && router->path() == location)
                marks->first = marks->elapsedMs();
        });
    marks->clock.start();
    router->push(location);
    const bool ok = QTest::qWaitFor([&] { return marks->first.has_value(); }, 10000);
    QObject::disconnect(onFrame);
    const std::optional<double> frame = marks->first;
    router->pop();
    if (!ok || !QTest::qWaitFor([&] { return primaryFocused(app, window); }, 20000))
        return std::nullopt;
    return frame;
}

std::optional<double> cliRun(const QString &mpv, const QString &url)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--hwdec=no"),
                        QStringLiteral("--frames=1"), url});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", process.readAll().constData());
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Starts this program again inside the test keyring, with the same
// arguments; returns only when that could not be done.
void restartInsideTheKeyring(char *argv[])
{
    static const char wrapper[] = TARVO_KEYRING_WRAPPER;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "click_to_play: this program's own path is unknown: %s\n", std::strerror(errno));
        return;
    }
    self[length] = '\0';
    std::vector<char *> args{const_cast<char *>("/bin/sh"), const_cast<char *>(wrapper), self};
    for (int i = 1; argv[i]; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv("/bin/sh", args.data());
    std::fprintf(stderr, "click_to_play: %s did not start: %s\n", wrapper, std::strerror(errno));
}

bool secretServiceOnTheBus()
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("TARVO_IN_KEYRING")) {
        restartInsideTheKeyring(argv);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication qapp(argc, argv);
    if (!secretServiceOnTheBus()) {
        std::fprintf(stderr, "click_to_play: no Secret Service on the session bus, where the sign-in keeps its token "
                             "(%s starts one; its words, if any, are above)\n",
                     TARVO_KEYRING_WRAPPER);
        return 1;
    }
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        std::fprintf(stderr, "the mpv program is missing (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    QTemporaryDir media;
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!media.isValid() || !home.isValid() || !server.start(FakeMediaServerOptions{.mediaDir = media.path()}))
        return 1;
    // The first film without a saved position: Play starts it from the beginning.
    QString film;
    QString origin;
    QString base;
    server.run([&] {
        for (const auto &item : server.server().library()["Items"]) {
            if (item.value("Type", "") == "Movie" && item["UserData"].value("PlaybackPositionTicks", 0LL) == 0
                && !item["UserData"].value("Played", false)) {
                film = QString::fromStdString(item.value("Id", ""));
                break;
            }
        }
        origin = server.server().origin();
        base = server.server().baseUrl();
    });
    if (film.isEmpty() || !makeVideoClip(media.filePath(film + QStringLiteral(".mp4")), 1280, 720, 10))
        return 1;
    const QString url = base + QStringLiteral("/Videos/") + film + QStringLiteral("/stream?static=true");

    ApplicationOptions options;
    options.dependencies.preferenceFile = home.filePath(QStringLiteral("preferences.json"));
    options.dependencies.mediaEngineOptions = {{"ao", "null"}, {"hwdec", "no"}};
    options.serverAddress = origin;
    options.imageCacheRoot = home.filePath(QStringLiteral("cache"));
    TarvoApplication app(options);
    QQuickWindow *window = startApplicationWindow(app);
    if (!window || !signInGuestByKeys(window)) {
        std::fprintf(stderr, "the guest could not sign in\n");
        return 1;
    }
    window->resize(1280, 720);
    AppRouter &router = app.navigation().router();
    PlaybackManager &manager = *app.registry().get<PlaybackManager>();
    if (!QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000)) {
        std::fprintf(stderr, "the guest signed in, but home did not show (path %s)\n", qPrintable(router.path()));
        return 1;
    }
    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return primaryFocused(app, window); }, 20000)) {
        std::fprintf(stderr, "the film's page did not focus its Play button\n");
        return 1;
    }

    std::vector<double> ready, routeFrames, bare, cli;
    for (int i = 0; i < kRuns; ++i) {
        const std::optional<Figures> a = appRun(app, window, manager);
        const std::optional<double> b = barePush(app, window);
        const std::optional<double> c = cliRun(mpv, url);
        if (!a || !b || !c)
            return 1;
        ready.push_back(a->ready);
        routeFrames.push_back(a->routeFrame);
        bare.push_back(*b);
        cli.push_back(*c);
        std::printf("run %d: app ready %.1f ms (route frame %.1f ms), bare push frame %.1f ms, cli %.1f ms\n", i + 1,
                    a->ready, a->routeFrame, *b, *c);
    }
    const double o = bench::median(ready);
    const double c = bench::median(cli);
    std::printf("platform: %s, allocator: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    std::printf("median player route first frame: %.1f ms\n", bench::median(routeFrames));
    std::printf("median bare page push first frame: %.1f ms\n", bench::median(bare));
    std::printf("median Play to bring-up ready: %.1f ms\n", o);
    std::printf("median mpv --frames=1: %.1f ms\n", c);
    std::printf("ratio app/cli: %.3f\n", o / c);
    app.shutdown();
    return 0;
}
