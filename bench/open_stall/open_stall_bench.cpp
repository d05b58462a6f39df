// How long the UI thread stalls while the player works on a slow stream: a
// window animating a spinner and showing the video item, with a clip (two
// audio tracks, subtitles) streamed by the loopback fake server, on a thread
// of its own, with 300 ms added before every answer. Measured: the longest gap
// between two animation ticks of the UI thread while the backend opens the
// stream, seeks three times and switches the audio and the subtitle track,
// next to the same window animating for as long without playback. Three
// rounds of each, alternating; prints the median of each side's longest gaps
// and a last line "ratio open/idle: X". Run it on a display (Xvfb).
#include "playback/backend/mpv_player_backend.h"
#include "playback/video/mpv_video_item.h"

#include "../support/clip_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kRounds = 3;
constexpr int kLatencyMs = 300;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest gap between two animation ticks of the window's UI thread
// while measuring.
class GapMeter {
public:
    explicit GapMeter(QQuickWindow &window)
    {
        m_clock.start();
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_measuring && m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = -1;
        m_measuring = true;
    }
    double stopMs()
    {
        m_measuring = false;
        return double(m_longest) / 1e6;
    }

private:
    QElapsedTimer m_clock;
    bool m_measuring = false;
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

// Runs events until the condition holds or ms have passed; false then. It
// sleeps until the next event as the application's event loop does: QTest's
// waits sleep 10 ms between passes, so the window's frames were ticked by
// that polling (gaps of 10 ms and more) instead of by the scene graph.
bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer limit;
    limit.start();
    QTimer wake; // for the limit
    wake.start(std::min(ms, 100));
    while (!condition()) {
        if (limit.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs events for ms, as waitFor does.
void runEventsFor(int ms)
{
    QElapsedTimer length;
    length.start();
    waitFor([&] { return length.elapsed() >= ms; }, ms + 1000);
}

// Opens, seeks three times and switches both tracks; false when a step did
// not finish. Takes about as long as the playback it drives.
bool playRound(MpvPlayerBackend &backend, const QString &url)
{
    QSignalSpy loaded(&backend, &PlayerBackend::loaded);
    QSignalSpy failed(&backend, &PlayerBackend::failed);
    QSignalSpy seeks(&backend, &PlayerBackend::seekFinished);
    MediaOpenRequest request;
    request.url = url;
    backend.open(request);
    if (!waitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }) || loaded.isEmpty()) {
        std::fprintf(stderr, "the stream did not open: %s\n",
                     failed.isEmpty() ? "timed out" : qPrintable(failed.first().at(0).toString()));
        return false;
    }
    for (qint64 target : {6000, 2000, 9000}) {
        const qsizetype before = seeks.size();
        backend.seek(target);
        if (!waitFor([&] { return seeks.size() > before; })) {
            std::fprintf(stderr, "a seek did not finish\n");
            return false;
        }
    }
    backend.setAudioTrack(2);
    backend.setSubtitleTrack(3);
    if (!waitFor([&] { return backend.activeSubtitleServerIndex() == std::optional<int>(3); })) {
        std::fprintf(stderr, "the subtitle track did not switch\n");
        return false;
    }
    const qint64 at = backend.positionMs();
    waitFor([&] { return backend.positionMs() > at + 1000; }, 10000);
    backend.stop();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "run on a display (xvfb-run -a -s \"-screen 0 1920x1080x24\")\n");
        return 1;
    }

    QTemporaryDir dir;
    ThreadedFakeServer server;
    if (!dir.isValid() || !server.start(FakeMediaServerOptions{.mediaDir = dir.path()})) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    QString movie;
    QString base;
    server.run([&] {
        movie = server.server().itemIds(QStringLiteral("Movie")).first();
        base = server.server().baseUrl();
    });
    if (!makeTracksClip(dir.filePath(movie + QStringLiteral(".mkv")), 20)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    server.run([&] { server.server().http().setLatency(kLatencyMs); });
    const QString url = base + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream?static=true");

    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    QQmlComponent spinner(&engine);
    spinner.setData("import QtQuick\n"
                    "Rectangle { x: 900; y: 200; width: 200; height: 200; color: \"steelblue\"\n"
                    "  RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }",
                    QUrl());
    auto *spin = qobject_cast<QQuickItem *>(spinner.create());
    if (!spin) {
        std::fprintf(stderr, "%s\n", qPrintable(spinner.errorString()));
        return 1;
    }
    spin->setParentItem(window.contentItem());

    MpvPlayerBackend::Options options;
    options.audioOutput = "null";
    options.engine = {{"hwdec", "no"}};
    MpvPlayerBackend backend(nullptr, options);
    // The engine exists before the stream opens, as the player screen makes it.
    MpvCore *core = backend.core();
    if (!core || !waitFor([&] { return core->isStarted() || !core->isValid(); }) || !core->isStarted()) {
        std::fprintf(stderr, "libmpv did not start\n");
        return 1;
    }
    MpvVideoItem video;
    video.setParentItem(window.contentItem());
    video.setSize(QSizeF(640, 360));
    video.setOutput(backend.videoOutput());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    GapMeter meter(window);
    runEventsFor(1000); // warm-up: the first frames

    std::vector<double> idle;
    std::vector<double> open;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer length;
        length.start();
        meter.start();
        if (!playRound(backend, url))
            return 1;
        open.push_back(meter.stopMs());
        const qint64 playedMs = length.elapsed();
        runEventsFor(500);
        meter.start();
        runEventsFor(int(playedMs));
        idle.push_back(meter.stopMs());
        std::printf("round %d: longest gap %.1f ms playing (%lld ms), %.1f ms idle\n", round + 1, open.back(),
                    static_cast<long long>(playedMs), idle.back());
    }
    const double idleMs = median(idle);
    const double openMs = median(open);
    std::printf("idle (animating, no playback): longest frame gap %.1f ms\n", idleMs);
    std::printf("open, seek and switch tracks at %d ms latency: longest frame gap %.1f ms\n", kLatencyMs, openMs);
    std::printf("ratio open/idle: %.2f\n", idleMs > 0 ? openMs / idleMs : 0.0);
    return 0;
}
