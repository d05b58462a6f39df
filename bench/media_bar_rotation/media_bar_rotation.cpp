// What the home media bar costs while it rotates. The whole application as
// main composes it, against the loopback fake server (on a thread of its own,
// whose time is left out), rests on home with the guest signed in by keys and
// its media bar changing slides every few seconds (the classic style, no
// trailer preview, the pointer off the window). Reference: a bare Qt Quick
// window of the same size, in the same program, before the application
// starts, whose one still Image of the bar's size (the same pictures of the
// server, decoded at the same width, cropped to fill) changes its source as
// often, without a fade. Beside them, not the reference, the same pictures
// cross-faded over 600 ms (the bar's backdrop fade) by two bare Images: what
// any fade of the window's size costs on this renderer. Each is measured for
// the same time after its first change. Prints the CPU time, the frames drawn
// and the frames drawn while the picture stood still (from a second after a
// change to the next one) of each, the CPU time per change, what runs in the
// application's window while its slide stands still, and a last line
// "ratio rotating/still: X" of the CPU times of home and the reference.
//
// `--rest SECONDS` changes the length of a measure (30 s), `--interval MS`
// the time between changes (3000 ms).
//
// Run it under Xvfb with a screen taller than the window, the pointer's place
// below it: the bar fills the window's height, and the pointer over the bar
// holds its rotation (xvfb-run -a -s "-screen 0 1920x1200x24").
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "util/services/service_registry.h"

#include "application_start.h"
#include "fakes/await_task.h"
#include "fakes/threaded_fake_server.h"

#include "../support/app_bench.h"
#include "../support/bench_figures.h"
#include "../support/find_named.h"
#include "../support/process_cpu.h"
#include "../support/running_parts.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBackdrops = 10;
constexpr int kDecodeWidth = 1280;
// A slide stands still from this long after its change.
constexpr qint64 kStillAfterMs = 1000;

struct Measure {
    double seconds = 0;
    int frames = 0;
    int stillFrames = 0;
    int changes = 0;
};

// Counts the frames of a window, and those drawn while the picture stood
// still, from the changes it is told of.
class FrameTally : public QObject {
public:
    explicit FrameTally(QQuickWindow *window)
    {
        m_sinceChange.start();
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            ++frames;
            if (m_sinceChange.elapsed() >= kStillAfterMs)
                ++stillFrames;
        }, Qt::DirectConnection);
    }
    void changed()
    {
        ++changes;
        m_sinceChange.restart();
    }
    int frames = 0;
    int stillFrames = 0;
    int changes = 0;

private:
    QElapsedTimer m_sinceChange;
};

// This process's CPU time without the fake server's thread.
struct OwnClock {
    ThreadedFakeServer &server;
    double serverSeconds()
    {
        double seconds = 0;
        server.run([&seconds] { seconds = bench::threadSeconds(); });
        return seconds;
    }
    double now() { return bench::processSeconds() - serverSeconds(); }
};

// Waits until `tally` has seen one change, then measures `ms`.
Measure measure(OwnClock &clock, FrameTally &tally, int ms)
{
    const int before = tally.changes;
    if (!QTest::qWaitFor([&] { return tally.changes > before; }, 60000))
        return {};
    const double start = clock.now();
    const int frames = tally.frames, still = tally.stillFrames, changes = tally.changes;
    QTest::qWait(ms);
    return Measure{clock.now() - start, tally.frames - frames, tally.stillFrames - still, tally.changes - changes};
}

void printMeasure(const char *side, const Measure &m, int ms)
{
    std::printf("%s %.3f s of CPU in %d s, %d frames drawn, %d of them while the picture stood still, %d changes\n", side,
                m.seconds, ms / 1000, m.frames, m.stillFrames, m.changes);
    std::fflush(stdout);
}

