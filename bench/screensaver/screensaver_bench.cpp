// Frame intervals of the screensaver as it draws on TV: the aurora backdrop
// (two full-window gradients breathing on one 18-s animation) with the clock
// drifting in its bouncing box, next to the reference, a full-window
// Rectangle whose colour animates, in the same 1920x1080 window of the same
// program. Two rounds of 10 s of each, in turn; prints p50 and p95 of both and a last line
// "ratio saver/bare: X" on p95. Needs a display: run it under xvfb-run.
#include "app/static_qml_plugins.h"

#include "bench_figures.h"
#include "frame_bench_platform.h"
#include "frame_clock.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;

namespace {

constexpr int kMeasureMs = 10000;

const char kSaver[] = R"(
import QtQuick
import TarvoTV
Rectangle {
    color: "black"
    AnimatedGradientBackdrop { anchors.fill: parent; backdrop: ScreensaverChoices.Aurora }
    Rectangle { anchors.fill: parent; color: "black"; opacity: 0.3 }
    ScreensaverComponent {
        anchors.fill: parent
        component: ScreensaverChoices.ClockComponent
        movement: ScreensaverChoices.Moderate
        size: ScreensaverChoices.Medium
        dimming: 30
    }
}
)";

const char kBare[] = R"(
import QtQuick
Rectangle {
    ColorAnimation on color { from: "#02111C"; to: "#00CEC9"; duration: 18000; loops: Animation.Infinite }
}
)";

// The scene in the window for a settling second, then its frame intervals over the measured span.
std::vector<double> measure(QQmlEngine &engine, QQuickWindow &window, const char *qml)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray(qml), QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
    if (!scene) {
        std::fprintf(stderr, "scene did not load: %s\n", qPrintable(component.errorString()));
        return {};
    }
    scene->setParentItem(window.contentItem());
    scene->setSize(window.size());
    bench::FrameClock frames(window);
    QTest::qWait(1000);
    frames.start();
    QTest::qWait(kMeasureMs);
    std::vector<double> intervals = frames.stop();
    scene.reset();
    QTest::qWait(200);
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }
    // Two rounds, taken in turn, so that a passing load on the machine weighs on both.
    std::vector<double> saver;
    std::vector<double> bare;
    for (int round = 0; round < 2; ++round) {
        const std::vector<double> s = measure(engine, window, kSaver);
        saver.insert(saver.end(), s.begin(), s.end());
        const std::vector<double> b = measure(engine, window, kBare);
        bare.insert(bare.end(), b.begin(), b.end());
    }
    if (saver.empty() || bare.empty()) {
        std::fprintf(stderr, "no frames measured\n");
        return 1;
    }
    const double saverP50 = bench::percentile(saver, 0.5);
    const double saverP95 = bench::percentile(saver, 0.95);
    const double bareP50 = bench::percentile(bare, 0.5);
    const double bareP95 = bench::percentile(bare, 0.95);
    std::printf("screensaver (aurora, bouncing clock): %zu intervals, p50 %.2f ms, p95 %.2f ms\n", saver.size(),
                saverP50, saverP95);
    std::printf("bare rectangle colour animation:      %zu intervals, p50 %.2f ms, p95 %.2f ms\n", bare.size(),
                bareP50, bareP95);
    std::printf("ratio saver/bare: %.2f\n", bareP95 > 0 ? saverP95 / bareP95 : 0.0);
    return 0;
}
