// Zapping in the live TV channel player of the whole application as main
// composes it, against the loopback fake server (on a thread of its own)
// whose channels stream a paced MPEG-TS (320x180 H.264 at 25 fps with a key
// frame every 2 s, AAC audio, sent at the clip's own byte rate).
//
// The first channel plays the clip from its start; each of the next six is
// the same clip joined at another point of its key-frame interval (0, 1/3,
// 2/3, 1, 4/3 and 5/3 s after a key frame, cut at a video packet), as a
// tuner's stream is joined wherever it happens to be.
//
// Ours: the guest signed in by keys, the player opened on the first channel;
// Page Down is pressed and the time runs until the playback manager reports
// the next channel's bring-up ready (libmpv, software decoding, no audio
// output), once per joined channel, the picture playing a second between
// zaps. Then a full-speed zap: Page Up pressed again as soon as each channel
// is ready, from the last channel back to the first.
// Reference: the mpv program on each joined channel's address, in the same
// run, before the player opens: the time of its first shown frame in its
// own log (--msg-time, "first video frame after restart shown").
// Prints both sides' medians and maxima, the full-speed zap, and a last line
// "ratio ours/mpv: X" on the medians. Run it under Xvfb.
#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_entry.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/livetv/live_tv_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "test_clips.h"

#include "../support/app_bench.h"
#include "../support/bench_figures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kClipSeconds = 120;
constexpr int kJoins = 6;
constexpr double kJoinBase = 20.0; // seconds into the clip: a key frame

QString channelId(int index) { return QStringLiteral("ch-%1").arg(index + 1); }

// The byte position of the first video packet at or after the time.
std::optional<qint64> videoPacketAt(const QString &file, double seconds)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return std::nullopt;
    QProcess probe;
    probe.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                          QStringLiteral("v"), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,pos"),
                          QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(',');
        if (parts.size() < 2)
            continue;
        bool timeOk = false, posOk = false;
        const double t = parts.at(0).toDouble(&timeOk);
        const qint64 pos = parts.at(1).toLongLong(&posOk);
        if (timeOk && posOk && t + 1e-6 >= seconds)
            return pos - pos % 188; // the transport packet holding it
    }
    return std::nullopt;
}

bool writeTail(const QString &from, const QString &to, qint64 offset)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(offset) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray rest = in.readAll();
    return out.write(rest) == rest.size();
}

