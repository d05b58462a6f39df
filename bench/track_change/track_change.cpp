// The cost of going to the next song: the playback manager's next() with the
// real Jellyfin stream resolver and session reporter and the libmpv backend
// (the stop report of the song left, the playback-information request of the
// next one, its start report and the engine opening it), timed from the call
// until the next song plays (the backend's first playback restart) and next()
// has ended, next to a bare libmpv handle in the same program doing
// "loadfile <url> replace" of the same stream address, timed to its playback
// restart. The songs are a tone made with ffmpeg, streamed by the loopback
// fake server on a thread of its own; the bare side sends the stream request's
// authorization as the backend did.
//
// The two sides alternate which goes first in a round, so that a drift of the
// machine touches both alike; the ratio is of the medians of single changes.
// Each change is timed once both players have read ahead what they want of
// their songs and the reports of the last change are sent: in the
// application one player plays, and what the other player of this program
// still reads (a whole song, a few milliseconds of processor time) would
// otherwise slow whichever side came next.
//
// Usage: track_change [changes-per-side]
#include "di/adapters/stream_plugins.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/engine/mpv_core.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"

#include <async_support/clock.h>
#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include "test_clips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "../support/bare_mpv.h"
#include "../support/bench_figures.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

constexpr int kSongSeconds = 180;
constexpr int kLimitMs = 30000;
const char *const kAlbum = "bench-album";

// Ids of one length, so that none is a prefix of another.
QString songId(int i) { return QStringLiteral("bench-song-%1").arg(i, 3, 10, QLatin1Char('0')); }

json album(int songs)
{
    json items = json::array();
    items.push_back(json{{"Id", "bench-music"}, {"Name", "Music"}, {"Type", "CollectionFolder"},
                         {"CollectionType", "music"}, {"IsFolder", true}});
    items.push_back(json{{"Id", kAlbum}, {"Name", "Bench Album"}, {"Type", "MusicAlbum"}, {"ParentId", "bench-music"},
                         {"AlbumArtist", "The Benchers"}, {"IsFolder", true}});
    for (int i = 0; i < songs; ++i) {
        const std::string id = songId(i).toStdString();
        items.push_back(json{
            {"Id", id},
            {"Name", "Song " + std::to_string(i + 1)},
            {"Type", "Audio"},
            {"MediaType", "Audio"},
            {"ParentId", kAlbum},
            {"AlbumId", kAlbum},
            {"Album", "Bench Album"},
            {"Artists", json::array({"The Benchers"})},
            {"IndexNumber", i + 1},
            {"RunTimeTicks", qint64(kSongSeconds) * 10'000'000LL},
            {"MediaSources",
             json::array({{{"Id", id},
                           {"Protocol", "File"},
                           {"Container", "mp4"},
                           {"SupportsDirectPlay", true},
                           {"SupportsDirectStream", true},
                           {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0},
                                                          {"Channels", 1}, {"SampleRate", 44100},
                                                          {"BitRate", 128000}}})}}})}});
    }
    return items;
}

[[noreturn]] void fail(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::_Exit(1);
}

// Runs events until the condition holds; one that never does is fatal. It
// sleeps between events as the application's event loop does: a loop that
// polls would take a processor from the engine and the server, which the
// bare side, waiting inside libmpv, leaves them.
void waitUntil(const std::function<bool()> &condition, const char *what)
{
    QElapsedTimer limit;
    limit.start();
    QTimer wake; // for the limit
    wake.start(100);
    while (!condition()) {
        if (limit.elapsed() > kLimitMs)
            fail(what);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Runs events until the condition holds, looking again every 2 ms; one that
// never holds is fatal.
void pollUntil(const std::function<bool()> &condition, const char *what)
{
    bool due = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&due] { due = true; });
    tick.start(2);
    while (!condition()) {
        due = false;
        waitUntil([&due] { return due; }, what);
    }
}

QCoro::Task<void> playOnce(PlaybackManager *manager, QList<QueueEntry> items, bool *done)
{
    co_await manager->playItems(std::move(items));
    *done = true;
}

QCoro::Task<void> nextOnce(PlaybackManager *manager, bool *done)
{
    co_await manager->next();
    *done = true;
}

QCoro::Task<void> stopOnce(PlaybackManager *manager, bool *done)
{
    co_await manager->stop(false);
    *done = true;
}

