// Debian's nestopia running the NES test program for 10 s, twice in one run:
//
// Headless: the core in tarvo-game-host (as the application starts it: SDL
// audio on the dummy driver), whose plain loop runs a frame on each tick of
// its precise timer at the core's rate; here a bare event loop takes each
// "frame" event as it arrives. No window exists yet.
//
// Player: the whole application as main composes it against the loopback
// fake server with the games plugin, the guest at home in the TV form
// (1920x1080), the native player screen opened on the same program with the
// same host program; its picture shown in the window. Each frame swap of
// the window (QQuickWindow::frameSwapped, on whichever thread renders) is
// timed, and only swaps that show a new core frame (the picture's shown
// frame number moved) count.
//
// Each side: mean and p99 of the intervals between new frames, repeated
// frames (a frame on show longer than 1.5 core frame periods) and dropped
// ones (core frames never shown or never announced), input latency in core
// frames (A or B pressed once a second, alternately: the frames until the
// first core frame whose backdrop shows the button's colour; the player's
// presses are keys on the window, the headless ones the player's setInput
// call) and, for the player, in shown frames until the swap that showed it;
// audio underruns of the host's SDL device over the run. The last line is
// "ratio p99/headless_p99: X". Run it under Xvfb.

#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "native_game_start.h"
#include "data/games/game_cores.h"
#include "data/games/game_library.h"
#include "data/games/game_storage.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"
#include "playback/games/native_game_session.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/games/games_screen_services.h"
#include "ui/screens/games/native_game_picture.h"
#include "ui/screens/games/native_game_player_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/api/games_api.h>
#include <server_core/media_server_client.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

Q_LOGGING_CATEGORY(lcBench, "tarvo.bench.native_player")

constexpr int kRunMs = 10000;
constexpr int kWarmUpFrames = 60;
constexpr int kPressEveryMs = 1000;
constexpr int kHoldMs = 100;
// RetroPad bits of the two buttons pressed.
constexpr int kMaskA = 1 << 8;
constexpr int kMaskB = 1 << 0;
// NES frames per second (NTSC).
constexpr double kCoreFps = 60.0988;
constexpr double kPeriodMs = 1000.0 / kCoreFps;

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

QRgb centreColour(const QImage &frame) { return frame.isNull() ? 0 : frame.pixel(frame.width() / 2, frame.height() / 2); }

// The event loop for that long.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// One new frame: when it came (ms) and its core frame number.
struct Arrival {
    double ms = 0;
    quint64 counter = 0;
};

// A press and what became of it.
struct Press {
    double ms = 0;
    quint64 counterAtPress = 0;
    QRgb colourBefore = 0;
    quint64 changedAt = 0; // the first core frame showing the colour; 0: never
};

// Watches the core's frames after each press for the backdrop's change
// (on the GUI thread, at each frame event of the player).
class InputProbe {
public:
    void press(const games::NativeGamePlayer &player, double ms)
    {
        Press p;
        p.ms = ms;
        p.counterAtPress = player.frameCounter();
        p.colourBefore = centreColour(player.currentFrame());
        m_presses.push_back(p);
    }
    void onFrame(const games::NativeGamePlayer &player)
    {
        if (m_presses.empty() || m_presses.back().changedAt)
            return;
        const quint64 counter = player.frameCounter();
        const QRgb colour = centreColour(player.currentFrame());
        if (colour != m_presses.back().colourBefore)
            m_presses.back().changedAt = counter;
    }
    const std::vector<Press> &presses() const { return m_presses; }

private:
    std::vector<Press> m_presses;
};

struct Side {
    std::vector<Arrival> arrivals;
    std::vector<Press> presses;
    qint64 underruns = -1;
    qint64 samples = 0;
    qint64 hostFrames = 0;
    int swaps = 0; // every swap of the window (the player)
};

// The host's counters ("frames", "samples", "underruns").
QVariantMap hostStats(games::GameHostChannel &host)
{
    try {
        return awaitTask(host.invoke(QStringLiteral("stats"))).toMap();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "stats: %s\n", e.what());
        return {};
    }
}

