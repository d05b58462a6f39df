// The dashboard's one load: only the system information fails it. Its
// timers on a fake clock: the running-tasks card reads the
// task list every 2 s and the attention summary's activity read follows only
// a changed task. Its sessions on a fake clock against the loopback fake: the
// card's list every 30 s and once per listed socket event, never two
// requests at once, nothing after stop; the sheet's refresh every 5 s from
// 5 s on, skipped while one is out; its commands (bodies, one at a time, a
// blank message sends nothing, a failure told in words).

#include "auth/services/socket_handler.h"
#include "data/admin/admin_data_hub.h"
#include "data/admin/dashboard_load.h"
#include "data/admin/dashboard_sessions.h"
#include "data/admin/dashboard_tasks.h"
#include "l10n/app_localizations.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <server_core/media_server_client.h>

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The closing $ keeps commands such as /Sessions/s1/Message out of the counts, which are meant for
// reads of the list alone.
const QString kSessionsPath = QStringLiteral("^/Sessions$");

// The tests below rely on these values. The first session runs 6,000,000,000 ticks (600 s), stands
// at 60 s and is muted, so a seek to half and an unmute have known results. The second one plays
// nothing.
json sessionsFixture()
{
    return json::array({{{"Id", "s1"},
                         {"UserName", "demo"},
                         {"Client", "Jellyfin Web"},
                         {"DeviceName", "Firefox"},
                         {"NowPlayingItem", {{"Name", "Film"}, {"RunTimeTicks", 6'000'000'000}}},
                         {"PlayState", {{"PositionTicks", 600'000'000}, {"IsMuted", true}}}},
                        {{"Id", "s2"}, {"UserName", "guest"}, {"Client", "Roku"}}});
}

// The rig must be declared before the pollers and remotes that use it: active() returns a lambda
// that holds this, and the clock and socket are passed on by address. Locals are destroyed in
// reverse order, so the rig then goes last.
struct SessionsRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    // The date is arbitrary but fixed. Time moves on only through advance(), never by itself.
    FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(12, 0))};
    SocketHandler socket;
    SessionsRig() { fake.server.setSessions(sessionsFixture()); }
    std::function<std::shared_ptr<MediaServerClient>()> active()
    {
        return [this] { return fake.client; };
    }
    // Counts all list reads since the rig was built, so the tests compare running totals, not
    // differences.
    int asked() const { return fake.count(kSessionsPath, "GET"); }
};

// Turns the outcome of the coroutine into two variables that a QTRY macro can poll. Both pointers
// lead to locals of the caller, which have to stay alive until one of them is set. The client is
// taken by value, so the coroutine frame keeps its own reference.
QCoro::Task<void> snapshotInto(std::shared_ptr<MediaServerClient> client, std::optional<DashboardSnapshot> *out,
                               bool *failed)
{
    try {
        *out = co_await loadDashboard(std::move(client));
    } catch (...) {
        *failed = true;
    }
}

} // namespace

