// CPU time of 10 s of a 720p clip played in the video player screen (libmpv
// drawing through OpenGL straight into the window, where the screen's video
// item stands) with its controls hidden, next to the mpv program playing the same address on the same
// display (and next to mpv forced onto the OpenGL renderer the player uses).
// Needs a display: run it under xvfb-run. The loopback server runs on
// a thread of this process whose time is left out of ours; the program's time
// is read from /proc while it plays, past its start. Three runs each; prints
// the medians and a last line "ratio app/mpv: X".
#include "app/static_qml_plugins.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/playback/video_player_screen_model.h"

#include "../support/clip_server.h"
#include "../support/player_screen_rig.h"
#include "../support/process_cpu.h"


#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>


using namespace tarvo;
using namespace tarvo::test;

namespace {

using bench::ownSeconds;
using bench::statSeconds;

constexpr int kRuns = 3;
constexpr int kMeasureMs = 10000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct AppFigures {
    double seconds = 0;
    int frames = 0;
};

std::optional<AppFigures> appRun(PlaybackManager &manager, QQuickItem *screen, const QString &movie)
{
    manager.playItems({QueueEntry::itemMap({{"Id", movie.toStdString()}, {"Type", "Movie"}})});
    if (!QTest::qWaitFor([&] { return manager.state().isPlaying() && manager.state().positionMs() > 200; }, 30000)) {
        std::fprintf(stderr, "the player did not start\n");
        return std::nullopt;
    }
    auto *state = qobject_cast<VideoPlayerState *>(screen->property("st").value<QObject *>());
    if (!state || !QTest::qWaitFor([&] { return !state->osd()->osdShown(); }, 15000)) {
        std::fprintf(stderr, "the controls did not hide\n");
        return std::nullopt;
    }
    // The frames the window draws while measured: one per video frame when
    // nothing else on the screen moves.
    std::atomic_int frames{0};
    const QMetaObject::Connection counter = QObject::connect(
        screen->window(), &QQuickWindow::frameSwapped, screen, [&frames] { ++frames; }, Qt::DirectConnection);
    const double before = ownSeconds();
    QTest::qWait(kMeasureMs);
    const double spent = ownSeconds() - before;
    QObject::disconnect(counter);
    manager.stop(false);
    (void)QTest::qWaitFor([&] { return !manager.state().isPlaying(); }, 10000);
    return AppFigures{spent, frames.load()};
}

std::optional<double> mpvRun(const QString &mpv, const QString &url, const QStringList &extra = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mpv, QStringList{QStringLiteral("--no-config"), QStringLiteral("--hwdec=no"), QStringLiteral("--ao=null"),
                                   QStringLiteral("--geometry=1280x720")}
                           + extra + QStringList{url});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    const QString stat = QStringLiteral("/proc/%1/stat").arg(process.processId());
    // Past the start, as for the player screen.
    QTest::qWait(3000);
    const std::optional<double> before = statSeconds(stat);
    QTest::qWait(kMeasureMs);
    const std::optional<double> after = statSeconds(stat);
    const bool stillPlaying = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(5000);
    if (!before || !after || !stillPlaying) {
        std::fprintf(stderr, "mpv did not play: %s\n", process.readAll().constData());
        return std::nullopt;
    }
    return *after - *before;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "player_cpu draws on a display: run it under xvfb-run\n");
        return 1;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QString mpv = bench::mpvProgram();
    if (mpv.isEmpty())
        return 1;
    QTemporaryDir dir;
    ThreadedFakeServer server;
    // Long enough for the start, the controls' 5 s and the 10 s measured.
    const std::optional<bench::ServedClip> clip = bench::serveClip(server, dir, 1280, 720, 30);
    if (!clip)
        return 1;
    const QString movie = clip->movieId;
    const QString url = clip->url;

    bench::PlayerScreenRig rig(app, dir.filePath(QStringLiteral("preferences.json")), url);
    if (!rig.openScreen())
        return 1;
    const std::shared_ptr<PlaybackManager> manager = rig.manager;
    QQuickItem *screen = rig.screen;

    // On a display without a GPU (Xvfb: OpenGL through the llvmpipe
    // rasteriser) mpv's own OpenGL output refuses the software renderer and
    // the program falls back to its SDL output; the player draws through
    // mpv's OpenGL renderer whatever the display. The second reference
    // forces that renderer, for a like-for-like figure beside the first.
    const QStringList sameRenderer{QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw")};
    std::vector<double> ours, theirs, theirsGl;
    for (int i = 0; i < kRuns; ++i) {
        const auto a = appRun(*manager, screen, movie);
        const auto b = mpvRun(mpv, url);
        const auto c = mpvRun(mpv, url, sameRenderer);
        if (!a || !b || !c)
            return 1;
        ours.push_back(a->seconds);
        theirs.push_back(*b);
        theirsGl.push_back(*c);
        std::printf("run %d: player screen %.2f s (%d frames drawn), mpv %.2f s, mpv --vo=gpu --gpu-sw %.2f s of CPU in %d s\n",
                    i + 1, a->seconds, a->frames, *b, *c, kMeasureMs / 1000);
    }
    auto *video = screen->findChild<QQuickItem *>(QStringLiteral("videoSurface"));
    std::printf("video drawn straight into the window: %s\n",
                video && video->property("drawsIntoWindow").toBool() ? "yes" : "no");
    const double o = median(ours);
    const double t = median(theirs);
    const double g = median(theirsGl);
    std::printf("median CPU time, player screen, controls hidden: %.2f s\n", o);
    std::printf("median CPU time, mpv --no-config --hwdec=no --ao=null --vo=gpu --gpu-sw: %.2f s\n", g);
    std::printf("ratio app/mpv with the same renderer: %.3f\n", o / g);
    std::printf("median CPU time, mpv --no-config --hwdec=no --ao=null: %.2f s\n", t);
    std::printf("ratio app/mpv: %.3f\n", o / t);
    return 0;
}