// Presses A or B (alternately) once a second during the run, each held for kHoldMs.
void schedulePresses(QObject *context, const QElapsedTimer &clock, std::function<void(int mask, double ms)> down,
                     std::function<void(int mask)> up)
{
    for (int at = kPressEveryMs, i = 0; at < kRunMs - kHoldMs; at += kPressEveryMs, ++i) {
        const int mask = i % 2 ? kMaskB : kMaskA;
        QTimer::singleShot(at, Qt::PreciseTimer, context, [&clock, down, mask] { down(mask, double(clock.nsecsElapsed()) / 1e6); });
        QTimer::singleShot(at + kHoldMs, Qt::PreciseTimer, context, [up, mask] { up(mask); });
    }
}

// ---- headless ---------------------------------------------------------------

// None when the game did not run (said on stderr).
std::optional<Side> runHeadless(const QByteArray &romPath)
{
    Side side;
    games::GameHostProcess::Options options;
    options.program = QStringLiteral(TARVO_GAME_HOST);
    auto host = std::make_shared<games::GameHostProcess>(options, Clock::system());
    games::NativeGamePlayer player(host);
    games::GameLoadRequest request;
    request.core = QStringLiteral("fceumm");
    request.corePath = QStringLiteral(TARVO_NESTOPIA_CORE);
    request.romPath = QString::fromUtf8(romPath);
    request.systemDir = QDir::tempPath();
    request.saveDir = QDir::tempPath();
    try {
        awaitTask(player.load(request));
        awaitTask(player.start());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the headless host did not start the game: %s\n", e.what());
        return std::nullopt;
    }
    QElapsedTimer clock;
    clock.start();
    bool recording = false;
    InputProbe probe;
    QObject context;
    QObject::connect(&player, &games::NativeGamePlayer::event, &context, [&](const QVariantMap &e) {
        if (e.value(QStringLiteral("event")) != QLatin1String("frame"))
            return;
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (recording)
            side.arrivals.push_back({now, quint64(e.value(QStringLiteral("counter")).toLongLong())});
        probe.onFrame(player);
    });
    if (!QTest::qWaitFor([&] { return player.frameCounter() > kWarmUpFrames; }, 15000)) {
        std::fprintf(stderr, "the headless game shows no frames\n");
        return std::nullopt;
    }
    const QVariantMap before = hostStats(*host);
    clock.restart();
    recording = true;
    int held = 0;
    schedulePresses(&context, clock, [&](int mask, double ms) {
        probe.press(player, ms);
        held = mask;
        runDetached(player.setInput(0, held), lcBench, "setInput");
    }, [&](int) {
        held = 0;
        runDetached(player.setInput(0, 0), lcBench, "setInput");
    });
    runEventsFor(kRunMs);
    recording = false;
    const QVariantMap after = hostStats(*host);
    side.presses = probe.presses();
    side.underruns = after.value(QStringLiteral("underruns")).toLongLong() - before.value(QStringLiteral("underruns")).toLongLong();
    side.samples = after.value(QStringLiteral("samples")).toLongLong() - before.value(QStringLiteral("samples")).toLongLong();
    side.hostFrames = after.value(QStringLiteral("frames")).toLongLong() - before.value(QStringLiteral("frames")).toLongLong();
    try {
        awaitTask(player.stop());
    } catch (const std::exception &) {
    }
    return side;
}

// ---- the player ---------------------------------------------------------------

// The swaps of the window and the picture's shown frame at each (read on the
// thread that renders, which is the one that sets it).
class SwapLog {
public:
    SwapLog(QQuickWindow &window, NativeGamePicture &picture, const QElapsedTimer &clock)
    {
        m_connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this, &picture, &clock] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            const quint64 shown = picture.shownFrame();
            std::lock_guard lock(m_mutex);
            if (!m_recording)
                return;
            ++m_swaps;
            if (shown != m_last) {
                m_last = shown;
                m_arrivals.push_back({now, shown});
            }
        }, Qt::DirectConnection);
    }
    ~SwapLog() { QObject::disconnect(m_connection); }
    void start(quint64 shown)
    {
        std::lock_guard lock(m_mutex);
        m_last = shown;
        m_recording = true;
    }
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_recording = false;
    }
    std::vector<Arrival> arrivals()
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    int swaps()
    {
        std::lock_guard lock(m_mutex);
        return m_swaps;
    }

private:
    std::mutex m_mutex;
    bool m_recording = false;
    quint64 m_last = 0;
    int m_swaps = 0;
    std::vector<Arrival> m_arrivals;
    QMetaObject::Connection m_connection;
};

