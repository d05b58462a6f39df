// Remote-control commands received over the socket: the volume chain, going
// home, remote search and text input, and play requests against a loopback
// fake server.
#include "auth/repositories/session_repository.h"
#include "data/remote/remote_command_handler.h"
#include "data/services/user_data_sync.h"

#include "await_task.h"
#include "session_test_env.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Feeds remote-control messages to a RemoteCommandHandler and checks what reaches a fake screen
// layer, a fake player and fake search sessions. Remote wires these to a SessionRepository over
// the test environment, and its send() passes each message on together with the current server id.
// The fakes record the calls they get and keep the little state the handler can ask for, such as
// the path, the volume and whether a search is open. A Gate can suspend the player's coroutines,
// so that a test can send more commands while one is still running. Play requests load their items
// from a loopback fake server.
class FakeSearch : public RemoteSearchSession {
public:
    explicit FakeSearch(std::optional<QString> id) : inputId(std::move(id)) {}
    bool isOpen() const override { return open; }
    bool waitingForScreen() const override { return waiting; }
    void receive(const Arguments &arguments) override { received << arguments; }
    void close() override { open = false; }
    // Does nothing: a test plays the search screen's part itself by changing waiting and the ui's
    // path.
    void attach(Apply) override {}

    std::optional<QString> inputId;
    bool open = true;
    // True from the start, as for a session whose screen has not attached yet.
    bool waiting = true;
    QList<Arguments> received;
};

// go, push and replace all end in record(), which also moves path, so the next currentPath()
// answers with the new location.
class FakeUi : public RemoteUiControl {
public:
    QString currentPath() const override { return path; }
    void go(const QString &location) override { record("go", location, {}); }
    void push(const QString &location, std::shared_ptr<RemoteSearchSession> session) override
    {
        record("push", location, session);
    }
    void replace(const QString &location, std::shared_ptr<RemoteSearchSession> session) override
    {
        record("replace", location, session);
    }
    QCoro::Task<void> closeOverlays() override
    {
        ++overlayCloses;
        co_return;
    }
    bool tapKey(RemoteKey key) override
    {
        taps << key;
        // False unless a test sets keysHandled, which sends Select and Back on to
        // activatePrimaryFocus() and popRoute().
        return keysHandled;
    }
    void activatePrimaryFocus() override { ++activations; }
    bool popRoute() override
    {
        ++pops;
        return true;
    }
    std::shared_ptr<RemoteSearchSession> createSearchSession(std::optional<QString> inputId) override
    {
        auto session = std::make_shared<FakeSearch>(std::move(inputId));
        // Keeps every session made, so a test can still inspect one after it was closed or
        // replaced.
        sessions << session;
        return session;
    }

    void record(const char *how, const QString &location, std::shared_ptr<RemoteSearchSession> session)
    {
        nav << QString::fromLatin1(how) + ' ' + location;
        path = location;
        // go() passes no session, so it clears the one left by an earlier push or replace.
        extra = std::move(session);
    }

    QString path = QStringLiteral("/home");
    QStringList nav;
    std::shared_ptr<RemoteSearchSession> extra;
    QList<std::shared_ptr<FakeSearch>> sessions;
    QList<RemoteKey> taps;
    bool keysHandled = false;
    int overlayCloses = 0;
    int activations = 0;
    int pops = 0;
};

// Calls are recorded as they arrive. With a gate set, setVolume() and stop() then suspend, so a
// test can see a call that has started but not finished.
class FakePlayback : public RemotePlaybackControl {
public:
    bool hasEngine() const override { return engine; }
    double volume() const override { return level; }
    QCoro::Task<void> setVolume(double v) override
    {
        // Noted before the gate, while level changes only after it: a held command is in requested
        // but has not touched level.
        requested << v;
        if (volumeGate)
            co_await volumeGate->wait();
        level = v;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        if (stopGate)
            co_await stopGate->wait();
    }
    void play(PlayRequest request) override
    {
        played = request.queue;
        playedStart = request.startIndex;
        playedStartMs = request.startPositionMs;
        // The order is direct play, direct stream, transcoding.
        flags = {request.methods.directPlay, request.methods.directStream, request.methods.transcoding};
    }
    void insertNext(const AggregatedItem &item) override { inserted << item.id(); }
    void addItems(QList<AggregatedItem> items) override
    {
        for (const auto &item : items)
            appended << item.id();
    }
    bool liveTvDirectPlay() const override { return liveDirect; }