// The server's backdrops of its first films, saved as files.
QStringList saveBackdrops(const QString &baseUrl, const QStringList &films, const QTemporaryDir &dir)
{
    QNetworkAccessManager network;
    QStringList files;
    for (int i = 0; i < kBackdrops && !films.isEmpty(); ++i) {
        const QString id = films[i % films.size()];
        const QUrl url(QStringLiteral("%1/Items/%2/Images/Backdrop/0?maxWidth=%3").arg(baseUrl, id).arg(kDecodeWidth));
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10000))
            return {};
        const QByteArray body = reply->readAll();
        const QString file = dir.filePath(QStringLiteral("backdrop%1.png").arg(i));
        QFile out(file);
        if (body.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(body) != body.size())
            return {};
        files << QUrl::fromLocalFile(file).toString();
    }
    return files;
}

const char *kBare = R"(
import QtQuick
Window {
    id: root
    property var sources: []
    property int index: 0
    width: 1920
    height: 1080
    color: "#101014"
    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: 1280
        source: root.sources.length > 0 ? root.sources[root.index] : ""
    }
}
)";

// Not the reference, a figure beside it: the same pictures cross-faded over
// the bar's 600 ms by two bare Images, what any fade of the window's size
// costs here.
const char *kBareFade = R"(
import QtQuick
Window {
    id: root
    property var sources: []
    property int index: 0
    width: 1920
    height: 1080
    color: "#101014"
    onIndexChanged: {
        const target = a.opacity > 0.5 ? b : a
        target.source = sources[index]
        a.opacity = target === a ? 1 : 0
        b.opacity = target === b ? 1 : 0
    }
    Image { id: a; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; sourceSize.width: 1280
            source: root.sources.length > 0 ? root.sources[0] : ""
            Behavior on opacity { NumberAnimation { duration: 600 } } }
    Image { id: b; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; sourceSize.width: 1280; opacity: 0
            Behavior on opacity { NumberAnimation { duration: 600 } } }
}
)";

