// The cast hub and its providers: which provider plays and controls a kind,
// discovery without repeats that ends, the published state after a play, a
// poll, a native event or a stop; the remote-session provider against the
// loopback fake; the receiver profiles and the inert native layer.

#include "data/services/cast/cast_service.h"
#include "data/services/cast/native_cast_channels.h"
#include "data/services/cast/native_cast_providers.h"
#include "data/services/cast/receiver_profiles.h"
#include "data/services/cast/remote_session_cast_provider.h"
#include "ui/components/cast/cast_services.h"

#include "auth/services/media_server_client_factory.h"
#include "fakes/fake_clock.h"
#include "server_core/errors.h"
#include "server_core/server_type.h"

#include "await_task.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::FakeClock;
using tarvo::test::awaitTask;
using json = nlohmann::json;
using tarvo::test::FakeFlavour;
using tarvo::test::FakeRequest;

namespace {

// Turns a task's outcome into text that QCOMPARE can match: the what() of the exception, or a null
// string when the task succeeded. A failure with an empty message would read like a success, so
// each expected failure here has a text. An exception not derived from std::exception passes
// through.
QString failureOf(QCoro::Task<void> task)
{
    try {
        // The await has to be inside the try: an exception thrown in a coroutine is kept in its
        // task and comes out where the task is awaited, not where it was created. The move is
        // needed because a QCoro task is handed on, not copied.
        awaitTask(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Builds the smallest raw server item these tests need. The id ends up both in the JSON and in the
// item itself, and the server id is fixed to "server-1", which remoteSessionProvider also
// registers its client under.
AggregatedItem film(const QString &id, json extra = json::object())
{
    json raw = {{"Id", id.toStdString()}, {"Name", "Film " + id.toStdString()}, {"Type", "Movie"}};
    // Merged last, so a key in extra replaces the default: {"Type": "Episode"} would turn the film
    // into an episode.
    raw.update(extra);
    return AggregatedItem(id, QStringLiteral("server-1"), raw);
}

// A provider of chosen kinds that records what it is asked.
class FakeProvider : public CastProvider, public CastTransportControls {
public:
    // The parameters share the members' names. Inside the parentheses the name means the
    // parameter, so each move reads the argument and not the member being built.
    FakeProvider(QString name, QSet<CastTargetKind> kinds) : name(std::move(name)), kinds(std::move(kinds)) {}
    QString name;
    QSet<CastTargetKind> kinds;
    QList<CastTarget> targets;
    // When not empty, discovery and playToTarget throw this text; the transport calls and the
    // volume calls ignore it.
    QString failure;
    // Log in call order, each entry starting with the provider's name, such as "first:play s1", so
    // tests can tell which provider was asked. Discovery and volume calls leave no entry.
    QStringList calls;

    QSet<CastTargetKind> supportedKinds() const override { return kinds; }
    QCoro::Task<QList<CastTarget>> discoverTargets(AggregatedItem) override
    {
        // Thrown inside the coroutine, so the failure travels in the returned task like that of a
        // real asynchronous provider, and not straight into the caller.
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return targets;
    }
    QCoro::Task<void> playToTarget(CastTarget target, CastPlayArguments) override
    {
        // Logged before the failure check, so a refused play still shows up in the log.
        calls << name + ":play " + target.id;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return;
    }
    // Resuming is logged as "unpause" to keep it apart from the "play" entry of playToTarget.
    QCoro::Task<void> play(CastTargetKind) override { calls << name + ":unpause"; co_return; }
    QCoro::Task<void> pause(CastTargetKind) override { calls << name + ":pause"; co_return; }
    QCoro::Task<void> stop(CastTargetKind) override { calls << name + ":stop"; co_return; }
    QCoro::Task<void> seek(CastTargetKind, qint64 ticks) override
    {
        calls << name + ":seek " + QString::number(ticks);
        co_return;
    }
    // A fixed level that setVolume does not change. activeReceiverError waits for this 0.4 as
    // proof that the hub asked the provider.
    QCoro::Task<std::optional<double>> getVolume(CastTargetKind) override { co_return 0.4; }
    QCoro::Task<void> setVolume(CastTargetKind, double) override { co_return; }
};

// Adds a remote state to the fake, so that the hub has something to poll after a play. The plain
// FakeProvider offers none, which keeps polling out of the tests that use it.
class PollableProvider final : public FakeProvider, public PollableRemoteState {
public:
    using FakeProvider::FakeProvider;
    // What the next poll answers; unset stands for a session that is gone.
    std::optional<RemotePlaybackSnapshot> snapshot;
    int polls = 0;
    QCoro::Task<std::optional<RemotePlaybackSnapshot>> fetchRemoteSnapshot() override
    {
        // Counted whatever the answer is, so a poll that finds no session can still be waited for.
        ++polls;
        co_return snapshot;
    }
};

// A Google Cast channel that reports a native layer and announces devices.
class FakeCastChannel final : public NativeCastChannel {
public:
    // This answer is what makes the hub's discovery stay open for the grace period and wait for
    // announced devices; the plain channel stands for no native layer.
    bool supported() const override { return true; }
};

// A CastService with its surroundings kept within reach: the service shares the clock and the
// channels with this struct, so a test can advance time or emit a native event after the service
// was built. The callback given to the service captures this, so a Hub has to stay at one address.
struct Hub {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<NativeCastChannel> castChannel = std::make_shared<NativeCastChannel>();
    std::shared_ptr<NativeDlnaChannel> dlnaChannel = std::make_shared<NativeDlnaChannel>();
    std::shared_ptr<NativeAirPlayChannel> airPlayChannel = std::make_shared<NativeAirPlayChannel>();
    // Declared before the service on purpose: members are destroyed in reverse order, so the list
    // outlives the service whose callback appends to it.
    QStringList diagnostics;
    std::unique_ptr<CastService> service;

    // Without a second argument the hub gets a plain cast channel and discovery has no grace
    // period. The initializer takes precedence over the member's own default, so that default
    // channel is not created.
    explicit Hub(QList<std::shared_ptr<CastProvider>> providers,
                 std::shared_ptr<NativeCastChannel> cast = std::make_shared<NativeCastChannel>())
        : castChannel(std::move(cast))
    {
        CastService::Collaborators c;
        c.providers = std::move(providers);
        c.castChannel = castChannel;
        c.dlnaChannel = dlnaChannel;
        c.airPlayChannel = airPlayChannel;
        c.clock = clock;
        // Keeps the text alone; the flag and the optional string that come with each line are
        // dropped.
        c.diagnostics = [this](const QString &line, bool, const std::optional<QString> &) { diagnostics << line; };
        service = std::make_unique<CastService>(std::move(c));
    }
};

// Reduces targets to kind and id, such as "dlna:x", the pair by which discovery tells targets
// apart. The list order is kept, so a comparison checks the order as well.
QStringList keysOf(const QList<CastTarget> &targets)
{
    QStringList keys;
    for (const CastTarget &t : targets)
        keys << castKindName(t.kind) + ':' + t.id;
    return keys;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name without it. Tests share no state: each builds its own hub or provider.
// Because the Q_OBJECT class is declared in a .cpp file, the generated .moc has to be included at
// the end.
class TestCastService : public QObject {
    Q_OBJECT

private slots:
    // The first provider in list order that serves a kind plays and
    // controls it; without one the errors name what is missing.
    void providerChoice()
    {
        // Both providers serve the same kind, so nothing but their place in the list can decide
        // between them.
        auto first = std::make_shared<FakeProvider>("first", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        auto second = std::make_shared<FakeProvider>("second", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        Hub hub({first, second});
        // The play arguments are given by position: item, start ticks, audio stream, subtitle
        // stream, media source, queue. Here that is film a from tick 90 with audio 1 and subtitle
        // -1, and neither a source nor a queue.
        awaitTask(hub.service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""}, {film("a"), 90, 1, -1, {}, {}}));
        awaitTask(hub.service->pause(CastTargetKind::jellyfinSession));
        QCOMPARE(first->calls, (QStringList{"first:play s1", "first:pause"}));
        QVERIFY(second->calls.isEmpty());
        // The whole line has to match. An unset source is written as null, and the start position
        // is not part of the line.
        QVERIFY(hub.diagnostics.contains(
            QStringLiteral("[Cast] playToTarget jellyfinSession \"Den\" item=a audio=1 subtitle=-1 source=null")));
        // A DLNA target with only session providers present: the play has to fail with a message
        // instead of being dropped.
        QCOMPARE(failureOf(hub.service->playToTarget({"d1", CastTargetKind::dlna, "TV", ""}, {film("a"), {}, {}, {}, {}, {}})),
                 QStringLiteral("No cast provider found for target"));
        // Transport calls fail with a different text that names the kind, so the two causes can be
        // told apart.
        QCOMPARE(failureOf(hub.service->play(CastTargetKind::airPlay)),
                 QStringLiteral("No transport controls for cast kind: CastTargetKind.airPlay"));
    }

    // A play that succeeds publishes the target, the item, the kind and the
    // start position, then the first poll's state; a failed one changes
    // nothing and polls nothing.
    void playPublishesAndPolls()
    {
        auto provider = std::make_shared<PollableProvider>("p", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        Hub hub({provider});
        // The refused play comes first on the same hub, so that the successful one below also
        // shows that a failure leaves nothing behind.
        provider->failure = QStringLiteral("refused");
        QCOMPARE(failureOf(hub.service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""},
                                                      {film("a"), 500, {}, {}, {}, {}})),
                 QStringLiteral("refused"));
        QVERIFY(!hub.service->activeKind());
        QVERIFY(!hub.service->activeTarget());
        QCOMPARE(hub.service->positionTicks(), 0);
        // A refused play must not start the polling either.
        QCOMPARE(provider->polls, 0);

        provider->failure.clear();
        provider->snapshot = RemotePlaybackSnapshot{QStringLiteral("paused"), 700, 0.3};
        // Created after the refused play, so it holds only what the successful play emits.
        QSignalSpy position(hub.service.get(), &CastService::positionTicksChanged);
        awaitTask(hub.service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""},
                                            {film("a"), 500, {}, {}, {}, {}}));
        QCOMPARE(hub.service->activeKind(), std::optional<CastTargetKind>(CastTargetKind::jellyfinSession));
        QCOMPARE(hub.service->activeItem()->id(), QStringLiteral("a"));
        // The signal carries no value, so a listener has to read positionTicks() itself. Calling
        // first() also requires that the signal came at least once.
        QCOMPARE(position.first().size(), 0);
        // The first poll answers after playToTarget has returned, so its result has to be waited
        // for. It replaces the start position 500 with the snapshot's 700.
        QTRY_COMPARE(hub.service->playbackState(), std::optional<QString>(QStringLiteral("paused")));
        QCOMPARE(hub.service->positionTicks(), 700);
        QCOMPARE(hub.service->volume(), std::optional<double>(0.3));
        // The clock has not moved yet, so this one poll belongs to the play itself and not to the
        // interval.
        QCOMPARE(provider->polls, 1);
        // Every 5 s; a session gone keeps the last state.
        provider->snapshot.reset();
        hub.clock->advance(CastService::pollIntervalMs);
        // With no snapshot to show in the state, the counter is the only sign that the second poll
        // took place; the position checked next must still be the 700 of the first.
        QTRY_COMPARE(provider->polls, 2);
        QCOMPARE(hub.service->positionTicks(), 700);
        // Stop clears the state and the polling.
        awaitTask(hub.service->stop(CastTargetKind::jellyfinSession));
        QVERIFY(!hub.service->activeKind());
        QVERIFY(!hub.service->activeItem());
        QCOMPARE(hub.service->positionTicks(), 0);
        // Two full intervals pass, enough for a poll if the timer were still running.
        hub.clock->advance(CastService::pollIntervalMs * 2);
        // A poll that must not happen cannot be waited for, so the event loop runs once to let
        // pending work finish before the counter is compared.
        QTest::qWait(0);
        QCOMPARE(provider->polls, 2);
    }

    // A stop of a kind that is not active is sent and changes nothing.
    void stopOfOtherKind()
    {
        auto session = std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        auto dlna = std::make_shared<FakeProvider>("d", QSet<CastTargetKind>{CastTargetKind::dlna});
        Hub hub({session, dlna});
        awaitTask(hub.service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""}, {film("a"), {}, {}, {}, {}, {}}));
        // The session is the active kind here, yet the command has to reach the DLNA provider.
        awaitTask(hub.service->stop(CastTargetKind::dlna));
        QCOMPARE(dlna->calls, QStringList{"d:stop"});
        QCOMPARE(hub.service->activeKind(), std::optional<CastTargetKind>(CastTargetKind::jellyfinSession));
    }