    bool engine = true;
    double level = 40;
    // Not owned; null lets the call finish at once.
    Gate *volumeGate = nullptr;
    Gate *stopGate = nullptr;
    QList<double> requested;
    int stops = 0;
    QList<AggregatedItem> played;
    // Tells "never played" apart from a start at index 0.
    int playedStart = -1;
    qint64 playedStartMs = -1;
    QList<bool> flags;
    QStringList inserted;
    QStringList appended;
    bool liveDirect = false;
};

GeneralCommandMessage general(const QString &name, QList<std::pair<QString, QString>> arguments = {})
{
    return GeneralCommandMessage{name, std::move(arguments)};
}

// A session repository over the test environment whose remote commands reach
// fake screens and a fake player.
struct Remote {
    // Must stay the first member: the session repository holds raw pointers to its services, so it
    // has to be destroyed before them.
    Env env;
    std::shared_ptr<FakeUi> ui = std::make_shared<FakeUi>();
    std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
    UserDataSync userData;
    std::shared_ptr<RemoteCommandHandler> remote;
    std::unique_ptr<SessionRepository> sessions;

    Remote()
    {
        auto c = env.sessionCollaborators();
        // Made before the repository, which takes it as a collaborator. Both use the same handler,
        // so a session switch can reach the commands and the search that send() started.
        remote = std::make_shared<RemoteCommandHandler>(RemoteCommandHandler::Collaborators{c.factory, playback, ui});
        // Takes the place of the environment's own object, which sessionCollaborators() had filled
        // in.
        c.userData = &userData;
        c.remote = remote;
        sessions = std::make_unique<SessionRepository>(c);
    }
    // As the session's socket hands it on.
    void send(const ServerWebSocketMessage &message)
    {
        // Without a current session the server id is an empty string; the volume, key and search
        // tests run that way.
        remote->handleRemoteCommand(message, sessions->currentServerId().value_or(QString()));
    }
};

} // namespace

