// Time to the first frame of a 720p H.264 clip streamed by the loopback fake
// server: the libmpv backend opening it (to its first playback restart) next
// to the mpv program asked for one frame of the same address. The backend's
// engine is made once before the runs, as the application keeps it; the
// program starts afresh each run. Five runs each; prints both medians and a
// last line "ratio backend/cli: X".
#include "playback/backend/mpv_player_backend.h"

#include "../support/clip_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kRuns = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::optional<double> backendRun(MpvPlayerBackend &backend, const QString &url)
{
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&backend, &PlayerBackend::loaded, &loop, [&] { ok = true; loop.quit(); });
    QObject::connect(&backend, &PlayerBackend::failed, &loop, [&](const QString &message) {
        std::fprintf(stderr, "backend failed: %s\n", qPrintable(message));
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    MediaOpenRequest request;
    request.url = url;
    QElapsedTimer clock;
    clock.start();
    backend.open(request);
    if (!ok)
        loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    backend.stop();
    return ok ? std::optional(ms) : std::nullopt;
}

std::optional<double> cliRun(const QString &mpv, const QString &url)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                        QStringLiteral("--hwdec=no"), QStringLiteral("--frames=1"), url});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", process.readAll().constData());
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString mpv = bench::mpvProgram();
    if (mpv.isEmpty())
        return 1;
    QTemporaryDir dir;
    ThreadedFakeServer server;
    const std::optional<bench::ServedClip> clip = bench::serveClip(server, dir, 1280, 720, 10);
    if (!clip)
        return 1;
    const QString url = clip->url;

    MpvPlayerBackend::Options options;
    options.videoOutput = "null";
    options.audioOutput = "null";
    options.engine = {{"hwdec", "no"}};
    MpvPlayerBackend backend(nullptr, options);
    QElapsedTimer engineClock;
    engineClock.start();
    if (!backend.core())
        return 1;
    std::printf("engine made once: %.1f ms\n", double(engineClock.nsecsElapsed()) / 1e6);

    std::vector<double> ours, cli;
    for (int i = 0; i < kRuns; ++i) {
        const auto a = backendRun(backend, url);
        const auto b = cliRun(mpv, url);
        if (!a || !b)
            return 1;
        ours.push_back(*a);
        cli.push_back(*b);
        std::printf("run %d: backend %.1f ms, cli %.1f ms\n", i + 1, *a, *b);
    }
    const double o = median(ours);
    const double c = median(cli);
    std::printf("median backend open to first restart: %.1f ms\n", o);
    std::printf("median mpv --frames=1: %.1f ms\n", c);
    std::printf("ratio backend/cli: %.3f\n", o / c);
    return 0;
}
