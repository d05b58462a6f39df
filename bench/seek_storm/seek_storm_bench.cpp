// How soon playback restarts where a dragged seek bar was let go: 200 changes
// of the audiobook's zoomed bar within 2 s, each a seek of the player's
// backend over real libmpv (which sends one seek at a time and keeps only the
// latest target while one runs), timed from the last change to the engine's
// playback restart at that target (not the position the backend publishes at
// once). Next to it, in the same program on the same stream (a tone streamed
// by the loopback fake server on a thread of its own), one bare libmpv
// "seek <target> absolute" timed to its playback restart, and one lone seek
// through the backend. Prints the medians and a last line
// "ratio storm/bare: X".
#include "playback/backend/mpv_player_backend.h"

#include "../support/bare_mpv.h"
#include "../support/clip_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kRounds = 11;
constexpr int kStormChanges = 200;
constexpr int kStormSpanMs = 2000;
constexpr int kClipSeconds = 600;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

bool waitFor(const std::function<bool()> &condition, int ms = 30000) { return QTest::qWaitFor(condition, ms); }

// Milliseconds from `since` until the backend's next finished seek, taken in
// the signal itself (QTest's waits poll in 10 ms steps); negative when none
// comes or the seek failed.
double untilSeekFinished(PlayerBackend &backend, const QElapsedTimer &since)
{
    QEventLoop loop;
    double at = -1;
    const QMetaObject::Connection done
        = QObject::connect(&backend, &PlayerBackend::seekFinished, &loop, [&](const QString &error) {
              at = error.isEmpty() ? double(since.nsecsElapsed()) / 1e6 : -1;
              loop.quit();
          });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return at;
}

// The window of the zoomed bar around the position: a drag wanders within it.
qint64 dragTarget(QRandomGenerator &random, qint64 centre)
{
    const qint64 low = std::max<qint64>(0, centre - 120'000);
    const qint64 high = std::min<qint64>((kClipSeconds - 20) * 1000LL, centre + 120'000);
    return low + qint64(random.bounded(quint32(high - low)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir dir;
    ThreadedFakeServer server;
    if (!dir.isValid() || !server.start(FakeMediaServerOptions{.mediaDir = dir.path()})) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    QString book;
    QString base;
    server.run([&] {
        book = server.server().itemIds(QStringLiteral("Movie")).first();
        base = server.server().baseUrl();
    });
    if (!makeAudioClip(dir.filePath(book + QStringLiteral(".m4a")), kClipSeconds)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    const QString url = base + QStringLiteral("/Videos/") + book + QStringLiteral("/stream?static=true");

    MpvPlayerBackend::Options options;
    options.audioOutput = "null";
    options.engine = {{"hwdec", "no"}, {"vo", "null"}};
    MpvPlayerBackend backend(nullptr, options);
    QSignalSpy loaded(&backend, &PlayerBackend::loaded);
    QSignalSpy failed(&backend, &PlayerBackend::failed);
    MediaOpenRequest request;
    request.url = url;
    backend.open(request);
    if (!waitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }) || loaded.isEmpty()) {
        std::fprintf(stderr, "the stream did not open\n");
        return 1;
    }
    bench::BareMpv bare;
    if (!bare.open(url)) {
        std::fprintf(stderr, "bare libmpv did not open the stream\n");
        return 1;
    }

    QRandomGenerator random(20'251'228);
    std::vector<double> storm;
    std::vector<double> lone;
    std::vector<double> bareSeeks;
    std::vector<int> commands;
    qint64 centre = 300'000;
    for (int round = 0; round < kRounds; ++round) {
        // The storm: one change every 10 ms, the last one let go.
        const int sentBefore = backend.seekCommandsSent();
        QElapsedTimer span;
        span.start();
        qint64 target = centre;
        for (int i = 0; i < kStormChanges; ++i) {
            target = dragTarget(random, centre);
            const qint64 due = qint64(i) * kStormSpanMs / kStormChanges;
            while (span.elapsed() < due)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (i == kStormChanges - 1)
                break;
            backend.seek(target);
        }
        // The last change: from here to the engine's restart at its target.
        QElapsedTimer settle;
        settle.start();
        backend.seek(target);
        const double landed = untilSeekFinished(backend, settle);
        if (landed < 0) {
            std::fprintf(stderr, "the storm's last seek did not land\n");
            return 1;
        }
        storm.push_back(landed);
        commands.push_back(backend.seekCommandsSent() - sentBefore);
        if (std::llabs(backend.positionMs() - target) > 2000) {
            std::fprintf(stderr, "the storm landed at %lld ms, not at %lld ms\n",
                         static_cast<long long>(backend.positionMs()), static_cast<long long>(target));
            return 1;
        }
        QTest::qWait(200);

        // One lone seek through the backend.
        const qint64 one = dragTarget(random, centre);
        QElapsedTimer loneClock;
        loneClock.start();
        backend.seek(one);
        const double loneMs = untilSeekFinished(backend, loneClock);
        if (loneMs < 0) {
            std::fprintf(stderr, "the lone seek did not land\n");
            return 1;
        }
        lone.push_back(loneMs);
        QTest::qWait(200);

        // One bare libmpv seek on the same stream.
        const double bareMs = bare.seek(dragTarget(random, centre));
        if (bareMs < 0) {
            std::fprintf(stderr, "the bare seek did not restart playback\n");
            return 1;
        }
        bareSeeks.push_back(bareMs);
        std::printf("round %d: storm %.1f ms after the last change (%d engine seeks for %d changes), lone %.1f ms, "
                    "bare %.1f ms\n",
                    round + 1, storm.back(), commands.back(), kStormChanges, lone.back(), bareMs);
        centre = 120'000 + qint64(random.bounded(quint32(300'000)));
    }
    backend.stop();
    const double stormMs = median(storm);
    const double bareMs = median(bareSeeks);
    std::printf("storm (200 changes in 2 s), last change to playback restart: median %.1f ms\n", stormMs);
    std::printf("lone seek through the backend: median %.1f ms\n", median(lone));
    std::printf("bare libmpv seek <target> absolute: median %.1f ms\n", bareMs);
    std::printf("ratio storm/bare: %.2f\n", bareMs > 0 ? stormMs / bareMs : 0.0);
    return 0;
}
