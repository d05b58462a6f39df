// 3,000 frames of Debian's nestopia running the NES test program, as fast as
// they go: through tarvo-game-host (each frame to shared memory and an event
// to this process) and, in the same run, the same core's retro_run in a
// plain loop here. Five rounds each; medians of milliseconds per frame and
// the audio sample counts are printed; the last line is
// "ratio host/plain: X".

#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"

#include <async_support/clock.h>

#include <libretro.h>

#include <QCoreApplication>
#include <QDir>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::games;

namespace {

// Each round loads the core into this process, runs it in a bare loop and unloads it, then starts
// the host, counts its frame events and stops it. The plain side talks to the core through C
// callbacks that share global counters, so it must run one core at a time. The host side is a
// coroutine that main drives by processing events until it reports that it is done. Both sides
// give milliseconds per frame and a sample count for the same number of frames, so their output
// can be compared as well as their speed.
constexpr int kFrames = 3000;
constexpr int kRounds = 5;

// Needs at least one value; the five rounds give index 2 after sorting.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- the plain loop --------------------------------------------------------

qint64 g_samples = 0;
retro_pixel_format g_format = RETRO_PIXEL_FORMAT_0RGB1555;

// Answers the few questions handled here and returns false for the rest, which tells a libretro
// core that the request is not supported.
bool plainEnvironment(unsigned cmd, void *data)
{
    if (cmd == RETRO_ENVIRONMENT_SET_PIXEL_FORMAT) {
        g_format = *static_cast<retro_pixel_format *>(data);
        return true;
    }
    if (cmd == RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY || cmd == RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY) {
        // Static because the core receives a bare pointer and may read it long after this call; a
        // local array would be gone by then.
        static const QByteArray folder = QDir::tempPath().toUtf8();
        *static_cast<const char **>(data) = folder.constData();
        return true;
    }
    if (cmd == RETRO_ENVIRONMENT_GET_CAN_DUPE) {
        *static_cast<bool *>(data) = true;
        return true;
    }
    return false;
}
// Drops the picture without touching it, so the plain time holds no cost for copying or showing
// frames.
void plainVideo(const void *, unsigned, unsigned, size_t) {}
// One call carries one left and right pair and counts as one, the same unit as the batch callback.
void plainSample(int16_t, int16_t) { ++g_samples; }
// The count is in stereo pairs, not single 16-bit values. Returning it in full tells the core that
// all of it was taken.
size_t plainBatch(const int16_t *, size_t frames)
{
    g_samples += qint64(frames);
    return frames;
}
void plainPoll() {}
// Reports no button as pressed, so the input is the same in each run.
int16_t plainInput(unsigned, unsigned, unsigned, unsigned) { return 0; }

struct PlainRun {
    double msPerFrame = 0;
    qint64 samples = 0;
};

// The rom bytes must outlive the call, since the core is given a pointer into them. Failing to
// load the library or the program ends the whole benchmark.
PlainRun runPlain(const QByteArray &rom)
{
    QLibrary core(QStringLiteral(TARVO_NESTOPIA_CORE));
    if (!core.load()) {
        std::fprintf(stderr, "cannot load the core: %s\n", qPrintable(core.errorString()));
        std::exit(1);
    }
    const auto sym = [&](const char *name) { return core.resolve(name); };
    // The environment callback goes in first, because libretro cores may use it from retro_init
    // and while loading a game.
    reinterpret_cast<void (*)(retro_environment_t)>(sym("retro_set_environment"))(plainEnvironment);
    reinterpret_cast<void (*)(retro_video_refresh_t)>(sym("retro_set_video_refresh"))(plainVideo);
    reinterpret_cast<void (*)(retro_audio_sample_t)>(sym("retro_set_audio_sample"))(plainSample);
    reinterpret_cast<void (*)(retro_audio_sample_batch_t)>(sym("retro_set_audio_sample_batch"))(plainBatch);
    reinterpret_cast<void (*)(retro_input_poll_t)>(sym("retro_set_input_poll"))(plainPoll);
    reinterpret_cast<void (*)(retro_input_state_t)>(sym("retro_set_input_state"))(plainInput);
    reinterpret_cast<void (*)()>(sym("retro_init"))();
    retro_game_info game{};
    game.path = TARVO_NES_PROGRAM;
    game.data = rom.constData();
    game.size = size_t(rom.size());
    if (!reinterpret_cast<bool (*)(const retro_game_info *)>(sym("retro_load_game"))(&game)) {
        std::fprintf(stderr, "the core did not load the program\n");
        std::exit(1);
    }
    reinterpret_cast<void (*)(unsigned, unsigned)>(sym("retro_set_controller_port_device"))(0, RETRO_DEVICE_JOYPAD);
    const auto run = reinterpret_cast<void (*)()>(sym("retro_run"));
    // Cleared after loading, so only sound made by the timed frames is counted.
    g_samples = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; ++i)
        run();
    // Nanoseconds over 1e6 and then over 3000: a run of 1.5 seconds gives 0.5 ms per frame.
    PlainRun result{double(timer.nsecsElapsed()) / 1e6 / kFrames, g_samples};
    // The reverse of the set-up: game, core, then the library, whose code must still be mapped for
    // the first two calls. The next round starts from a newly loaded core.
    reinterpret_cast<void (*)()>(sym("retro_unload_game"))();
    reinterpret_cast<void (*)()>(sym("retro_deinit"))();
    core.unload();
    return result;
}