// None when the game did not run (said on stderr); the application's window
// is closed before it returns either way, while the render thread still runs.
std::optional<Side> runPlayer()
{
    Side side;
    FakeMediaServer server;
    FakeGamesPlugin games(server);
    const NativeGameFiles files{QStringLiteral(TARVO_NES_PROGRAM), QStringLiteral(TARVO_NESTOPIA_CORE),
                                QStringLiteral(TARVO_GAME_HOST)};
    seedNativeGames(games, files);
    if (!server.start()) {
        std::fprintf(stderr, "the fake server did not start\n");
        return std::nullopt;
    }
    GuestAtHome home;
    const auto fail = [&home](const char *why, const QString &detail = {}) -> std::optional<Side> {
        std::fprintf(stderr, "%s%s%s\n", why, detail.isEmpty() ? "" : ": ", qPrintable(detail));
        home.stop();
        return std::nullopt;
    };
    home.adjustOptions = [files](ApplicationOptions &options) {
        adjustNativeOptions(options, files);
        options.dependencies.mediaEngineOptions = {{"ao", "null"}, {"hwdec", "no"}};
    };
    if (!home.start(server.baseUrl(), QStringLiteral("tv")) || !installNesCore(home, files))
        return fail("the application did not reach home");
    TarvoApplication &app = *home.app;
    QQuickWindow *window = home.window;
    if (!QTest::qWaitFor([&] { return home.registry().get<games::GameLibraryRegistry>()->loaded(); }, 15000))
        return fail("the game libraries did not load");

    // The application's session factory, with the same collaborators, keeping
    // the host at hand for its audio counters.
    GamesScreenServices *services = GamesScreenServices::create(app.engine(), nullptr);
    std::shared_ptr<games::GameHostProcess> playerHost;
    {
        const std::shared_ptr<games::GameBackendDecision> backend = services->backend;
        ServiceRegistry *registry = &home.registry();
        services->nativeGame = [backend, registry, &playerHost](const games::NativeGameRequest &request) {
            games::NativeGameSession::Collaborators c;
            const std::shared_ptr<MediaServerClient> client = registry->whenRegistered<MediaServerClient>().current();
            if (client) {
                c.api = std::shared_ptr<GamesApi>(client, &client->gamesApi());
                c.deviceId = client->deviceInfo().deviceId;
            }
            c.backend = backend;
            if (const auto storage = registry->maybeGet<games::GameStorage>())
                c.storage = *storage;
            games::GameHostProcess::Options host;
            host.program = QStringLiteral(TARVO_GAME_HOST);
            playerHost = std::make_shared<games::GameHostProcess>(host, Clock::system());
            c.host = playerHost;
            c.clock = Clock::system();
            return std::make_unique<games::NativeGameSession>(request, std::move(c));
        };
    }

    app.navigation().router().push(QStringLiteral("/game-player/retro%20lib/nes-1?core=nes&name=Star%20Pilot"));
    NativeGamePlayerScreenModel *model = nullptr;
    const auto top = [&] { return topPageItem(app); };
    if (!QTest::qWaitFor([&] { return top() && (model = top()->findChild<NativeGamePlayerScreenModel *>()); }, 15000)
        || !QTest::qWaitFor([&] { return model->running() || !model->fatalError().isEmpty(); }, 30000)
        || !model->running())
        return fail("the native player did not run the game",
                    model ? model->fatalError() : QStringLiteral("no screen"));
    auto *picture = top()->findChild<NativeGamePicture *>();
    auto *player = qobject_cast<games::NativeGamePlayer *>(model->frames());
    if (!picture || !player || !playerHost
        || !QTest::qWaitFor([&] { return picture->shownFrame() > kWarmUpFrames; }, 15000)
        || !QTest::qWaitFor([&] { return focusedItemName(window) == QLatin1String("nativeGamePlayerScreen"); }, 10000))
        return fail("the player shows no frames or has no focus");

    QElapsedTimer clock;
    clock.start();
    SwapLog swaps(*window, *picture, clock);
    InputProbe probe;
    QObject context;
    QObject::connect(player, &games::NativeGamePlayer::event, &context, [&](const QVariantMap &e) {
        if (e.value(QStringLiteral("event")) == QLatin1String("frame"))
            probe.onFrame(*player);
    });
    const QVariantMap before = hostStats(*playerHost);
    clock.restart();
    swaps.start(picture->shownFrame());
    const auto keyOf = [](int mask) { return mask == kMaskA ? Qt::Key_X : Qt::Key_Z; };
    schedulePresses(&context, clock, [&](int mask, double ms) {
        probe.press(*player, ms);
        QTest::keyPress(window, keyOf(mask));
    }, [&](int mask) { QTest::keyRelease(window, keyOf(mask)); });
    runEventsFor(kRunMs);
    swaps.stop();
    const QVariantMap after = hostStats(*playerHost);
    side.arrivals = swaps.arrivals();
    side.swaps = swaps.swaps();
    side.presses = probe.presses();
    side.underruns = after.value(QStringLiteral("underruns")).toLongLong() - before.value(QStringLiteral("underruns")).toLongLong();
    side.samples = after.value(QStringLiteral("samples")).toLongLong() - before.value(QStringLiteral("samples")).toLongLong();
    side.hostFrames = after.value(QStringLiteral("frames")).toLongLong() - before.value(QStringLiteral("frames")).toLongLong();
    home.stop();
    return side;
}