// Two kinds of time meet here. The fake clock jumps by advance(), while requests to the loopback
// server need real turns of the event loop. Expected requests are therefore awaited with QTRY
// macros of up to 10 s, and a check that nothing was sent first waits a real 50 ms, since a wrong
// request would need that time to show up.
class TestDashboardSessions : public QObject {
    Q_OBJECT

private slots:
    void onlySystemInfoFailsTheLoad_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("fails");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("storage") << "^/System/Info/Storage$" << false;
        QTest::newRow("activity") << "^/System/ActivityLog/Entries$" << false;
        QTest::newRow("sessions") << "^/Sessions$" << false;
        // Without the closing $ this pattern would also hit /System/Info/Storage and mix up two
        // rows.
        QTest::newRow("system information") << "^/System/Info$" << true;
    }
    void onlySystemInfoFailsTheLoad()
    {
        QFETCH(QString, failing);
        QFETCH(bool, fails);
        SessionsRig rig;
        FakeAdminServer admin{rig.fake.server};
        if (!failing.isEmpty())
            rig.fake.server.http().addFault("GET", failing, FakeResponse::text("down", 500));
        std::optional<DashboardSnapshot> snapshot;
        bool failed = false;
        QCoro::Task<void> loading = snapshotInto(rig.fake.client, &snapshot, &failed);
        // Either outcome ends the wait, so a wrong one is reported at once by the comparison below
        // and not as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(snapshot || failed, 10000);
        QCOMPARE(failed, fails);
        // A failed load leaves the snapshot empty, so nothing below may dereference it.
        if (fails)
            return;
        // Each part shows its failure in its own way: storage has no value, while activity and
        // sessions become empty lists. In every row the other parts must still be filled.
        QCOMPARE(snapshot->storage.has_value(), failing != QLatin1String("^/System/Info/Storage$"));
        QCOMPARE(snapshot->activity.items.isEmpty(), failing == QLatin1String("^/System/ActivityLog/Entries$"));
        QCOMPARE(snapshot->sessions.size(), failing == QLatin1String("^/Sessions$") ? 0 : 2);
        QVERIFY(!snapshot->server.serverName.isEmpty());
        const QList<FakeRequest> activity = rig.fake.requests(QStringLiteral("^/System/ActivityLog/Entries$"), "GET");
        // This holds for the row with the activity fault too, so a failed read isn't repeated
        // within the load.
        QCOMPARE(activity.size(), 1);
        QCOMPARE(activity[0].queryValue(QStringLiteral("limit")), QStringLiteral("10"));
    }

    void tasksEveryTwoSeconds()
    {
        SessionsRig rig;
        FakeAdminServer admin{rig.fake.server};
        AdminDataHub hub({rig.active(), nullptr});
        hub.open();
        hub.summary().watch();
        RunningTasksPoller poller(hub, rig.clock);
        poller.start();
        // Looks at isLoading besides the status, because having a value doesn't show that a reload
        // has finished. Both queries have to be at rest before the clock may move again.
        const auto settled = [&hub] {
            return hub.tasks().status() == CachedQueryBase::Status::value && !hub.tasks().isLoading()
                && hub.summary().status() == CachedQueryBase::Status::value && !hub.summary().isLoading();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        const QString tasksPath = QStringLiteral("^/ScheduledTasks$");
        const QString activityPath = QStringLiteral("^/System/ActivityLog/Entries$");
        // The first reads happen without any advance of the clock and are the 1 in the formula
        // used in the loop.
        QCOMPARE(rig.fake.count(tasksPath, "GET"), 1);
        QCOMPARE(rig.fake.count(activityPath, "GET"), 1);
        for (int second = 2; second <= 60; second += 2) {
            // The change is made before the clock advances, so the read at 20 s is the first to
            // see it. From then on the list stays the same up to 60 s.
            if (second == 20) {
                admin.tasks()[0]["State"] = "Running";
                admin.tasks()[0]["CurrentProgressPercentage"] = 41.6;
            }
            rig.clock.advance(2000);
            // One first read plus one per 2 s step: 11 at 20 s and 31 at 60 s.
            QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(tasksPath, "GET"), 1 + second / 2, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
            // The running task's list makes the summary (with the activity) stale.
            QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(activityPath, "GET"), second < 20 ? 1 : 2, 10000);
            // Settles a second time because the summary's reload starts only after the task list
            // has come back.
            QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        }
        const QList<TaskInfo> running = runningTasksOf(*hub.tasks().value());
        // Only the task changed in the loop is running; its 41.6 is rounded to 42%.
        QCOMPARE(running.size(), 1);
        const AppLocalizations tr = currentAppLocalizations();
        QCOMPARE(runningTaskStatus(running.at(0), tr), QStringLiteral("42%"));
        // The copy still carries the 41.6 progress, so this shows that the cancelling state wins
        // over the percentage.
        TaskInfo cancelling = running.at(0);
        cancelling.runState = QStringLiteral("Cancelling");
        QCOMPARE(runningTaskStatus(cancelling, tr), tr.adminTaskCancelling());
        poller.stop();
        // Ten seconds would hold five more reads if the timer were still alive; the total has to
        // stay at 31.
        rig.clock.advance(10'000);
        QTest::qWait(50);
        QCOMPARE(rig.fake.count(tasksPath, "GET"), 31);
    }

    void listedSocketEvents_data()
    {
        // The number is a position in the messages list of listedSocketEvents, so rows and list
        // must keep the same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("SessionsStart") << 0 << true;
        QTest::newRow("SessionsStop") << 1 << true;
        QTest::newRow("SessionEnded") << 2 << true;
        QTest::newRow("Playstate") << 3 << true;
        QTest::newRow("ActivityLogEntry") << 4 << false;
        QTest::newRow("LibraryChanged") << 5 << false;
    }
    void listedSocketEvents()
    {
        QFETCH(int, kind);
        QFETCH(bool, reloads);
        // Reloading events come in different shapes: some are told apart by the name inside
        // ServerEventMessage, others by their own message type. The list has both shapes on the
        // reloading and on the ignored side.
        const QList<ServerWebSocketMessage> messages{
            ServerEventMessage{QStringLiteral("SessionsStart")}, ServerEventMessage{QStringLiteral("SessionsStop")},
            SessionEndedMessage{QStringLiteral("s1")}, PlaystateMessage{},
            ServerEventMessage{QStringLiteral("ActivityLogEntry")}, LibraryChangedMessage{}};
        QCOMPARE(refreshesSessionList(messages.at(kind)), reloads);
    }

    void cardPollsOverAMinute()
    {
        SessionsRig rig;
        SessionsPoller poller({rig.active(), &rig.clock, &rig.socket});
        poller.start();
        // Loading is already true when start() returns, before any answer can have arrived.
        QVERIFY(poller.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!poller.isLoading(), 10000);
        QCOMPARE(poller.sessions().size(), 2);
        QCOMPARE(poller.sessions().at(0).id, QStringLiteral("s1"));
        // Every 2 s for 60 s; a listed event at 10 s, an unlisted one at 40 s.
        QList<int> askedAt;
        // Entry i of askedAt holds the total after 2 * (i + 1) seconds, which is why the checks
        // below write 8 s as index 4 - 1.
        for (int second = 2; second <= 60; second += 2) {
            rig.clock.advance(2000);
            // The event is sent after the advance, so it arrives at exactly 10 s and adds one read
            // between two timer ticks.
            if (second == 10)
                emit rig.socket.events(ServerEventMessage{QStringLiteral("SessionsStart")});
            if (second == 40)
                emit rig.socket.events(ServerEventMessage{QStringLiteral("ActivityLogEntry")});
            // Let any request out come back before time moves on.
            QTRY_VERIFY_WITH_TIMEOUT(!poller.isRequesting(), 10000);
            askedAt.append(rig.asked());
        }
        // The event's read doesn't restart the 30 s rhythm: the next one comes at 30 s, not at 40
        // s.
        QCOMPARE(rig.asked(), 4); // at 0, 10 (event), 30 and 60
        QCOMPARE(askedAt.at(4 - 1), 1); // 8 s
        QCOMPARE(askedAt.at(5 - 1), 2); // 10 s
        QCOMPARE(askedAt.at(15 - 1), 3); // 30 s
        // Still 3 at 58 s, so the unlisted event at 40 s asked for nothing.
        QCOMPARE(askedAt.at(29 - 1), 3); // 58 s
        poller.stop();
        // Two minutes would hold four ticks, and the event below is a listed one. After stop()
        // neither source may lead to a request.
        rig.clock.advance(120'000);
        emit rig.socket.events(ServerEventMessage{QStringLiteral("SessionsStop")});
        QTest::qWait(50);
        QCOMPARE(rig.asked(), 4);
    }

    void cardNeverAsksTwiceAtOnce()
    {
        SessionsRig rig;
        // Keeps the next list read unanswered at the server until releaseAll(), so the poller
        // stays in the middle of a request.
        const auto hold = rig.fake.server.http().hold("GET", kSessionsPath, 1);
        SessionsPoller poller({rig.active(), &rig.clock, &rig.socket});
        poller.start();
        // Waits until the request has really reached the server. Otherwise the triggers below
        // might run before anything is out.
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 10000);
        // Three triggers follow while the first request is open: the 30 s timer, a listed event
        // and a direct load(). None of them may send a second one.
        rig.clock.advance(30'000);
        emit rig.socket.events(SessionEndedMessage{QStringLiteral("s2")});
        poller.load();
        QTest::qWait(50);
        QCOMPARE(rig.asked(), 1);
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!poller.isLoading(), 10000);
        // Once the answer is in, the same kind of event asks again, so the block lasts only as
        // long as the open request.
        emit rig.socket.events(SessionEndedMessage{QStringLiteral("s2")});
        QTRY_COMPARE_WITH_TIMEOUT(rig.asked(), 2, 10000);
    }

    void cardFailureKeepsTheLastList()
    {
        SessionsRig rig;
        // The socket may be null; the timer then is what refreshes the list.
        SessionsPoller poller({rig.active(), &rig.clock, nullptr});
        poller.start();
        QTRY_VERIFY_WITH_TIMEOUT(!poller.isLoading() && poller.sessions().size() == 2, 10000);
        // The first read has succeeded, so the changed token makes only the next one fail, at 30
        // s.
        rig.fake.client->setAccessToken(QStringLiteral("revoked"));
        rig.clock.advance(30'000);
        QTRY_VERIFY_WITH_TIMEOUT(poller.failed(), 10000);
        // The failed flag and the old rows exist side by side: an error must not empty a list that
        // was already shown.
        QCOMPARE(poller.sessions().size(), 2);
    }

    void sheetRefreshesEveryFiveSeconds()
    {
        SessionsRig rig;
        // The remote begins with a session it is given, so start() needs no read of its own and
        // the first one is due after 5 s.
        SessionRemote remote({rig.active(), &rig.clock}, remoteSessionsOf(sessionsFixture()).at(0));
        remote.start();
        // One millisecond short of the interval. The advance by 1 below then has to set off
        // exactly one read.
        rig.clock.advance(4999);
        QTest::qWait(50);
        QCOMPARE(rig.asked(), 0);
        json moved = sessionsFixture();
        moved[0]["PlayState"]["PositionTicks"] = 1'200'000'000;
        rig.fake.server.setSessions(moved);
        rig.clock.advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.asked(), 1, 10000);
        // Needs its own wait: the count rises when the request reaches the server, the position
        // only after the answer has been taken in.
        QTRY_COMPARE_WITH_TIMEOUT(remote.session().state.positionTicks, std::optional<double>(1'200'000'000), 10000);
        // A session gone from the list: the last known state stays.
        rig.fake.server.setSessions(json::array());
        rig.clock.advance(5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.asked(), 2, 10000);
        // There is no visible change to wait for, so this gives the empty answer time to arrive
        // before the session is checked.
        QTest::qWait(50);
        QCOMPARE(remote.session().id, QStringLiteral("s1"));
        // A tick while the refresh is out is skipped.
        const auto hold = rig.fake.server.http().hold("GET", kSessionsPath, 1);
        // Third tick, at 15 s, whose request is held. The tick at 20 s below finds it still out
        // and is skipped, so the total stays 3.
        rig.clock.advance(5000);
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 10000);
        rig.clock.advance(5000);
        QTest::qWait(50);
        QCOMPARE(rig.asked(), 3);
        hold->releaseAll();
        remote.stop();
        // A minute would hold twelve ticks, and none of them may ask after stop().
        rig.clock.advance(60'000);
        QTest::qWait(50);
        QCOMPARE(rig.asked(), 3);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query"); // key=value that must be there, or empty
        // The text includes the JSON quotes, so "Hello" with blanks left around it inside the
        // string wouldn't match.
        QTest::addColumn<QByteArray>("bodyHas");
        QTest::newRow("pause") << "PlayPause" << "/Sessions/s1/Playing/PlayPause" << "" << QByteArray();
        QTest::newRow("next") << "NextTrack" << "/Sessions/s1/Playing/NextTrack" << "" << QByteArray();
        // Half of the fixture's 6,000,000,000 ticks. The position travels in the query, not in the
        // body.
        QTest::newRow("seek to half") << "seek" << "/Sessions/s1/Playing/Seek" << "seekPositionTicks=3000000000"
                                      << QByteArray();
        // The fixture's session is muted, so toggling has to send Unmute and not a general toggle.
        QTest::newRow("muted: unmute") << "mute" << "/Sessions/s1/Command" << "" << QByteArray("\"Unmute\"");
        QTest::newRow("home") << "GoHome" << "/Sessions/s1/Command" << "" << QByteArray("\"GoHome\"");
        // The volume is sent as a JSON string, "35", not as a number.
        QTest::newRow("volume") << "volume" << "/Sessions/s1/Command" << "" << QByteArray("\"Volume\":\"35\"");
        QTest::newRow("message trimmed") << "message" << "/Sessions/s1/Message" << "" << QByteArray("\"Hello\"");
    }
    void commands()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, bodyHas);
        SessionsRig rig;
        // start() isn't called: commands work without the refresh timer, and no tick can mix in.
        SessionRemote remote({rig.active(), &rig.clock}, remoteSessionsOf(sessionsFixture()).at(0));
        // Actions without a branch of their own go to sendPlayState under their own name, so a new
        // play-state row needs no change here.
        if (action == QLatin1String("seek"))
            remote.seekTo(0.5);
        else if (action == QLatin1String("mute"))
            remote.toggleMute();
        else if (action == QLatin1String("volume"))
            remote.setVolume(35);
        else if (action == QLatin1String("message"))
            remote.sendMessage(QStringLiteral("  Hello \n"));
        else if (action == QLatin1String("GoHome"))
            remote.sendGeneral(action);
        else
            remote.sendPlayState(action);
        // Busy is set before the call returns, so a second tap in the same turn of the event loop
        // already finds it.
        QVERIFY(remote.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!remote.isBusy(), 10000);
        // The pattern has no closing $ and catches any command for s1, so a wrong path shows up in
        // the path comparison and a doubled command in the count.
        const QList<FakeRequest> sent = rig.fake.requests(QStringLiteral("^/Sessions/s1/"), "POST");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].path, path);
        // Splits at the first equals sign: section 0 is the key, everything after it the value.
        if (!query.isEmpty())
            QCOMPARE(sent[0].queryValue(query.section('=', 0, 0)), query.section('=', 1));
        if (!bodyHas.isEmpty())
            QVERIFY2(sent[0].body.contains(bodyHas), sent[0].body.constData());
    }

    void oneCommandAtATime()
    {
        SessionsRig rig;
        SessionRemote remote({rig.active(), &rig.clock}, remoteSessionsOf(sessionsFixture()).at(0));
        remote.sendPlayState(QStringLiteral("NextTrack"));
        // The first command is still out, so this one is dropped and not queued; the final count
        // of 1 would reveal a later sending.
        remote.sendPlayState(QStringLiteral("NextTrack"));
        remote.sendMessage(QStringLiteral("   "));
        QTRY_VERIFY_WITH_TIMEOUT(!remote.isBusy(), 10000);
        // Repeats the blank message while idle. The one above could have been stopped by the busy
        // state alone; here only its blankness can stop it.
        remote.sendMessage(QStringLiteral(" \t "));
        QVERIFY(!remote.isBusy());
        QTest::qWait(50);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Sessions/s1/"), "POST"), 1);
    }

    void failedCommandIsTold()
    {
        SessionsRig rig;
        RemoteSession gone = remoteSessionsOf(sessionsFixture()).at(0);
        // The fake server has no session with this id, so the command is refused.
        gone.id = QStringLiteral("gone");
        SessionRemote remote({rig.active(), &rig.clock}, gone);
        // The spy has to be attached before the command, or a signal could be missed.
        QSignalSpy failed(&remote, &SessionRemote::commandFailed);
        remote.sendPlayState(QStringLiteral("Stop"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        // Only the start of the text is fixed; the reason behind it is left open and printed if
        // the check fails.
        QVERIFY2(failed.at(0).at(0).toString().startsWith(QLatin1String("Command failed: ")),
                 qPrintable(failed.at(0).at(0).toString()));
        // A failure must end the busy state too, or the sheet would accept no further command.
        QVERIFY(!remote.isBusy());
    }
};

TARVO_TEST_GUILESS_MAIN(TestDashboardSessions)
#include "test_dashboard_sessions.moc"
