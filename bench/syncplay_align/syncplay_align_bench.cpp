// How closely two members of a watch-together group play in step: two group
// clients, each over the player's backend on real libmpv (vo=null, ao=null),
// both playing the clip that the loopback fake server streams (on a thread of
// its own). The server's clock runs 3,700 ms ahead of this machine's and its
// "/GetUtcTime" answers take uneven one-way delays (other ones for each
// member), so each member's estimate of the server's clock is off by a few
// milliseconds of its own. The group seeks; once both players stand at the
// target, the group unpauses at "When" = the server's now + the largest ping
// + 300 ms, as a server does; then both positions are sampled every 100 ms
// for 10 s. Next to it, in the same program on the same stream, two bare
// libmpv handles are seeked and unpaused by one direct call each and sampled
// the same way. Prints the largest and median |difference| of both pairs,
// each member's clock error, the time from the group seek to both playing,
// and each member's unpause error (when its player started playing against
// the moment "When" names on this machine's clock), then a last line
// "ratio max/bare_max: X" (the bare largest difference counted as at least
// 40 ms, one frame of the clip).
#include "di/adapters/stream_plugins.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/services/play_start_service.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "playback/syncplay/time_sync_manager.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "../support/bare_mpv.h"
#include "../support/clip_server.h"

#include <async_support/clock.h>
#include <fakes/await_task.h>
#include <fakes/fake_admin_server.h>
#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr qint64 kSkewMs = 3700;
constexpr int kClipSeconds = 120;
constexpr qint64 kSeekTargetMs = 40'000;
constexpr int kSampleEveryMs = 100;
constexpr int kSampleForMs = 10'000;
constexpr double kBareFloorMs = 40.0;

qint64 wallMs() { return QDateTime::currentMSecsSinceEpoch(); }