// Puts the pointer below the window, off the bar; false when the screen has
// no room there.
bool pointerBelow(QQuickWindow *window)
{
    window->setPosition(0, 0);
    QScreen *screen = window->screen();
    const QRect area = screen->geometry();
    if (area.height() <= window->height() + 2) {
        std::fprintf(stderr, "the screen (%dx%d) has no room below the window for the pointer: run under "
                             "xvfb-run -a -s \"-screen 0 1920x1200x24\"\n",
                     area.width(), area.height());
        return false;
    }
    QCursor::setPos(screen, area.left() + area.width() / 2, area.bottom());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication qapp(argc, argv);
    int restMs = 30000;
    int intervalMs = 3000;
    const QStringList args = qapp.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rest")); at > 0 && at + 1 < args.size())
        restMs = std::max(1, args[at + 1].toInt()) * 1000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--interval")); at > 0 && at + 1 < args.size())
        intervalMs = std::max(1000, args[at + 1].toInt());

    QTemporaryDir home;
    QTemporaryDir pictures;
    ThreadedFakeServer server;
    if (!home.isValid() || !pictures.isValid() || !server.start())
        return 1;
    QString origin, baseUrl, film;
    QStringList films;
    server.run([&] {
        origin = server.server().origin();
        baseUrl = server.server().baseUrl();
        films = server.server().itemIds(QStringLiteral("Movie"));
    });
    if (films.isEmpty()) {
        std::fprintf(stderr, "the server has no films\n");
        return 1;
    }
    film = films.first();
    const QStringList backdrops = saveBackdrops(baseUrl, films, pictures);
    if (backdrops.size() != kBackdrops) {
        std::fprintf(stderr, "the server's backdrops could not be saved\n");
        return 1;
    }
    OwnClock clock{server};

    // The reference first, before anything of the application exists; then
    // the bare cross-fade.
    const auto measureBare = [&](const char *qml, const char *side, Measure &out) {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("sources"), backdrops}}));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (!window) {
            std::fprintf(stderr, "the bare window: %s\n", qPrintable(component.errorString()));
            return false;
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window) || !pointerBelow(window))
            return false;
        FrameTally tally(window);
        QTimer swap;
        QObject::connect(&swap, &QTimer::timeout, window, [&] {
            root->setProperty("index", (root->property("index").toInt() + 1) % kBackdrops);
            tally.changed();
        });
        swap.start(intervalMs);
        out = measure(clock, tally, restMs);
        printMeasure(side, out, restMs);
        return true;
    };
    Measure bare, bareFade;
    if (!measureBare(kBare, "still   ", bare) || !measureBare(kBareFade, "bare fade", bareFade))
        return 1;

    ApplicationOptions options = bench::benchApplicationOptions(home, origin);
    TarvoApplication app(options);
    QQuickWindow *window = bench::openAtHome(app, QSize(kWidth, kHeight));
    if (!window || !pointerBelow(window))
        return 1;
    AppRouter &router = app.navigation().router();
    auto preferences = app.registry().get<UserPreferences>();
    awaitTask(preferences->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
    awaitTask(preferences->set(UserPreferences::mediaBarTrailerPreview, false));
    awaitTask(preferences->set(UserPreferences::mediaBarAutoAdvance, true));
    awaitTask(preferences->set(UserPreferences::mediaBarIntervalMs, qint64(intervalMs)));
    // The interval is read when the rotation starts again: on the way back home.
    router.push(Destinations::item(film));
    if (!QTest::qWaitFor([&] { return router.path().startsWith(u"/item/"); }, 20000))
        return 1;
    QTest::qWait(500);
    router.pop();
    if (!QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000))
        return 1;
    QQuickItem *bar = nullptr;
    MediaBarController *controller = nullptr;
    if (!QTest::qWaitFor([&] {
            bar = bench::findNamed(window->contentItem(), QStringLiteral("homeMediaBar"));
            controller = bar ? bar->property("controller").value<MediaBarController *>() : nullptr;
            return controller && controller->state() == MediaBarController::Ready && controller->count() >= 2
                && bar->isVisible();
        }, 20000)) {
        std::fprintf(stderr, "home's media bar did not show its slides\n");
        return 1;
    }
    if (int(bar->width()) != window->width() || int(bar->height()) != window->height()) {
        std::fprintf(stderr, "the bar (%dx%d) is not of the window's size (%dx%d), as the reference's image is\n",
                     int(bar->width()), int(bar->height()), window->width(), window->height());
        return 1;
    }
    FrameTally tally(window);
    QObject::connect(controller, &MediaBarController::currentIndexChanged, &tally, [&tally] { tally.changed(); });

    // What runs in the window while a slide stands still, looked at once.
    QStringList stillRunning;
    bool looked = false;
    QTimer look;
    look.setSingleShot(true);
    look.setInterval(std::min<int>(intervalMs - 100, int(kStillAfterMs) + 500));
    QObject::connect(controller, &MediaBarController::currentIndexChanged, &look, [&look] { look.start(); });
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        if (!looked && tally.changes > 1) {
            looked = true;
            stillRunning = bench::runningParts(window);
        }
    });

    const Measure ours = measure(clock, tally, restMs);
    printMeasure("rotating", ours, restMs);
    for (const QString &part : stillRunning)
        std::printf("    running while the slide stands still: %s\n", qPrintable(part));
    std::printf("platform: %s, allocator: %s, window %dx%d, a change every %d ms, %d slides\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), window->width(),
                window->height(), intervalMs, controller->count());
    const auto perChange = [](const Measure &m) { return m.changes ? 1000 * m.seconds / m.changes : 0.0; };
    std::printf("CPU per change: rotating %.1f ms, still %.1f ms (a bare cross-fade of two Images: %.1f ms)\n",
                perChange(ours), perChange(bare), perChange(bareFade));
    if (ours.changes == 0 || bare.changes == 0) {
        std::fprintf(stderr, "a side did not change its picture\n");
        return 1;
    }
    std::printf("ratio rotating/still: %.2f\n", bare.seconds > 0 ? ours.seconds / bare.seconds : 0.0);
    app.shutdown();
    return 0;
}