// ---- figures ----------------------------------------------------------------

struct Summary {
    double mean = 0;
    double p99 = 0;
};

Summary report(const char *name, const Side &side)
{
    std::vector<double> intervals;
    qint64 dropped = 0;
    int repeated = 0;
    for (std::size_t i = 1; i < side.arrivals.size(); ++i) {
        const double gap = side.arrivals[i].ms - side.arrivals[i - 1].ms;
        intervals.push_back(gap);
        if (gap > 1.5 * kPeriodMs)
            ++repeated;
        const quint64 step = side.arrivals[i].counter - side.arrivals[i - 1].counter;
        if (step > 1)
            dropped += qint64(step - 1);
    }
    Summary s{mean(intervals), percentile(intervals, 0.99)};
    const double span = side.arrivals.size() > 1 ? side.arrivals.back().ms - side.arrivals.front().ms : 0;
    std::printf("%s: %zu new frames in %.2f s (%.2f per s), interval mean %.3f ms, p50 %.3f, p99 %.3f, max %.3f ms\n",
                name, side.arrivals.size(), span / 1000, span > 0 ? double(side.arrivals.size() - 1) * 1000 / span : 0,
                s.mean, percentile(intervals, 0.5), s.p99, percentile(intervals, 1.0));
    if (side.swaps)
        std::printf("%s: %d window swaps, %zu of them with a new frame\n", name, side.swaps, side.arrivals.size());
    std::printf("%s: repeated %d (a frame shown over %.1f ms), dropped %lld (core frames never %s); host ran %lld frames\n",
                name, repeated, 1.5 * kPeriodMs, static_cast<long long>(dropped), side.swaps ? "shown" : "announced",
                static_cast<long long>(side.hostFrames));

    // Input latency: core frames from the press to the first frame showing
    // it, and for the window the shown new frames until that frame's swap.
    std::vector<double> core;
    std::vector<double> shown;
    int missed = 0;
    for (const Press &p : side.presses) {
        if (!p.changedAt) {
            ++missed;
            continue;
        }
        core.push_back(double(p.changedAt - p.counterAtPress));
        if (side.swaps) {
            int count = 0;
            bool found = false;
            for (const Arrival &a : side.arrivals) {
                if (a.ms < p.ms)
                    continue;
                ++count;
                if (a.counter >= p.changedAt) {
                    found = true;
                    break;
                }
            }
            if (found)
                shown.push_back(double(count));
        }
    }
    std::printf("%s: input latency %zu presses (%d never seen): core frames mean %.2f, max %.0f", name,
                side.presses.size(), missed, mean(core), percentile(core, 1.0));
    if (side.swaps)
        std::printf("; shown new frames until on screen mean %.2f, max %.0f", mean(shown), percentile(shown, 1.0));
    std::printf("\n");
    std::printf("%s: audio underruns %lld, %lld sample frames over %lld core frames (%.0f per core frame)\n", name,
                static_cast<long long>(side.underruns), static_cast<long long>(side.samples),
                static_cast<long long>(side.hostFrames), side.hostFrames ? double(side.samples) / double(side.hostFrames) : 0);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return 1;
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("native_player_bench"));

    const std::optional<Side> headless = runHeadless(QByteArrayLiteral(TARVO_NES_PROGRAM));
    if (!headless)
        return 1;
    const std::optional<Side> shown = runPlayer();
    if (!shown)
        return 1;
    const Summary h = report("headless", *headless);
    const Summary p = report("player", *shown);
    std::printf("ratio p99/headless_p99: %.2f\n", h.p99 > 0 ? p.p99 / h.p99 : 0.0);
    return 0;
}
