// Frame intervals of a 720p clip played in the video player screen (libmpv
// drawing through OpenGL into the screen's video item): with the controls
// shown and a scripted scrub sweeping the seek bar back and forth every
// frame, next to the same clip in the same window with the controls hidden.
// Needs a display: run it under xvfb-run. Three runs of each, 6 s measured
// per run; prints p50 and p95 of both and a last line "ratio osd/hidden: X"
// on p95.
#include "app/static_qml_plugins.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/playback/video_player_screen_model.h"

#include "../support/clip_server.h"
#include "../support/frame_clock.h"
#include "../support/player_screen_rig.h"


#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kRuns = 3;
constexpr int kMeasureMs = 6000;
// One sweep from one end of the bar to the other.
constexpr double kSweepMs = 1500;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(std::ceil(p * double(values.size()))) - 1);
    return values[index];
}

using bench::FrameClock;

bool startClip(PlaybackManager &manager, const QString &movie)
{
    manager.playItems({QueueEntry::itemMap({{"Id", movie.toStdString()}, {"Type", "Movie"}})});
    if (!QTest::qWaitFor([&] { return manager.state().isPlaying() && manager.state().positionMs() > 200; }, 30000)) {
        std::fprintf(stderr, "the player did not start\n");
        return false;
    }
    return true;
}

// The controls up and the thumb swept across the bar, one step per frame.
std::vector<double> osdRun(VideoPlayerState &state, FrameClock &frames)
{
    SeekBarState &bar = *state.seekBar();
    state.showControls();
    bar.dragStarted(bar.value());
    QElapsedTimer sweep;
    sweep.start();
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        const double phase = std::fmod(double(sweep.elapsed()), 2 * kSweepMs) / kSweepMs;
        const double fraction = phase <= 1 ? phase : 2 - phase;
        bar.dragMoved(fraction * bar.maximum());
    });
    step.start(16);
    frames.start();
    QTest::qWait(kMeasureMs);
    std::vector<double> intervals = frames.stop();
    step.stop();
    bar.dragEnded(bar.value() / 4);
    return intervals;
}

std::optional<std::vector<double>> hiddenRun(VideoPlayerState &state, FrameClock &frames)
{
    if (!QTest::qWaitFor([&] { return !state.osd()->osdShown(); }, 15000)) {
        std::fprintf(stderr, "the controls did not hide\n");
        return std::nullopt;
    }
    frames.start();
    QTest::qWait(kMeasureMs);
    return frames.stop();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "osd_cost draws on a display: run it under xvfb-run\n");
        return 1;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    ThreadedFakeServer server;
    // Long enough for the start, a measured scrub, the controls' 5 s and a
    // measured stretch without them.
    const std::optional<bench::ServedClip> clip = bench::serveClip(server, dir, 1280, 720, 40);
    if (!clip)
        return 1;

    bench::PlayerScreenRig rig(app, dir.filePath(QStringLiteral("preferences.json")), clip->url);
    if (!rig.openScreen())
        return 1;
    const std::shared_ptr<PlaybackManager> manager = rig.manager;
    QQuickItem *screen = rig.screen;
    QQuickWindow &window = rig.window;
    auto *state = qobject_cast<VideoPlayerState *>(screen->property("st").value<QObject *>());
    if (!state)
        return 1;
    FrameClock frames(window);

    std::vector<double> osd, hidden;
    for (int i = 0; i < kRuns; ++i) {
        if (!startClip(*manager, clip->movieId))
            return 1;
        const std::vector<double> a = osdRun(*state, frames);
        const std::optional<std::vector<double>> b = hiddenRun(*state, frames);
        manager->stop(false);
        (void)QTest::qWaitFor([&] { return !manager->state().isPlaying(); }, 10000);
        if (a.size() < 10 || !b || b->size() < 10) {
            std::fprintf(stderr, "too few frames were drawn\n");
            return 1;
        }
        std::printf("run %d: controls and scrub p95 %.1f ms (%zu frames), hidden p95 %.1f ms (%zu frames)\n", i + 1,
                    percentile(a, 0.95), a.size(), percentile(*b, 0.95), b->size());
        osd.insert(osd.end(), a.begin(), a.end());
        hidden.insert(hidden.end(), b->begin(), b->end());
    }
    const double osd95 = percentile(osd, 0.95);
    const double hidden95 = percentile(hidden, 0.95);
    std::printf("frame interval, controls shown with a scrub: p50 %.1f ms, p95 %.1f ms\n", percentile(osd, 0.5), osd95);
    std::printf("frame interval, controls hidden:             p50 %.1f ms, p95 %.1f ms\n", percentile(hidden, 0.5),
                hidden95);
    std::printf("ratio osd/hidden: %.3f\n", osd95 / hidden95);
    return 0;
}