bool waitFor(const std::function<bool()> &condition, int ms = 30000) { return QTest::qWaitFor(condition, ms); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// One member: a signed-in client, a playback manager over a libmpv backend
// and the group client over them, on the system clock.
struct Member {
    Member(ThreadedFakeServer &server, const QString &deviceId, const QString &preferencesFile)
        : deviceId(deviceId)
    {
        QString base;
        QString user;
        QString token;
        server.run([&] {
            base = server.server().baseUrl();
            user = server.server().demoUserId();
            token = server.server().issueToken(user);
            serverId = server.server().serverId();
        });
        client = std::make_shared<JellyfinMediaServerClient>(
            base, DeviceInfo{deviceId, QStringLiteral("Bench PC"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")});
        client->setUserId(user);
        client->setAccessToken(token);
        store = std::make_unique<PreferenceStore>(preferencesFile);
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        awaitTask(preferences->set(PreferenceDeclarations::syncPlayEnabled, true));

        MpvPlayerBackend::Options options;
        options.audioOutput = "null";
        options.engine = {{"hwdec", "no"}, {"vo", "null"}};
        backend = std::make_shared<MpvPlayerBackend>(nullptr, options);
        const auto transport = std::make_shared<SyncPlayTransportHold>();
        PlaybackManager::Collaborators pc;
        pc.clock = Clock::system();
        pc.transport = transport;
        playback = std::make_shared<PlaybackManager>(std::move(pc));
        playback->setBackend(backend);
        auto [resolver, reporter] = createServerPlaybackPair(client);
        playback->setStreamResolver(resolver, reporter);
        playStart = std::make_shared<PlayStartService>(playback);

        SyncPlayManager::Collaborators c;
        c.playback = playback;
        c.transport = transport;
        c.playStart = playStart;
        c.preferences = preferences;
        c.clock = Clock::system();
        const std::shared_ptr<MediaServerClient> own = client;
        c.sessionClient = [own] { return own; };
        const QString id = serverId;
        c.serverIdOf = [id](const MediaServerClient &) { return id; };
        c.openPlayer = [](AggregatedItem) -> QCoro::Task<bool> { co_return true; };
        manager = std::make_shared<SyncPlayManager>(std::move(c));
        QObject::connect(backend.get(), &PlayerBackend::seekFinished, manager.get(), [this](const QString &error) {
            if (error.isEmpty())
                ++seeksFinished;
        });
        QObject::connect(&playback->state(), &PlayerState::playingChanged, manager.get(), [this] {
            if (playback->state().isPlaying() && startedPlayingAt == 0)
                startedPlayingAt = wallMs();
        });
    }

    QString deviceId;
    QString serverId;
    std::shared_ptr<MediaServerClient> client;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<MpvPlayerBackend> backend;
    std::shared_ptr<PlaybackManager> playback;
    std::shared_ptr<PlayStartService> playStart;
    std::shared_ptr<SyncPlayManager> manager;
    qint64 startedPlayingAt = 0;
    int seeksFinished = 0;
};

SyncPlayGroupUpdate update(SyncPlayGroupUpdateType type, SyncPlayGroupUpdatePayload payload)
{
    SyncPlayGroupUpdate u;
    u.type = type;
    u.payload = std::move(payload);
    return u;
}

SyncPlayCommand command(const QString &groupId, SyncPlayCommandType type, qint64 whenMs, qint64 positionMs)
{
    SyncPlayCommand c;
    c.groupId = groupId;
    c.type = type;
    c.when = whenMs;
    c.emittedAt = wallMs() + kSkewMs;
    c.positionTicks = positionMs * 10'000;
    c.playlistItemId = QStringLiteral("pi-1");
    return c;
}

// |a - b| every 100 ms for 10 s, while the event loop runs.
std::vector<double> sampleDifferences(const std::function<double()> &a, const std::function<double()> &b)
{
    std::vector<double> out;
    QElapsedTimer span;
    span.start();
    for (int i = 1; i * kSampleEveryMs <= kSampleForMs; ++i) {
        while (span.elapsed() < qint64(i) * kSampleEveryMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        out.push_back(std::fabs(a() - b()));
    }
    return out;
}

int fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir dir;
    ThreadedFakeServer server;
    const std::optional<bench::ServedClip> clip = bench::serveClip(server, dir, 320, 240, kClipSeconds);
    if (!clip)
        return fail("the fake server or the clip did not start");
    std::unique_ptr<FakeAdminServer> admin;
    server.run([&] {
        admin = std::make_unique<FakeAdminServer>(server.server());
        admin->setClock(kSkewMs, 30, 5);
        admin->setClockDelaysFor(QStringLiteral("bench-bob"), 4, 36);
    });

    Member ann(server, QStringLiteral("bench-ann"), dir.filePath(QStringLiteral("ann.json")));
    Member bob(server, QStringLiteral("bench-bob"), dir.filePath(QStringLiteral("bob.json")));
    QString serverId;
    nlohmann::json raw;
    server.run([&] {
        serverId = server.server().serverId();
        for (const nlohmann::json &item : server.server().library()["Items"])
            if (item.value("Id", "") == clip->movieId.toStdString())
                raw = item;
    });
    const AggregatedItem film = AggregatedItem::fromServer(serverId, raw);

    // Both play the film here, paused at its start.
    for (Member *m : {&ann, &bob}) {
        PlayRequest request;
        request.queue = {film};
        request.autoPlay = false;
        awaitTask(m->playStart->play(request), 30000);
        if (!waitFor([m] { return m->backend->durationMs() > 0 && !m->playback->state().isPlaying(); }))
            return fail("the film did not open paused");
    }

    // Ann makes the group, Bob joins it; the server says so to each.
    awaitTask(ann.manager->createGroup(QStringLiteral("Bench")));
    QString groupId;
    server.run([&] { groupId = QString::fromStdString(admin->syncPlayGroups().back().value("GroupId", "")); });
    awaitTask(bob.manager->joinGroup(groupId));
    SyncPlayGroupInfo info;
    info.groupId = groupId;
    info.groupName = QStringLiteral("Bench");
    info.state = SyncPlayGroupState::paused;
    info.participants = {QStringLiteral("ann"), QStringLiteral("bob")};
    SyncPlayPlayQueueUpdate queue{SyncPlayQueueUpdateReason::newPlaylist, {}, {{clip->movieId, QStringLiteral("pi-1")}},
                                  0, 0, false};
    for (Member *m : {&ann, &bob}) {
        m->manager->handleGroupUpdate(update(SyncPlayGroupUpdateType::groupJoined, SyncPlayGroupJoinedPayload{info}));
        m->manager->handleGroupUpdate(update(SyncPlayGroupUpdateType::playQueue, SyncPlayPlayQueuePayload{queue}));
        if (!m->manager->state().isInGroup)
            return fail("a member is not in the group");
    }
    // The three quick clock measurements at 0, 1 and 2 s.
    if (!waitFor([&] {
            return ann.manager->timeSync() && bob.manager->timeSync() && ann.manager->timeSync()->sampleCount() >= 3
                   && bob.manager->timeSync()->sampleCount() >= 3;
        }))
        return fail("the clocks were not measured");
    QTest::qWait(1000); // past the queue update's follow-up

    // The group seeks; both stand at the target, then the group unpauses.
    const int annSeeks = ann.seeksFinished;
    const int bobSeeks = bob.seeksFinished;
    QElapsedTimer seekToPlaying;
    seekToPlaying.start();
    const qint64 seekWhen = wallMs() + kSkewMs;
    for (Member *m : {&ann, &bob}) {
        m->manager->handlePlaybackCommand(command(groupId, SyncPlayCommandType::seek, seekWhen, kSeekTargetMs));
        m->manager->handleGroupUpdate(update(SyncPlayGroupUpdateType::stateUpdate,
                                             SyncPlayStateUpdatePayload{{SyncPlayGroupState::waiting}}));
    }
    const auto landed = [](const Member &m, int seeksBefore) {
        return m.seeksFinished > seeksBefore && std::llabs(m.backend->positionMs() - kSeekTargetMs) < 500;
    };
    if (!waitFor([&] { return landed(ann, annSeeks) && landed(bob, bobSeeks); }))
        return fail("the group seek did not land");
    const qint64 ping = std::max(ann.manager->timeSync()->roundTripDelayMs(), bob.manager->timeSync()->roundTripDelayMs());
    const qint64 when = wallMs() + kSkewMs + ping + 300;
    for (Member *m : {&ann, &bob}) {
        m->manager->handlePlaybackCommand(command(groupId, SyncPlayCommandType::unpause, when, kSeekTargetMs));
        m->manager->handleGroupUpdate(update(SyncPlayGroupUpdateType::stateUpdate,
                                             SyncPlayStateUpdatePayload{{SyncPlayGroupState::playing}}));
    }
    if (!waitFor([&] { return ann.playback->state().isPlaying() && bob.playback->state().isPlaying(); }))
        return fail("the unpause did not reach both players");
    const double seekToPlayingMs = double(seekToPlaying.nsecsElapsed()) / 1e6;
    const std::vector<double> ours = sampleDifferences([&] { return double(ann.backend->positionMs()); },
                                                       [&] { return double(bob.backend->positionMs()); });
    const qint64 whenHere = when - kSkewMs;
    const qint64 annClockError = ann.manager->timeSync()->offsetMs() - kSkewMs;
    const qint64 bobClockError = bob.manager->timeSync()->offsetMs() - kSkewMs;
    const qint64 annUnpauseError = ann.startedPlayingAt - whenHere;
    const qint64 bobUnpauseError = bob.startedPlayingAt - whenHere;
    awaitTask(ann.manager->leaveGroup());
    awaitTask(bob.manager->leaveGroup());
    awaitTask(ann.playback->stop(false));
    awaitTask(bob.playback->stop(false));

    // The reference: two bare handles, one direct call each.
    bench::BareMpv first;
    bench::BareMpv second;
    if (!first.open(clip->url, true) || !second.open(clip->url, true))
        return fail("bare libmpv did not open the stream");
    QElapsedTimer bareSeekToPlaying;
    bareSeekToPlaying.start();
    if (!first.seekAsync(kSeekTargetMs) || !second.seekAsync(kSeekTargetMs) || !first.waitRestart()
        || !second.waitRestart())
        return fail("the bare seek did not restart playback");
    first.unpause();
    second.unpause();
    const double bareSeekToPlayingMs = double(bareSeekToPlaying.nsecsElapsed()) / 1e6;
    const std::vector<double> bare = sampleDifferences([&] { return first.positionMs(); },
                                                       [&] { return second.positionMs(); });

    const double ourMax = largest(ours);
    const double bareMax = largest(bare);
    std::printf("group clients: max |difference| %.1f ms, median %.1f ms over %zu samples\n", ourMax, median(ours),
                ours.size());
    std::printf("bare libmpv: max |difference| %.1f ms, median %.1f ms over %zu samples\n", bareMax, median(bare),
                bare.size());
    std::printf("clock error (estimate minus the true %lld ms skew): ann %lld ms, bob %lld ms\n",
                static_cast<long long>(kSkewMs), static_cast<long long>(annClockError),
                static_cast<long long>(bobClockError));
    std::printf("seek to playing: group %.1f ms (the unpause waits %lld ms past both landing), bare %.1f ms\n",
                seekToPlayingMs, static_cast<long long>(ping + 300), bareSeekToPlayingMs);
    std::printf("unpause error (started playing minus \"When\" on this clock): ann %lld ms, bob %lld ms\n",
                static_cast<long long>(annUnpauseError), static_cast<long long>(bobUnpauseError));
    std::printf("ratio max/bare_max: %.2f\n", ourMax / std::max(bareMax, kBareFloorMs));
    server.run([&] { admin.reset(); });
    return 0;
}