    // Each target at most once per kind and id, an empty id never; a failing
    // provider only leaves its targets out; the stream ends once all answered.
    void discovery()
    {
        auto sessions = std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        // Three answers that leave one target: the first "x" is kept, the empty id is dropped, and
        // the second "x" repeats a known kind and id.
        sessions->targets = {{"x", CastTargetKind::jellyfinSession, "X", ""},
                             {"", CastTargetKind::jellyfinSession, "No id", ""},
                             {"x", CastTargetKind::jellyfinSession, "X again", ""}};
        auto dlna = std::make_shared<FakeProvider>("d", QSet<CastTargetKind>{CastTargetKind::dlna});
        // The same id under another kind is a different target, so this "x" stays.
        dlna->targets = {{"x", CastTargetKind::dlna, "Renderer", ""}};
        // Placed between the two working providers, so that its failure is seen to stop neither
        // the one before nor the one after it.
        auto broken = std::make_shared<FakeProvider>("b", QSet<CastTargetKind>{CastTargetKind::googleCast});
        broken->failure = QStringLiteral("down");
        Hub hub({sessions, broken, dlna});
        std::unique_ptr<CastDiscovery> discovery = hub.service->discoverTargetsStreamed(film("a"));
        // Connected before start(), so the end cannot be missed. The hub has plain channels, so
        // the stream ends without the clock being advanced.
        QSignalSpy finished(discovery.get(), &CastDiscovery::finished);
        discovery->start();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(keysOf(discovery->targets()), (QStringList{"jellyfinSession:x", "dlna:x"}));
    }