// The mpv program's time to its first shown frame of the address, from its
// own log; none on a failure.
std::optional<double> mpvFirstFrame(const QString &mpv, const QString &url)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                        QStringLiteral("--hwdec=no"), QStringLiteral("--frames=1"), QStringLiteral("--msg-time"),
                        QStringLiteral("--msg-level=all=warn,cplayer=v"), url});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", process.readAll().constData());
        return std::nullopt;
    }
    static const QRegularExpression shown(QStringLiteral("^\\[\\s*([0-9.]+)\\].*first video frame after restart shown"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = shown.match(QString::fromUtf8(process.readAll()));
    if (!m.hasMatch()) {
        std::fprintf(stderr, "mpv showed no frame of %s\n", qPrintable(url));
        return std::nullopt;
    }
    return m.captured(1).toDouble() * 1000.0;
}

// Presses the key and waits for the channel's bring-up to be ready: the time
// in ms, or none.
std::optional<double> zapTo(QQuickWindow *window, PlaybackManager &manager, int key, const QString &channel)
{
    QElapsedTimer clock;
    std::optional<double> ready;
    const QMetaObject::Connection onReady =
        QObject::connect(&manager, &PlaybackManager::bringupStateChanged, &manager, [&](const PlaybackBringupState &s) {
            if (s.phase == PlaybackBringupPhase::ready && !ready && manager.currentItem()
                && manager.currentItem()->id() == channel)
                ready = double(clock.nsecsElapsed()) / 1e6;
        });
    clock.start();
    QTest::keyClick(window, Qt::Key(key));
    const bool ok = QTest::qWaitFor([&] { return ready.has_value(); }, 40000);
    QObject::disconnect(onReady);
    if (!ok)
        std::fprintf(stderr, "%s did not become ready\n", qPrintable(channel));
    return ready;
}

void printFigures(const char *name, const std::vector<double> &values)
{
    std::printf("%s: median %.1f ms, max %.1f ms (", name, bench::median(values),
                *std::max_element(values.begin(), values.end()));
    for (std::size_t i = 0; i < values.size(); ++i)
        std::printf("%s%.0f", i ? " " : "", values[i]);
    std::printf(")\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication qapp(argc, argv);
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
    const QString clip = media.filePath(QStringLiteral("default.ts"));
    if (!makeLiveClip(clip, kClipSeconds)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    const qint64 bytesPerSecond = std::max<qint64>(64 * 1024, QFileInfo(clip).size() / kClipSeconds);
    std::vector<double> joins;
    for (int k = 0; k < kJoins; ++k) {
        const double at = kJoinBase + 2.0 * k / kJoins;
        const std::optional<qint64> offset = videoPacketAt(clip, at);
        if (!offset || !writeTail(clip, media.filePath(channelId(k + 1) + QStringLiteral(".ts")), *offset)) {
            std::fprintf(stderr, "the stream joined at %.2f s could not be made\n", at);
            return 1;
        }
        joins.push_back(at - kJoinBase);
    }
    QString origin;
    QString base;
    server.run([&] {
        server.server().installLiveTvLibrary(kJoins + 1);
        server.server().makeLiveChannelsPlayable(bytesPerSecond);
        origin = server.server().origin();
        base = server.server().baseUrl();
    });

    // The reference, while the application is not yet started.
    std::vector<double> reference;
    for (int k = 1; k <= kJoins; ++k) {
        const std::optional<double> ms =
            mpvFirstFrame(mpv, base + QStringLiteral("/Videos/") + channelId(k) + QStringLiteral("/stream?static=true"));
        if (!ms)
            return 1;
        reference.push_back(*ms);
    }

    TarvoApplication app(bench::benchApplicationOptions(home, origin));
    QQuickWindow *window = bench::openAtHome(app, QSize(1280, 720));
    if (!window)
        return 1;
    AppRouter &router = app.navigation().router();
    PlaybackManager &manager = *app.registry().get<PlaybackManager>();
    const auto playing = [&](const QString &channel) {
        return manager.currentItem() && manager.currentItem()->id() == channel && manager.state().isPlaying();
    };
    router.push(QStringLiteral("/live-tv/player?channelId=") + channelId(0));
    if (!QTest::qWaitFor([&] { return playing(channelId(0)); }, 40000)) {
        std::fprintf(stderr, "the first channel did not play (path %s, item %s, playing %d)\n", qPrintable(router.path()),
                     manager.currentItem() ? qPrintable(manager.currentItem()->id()) : "none",
                     int(manager.state().isPlaying()));
        return 1;
    }
    QQuickItem *page = bench::findNamed(window->contentItem(), QStringLiteral("liveTvChannelPlayerLoader"));
    LiveTvPlayerState *player = page ? qobject_cast<LiveTvPlayerState *>(page->property("st").value<QObject *>()) : nullptr;
    if (!player) {
        std::fprintf(stderr, "the channel player is not shown\n");
        return 1;
    }
    // A key during a switch is ignored: the next one goes when the last switch ended.
    const auto idle = [&] { return QTest::qWaitFor([&] { return !player->busy(); }, 20000); };
    QTest::qWait(1500);

    std::vector<double> ours;
    for (int k = 1; k <= kJoins; ++k) {
        if (!idle())
            return 1;
        const std::optional<double> ms = zapTo(window, manager, Qt::Key_PageDown, channelId(k));
        if (!ms)
            return 1;
        ours.push_back(*ms);
        std::printf("join %.2f s after a key frame: ours %.1f ms, mpv %.1f ms\n", joins[std::size_t(k - 1)], *ms,
                    reference[std::size_t(k - 1)]);
        QTest::qWait(1000);
    }

    QElapsedTimer fullSpeed;
    fullSpeed.start();
    std::vector<double> fast;
    for (int k = kJoins - 1; k >= 0; --k) {
        if (!idle())
            return 1;
        const std::optional<double> ms = zapTo(window, manager, Qt::Key_PageUp, channelId(k));
        if (!ms)
            return 1;
        fast.push_back(*ms);
    }
    const double fullSpeedMs = double(fullSpeed.nsecsElapsed()) / 1e6;

    std::printf("platform: %s, allocator: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    printFigures("ours, Page Down to ready", ours);
    printFigures("mpv, start to first frame", reference);
    printFigures("full-speed zap, Page Up to ready", fast);
    std::printf("full-speed zap: %d channels in %.1f ms (%.1f ms a channel)\n", kJoins, fullSpeedMs,
                fullSpeedMs / kJoins);
    const double o = bench::median(ours);
    const double m = bench::median(reference);
    std::printf("ratio ours/mpv: %.3f\n", o / m);
    app.shutdown();
    return 0;
}