// ---- through the host ------------------------------------------------------

struct HostRun {
    // The event count may end above the 3000 that stop the clock, since frames go on arriving
    // until the player is paused.
    double msPerFrame = 0;
    qint64 samples = 0;
    int events = 0;
};

QCoro::Task<HostRun> runHost()
{
    GameHostProcess::Options options;
    options.program = QStringLiteral(TARVO_GAME_HOST);
    options.extraArguments = {QStringLiteral("--unthrottled"), QStringLiteral("--no-audio")};
    auto host = std::make_shared<GameHostProcess>(options, Clock::system());
    NativeGamePlayer player(host);
    GameLoadRequest request;
    request.core = QStringLiteral("fceumm");
    request.corePath = QStringLiteral(TARVO_NESTOPIA_CORE);
    request.romPath = QStringLiteral(TARVO_NES_PROGRAM);
    request.systemDir = QDir::tempPath();
    request.saveDir = QDir::tempPath();
    co_await player.load(request);
    HostRun result;
    QEventLoop loop;
    // The loop is the connection's context and is destroyed before the player, so the lambda
    // cannot be called once its captures are gone. Quitting on exact equality means it happens
    // once, at the 3000th frame.
    QObject::connect(&player, &NativeGamePlayer::event, &loop, [&](const QVariantMap &e) {
        if (e.value(QStringLiteral("event")) == QLatin1String("frame") && ++result.events == kFrames)
            loop.quit();
    });
    // Started before start() is awaited, so the time until the first frame is part of the result.
    QElapsedTimer timer;
    timer.start();
    co_await player.start();
    // Frames can arrive while start() is awaited. If all of them did, the quit has already been
    // spent and exec() would wait for one that never comes.
    if (result.events < kFrames)
        loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    co_await player.pause();
    // Asked for after the pause and outside the measured time.
    const QVariantMap stats = (co_await host->invoke(QStringLiteral("stats"))).toMap();
    result.msPerFrame = elapsed / kFrames;
    // The host may have run past 3000 frames, so its total is scaled back: 2,408,000 samples over
    // 3010 frames become 2,400,000. Multiplying first keeps the whole-number division exact
    // enough, and the lower bound of 1 avoids dividing by zero.
    result.samples = stats.value(QStringLiteral("samples")).toLongLong() * kFrames
                     / std::max<qint64>(1, stats.value(QStringLiteral("frames")).toLongLong());
    co_await player.stop();
    co_return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile romFile(QStringLiteral(TARVO_NES_PROGRAM));
    if (!romFile.open(QIODevice::ReadOnly))
        return 1;
    // Read once and used by the plain runs; the host is given the path instead.
    const QByteArray rom = romFile.readAll();

    std::vector<double> host;
    std::vector<double> plain;
    qint64 hostSamples = 0;
    qint64 plainSamples = 0;
    for (int round = 0; round < kRounds; ++round) {
            const PlainRun p = runPlain(rom);
        plain.push_back(p.msPerFrame);
        plainSamples = p.samples;
        HostRun h;
        bool done = false;
        // A named lambda, because the coroutine uses its captured references until the wait below
        // has ended.
        auto measure = [&]() -> QCoro::Task<void> {
            try {
                h = co_await runHost();
            } catch (const std::exception &e) {
                std::fprintf(stderr, "the host run failed: %s\n", e.what());
                std::exit(1);
            }
            done = true;
        };
        auto task = measure();
        // Checks the flag before sleeping, so a run that has already finished does not wait for
        // another event.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        host.push_back(h.msPerFrame);
        // Overwritten each round: the printed sample counts are those of the last round, while the
        // times are medians over all five.
        hostSamples = h.samples;
        std::printf("round %d: host %.4f ms/frame (%d frame events), plain %.4f ms/frame\n", round + 1, h.msPerFrame,
                    h.events, p.msPerFrame);
    }
    const double h = median(host);
    const double p = median(plain);
    std::printf("host: %.4f ms per frame, %lld samples per %d frames\n", h, static_cast<long long>(hostSamples), kFrames);
    std::printf("plain: %.4f ms per frame, %lld samples per %d frames\n", p, static_cast<long long>(plainSamples), kFrames);
    // A value of 2.00 would mean that a frame through the host takes twice as long as one in the
    // plain loop.
    std::printf("ratio host/plain: %.2f\n", h / p);
    return 0;
}
