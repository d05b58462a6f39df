// The seasonal overlay's cost over home.
//
// Reference: a stand-in for the home page (a backdrop gradient, a scrim and
// four rows of eight titled cards, one small item moving so that a frame is
// drawn every time) in a 1920×1080 window on the basic render loop. Ours:
// the same page with the fireworks-heavy seasonal layer over it (up to 203
// sprites). Each runs 8 s in four turns, each after a warm-up; the intervals between frames give
// the mean and 95th percentile. Apart from that, the simulation alone is
// stepped and written at 60 steps a second: its time per frame, and the
// allocations made inside step and write after warm-up (the goal is none).
// Run under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to
// the offscreen platform.
//
// Usage: seasonal_overlay [seconds per run]

#include "ui/components/seasonal/seasonal_effects_layer.h"

#include <async_support/clock.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "../support/bench_figures.h"
#include "../support/frame_bench_platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

std::atomic<bool> g_counting = false;
std::atomic<long> g_allocations = 0;

} // namespace

// Every C++ allocation of the program passes here; only those made while
// counting are counted.
void *operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

const char *kPage = R"(
import QtQuick
Item {
    width: 1920; height: 1080
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#3a2a3a" }
            GradientStop { position: 1; color: "#101018" }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#cc000000" }
            GradientStop { position: 0.3; color: "#66000000" }
            GradientStop { position: 1.0; color: "#cc000000" }
        }
    }
    Column {
        x: 96; y: 160; spacing: 40
        Repeater {
            model: 4
            Column {
                required property int index
                spacing: 12
                Text { text: "Row " + (parent.index + 1); color: "white"; font.pixelSize: 30 }
                Row {
                    spacing: 24
                    Repeater {
                        model: 8
                        Column {
                            required property int index
                            spacing: 6
                            Rectangle { width: 180; height: 150; radius: 12; color: Qt.hsla(index / 8, 0.5, 0.4, 1) }
                            Text { text: "Title " + index; color: "white"; font.pixelSize: 18 }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        width: 8; height: 8; color: "white"
        NumberAnimation on x { from: 0; to: 1900; duration: 4000; loops: Animation.Infinite }
    }
}
)";

struct FrameFigures {
    double mean = 0;
    double p95 = 0;
    int frames = 0;
};

FrameFigures figuresOf(const std::vector<double> &intervals)
{
    FrameFigures figures;
    figures.frames = int(intervals.size());
    if (!intervals.empty()) {
        figures.mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / double(intervals.size());
        figures.p95 = bench::percentile(intervals, 0.95);
    }
    return figures;
}

// The intervals between the frames of one run, appended to `intervals`.
void runWindow(QQmlEngine &engine, bool overlay, int milliseconds, std::vector<double> &intervals)
{
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1920, 1080);
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl(QStringLiteral("qrc:/bench/SeasonalPage.qml")));
    auto *page = qobject_cast<QQuickItem *>(component.create());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    page->setParentItem(window.contentItem());
    if (overlay) {
        auto *layer = new SeasonalEffectsLayer({SeasonalEffect::fireworks, SeasonalDensity::heavy, false}, Clock::system(),
                                               SeasonalRandom(1), page);
        layer->setSize(QSizeF(1920, 1080));
    }
    QElapsedTimer clock;
    clock.start();
    qint64 previous = -1;
    bool measuring = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (measuring && previous >= 0)
            intervals.push_back(double(now - previous) / 1e6);
        previous = now;
    });
    window.show();
    QElapsedTimer phase;
    phase.start();
    while (phase.elapsed() < 1500) // warm-up: the atlas, the first bursts
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    measuring = true;
    phase.restart();
    while (phase.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    measuring = false;
    delete page;
}

} // namespace

int main(int argc, char **argv)
{
    bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    QQmlEngine engine;

    // The simulation alone: fireworks heavy at 60 steps a second.
    SeasonalSimulation sim(SeasonalEffect::fireworks, SeasonalDensity::heavy, SeasonalRandom(1));
    sim.resize(1920, 1080);
    const SeasonalSpriteSheet sheet = SeasonalSpriteAtlas::layout(1);
    std::vector<float> transforms(4 * std::size_t(sim.spriteCapacity()));
    std::vector<float> rects(transforms.size());
    std::vector<std::uint32_t> colors(std::size_t(sim.spriteCapacity()));
    for (int i = 0; i < 600; ++i) { // warm-up
        sim.step(1.0 / 60);
        sim.write(sheet, transforms, rects, colors);
    }
    constexpr int simFrames = 60 * 60;
    long sprites = 0;
    g_allocations = 0;
    g_counting = true;
    QElapsedTimer simClock;
    simClock.start();
    for (int i = 0; i < simFrames; ++i) {
        sim.step(1.0 / 60);
        sprites += sim.write(sheet, transforms, rects, colors);
    }
    const double simUs = double(simClock.nsecsElapsed()) / 1e3 / simFrames;
    g_counting = false;
    const double allocationsPerFrame = double(g_allocations.load()) / simFrames;

    // In turns, each side 8 s in all, so that a change of the machine's load
    // falls on both.
    constexpr int turns = 4;
    std::vector<double> pageIntervals;
    std::vector<double> overlayIntervals;
    for (int turn = 0; turn < turns; ++turn) {
        runWindow(engine, false, seconds * 1000 / turns, pageIntervals);
        runWindow(engine, true, seconds * 1000 / turns, overlayIntervals);
    }
    const FrameFigures page = figuresOf(pageIntervals);
    const FrameFigures withOverlay = figuresOf(overlayIntervals);

    std::printf("platform: %s, render loop basic, %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    std::printf("page alone:        %d frames, mean %.3f ms, p95 %.3f ms\n", page.frames, page.mean, page.p95);
    std::printf("page with overlay: %d frames, mean %.3f ms, p95 %.3f ms\n", withOverlay.frames, withOverlay.mean,
                withOverlay.p95);
    std::printf("step+write: %.2f us per frame (%.1f sprites per frame)\n", simUs, double(sprites) / simFrames);
    std::printf("allocations per frame after warm-up: %.3f\n", allocationsPerFrame);
    std::printf("ratio overlay/page: %.3f\n", page.mean > 0 ? withOverlay.mean / page.mean : 0.0);
    return 0;
}