    // With a native layer, devices it announces join the stream, and the
    // stream ends 3 s after the providers answered.
    void nativeDiscoveryGrace()
    {
        auto channel = std::make_shared<FakeCastChannel>();
        Hub hub({std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession})}, channel);
        std::unique_ptr<CastDiscovery> discovery = hub.service->discoverTargetsStreamed(film("a"));
        QSignalSpy finished(discovery.get(), &CastDiscovery::finished);
        discovery->start();
        // Lets the provider's answer arrive first, because the grace period counts from there;
        // advancing the clock earlier would not count towards it.
        QTest::qWait(0);
        // The device becomes a target directly within the emit, so the list is compared without
        // waiting.
        emit channel->googleCastEvent({{"kind", "googleCast"}, {"state", "deviceFound"}, {"id", "cc-1"}, {"title", "Kitchen"}});
        QCOMPARE(keysOf(discovery->targets()), QStringList{"googleCast:cc-1"});
        // Checks the limit from both sides: one millisecond before the end the stream is still
        // open, and the next one closes it.
        hub.clock->advance(CastDiscovery::nativeGraceMs - 1);
        QCOMPARE(finished.size(), 0);
        hub.clock->advance(1);
        QCOMPARE(finished.size(), 1);
    }

    // Native events fold into the published state by their kind and state.
    void nativeEvents_data()
    {
        QTest::addColumn<QVariantMap>("event");
        QTest::addColumn<bool>("active");      // a session is the active target before
        QTest::addColumn<QString>("kind");     // active kind after ("" none)
        QTest::addColumn<QString>("state");    // playback state after ("" none)
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("error");    // remote error after ("" none)
        // The state and position of the event are taken over, while the session stays the active
        // kind.
        QTest::newRow("playing of an inactive kind")
            << QVariantMap{{"kind", "googleCast"}, {"state", "playing"}, {"positionTicks", 1234}} << true
            << "jellyfinSession" << "playing" << qint64(1234) << "";
        // Nothing is published for an error of a kind that is not active: the position stays at
        // the 50 the play started from, and no error is set.
        QTest::newRow("error of an inactive kind") << QVariantMap{{"kind", "googleCast"}, {"state", "error"}, {"message", "x"}}
                                                   << true << "jellyfinSession" << "" << qint64(50) << "";
        // Only a disconnect of the active kind ends the session, so here everything stays as it
        // was.
        QTest::newRow("disconnected of another kind") << QVariantMap{{"kind", "googleCast"}, {"state", "disconnected"}}
                                                      << true << "jellyfinSession" << "" << qint64(50) << "";
        // A connect with nothing active makes the event's kind the active one, without a play
        // having gone through the hub.
        QTest::newRow("connected") << QVariantMap{{"kind", "googleCast"}, {"state", "connected"}} << false << "googleCast"
                                   << "" << qint64(0) << "";
        // The cast channel does not speak for DLNA, so the kind inside the event is checked and
        // not just taken over.
        QTest::newRow("a dlna kind on the cast channel is ignored") << QVariantMap{{"kind", "dlna"}, {"state", "connected"}}
                                                                    << false << "" << "" << qint64(0) << "";
    }
    void nativeEvents()
    {
        QFETCH(QVariantMap, event);
        QFETCH(bool, active);
        QFETCH(QString, kind);
        QFETCH(QString, state);
        QFETCH(qint64, position);
        QFETCH(QString, error);
        auto session = std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        auto cast = std::make_shared<FakeProvider>("c", QSet<CastTargetKind>{CastTargetKind::googleCast});
        Hub hub({session, cast});
        // The start position 50 differs from both the default 0 and the event's 1234, so each row
        // shows whether the event changed it.
        if (active)
            awaitTask(hub.service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""},
                                                {film("a"), 50, {}, {}, {}, {}}));
        emit hub.castChannel->googleCastEvent(event);
        // An unset value is turned into an empty string, the way the table writes "none". The
        // checks follow the emit directly, since events are folded in at once.
        QCOMPARE(hub.service->activeKind() ? castKindName(*hub.service->activeKind()) : QString(), kind);
        QCOMPARE(hub.service->playbackState().value_or(QString()), state);
        QCOMPARE(hub.service->positionTicks(), position);
        QCOMPARE(hub.service->remoteError().value_or(QString()), error);
    }

    // An error of the active kind is published, with a fallback text.
    void activeReceiverError()
    {
        auto cast = std::make_shared<FakeProvider>("c", QSet<CastTargetKind>{CastTargetKind::googleCast});
        Hub hub({cast});
        // Makes googleCast the active kind; without this the error below would be ignored, as the
        // "error of an inactive kind" row shows.
        emit hub.castChannel->googleCastEvent({{"kind", "googleCast"}, {"state", "connected"}});
        // The level is asked from the provider after the connect and arrives later, hence the
        // wait. 0.4 is the fake's fixed answer.
        QTRY_COMPARE(hub.service->volume(), std::optional<double>(0.4));
        // No "message" in the event, so the fallback text is used.
        emit hub.castChannel->googleCastEvent({{"kind", "googleCast"}, {"state", "error"}});
        QCOMPARE(hub.service->remoteError(), std::optional<QString>(QStringLiteral("Playback failed on the receiver")));
        // The disconnect clears the active kind but keeps the error, so the reason can still be
        // read after the session ended.
        emit hub.castChannel->googleCastEvent({{"kind", "googleCast"}, {"state", "disconnected"}});
        QVERIFY(!hub.service->activeKind());
        QVERIFY(hub.service->remoteError());
    }

    // Sessions offered as targets: not refusing media control, not this
    // device, titled by user, else device, else "Unknown device".
    void sessionTargets_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("target"); // "title|subtitle", empty: not offered
        // A missing flag counts as consent; only an explicit false excludes a session. The
        // subtitle joins client and device with a bullet.
        QTest::newRow("no media-control flag is offered")
            << R"({"Id":"a","UserName":"ann","Client":"Web","DeviceName":"Firefox"})" << u8"ann|Web \u2022 Firefox";
        QTest::newRow("media control false is not") << R"({"Id":"a","UserName":"ann","SupportsMediaControl":false})" << "";
        // The device id equals the "dev-1" that the test passes as its own, and that outweighs the
        // allowed media control.
        QTest::newRow("this device is not") << R"({"Id":"a","UserName":"ann","DeviceId":"dev-1","SupportsMediaControl":true})"
                                            << "";
        QTest::newRow("no id is not") << R"({"Id":"","UserName":"ann"})" << "";
        // An empty user name is treated like a missing one. With no client given, the device name
        // serves as both title and subtitle.
        QTest::newRow("empty user: the device") << R"({"Id":"a","UserName":"","DeviceName":"Den TV"})" << "Den TV|Den TV";
        QTest::newRow("neither: unknown device, no subtitle") << R"({"Id":"a"})" << "Unknown device|";
        // An empty NowPlayingItem still means that something is playing, so a general text stands
        // in for the missing name.
        QTest::newRow("playing without a name") << R"({"Id":"a","UserName":"ann","NowPlayingItem":{}})" << "ann|Now playing";
        QTest::newRow("playing a named item") << R"({"Id":"a","UserName":"ann","NowPlayingItem":{"Name":"Film"}})"
                                              << "ann|Film";
        QTest::newRow("markup stays text") << R"({"Id":"a","UserName":"<b>Evil</b>"})" << "<b>Evil</b>|";
    }
    void sessionTargets()
    {
        QFETCH(QString, session);
        QFETCH(QString, target);
        const QList<CastTarget> targets = RemoteSessionCastProvider::targetsFrom(
            json::array({json::parse(session.toStdString())}), QStringLiteral("dev-1"));
        // An offered target's text has at least the "|" in it, so an empty string can only mean
        // that the session was left out.
        if (target.isEmpty()) {
            QVERIFY(targets.isEmpty());
            return;
        }
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().title + '|' + targets.first().subtitle, target);
    }

    // Against the fake: the play command with the queue's ids and the
    // optional values, volumes as percent text, transport only after a play,
    // and the polled state of the session.
    void remoteSessionProvider()
    {
        test::SignedInFakeServer fake(FakeFlavour::jellyfin);
        // The factory gets a builder that returns the fake's client whatever it is asked for, so
        // the provider's requests end at the fake server.
        auto clients = std::make_shared<MediaServerClientFactory>(
            fake.client->deviceInfo(), [&fake](ServerType, const QString &, const DeviceInfo &, const QByteArray &) {
                return fake.client;
            });
        // Creates the client under "server-1", the server id that film() gives its items.
        clients->getClient(fake.server.baseUrl(), QStringLiteral("server-1"), ServerType::jellyfin);
        // The session with device id "dev-1" is this device's own, so only s2 may be offered.
        fake.server.setSessions(json::array({{{"Id", "s2"}, {"UserName", "ann"}, {"DeviceId", "other"}},
                                             {{"Id", "own"}, {"UserName", "me"}, {"DeviceId", "dev-1"}}}));
        RemoteSessionCastProvider provider(clients);
        const QList<CastTarget> targets = awaitTask(provider.discoverTargets(film("a")));
        QCOMPARE(keysOf(targets), QStringList{"jellyfinSession:s2"});

        // Nothing is sent before a play.
        awaitTask(provider.pause(CastTargetKind::jellyfinSession));
        awaitTask(provider.setVolume(CastTargetKind::jellyfinSession, 0.5));
        // The pattern covers every path below the session, so it would catch the pause as well as
        // the volume command.
        QCOMPARE(fake.count(QStringLiteral("^/Sessions/s2"), "POST"), 0);

        // With a queue given, the ids of the queue are sent in order, "a,b,c", and the single item
        // is not added again.
        awaitTask(provider.playToTarget(targets.first(),
                                        {film("a"), 123, 1, 2, QStringLiteral("src"), QList<AggregatedItem>{film("a"), film("b"), film("c")}}));
        // An empty queue falls back to the item itself, so itemIds is "a". Values left unset are
        // not sent at all, as the start position checked below shows.
        awaitTask(provider.playToTarget(targets.first(), {film("a"), {}, {}, {}, {}, QList<AggregatedItem>{}}));
        const QList<FakeRequest> plays = fake.requests(QStringLiteral("^/Sessions/s2/Playing$"), "POST");
        QCOMPARE(plays.size(), 2);
        const FakeRequest &first = plays[0];
        QCOMPARE(first.queryValue("itemIds").value_or(QString()), QStringLiteral("a,b,c"));
        QCOMPARE(first.queryValue("playCommand").value_or(QString()), QStringLiteral("PlayNow"));
        QCOMPARE(first.queryValue("startPositionTicks").value_or(QString()), QStringLiteral("123"));
        QCOMPARE(first.queryValue("mediaSourceId").value_or(QString()), QStringLiteral("src"));
        QCOMPARE(first.queryValue("audioStreamIndex").value_or(QString()), QStringLiteral("1"));
        QCOMPARE(first.queryValue("subtitleStreamIndex").value_or(QString()), QStringLiteral("2"));
        const FakeRequest &second = plays[1];
        QCOMPARE(second.queryValue("itemIds").value_or(QString()), QStringLiteral("a"));
        QVERIFY(!second.queryValue("startPositionTicks"));

        // 1.4 is limited to 1.0 and sent as "100"; 0.625 gives 62.5 percent and is rounded up to
        // "63". The order matters, since the level read back later is the last one sent.
        for (double volume : {1.4, 0.625})
            awaitTask(provider.setVolume(CastTargetKind::jellyfinSession, volume));
        const QList<FakeRequest> commands = fake.requests(QStringLiteral("^/Sessions/s2/Command$"), "POST");
        QCOMPARE(commands.size(), 2);
        // Reading it as std::string is part of the check: the JSON library throws if the volume
        // was sent as a number.
        QCOMPARE(QString::fromStdString(json::parse(commands[0].body.toStdString())["Arguments"]["Volume"].get<std::string>()),
                 QStringLiteral("100"));
        QCOMPARE(QString::fromStdString(json::parse(commands[1].body.toStdString())["Arguments"]["Volume"].get<std::string>()),
                 QStringLiteral("63"));
        // No level reported: the last sent; 150 reads as 1.0.
        QCOMPARE(awaitTask(provider.getVolume(CastTargetKind::jellyfinSession)), std::optional<double>(0.625));
        // Values that need adjusting: position 99.7 is cut to 99, not rounded to 100, and level
        // 150 is limited to 1.0.
        fake.server.setSessions(json::array({{{"Id", "s2"}, {"NowPlayingItem", {{"Name", "A"}}},
                                              {"PlayState", {{"IsPaused", true}, {"PositionTicks", 99.7}, {"VolumeLevel", 150}}}}}));
        const std::optional<RemotePlaybackSnapshot> snapshot = awaitTask(provider.fetchRemoteSnapshot());
        QVERIFY(snapshot);
        QCOMPARE(snapshot->state, std::optional<QString>(QStringLiteral("paused")));
        QCOMPARE(snapshot->positionTicks, 99);
        QCOMPARE(snapshot->volume, std::optional<double>(1.0));
        // An hour in ticks does not fit into 32 bits, so this also shows that the position is sent
        // whole and in plain digits.
        awaitTask(provider.seek(CastTargetKind::jellyfinSession, 36'000'000'000LL));
        const QList<FakeRequest> seeks = fake.requests(QStringLiteral("^/Sessions/s2/Playing/Seek$"), "POST");
        QCOMPARE(seeks.size(), 1);
        QCOMPARE(seeks[0].queryValue("seekPositionTicks").value_or(QString()), QStringLiteral("36000000000"));
        // The session gone: no snapshot. A stop forgets the session.
        fake.server.setSessions(json::array());
        QVERIFY(!awaitTask(provider.fetchRemoteSnapshot()));
        // The session is back on the server before the stop, so the missing Unpause below comes
        // from the provider having forgotten it and not from an empty session list.
        fake.server.setSessions(json::array({{{"Id", "s2"}}}));
        awaitTask(provider.stop(CastTargetKind::jellyfinSession));
        QVERIFY(!provider.activeSessionId());
        awaitTask(provider.play(CastTargetKind::jellyfinSession));
        QCOMPARE(fake.count(QStringLiteral("^/Sessions/s2/Playing/Unpause$"), "POST"), 0);
    }

    // The receiver profiles: the Chromecast bitrate from the user's Mbps,
    // never above 20 Mbps; AirPlay always 15 Mbps; empty lists sent.
    void receiverProfiles_data()
    {
        // A plain int column cannot hold "no value", so -100 stands for it; it must differ from
        // the other rows, which include a negative number.
        QTest::addColumn<int>("mbps"); // -100: none
        QTest::addColumn<qint64>("bitrate");
        QTest::newRow("8 Mbps") << 8 << qint64(8'000'000);
        // Zero, negative and unset all mean no usable choice and give the upper limit, not a
        // bitrate of 0.
        QTest::newRow("0") << 0 << qint64(20'000'000);
        QTest::newRow("negative") << -3 << qint64(20'000'000);
        QTest::newRow("none") << -100 << qint64(20'000'000);
        // 50 Mbps would be 50,000,000, above the limit of 20,000,000.
        QTest::newRow("50 is capped") << 50 << qint64(20'000'000);
    }
    void receiverProfiles()
    {
        QFETCH(int, mbps);
        QFETCH(qint64, bitrate);
        // ordered_json keeps the keys in the order they were added, which the key comparison below
        // relies on; plain json would sort them.
        const nlohmann::ordered_json chromecast =
            chromecastDeviceProfile(mbps == -100 ? std::nullopt : std::optional<int>(mbps));
        QCOMPARE(chromecast["MaxStaticBitrate"].get<qint64>(), bitrate);
        QCOMPARE(chromecast["MaxStreamingBitrate"].get<qint64>(), bitrate);
        const nlohmann::ordered_json airPlay = airPlayDeviceProfile();
        QVERIFY(airPlay == airPlayDeviceProfile());
        QCOMPARE(airPlay["MaxStreamingBitrate"].get<qint64>(), qint64(15'000'000));
        for (const nlohmann::ordered_json *profile : {&chromecast, &airPlay}) {
            QStringList keys;
            for (auto it = profile->begin(); it != profile->end(); ++it)
                keys << QString::fromStdString(it.key());
            // Also guards the lookups that follow: the profiles are const, and operator[] on a
            // const object requires that the key exists.
            QCOMPARE(keys, (QStringList{"Name", "MaxStaticBitrate", "MaxStreamingBitrate", "MusicStreamingTranscodingBitrate",
                                        "DirectPlayProfiles", "TranscodingProfiles", "ContainerProfiles", "CodecProfiles",
                                        "SubtitleProfiles"}));
            // The lists have to be there as empty arrays; a null would not pass is_array().
            QVERIFY((*profile)["ContainerProfiles"].is_array() && (*profile)["ContainerProfiles"].empty());
            QVERIFY((*profile)["SubtitleProfiles"].is_array() && (*profile)["SubtitleProfiles"].empty());
        }
        // Compared with text on purpose: these values are JSON strings, and a number 2 would not
        // be equal to "2".
        QVERIFY(chromecast["TranscodingProfiles"][0]["MaxAudioChannels"] == "2");
        QVERIFY(chromecast["CodecProfiles"][0]["Conditions"][1]["Value"] == "41");
    }

    // Without a native layer: Google Cast and DLNA find nothing, volumes read
    // as none, AirPlay fails with the route message; the stream types and
    // the AirPlay credential follow the receiver's needs.
    void inertNativeLayer()
    {
        auto castChannel = std::make_shared<NativeCastChannel>();
        NativeCastCollaborators none;
        GoogleCastProvider cast(none, castChannel);
        DlnaProvider dlna(none, std::make_shared<NativeDlnaChannel>());
        AirPlayProvider airPlay(none, castChannel, std::make_shared<NativeAirPlayChannel>());
        QVERIFY(awaitTask(cast.discoverTargets(film("a"))).isEmpty());
        QVERIFY(awaitTask(dlna.discoverTargets(film("a"))).isEmpty());
        QVERIFY(!awaitTask(cast.getVolume(CastTargetKind::googleCast)));
        QVERIFY(!awaitTask(dlna.getVolume(CastTargetKind::dlna)));
        // Finding nothing is a valid answer for discovery, but a play that cannot start has to
        // fail, with a text that can be shown to the user.
        QCOMPARE(failureOf(airPlay.playToTarget({"r", CastTargetKind::airPlay, "", ""}, {film("a"), {}, {}, {}, {}, {}})),
                 QStringLiteral("AirPlay route picker is unavailable on this device."));
        // A provider refuses a kind it does not serve, even when it is called directly and not
        // through the hub.
        QCOMPARE(failureOf(dlna.play(CastTargetKind::googleCast)), QStringLiteral("Unsupported cast kind for DlnaProvider."));
    }

    void streamDescriptions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("container");
        QTest::addColumn<bool>("transcode");
        QTest::addColumn<QString>("type");
        // Transcoding decides first: the container says mp4 and the address ends in .mp4, yet the
        // type is that of an HLS playlist.
        QTest::newRow("transcode") << "http://h/v.mp4" << "mp4" << true << "application/x-mpegURL";
        // The playlist is recognised by its address even with a query behind the file name, and
        // before the container is looked at.
        QTest::newRow("hls address") << "http://h/master.m3u8?x" << "mp4" << false << "application/x-mpegURL";
        // The first entry of the container list decides, after trimming and without regard to
        // case: " WebM " counts as webm.
        QTest::newRow("webm first") << "http://h/v" << " WebM ,mkv" << false << "video/webm";
        // Webm in second place does not count, so the default type is used.
        QTest::newRow("webm later") << "http://h/v" << "mkv,webm" << false << "video/mp4";
        QTest::newRow("no container") << "http://h/v" << "" << false << "video/mp4";
    }
    void streamDescriptions()
    {
        QFETCH(QString, url);
        QFETCH(QString, container);
        QFETCH(bool, transcode);
        QFETCH(QString, type);
        StreamResolutionResult result;
        result.streamUrl = url;
        // For the empty row the container stays unset, so that row covers a result without a
        // container and not one with an empty name.
        if (!container.isEmpty())
            result.container = container;
        result.playMethod = transcode ? StreamPlayMethod::transcode : StreamPlayMethod::directPlay;
        QCOMPARE(castContentTypeFor(result), type);
    }

    void airPlayCredential_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("tokenKey");
        QTest::addColumn<QString>("expected");
        // The slash in the token "t/k" has to be percent-encoded, and the first parameter is
        // introduced by "?".
        QTest::newRow("jellyfin, no query") << "http://h/v" << "ApiKey" << "http://h/v?ApiKey=t%2Fk";
        QTest::newRow("emby, a query") << "http://h/v?a=1" << "api_key" << "http://h/v?a=1&api_key=t%2Fk";
        // The parameter name is compared without regard to case, so the address stays as it is and
        // gets no second credential.
        QTest::newRow("already carries one") << "http://h/v?APIKEY=x" << "ApiKey" << "http://h/v?APIKEY=x";
        // A query that is empty after its "?" must not lead to "?&ApiKey=".
        QTest::newRow("?& collapsed") << "http://h/v?" << "ApiKey" << "http://h/v?ApiKey=t%2Fk";
    }
    void airPlayCredential()
    {
        QFETCH(QString, url);
        QFETCH(QString, tokenKey);
        QFETCH(QString, expected);
        QCOMPARE(airPlayUrlWithCredential(url, QStringLiteral("t/k"), tokenKey), expected);
    }

    // The target sheet lists remote sessions first whatever the arrival
    // order, keeps arrival order within a kind, and shows the empty state
    // only once discovery ended without a target.
    void pickerSheet()
    {
        auto sessions = std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        auto channel = std::make_shared<FakeCastChannel>();
        Hub hub({sessions}, channel);
        // The sheet takes over the discovery and is searching at once, with no separate start by
        // the caller.
        CastPickerSheet sheet(hub.service->discoverTargetsStreamed(film("a")));
        QVERIFY(sheet.searching());
        // The renderer is announced before the cast device, the reverse of the order in which the
        // sheet has to list them.
        emit hub.dlnaChannel->dlnaEvent({{"kind", "dlna"}, {"state", "deviceFound"}, {"id", "r1"}, {"title", "Renderer"}});
        emit channel->googleCastEvent({{"kind", "googleCast"}, {"state", "deviceFound"}, {"id", "c1"}, {"title", "Cast"}});
        hub.service->discoverTargetsStreamed(film("a")); // a stream never listened to takes nothing over
        sessions->targets = {};
        QCOMPARE(sheet.targets().size(), 2);
        QCOMPARE(sheet.targets().at(0).kind, CastTargetKind::googleCast);
        QCOMPARE(sheet.targets().at(1).kind, CastTargetKind::dlna);
        // The first target ends the searching state although discovery is still running; done()
        // turns true only when the stream has ended.
        QVERIFY(!sheet.searching() && !sheet.empty());
        hub.clock->advance(CastDiscovery::nativeGraceMs);
        QTRY_VERIFY(sheet.done());
        // The index counts in the sheet's own order, so 1 is the renderer "r1", which arrived
        // first.
        sheet.choose(1);
        QCOMPARE(sheet.chosen()->id, QStringLiteral("r1"));

        // A hub with plain channels and a provider without targets: the stream ends without the
        // clock being advanced, and the empty state appears.
        Hub bare({std::make_shared<FakeProvider>("s", QSet<CastTargetKind>{CastTargetKind::jellyfinSession})});
        CastPickerSheet empty(bare.service->discoverTargetsStreamed(film("a")));
        QTRY_VERIFY(empty.empty());
        // Closing the sheet without a pick leaves chosen() unset, which is how a caller tells it
        // from a choice.
        empty.dismiss();
        QVERIFY(!empty.chosen());
    }

    // The player's volume keys with a target: from 1.0 when its level is
    // unknown, and the level sent to the target.
    void volumeKeysMoveTheTarget()
    {
        auto provider = std::make_shared<FakeProvider>("p", QSet<CastTargetKind>{CastTargetKind::jellyfinSession});
        auto hub = std::make_shared<Hub>(QList<std::shared_ptr<CastProvider>>{provider});
        // Shares ownership of the whole hub while pointing at its service. As long as someone
        // holds this pointer, the clock, the channels and the diagnostics list that the service
        // uses stay alive too.
        std::shared_ptr<CastService> service(hub, hub->service.get());
        CastServices services(nullptr);
        services.attach(service, nullptr, nullptr, nullptr);
        // Nothing is being cast yet, so the key press must not invent a level.
        services.changeCastVolumeBy(-0.05);
        QVERIFY(!service->volume());
        awaitTask(service->playToTarget({"s1", CastTargetKind::jellyfinSession, "Den", ""}, {film("a"), {}, {}, {}, {}, {}}));
        // No level has been reported for the target so far, so the step starts from 1.0: 1.0 -
        // 0.05 = 0.95.
        services.changeCastVolumeBy(-0.05);
        QCOMPARE(service->volume(), std::optional<double>(0.95));
        QCOMPARE(services.volumeText(), QStringLiteral("95%"));
    }

    // A tick is 100 ns, so 10,000,000 make a second: 650,000,000 ticks are 65 seconds, shown as
    // "1:05". Hours appear only when there are some, while minutes are shown even when zero.
    void durations_data()
    {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("an hour") << qint64(36'000'000'000LL) << "1:00:00";
        QTest::newRow("a minute and five") << qint64(650'000'000) << "1:05";
        QTest::newRow("zero") << qint64(0) << "0:00";
    }
    void durations()
    {
        QFETCH(qint64, ticks);
        QFETCH(QString, text);
        QCOMPARE(CastServices::formatDuration(ticks), text);
    }
};

TARVO_TEST_MAIN(TestCastService)
#include "test_cast_service.moc"