class TestRemoteCommands : public QObject {
    Q_OBJECT

private slots:
    void volumeCommands_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<double>("end");
        // 0.5 is read as a fraction and ends at 50, while 1 in the next row is already a level and
        // stays 1.
        QTest::newRow("fraction") << 40.0 << QStringList{"SetVolume=0.5"} << 50.0;
        QTest::newRow("one stays one") << 40.0 << QStringList{"SetVolume=1"} << 1.0;
        QTest::newRow("clamped") << 40.0 << QStringList{"SetVolume=150"} << 100.0;
        // Qt's number parsing accepts "nan" and "inf", so refusing text that does not parse, like
        // "x", is not enough.
        QTest::newRow("not a number") << 40.0 << QStringList{"SetVolume=nan", "SetVolume=inf", "SetVolume=x"} << 40.0;
        QTest::newRow("up to the top") << 95.0 << QStringList{"VolumeUp"} << 100.0;
        QTest::newRow("down") << 5.0 << QStringList{"VolumeDown"} << 0.0;
        QTest::newRow("mute and back") << 40.0 << QStringList{"Mute", "Unmute"} << 40.0;
        QTest::newRow("unmute while not muted") << 40.0 << QStringList{"Unmute"} << 40.0;
        // There is no earlier level to return to from zero, so the toggle goes to full volume.
        QTest::newRow("toggle from zero") << 0.0 << QStringList{"ToggleMute"} << 100.0;
        // The second name is in another case and must still match: 30 goes to muted and back to
        // 30.
        QTest::newRow("toggle twice") << 30.0 << QStringList{"ToggleMute", "toggleMUTE"} << 30.0;
    }
    void volumeCommands()
    {
        QFETCH(double, start);
        QFETCH(QStringList, commands);
        QFETCH(double, end);
        Remote r;
        r.playback->level = start;
        for (const QString &command : commands) {
            const QStringList parts = command.split('=');
            // "SetVolume=0.5" splits into a name and a Volume argument; "Mute" has one part and is
            // sent without arguments.
            r.send(parts.size() == 2 ? general(parts[0], {{"Volume", parts[1]}}) : general(parts[0]));
        }
        // No event loop runs between the sends and this check, so without a gate each command has
        // to finish inside send().
        QCOMPARE(r.playback->level, end);

        // Without a player nothing changes.
        Remote idle;
        idle.playback->engine = false;
        idle.send(general("SetVolume", {{"Volume", "10"}}));
        QVERIFY(idle.playback->requested.isEmpty());
    }

    void volumeCommandsRunInOrderAndDropWithTheSession()
    {
        Remote r;
        Gate gate;
        r.playback->volumeGate = &gate;
        for (const char *v : {"10", "20", "30"})
            r.send(general("SetVolume", {{"Volume", v}}));
        // Only 10 has reached the player; 20 and 30 wait until it finishes.
        QCOMPARE(r.playback->requested, QList<double>({10}));
        gate.open();
        QCOMPARE(r.playback->requested, QList<double>({10, 20}));
        // This one finishes 20 and starts 30; the next finishes 30, which sets the level.
        gate.open();
        gate.open();
        QCOMPARE(r.playback->requested, QList<double>({10, 20, 30}));
        QCOMPARE(r.playback->level, 30.0);

        // Commands still waiting when the session changes are dropped.
        for (const char *v : {"40", "50", "60"})
            r.send(general("SetVolume", {{"Volume", v}}));
        // The switch itself fails, yet it still drops 50 and 60. The player already has 40, so
        // that one runs to its end.
        QVERIFY(!awaitTask(r.sessions->switchCurrentSession("no-server", "no-user")));
        gate.open();
        // Shows that nothing follows once 40 is done.
        gate.open();
        QCOMPARE(r.playback->requested, QList<double>({10, 20, 30, 40}));
        QCOMPARE(r.playback->level, 40.0);
        // Dropping the waiting commands must not block the chain for later ones.
        r.send(general("SetVolume", {{"Volume", "70"}}));
        gate.open();
        QCOMPARE(r.playback->level, 70.0);
    }

    void goHomeGivesWayToALaterNavigation()
    {
        Remote r;
        Gate gate;
        r.playback->stopGate = &gate;
        r.ui->path = "/details";
        r.send(general("GoHome"));
        // A key press is not a navigation: it reaches the ui while the stop is still held, and the
        // pending trip home goes ahead.
        r.send(general("MoveDown"));
        QCOMPARE(r.ui->taps, QList<RemoteKey>({RemoteKey::down}));
        QCOMPARE(r.playback->stops, 1);
        gate.open();
        QCOMPARE(r.ui->nav, QStringList({"go /home"}));

        // A second GoHome while the first still stops playback: only it navigates.
        r.ui->nav.clear();
        r.send(general("GoHome"));
        r.send(general("GoHome"));
        // One stop from before and one for each of the two new commands, though only one of these
        // navigates.
        QCOMPARE(r.playback->stops, 3);
        // Both held stops wait for the same signal, so opening once releases both.
        gate.open();
        QCOMPARE(r.ui->nav, QStringList({"go /home"}));

        // Keys nobody handled: select activates the focus, back pops.
        r.send(general("Select"));
        r.send(general("Back"));
        QCOMPARE(r.ui->activations, 1);
        QCOMPARE(r.ui->pops, 1);
    }

    void remoteSearchAndTextInput()
    {
        Remote r;
        r.ui->path = "/movies";

        // Input for a search that is no longer open is ignored.
        r.send(general("SendString", {{"String", "late"}, {"VelkoraInputId", "in-1"}}));
        QVERIFY(r.ui->sessions.isEmpty());

        // Text without an input id opens the search screen with it.
        r.send(general("SendString", {{"String", "alien"}}));
        QCOMPARE(r.ui->sessions.size(), 1);
        auto first = r.ui->sessions.at(0);
        // The session has the text at once, even if the search screen is pushed only later; the
        // navigation below is therefore waited for.
        QCOMPARE(first->received.size(), 1);
        QTRY_COMPARE(r.ui->nav, QStringList({"push /search"}));
        // The screen is handed the same session that already holds the text.
        QCOMPARE(r.ui->extra, std::static_pointer_cast<RemoteSearchSession>(first));
        QCOMPARE(r.playback->stops, 1);

        // Further text goes to the open session.
        r.send(general("SendString", {{"String", "aliens"}}));
        QCOMPARE(first->received.size(), 2);

        // The user left the attached search screen: the next text opens a new one.
        first->waiting = false;
        // The screen has attached (waiting is false) and the path is no longer the search screen,
        // which together mark the session as left behind.
        r.ui->path = "/home";
        r.send(general("SendString", {{"String", "x"}}));
        QVERIFY(!first->open);
        QCOMPARE(r.ui->sessions.size(), 2);

        // GoToSearch over a playing video replaces the player route.
        r.ui->path = "/player/video";
        r.ui->nav.clear();
        r.send(general("GoToSearch", {{"VelkoraInputId", "in-2"}}));
        QTRY_COMPARE(r.ui->nav, QStringList({"replace /search"}));
        auto third = r.ui->sessions.at(2);
        QCOMPARE(third->inputId, std::optional<QString>("in-2"));
        // Only one search is open at a time: starting the third closes the second.
        QVERIFY(!r.ui->sessions.at(1)->open);

        // Back before the screen attached closes it; so does a session switch.
        r.send(general("Back"));
        QVERIFY(!third->open);
        r.send(general("GoToSearch"));
        auto fourth = r.ui->sessions.at(3);
        // Even a switch that fails closes the open search, and the handler lets go of it.
        QVERIFY(!awaitTask(r.sessions->switchCurrentSession("no-server", "no-user")));
        QVERIFY(!fourth->open);
        QVERIFY(!r.remote->remoteSearchSession());
    }

    void playRequests()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Remote r;
        const Server server = r.env.signedIn(fake);
        // Has to come before the requests, because send() passes on the current server id and the
        // items are loaded from that server.
        QVERIFY(awaitTask(r.sessions->switchCurrentSession(server.id, fake.demoUserId())));
        const QStringList movies = fake.itemIds("Movie");
        QVERIFY(movies.size() >= 3);

        // Unknown items are left out; the start index is clamped to what loaded.
        PlayMessage play;
        play.itemIds = {movies[0], "missing", movies[1], movies[2]};
        // Three of the four ids load, so 7 is clamped to 2, the last index.
        play.startIndex = 7;
        // There are 10,000 ticks in a millisecond, so this is 5000 ms.
        play.startPositionTicks = 50'000'000;
        r.send(play);
        QTRY_COMPARE(r.playback->played.size(), 3);
        QCOMPARE(r.playback->played.at(0).id(), movies[0]);
        QCOMPARE(r.playback->played.at(0).serverId(), server.id);
        QCOMPARE(r.playback->playedStart, 2);
        QCOMPARE(r.playback->playedStartMs, 5000);
        // The message names no playback methods, which leaves all three allowed.
        QCOMPARE(r.playback->flags, QList<bool>({true, true, true}));
        QCOMPARE(r.ui->nav, QStringList({"push /player/video"}));

        // PlayNext keeps the order right after the current item: B first, then A.
        PlayMessage next;
        next.itemIds = {movies[0], movies[1]};
        next.playCommand = "PlayNext";
        r.send(next);
        // Each insert lands right after the current item, so the last one inserted plays first: B
        // gives current, B, and then A gives current, A, B.
        QTRY_COMPARE(r.playback->inserted, QStringList({movies[1], movies[0]}));
        next.playCommand = "PlayLast";
        r.send(next);
        QTRY_COMPARE(r.playback->appended, QStringList({movies[0], movies[1]}));

        // Nothing loads: nothing happens. Each fetch holds the server's client
        // while it runs; the play step follows on the next turn of the loop.
        r.playback->played.clear();
        const auto client = r.env.factory.getClientIfExists(server.id);
        QVERIFY(client);
        // Counts the references while no fetch runs, including the local one above; a return to
        // this number means the fetch has let go of the client.
        const long idle = client.use_count();
        PlayMessage none;
        none.itemIds = {"gone-1", "gone-2"};
        r.send(none);
        QTRY_COMPARE(client.use_count(), idle);
        // Without this the checks below could pass just because a wrongly queued play step had not
        // run yet.
        QCoreApplication::sendPostedEvents();
        QVERIFY(r.playback->played.isEmpty());
        // Still only the push from the first request; PlayNext and PlayLast did not navigate
        // either.
        QCOMPARE(r.ui->nav.size(), 1);
    }

    // A request of more than 500 items plays the first 500, fetched by one
    // items request ("Ids=") for each page of 50, one page after the other,
    // and plays them in the request's order (repeats kept, unknown ids left out).
    void longPlayRequestsAreCutAndPaged()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        Remote r;
        const Server server = r.env.signedIn(fake);
        QVERIFY(awaitTask(r.sessions->switchCurrentSession(server.id, fake.demoUserId())));
        const QStringList movies = fake.itemIds("Movie");
        QVERIFY(movies.size() >= 2);
        PlayMessage play;
        play.itemIds << movies[1];
        for (int i = 0; i < 497; ++i)
            play.itemIds << QStringLiteral("missing-%1").arg(i);
        play.itemIds << movies[1] << movies[0]; // the 499th and the 500th
        // 1 + 497 + 2 ids make up the 500 that count; these 200 lie beyond the cut and would show
        // as extra played items.
        for (int i = 0; i < 200; ++i)
            play.itemIds << movies[0];
        const auto hold = fake.http().hold("GET", QStringLiteral("/Items$"));
        QObject context;
        int released = 0, overlapping = 0;
        QList<QStringList> pages;
        connect(hold.get(), &FakeHold::requestHeld, &context, [&] {
            // Index of the request that just arrived. It equals released only if all earlier ones
            // were let go: a second page arriving while the first is held gives 1 against 0 and
            // counts as an overlap.
            const int n = hold->arrived() - 1;
            if (n != released)
                ++overlapping;
            pages << fake.http().requests().last().queryValue(QStringLiteral("Ids")).value_or(QString()).split(QLatin1Char(','));
            // Queued, so the release happens after this signal handler has returned. n is copied
            // because the handler's local is gone by then.
            QMetaObject::invokeMethod(&context, [&, n] {
                hold->release(n);
                ++released;
            }, Qt::QueuedConnection);
        });
        r.send(play);
        // Ten pages pass one after the other, each waiting for its queued release, so the limit is
        // longer than the usual five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(r.playback->played.size(), 3, 30000);
        QCOMPARE(r.playback->played.at(0).id(), movies[1]);
        QCOMPARE(r.playback->played.at(1).id(), movies[1]);
        QCOMPARE(r.playback->played.at(2).id(), movies[0]);
        QCOMPARE(overlapping, 0);
        // 500 ids at 50 a page. The checks below pin both ends: the first page starts with the
        // first id and the last page ends with the 500th.
        QCOMPARE(pages.size(), 10);
        QCOMPARE(pages.first().first(), movies[1]);
        QCOMPARE(pages.first().size(), 50);
        QCOMPARE(pages.last().size(), 50);
        QCOMPARE(pages.last().last(), movies[0]);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRemoteCommands)
#include "test_remote_commands.moc"
