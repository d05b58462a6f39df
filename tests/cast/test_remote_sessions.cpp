// The remote-control panel's session records: each field read once from the
// server's map (ill-typed ones left empty), and the sessions request against
// the loopback fake of both kinds of server.

#include "data/remote/remote_sessions.h"

#include "await_task.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::FakeFlavour;
using tarvo::test::FakeRequest;
using json = nlohmann::json;

// Rows of JSON text go through RemoteSession::fromJson, and the parsed session is compared field
// by field with the row's other columns. The fetching rows set what the fake server answers at
// /Sessions, then send the request through fetchRemoteSessions and mergeUniqueSessions.
// Stand-alone marks in the columns, "-" and -1 and "failed", let a missing value or an exception
// be compared as plain data.
class TestRemoteSessions : public QObject {
    Q_OBJECT

private slots:
    // What the panel reads of one session.
    void reading_data()
    {
        // Each row must stream its values in this column order and with these types, so a run time
        // is written 50.0 and not 50.
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("deviceKey");
        QTest::addColumn<QString>("commands"); // "-" for no list
        QTest::addColumn<bool>("controllable");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("runTime"); // -1 for none
        // The 7 is dropped and the texts around it keep their order. A text device id keeps its
        // JSON quotes in the key, while the number 5 in the next row gives a bare 5.
        QTest::newRow("texts and commands")
            << R"({"Id":"a","DeviceId":"d","SupportedCommands":["MoveUp",7,"Select"],"NowPlayingItem":{"Name":"N","RunTimeTicks":50}})"
            << "a" << R"("d")" << "MoveUp,Select" << true << true << 50.0;
        QTest::newRow("numeric ids, capabilities' list")
            << R"({"Id":12,"DeviceId":5,"Capabilities":{"SupportedCommands":["Back"]}})" << "12" << "5" << "Back" << true
            << false << -1.0;
        // An own SupportedCommands entry wins by being there, even when it is ill-typed, so the
        // valid list under Capabilities is not read.
        QTest::newRow("own list not a list: no fallback")
            << R"({"Id":"b","SupportedCommands":"Back","Capabilities":{"SupportedCommands":["Back"]}})" << "b" << ""
            << "-" << false << false << -1.0;
        // A list whose entries are all dropped is still a list: it joins to an empty text, not to
        // "-". A null DeviceId gives the same empty key as a missing one.
        QTest::newRow("media control without commands")
            << R"({"Id":"c","DeviceId":null,"SupportsMediaControl":true,"SupportedCommands":[1,2]})" << "c" << "" << ""
            << true << false << -1.0;
        QTest::newRow("ill-typed playing and run time")
            << R"({"Id":"e","NowPlayingItem":"x","SupportsRemoteControl":"yes"})" << "e" << "" << "-" << false << false
            << -1.0;
        // The item is an object, so the session counts as playing; the text "50" is not converted
        // and costs just the run time.
        QTest::newRow("run time as text") << R"({"Id":"f","NowPlayingItem":{"RunTimeTicks":"50"}})" << "f" << "" << "-"
                                          << false << true << -1.0;
    }
    void reading()
    {
        QFETCH(QString, session);
        QFETCH(QString, id);
        QFETCH(QString, deviceKey);
        QFETCH(QString, commands);
        QFETCH(bool, controllable);
        QFETCH(bool, playing);
        QFETCH(double, runTime);
        const RemoteSession s = RemoteSession::fromJson(json::parse(session.toStdString()));
        QCOMPARE(s.id, id);
        QCOMPARE(s.deviceKey, deviceKey);
        QCOMPARE(s.commands ? s.commands->join(u',') : QStringLiteral("-"), commands);
        QCOMPARE(s.potentiallyControllable(), controllable);
        QCOMPARE(s.playing.has_value(), playing);
        // Both optionals are tested before the dereference. -1 also results when nothing plays,
        // and the playing column tells the two cases apart.
        QCOMPARE(s.playing && s.playing->runTimeTicks ? *s.playing->runTimeTicks : -1.0, runTime);
    }

    // The state's numbers and flags, unknown ones as none and false.
    void playState()
    {
        // Values are not converted: the volume "38" is a text and becomes none, and the 1 for
        // IsMuted is a number and counts as false.
        const RemoteSession s = RemoteSession::fromJson(
            json::parse(R"({"Id":"a","PlayState":{"PositionTicks":10,"VolumeLevel":"38","IsPaused":true,"IsMuted":1}})"));
        QCOMPARE(s.state.positionTicks, std::optional<double>(10));
        QCOMPARE(s.state.volumeLevel, std::nullopt);
        QVERIFY(s.state.isPaused);
        QVERIFY(!s.state.isMuted);
        // Only one side has a play state, yet they match, so that state takes no part. Adding a
        // device id to one side makes them differ despite equal ids.
        QVERIFY(s.sameSession(RemoteSession::fromJson(json{{"Id", "a"}})));
        QVERIFY(!s.sameSession(RemoteSession::fromJson(json{{"Id", "a"}, {"DeviceId", "d"}})));
    }

    // Sessions without an id and repeated ids are left out; an answer that is
    // no list of objects, and a failing request, reach the caller.
    void fetching_data()
    {
        QTest::addColumn<bool>("emby");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("jellyfin list") << false << R"([{"Id":"a"},{"Id":"b"},{"Id":"a"},{"Name":"x"}])" << 200
                                       << QStringList{"a", "b"};
        QTest::newRow("emby list") << true << R"([{"Id":7}])" << 200 << QStringList{"7"};
        QTest::newRow("no list") << false << R"({"Id":"a"})" << 200 << QStringList{"failed"};
        // One bad entry fails the whole answer; the valid "a" before it is not delivered.
        QTest::newRow("an entry no object") << true << R"([{"Id":"a"},3])" << 200 << QStringList{"failed"};
        QTest::newRow("server error") << true << R"({})" << 500 << QStringList{"failed"};
    }
    void fetching()
    {
        QFETCH(bool, emby);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QStringList, ids);
        test::SignedInFakeServer fake(emby ? FakeFlavour::emby : FakeFlavour::jellyfin);
        const json body = json::parse(answer.toStdString());
        // The handler holds its own copies, since fake is declared before body and so outlives it.
        fake.server.http().route("GET", QStringLiteral("/Sessions"),
                                 [body, status](const FakeRequest &) { return test::FakeResponse::json(body, status); });
        QStringList got;
        try {
            // The request is finished before the loop starts, so when it throws, got is still
            // empty and ends as exactly "failed".
            for (const RemoteSession &s : mergeUniqueSessions(awaitTask(fetchRemoteSessions(fake.client, QStringLiteral("u")))))
                got << s.id;
        } catch (const std::exception &) {
            got << QStringLiteral("failed");
        }
        QCOMPARE(got, ids);
        if (status == 200)
            QCOMPARE(fake.count(QStringLiteral("^/Sessions$"), "GET"), 1);
    }
};

TARVO_TEST_MAIN(TestRemoteSessions)
#include "test_remote_sessions.moc"