// ---- through the playback manager ----

class CoreSide {
public:
    CoreSide(const QString &baseUrl, const QString &token, const QString &userId, const QString &serverId, int songs)
        : m_manager(Clock::system())
    {
        const DeviceInfo device{QStringLiteral("bench-device-0001"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        auto client = std::make_shared<JellyfinMediaServerClient>(baseUrl, device);
        client->setAccessToken(token);
        client->setUserId(userId);
        m_client = client;
        MpvPlayerBackend::Options options;
        options.audioOutput = "null";
        options.engine = {{"hwdec", "no"}, {"vo", "null"}};
        m_backend = std::make_shared<MpvPlayerBackend>(nullptr, options);
        QObject::connect(m_backend.get(), &PlayerBackend::loaded, m_backend.get(), [this] {
            if (!m_loadedAt)
                m_loadedAt = m_clock.nsecsElapsed();
        });
        QObject::connect(m_backend.get(), &PlayerBackend::failed, m_backend.get(), [](const QString &message) {
            std::printf("the backend failed: %s\n", qPrintable(message));
            std::_Exit(1);
        });
        m_manager.setBackend(m_backend);
        auto [resolver, reporter] = createServerPlaybackPair(m_client);
        m_manager.setStreamResolver(resolver, reporter);
        for (const json &item : album(songs)) {
            if (item.value("Type", "") != "Audio")
                continue;
            const QString id = QString::fromStdString(item["Id"].get<std::string>());
            m_queue << QueueEntry::item(id, serverId, std::make_shared<const json>(item));
        }
    }

    // Plays the album from its first song (not timed).
    void start()
    {
        bool done = false;
        m_loadedAt.reset();
        m_clock.start();
        auto task = playOnce(&m_manager, m_queue, &done);
        waitUntil([&] { return done && m_loadedAt.has_value(); }, "the album did not start");
        checkPlaying(0);
    }

    // Nanoseconds from next() until the next song plays and next() has ended.
    qint64 next()
    {
        const int from = m_manager.queue().currentIndex();
        bool done = false;
        qint64 doneAt = 0;
        m_loadedAt.reset();
        m_clock.start();
        auto task = nextOnce(&m_manager, &done);
        waitUntil(
            [&] {
                if (done && !doneAt)
                    doneAt = m_clock.nsecsElapsed();
                return done && m_loadedAt.has_value();
            },
            "next() did not reach the following song");
        checkPlaying(from + 1);
        return std::max(doneAt, *m_loadedAt);
    }

    // Waits until the engine reads nothing more of the song ahead and the
    // reports of the last change are sent.
    void settle()
    {
        MpvCore *engine = m_backend->core();
        if (!engine)
            fail("the backend has no engine");
        pollUntil(
            [&] {
                bool answered = false;
                bool idle = false;
                engine->call([](MpvCore::Engine &e) -> QVariant { return e.property(QStringLiteral("demuxer-cache-idle")); },
                             m_backend.get(), [&](const QVariant &value) {
                                 idle = value.toBool();
                                 answered = true;
                             });
                waitUntil([&] { return answered; }, "the engine did not answer");
                return idle;
            },
            "the engine kept reading ahead");
        pollUntil([&] { return !m_manager.reportOutbox().sending() && m_manager.reportOutbox().pendingCount() == 0; },
                  "the reports were not sent");
    }

    void stop()
    {
        bool done = false;
        auto task = stopOnce(&m_manager, &done);
        waitUntil([&] { return done; }, "the stop did not end");
    }

private:
    void checkPlaying(int index)
    {
        if (m_manager.bringupState().phase != PlaybackBringupPhase::ready)
            fail("the song's start through the playback manager failed");
        if (m_manager.queue().currentIndex() != index)
            fail("the playback manager is not on the expected song");
    }

    PlaybackManager m_manager;
    std::shared_ptr<MpvPlayerBackend> m_backend;
    std::shared_ptr<MediaServerClient> m_client;
    QList<QueueEntry> m_queue;
    QElapsedTimer m_clock;
    std::optional<qint64> m_loadedAt;
};

// The stream request the backend made for a song, from the server's log.
struct SentStream {
    QByteArray target;
    QByteArray headerFields; // "Name: value" pairs for mpv, comma-separated
};

std::optional<SentStream> streamRequest(ThreadedFakeServer &host, const QString &id)
{
    std::optional<SentStream> found;
    host.run([&] {
        for (const FakeRequest &r : host.server().http().requests()) {
            if (r.method != "GET" || !r.path.contains(id) || !r.path.contains(QLatin1String("/stream")))
                continue;
            SentStream s{r.target, {}};
            for (const auto &[name, value] : r.headers) {
                const QByteArray lower = name.toLower();
                if (lower == "authorization" || lower == "x-emby-authorization" || lower == "x-emby-token") {
                    if (!s.headerFields.isEmpty())
                        s.headerFields += ',';
                    s.headerFields += name + ": " + value;
                }
            }
            found = s;
            return;
        }
    });
    return found;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Debug lines of the client, the core and the engine would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvotv.*.debug=false\ntarvotv.*.info=false"));
#if !defined(__OPTIMIZE__)
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for figures worth comparing\n");
#endif
    const int changes = argc > 1 ? std::clamp(std::atoi(argv[1]), 5, 200) : 31;
    const int songs = changes + 2;

    QTemporaryDir dir;
    if (!dir.isValid() || !makeAudioClip(dir.filePath(QStringLiteral("default.m4a")), kSongSeconds))
        fail("ffmpeg could not make the song");
    ThreadedFakeServer host;
    if (!host.start(FakeMediaServerOptions{.mediaDir = dir.path()}))
        fail("the fake server could not be started on 127.0.0.1");
    QString baseUrl;
    QString origin;
    QString serverId;
    QString userId;
    QString token;
    host.run([&] {
        FakeMediaServer &server = host.server();
        server.putItems(album(songs));
        baseUrl = server.baseUrl();
        origin = server.origin();
        serverId = server.serverId();
        userId = server.demoUserId();
        token = server.issueToken(userId);
    });

    CoreSide core(baseUrl, token, userId, serverId, songs);
    host.clearLog();
    core.start();
    // The first song's stream request shows how the others are asked for.
    const std::optional<SentStream> first = streamRequest(host, songId(0));
    if (!first)
        fail("the backend's stream request of the first song is not in the server's log");
    const auto addressOf = [&](int song) {
        QString target = QString::fromUtf8(first->target);
        target.replace(songId(0), songId(song));
        return origin + target;
    };
    bench::BareMpv bare;
    if (!bare.open(addressOf(0)) || (!first->headerFields.isEmpty() && !bare.setHeaderFields(first->headerFields)))
        fail("bare libmpv did not play the first song");

    std::printf("next() to the following song on %s: %d changes per side\n", qPrintable(baseUrl), changes);
    std::printf("stream: GET %s\n", first->target.split('?').first().constData());
    std::printf("allocator (as in the application): %s\n", qPrintable(bench::allocatorName()));
    std::printf("load average before: %s\n", qPrintable(loadAverage()));

    std::vector<double> coreMs;
    std::vector<double> bareMs;
    const auto settle = [&] {
        core.settle();
        pollUntil([&] { return bare.cacheIdle(); }, "bare libmpv kept reading ahead");
    };
    for (int i = 1; i <= changes; ++i) {
        const auto bareOnce = [&] {
            settle();
            const double ms = bare.replace(addressOf(i));
            if (ms < 0)
                fail("bare libmpv did not play the song");
            bareMs.push_back(ms);
        };
        if (i % 2)
            bareOnce();
        host.clearLog();
        settle();
        coreMs.push_back(double(core.next()) / 1e6);
        // The song played is the one the bare side loads.
        const std::optional<SentStream> played = streamRequest(host, songId(i));
        if (!played || QString::fromUtf8(played->target) != addressOf(i).mid(origin.size()))
            fail("the backend asked for another address than the bare side loads");
        if (!(i % 2))
            bareOnce();
    }
    core.stop();

    const double coreMedian = bench::median(coreMs);
    const double bareMedian = bench::median(bareMs);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("bare libmpv loadfile replace:  median %.1f ms, 90th percentile %.1f ms\n", bareMedian,
                bench::percentile(bareMs, 0.9));
    std::printf("next() through the manager:    median %.1f ms, 90th percentile %.1f ms\n", coreMedian,
                bench::percentile(coreMs, 0.9));
    std::printf("ratio app/bare: %.2f\n", bareMedian > 0 ? coreMedian / bareMedian : 0.0);
    return 0;
}
