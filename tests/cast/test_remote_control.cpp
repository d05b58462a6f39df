// The remote control sheet's state against the loopback fake: which
// sessions are listed, what the panel offers, and the commands each control
// sends; nothing after the account changed.

#include "ui/components/cast/remote_control_model.h"

#include "fakes/fake_clock.h"
#include "server_core/api/session_api.h"
#include "session_fakes/session_fakes.h"

#include "await_task.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::FakeClock;
using tarvo::test::FakeFlavour;
using tarvo::test::FakeRemoteClient;
using tarvo::test::FakeRequest;
using tarvo::test::FakeSocketEndpoint;
using json = nlohmann::json;

Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)

namespace {

json session(const char *id, json extra = json::object())
{
    json s = {{"Id", id}, {"UserName", std::string("user-") + id}, {"DeviceId", std::string("device-") + id},
              {"Client", "TarvoTV for Android"}, {"DeviceName", "PC"},
              {"SupportedCommands", {"MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select", "Back", "GoHome",
                                     "GoToSearch", "SendString", "SetVolume", "ToggleMute"}}};
    s.update(extra);
    return s;
}

QString bodyName(const FakeRequest &request) { return QString::fromStdString(json::parse(request.body.toStdString()).value("Name", "")); }

} // namespace

class TestRemoteControl : public QObject {
    Q_OBJECT

private slots:
    void ticksToTime_data()
    {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("under ten minutes") << qint64(5'990'000'000) << "09:59";
        QTest::newRow("over an hour") << qint64(36'610'000'000) << "1:01:01";
    }
    void ticksToTime()
    {
        QFETCH(qint64, ticks);
        QFETCH(QString, text);
        QCOMPARE(RemoteControlModel::ticksToTime(ticks), text);
    }

    void platformIcons_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("icon");
        QTest::newRow("android tv before android") << "Android TV Client" << "tv";
        QTest::newRow("android") << "Jellyfin Android" << "android";
        QTest::newRow("iphone") << "Swiftfin iPhone" << "smartphone";
        QTest::newRow("web") << "Jellyfin Web" << "language";
        QTest::newRow("other") << "Kodi" << "devices";
    }
    void platformIcons()
    {
        QFETCH(QString, client);
        QFETCH(QString, icon);
        QCOMPARE(RemoteControlModel::platformIcon(client), icon);
    }

    // Listed: controllable sessions of other devices, one per id, in server
    // order; the command list may sit under "Capabilities".
    void listing_data()
    {
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<QString>("unfiltered");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("askedUnfiltered");
        QTest::newRow("filtered answer only")
            << R"([{"Id":"a","UserName":"ann","SupportsRemoteControl":true},{"Id":"own","DeviceId":"dev-1","SupportsRemoteControl":true}])"
            << R"([{"Id":"b","UserName":"bob","SupportsRemoteControl":true}])" << QStringList{"ann"} << false;
        QTest::newRow("nothing controllable: empty")
            << "[]" << R"([{"Id":"own","DeviceId":"dev-1","SupportsRemoteControl":true},{"Id":"w","UserName":"web"}])"
            << QStringList{} << true;
        QTest::newRow("capabilities list, one tile per id, no empty id")
            << R"([{"Id":"c","UserName":"cap","Capabilities":{"SupportedCommands":["DisplayMessage"]}},{"Id":"c","UserName":"again","SupportsRemoteControl":true},{"Id":"","UserName":"none","SupportsRemoteControl":true}])"
            << "[]" << QStringList{"cap"} << false;
    }
    void listing()
    {
        QFETCH(QString, filtered);
        QFETCH(QString, unfiltered);
        QFETCH(QStringList, titles);
        QFETCH(bool, askedUnfiltered);
        test::SignedInFakeServer fake(FakeFlavour::jellyfin);
        // The filtered query names the user; the fake answers it apart.
        const json filteredAnswer = json::parse(filtered.toStdString());
        const json unfilteredAnswer = json::parse(unfiltered.toStdString());
        fake.server.http().route("GET", QStringLiteral("/Sessions"), [filteredAnswer, unfilteredAnswer](const FakeRequest &r) {
            return test::FakeResponse::json(r.queryValue(QStringLiteral("controllableByUserId")) ? filteredAnswer : unfilteredAnswer);
        });
        auto clock = std::make_shared<FakeClock>();
        RemoteControlModel model([&fake] { return fake.client; }, nullptr, clock);
        QTRY_VERIFY(!model.loading());
        QStringList shown;
        for (const QVariant &row : model.sessionRows())
            shown << row.toMap().value("title").toString();
        QCOMPARE(shown, titles);
        QCOMPARE(fake.count(QStringLiteral("^/Sessions$"), "GET"), askedUnfiltered ? 2 : 1);
    }

    // A second client holding the server's socket open is listed and gets
    // the panel's commands as frames, on both kinds of server; on Emby the
    // server takes a play-state command's parameters from the query, as
    // sent, and from a JSON body, as Emby's own clients send them.
    void liveSessionGetsTheFrames_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }
    void liveSessionGetsTheFrames()
    {
        QFETCH(FakeFlavour, flavour);
        test::SignedInFakeServer fake(flavour);
        FakeSocketEndpoint sockets(fake.server.http());
        sockets.serveSessionsOf(fake.server);
        FakeRemoteClient::Device device;
        device.supportedCommands = {"MoveUp", "Select", "SetVolume"};
        FakeRemoteClient second(fake.server, fake.server.demoUserId(), device);
        QVERIFY(second.connectAndWait());
        auto clock = std::make_shared<FakeClock>();
        RemoteControlModel model([&fake] { return fake.client; }, nullptr, clock);
        QTRY_COMPARE(model.sessions().size(), 1);
        QCOMPARE(model.sessionRows().first().toMap().value("title").toString(), QStringLiteral("demo"));
        model.select(0);
        model.navigate(QStringLiteral("MoveUp"));
        model.navigate(QStringLiteral("Select"));
        QTRY_COMPARE(second.generalCommands(), (QStringList{"MoveUp", "Select"}));
        model.volumeReleased(37.6);
        QTRY_COMPARE(second.generalCommands().size(), 3);
        QVERIFY(second.framesOfType(QStringLiteral("GeneralCommand")).last()["Data"]["Arguments"] == json({{"Volume", "38"}}));

        // Play-state commands: as the client sends them, then in the body form.
        const QString sessionId = model.sessions().first().id;
        awaitTask(fake.client->sessionApi().sendPlayStateCommand(sessionId, QStringLiteral("Seek"), 36'000'000'000LL));
        QTRY_COMPARE(second.framesOfType(QStringLiteral("Playstate")).size(), 1);
        json seek = second.framesOfType(QStringLiteral("Playstate")).last()["Data"];
        QCOMPARE(QString::fromStdString(seek.value("Command", std::string())), QStringLiteral("Seek"));
        QCOMPARE(seek.value("SeekPositionTicks", 0LL), 36'000'000'000LL);
        QCOMPARE(fake.server.sessionCommands().last().form, QStringLiteral("query"));
        if (flavour == FakeFlavour::emby) {
            QNetworkAccessManager network;
            QNetworkRequest request(QUrl(fake.server.baseUrl() + QStringLiteral("/Sessions/%1/Playing/Seek").arg(sessionId)));
            request.setRawHeader("X-Emby-Token", fake.client->accessToken().value_or(QString()).toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            QNetworkReply *reply = network.post(request, QByteArrayLiteral(R"({"Command":"Seek","SeekPositionTicks":1200})"));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            reply->deleteLater();
            QTRY_COMPARE(second.framesOfType(QStringLiteral("Playstate")).size(), 2);
            seek = second.framesOfType(QStringLiteral("Playstate")).last()["Data"];
            QCOMPARE(seek.value("SeekPositionTicks", 0LL), 1200LL);
            QCOMPARE(fake.server.sessionCommands().last().form, QStringLiteral("body"));
        }

        // The second client goes away: its session leaves the list. A refresh
        // that came before the server saw the socket close is followed by the next.
        second.disconnectSocket();
        QTRY_VERIFY_WITH_TIMEOUT((clock->advance(RemoteControlModel::refreshMs), model.sessions().isEmpty()), 20000);
    }

    // The socket's session events refresh at once: a session that ended is
    // deselected before the answer comes; other messages change nothing.
    // In the background nothing is sent; losing the focus is not that.
    void socketEventsAndBackground()
    {
        test::SignedInFakeServer fake(FakeFlavour::jellyfin);
        fake.server.setSessions(json::array({session("s2"), session("s3")}));
        auto clock = std::make_shared<FakeClock>();
        RemoteControlModel model([&fake] { return fake.client; }, nullptr, clock);
        QTRY_COMPARE(model.sessions().size(), 2);
        const auto lists = [&fake] { return fake.count(QStringLiteral("^/Sessions$"), "GET"); };
        const auto commands = [&fake] { return fake.count(QStringLiteral("^/Sessions/s./Command$"), "POST"); };
        int asked = lists();

        // A message that refreshes: the list is asked for, and its answer comes back.
        const auto refreshesOn = [&](const ServerWebSocketMessage &message) {
            QSignalSpy answered(&model, &RemoteControlModel::changed);
            const int before = lists();
            model.handleServerMessage(message);
            return QTest::qWaitFor([&] { return lists() == before + 1 && !answered.isEmpty(); }, 5000);
        };
        model.handleServerMessage(ServerEventMessage{QStringLiteral("LibraryChanged")});
        QVERIFY(refreshesOn(ServerEventMessage{QStringLiteral("SessionsStart")}));
        QCOMPARE(lists(), asked + 1);
        QVERIFY(refreshesOn(GeneralCommandMessage{QStringLiteral("DisplayMessage"), {}}));
        asked = lists();

        model.select(0);
        QCOMPARE(model.selectedIndex(), 0);
        const auto hold = fake.server.http().hold("GET", QStringLiteral("^/Sessions$"), 1);
        model.handleServerMessage(SessionEndedMessage{QStringLiteral("s3")});
        QCOMPARE(model.selectedIndex(), 0);
        QTRY_COMPARE(hold->arrived(), 1);
        QSignalSpy answered(&model, &RemoteControlModel::changed);
        hold->release(0);
        QTRY_VERIFY(!answered.isEmpty());
        answered.clear();
        model.handleServerMessage(SessionEndedMessage{QStringLiteral("s2")});
        QCOMPARE(model.selectedIndex(), -1);
        QVERIFY(model.panel().isEmpty());
        answered.clear();
        QTRY_VERIFY(!answered.isEmpty()); // the refresh it started came back

        // Hidden: presses are dropped; inactive changes nothing; active again refreshes.
        model.select(0);
        model.setApplicationState(Qt::ApplicationHidden);
        QVERIFY(model.paused());
        model.navigate(QStringLiteral("MoveUp"));
        model.volumeCommand(QStringLiteral("ToggleMute"));
        model.setApplicationState(Qt::ApplicationInactive);
        QVERIFY(model.paused());
        model.navigate(QStringLiteral("MoveUp"));
        const int listedBefore = lists();
        model.setApplicationState(Qt::ApplicationActive);
        QVERIFY(!model.paused());
        QTRY_COMPARE(lists(), listedBefore + 1);
        QCOMPARE(commands(), 0);
        model.setApplicationState(Qt::ApplicationInactive);
        model.navigate(QStringLiteral("MoveUp"));
        QTRY_COMPARE(commands(), 1);
    }

    // Remote typing: live into another session of this application (its
    // client name begins as this one's, on another platform); a failed send
    // shows the failure and holds further typing until Retry; the session
    // gone disables it and, back, a fresh sender opens the search again;
    // another client gets one plain Send.
    void searchSheet()
    {
        test::SignedInFakeServer fake(FakeFlavour::jellyfin);
        const json live = session("s2");
        const json web = session("s3", {{"Client", "Jellyfin Web"}});
        fake.server.setSessions(json::array({live, web}));
        auto clock = std::make_shared<FakeClock>();
        RemoteControlModel model([&fake] { return fake.client; }, nullptr, clock);
        QTRY_COMPARE(model.sessions().size(), 2);
        const auto sent = [&fake](const char *session) {
            QList<json> out;
            for (const FakeRequest &r : fake.requests(QStringLiteral("^/Sessions/%1/Command$").arg(QLatin1String(session)), "POST"))
                out << json::parse(r.body.toStdString());
            return out;
        };
        model.select(0);
        model.openSearch();
        QTRY_COMPARE(sent("s2").size(), 1);
        const json opened = sent("s2").first();
        QVERIFY(opened["Name"] == "GoToSearch" && opened["Arguments"].contains("VelkoraInputId"));

        fake.server.http().addFault("POST", QStringLiteral("^/Sessions/s2/Command$"), test::FakeResponse::text("busy", 500), 1);
        model.setSearchText(QStringLiteral("ab"));
        clock->advance(RemoteControlModel::typingPauseMs);
        QTRY_VERIFY(!model.searchError().isEmpty());
        model.setSearchText(QStringLiteral("abc"));
        clock->advance(RemoteControlModel::typingPauseMs * 2);
        QCOMPARE(fake.count(QStringLiteral("^/Sessions/s2/Command$"), "POST"), 2);
        model.retrySearch();
        QTRY_COMPARE(sent("s2").size(), 3);
        QVERIFY(sent("s2").last()["Arguments"] == json({{"String", "abc"}, {"VelkoraInputId", opened["Arguments"]["VelkoraInputId"]},
                                                       {"VelkoraRevision", "2"}}));
        QTRY_VERIFY(model.searchError().isEmpty());
        QVERIFY(model.searchOpen());

        // The session leaves the list: nothing is typed into it; back, a
        // new sender with a new input id opens the search again.
        fake.server.setSessions(json::array({web}));
        clock->advance(RemoteControlModel::refreshMs);
        QTRY_VERIFY(!model.searchConnected());
        model.setSearchText(QStringLiteral("abcd"));
        clock->advance(RemoteControlModel::typingPauseMs);
        fake.server.setSessions(json::array({live, web}));
        clock->advance(RemoteControlModel::refreshMs);
        QTRY_VERIFY(model.searchConnected());
        QCOMPARE(sent("s2").size(), 3);
        model.setSearchText(QStringLiteral("x"));
        clock->advance(RemoteControlModel::typingPauseMs);
        QTRY_COMPARE(sent("s2").size(), 5);
        QVERIFY(sent("s2")[3]["Name"] == "GoToSearch");
        QVERIFY(sent("s2")[3]["Arguments"]["VelkoraInputId"] != opened["Arguments"]["VelkoraInputId"]);
        QVERIFY(sent("s2")[4]["Arguments"]["VelkoraRevision"] == "1");
        // Choosing another session ends the search.
        model.select(1);
        QVERIFY(!model.searchOpen());

        // Another client: GoToSearch without arguments, nothing while typing,
        // Send delivers the text alone and closes the search.
        model.openSearch();
        QTRY_COMPARE(sent("s3").size(), 1);
        QVERIFY(sent("s3").first() == json({{"Name", "GoToSearch"}, {"Arguments", json::object()}}));
        model.setSearchText(QStringLiteral("film"));
        clock->advance(RemoteControlModel::typingPauseMs);
        model.finishSearch();
        QTRY_VERIFY(!model.searchOpen());
        QCOMPARE(sent("s3").size(), 2);
        QVERIFY(sent("s3").last() == json({{"Name", "SendString"}, {"Arguments", {{"String", "film"}}}}));
    }

    // The panel's commands: arrows through the queue, volume 37.6 as "38",
    // a seek to the middle of two hours, typed text as GoToSearch then one
    // SendString; after a user switch nothing more goes out.
    void commands()
    {
        test::SignedInFakeServer fake(FakeFlavour::jellyfin);
        fake.server.setSessions(json::array(
            {session("s2", {{"NowPlayingItem", {{"Id", "i"}, {"Name", "Film"}, {"RunTimeTicks", 72'000'000'000LL}}},
                            {"PlayState", {{"PositionTicks", 0}, {"VolumeLevel", 20}}}})}));
        auto clock = std::make_shared<FakeClock>();
        std::shared_ptr<MediaServerClient> current = fake.client;
        RemoteControlModel model([&current] { return current; }, nullptr, clock);
        QTRY_COMPARE(model.sessions().size(), 1);
        model.select(0);
        QVERIFY(model.panel().value("padShown").toBool());
        for (const char *key : {"MoveUp", "MoveRight", "Select"})
            model.navigate(QString::fromLatin1(key));
        QTRY_COMPARE(fake.count(QStringLiteral("^/Sessions/s2/Command$"), "POST"), 3);
        QStringList names;
        for (const FakeRequest &r : fake.requests(QStringLiteral("^/Sessions/s2/Command$"), "POST"))
            names << bodyName(r);
        QCOMPARE(names, (QStringList{"MoveUp", "MoveRight", "Select"}));

        model.volumeDragged(37.6);
        QCOMPARE(model.panel().value("levelText").toString(), QStringLiteral("38%"));
        const int listed = fake.count(QStringLiteral("^/Sessions$"), "GET");
        model.volumeReleased(37.6);
        QTRY_COMPARE(fake.count(QStringLiteral("^/Sessions/s2/Command$"), "POST"), 4);
        // The command's answer is in once the model lists the sessions again:
        // only then does its 6 s start.
        QTRY_VERIFY(fake.count(QStringLiteral("^/Sessions$"), "GET") > listed);
        const json volume = json::parse(fake.requests(QStringLiteral("^/Sessions/s2/Command$"), "POST").last().body.toStdString());
        QCOMPARE(QString::fromStdString(volume["Arguments"]["Volume"].get<std::string>()), QStringLiteral("38"));
        // The requested level stays until the session reports it or 6 s pass.
        QCOMPARE(model.panel().value("levelText").toString(), QStringLiteral("38%"));
        clock->advance(6000);
        QTRY_COMPARE(model.panel().value("levelText").toString(), QStringLiteral("20%"));

        model.seekToFraction(0.5);
        QTRY_COMPARE(fake.count(QStringLiteral("^/Sessions/s2/Playing/Seek$"), "POST"), 1);
        QCOMPARE(fake.requests(QStringLiteral("^/Sessions/s2/Playing/Seek$"), "POST").first().queryValue("seekPositionTicks"),
                 std::optional<QString>(QStringLiteral("36000000000")));
        // The pause after the command runs once its answer came.
        QTRY_VERIFY((clock->advance(300), !model.busy()));

        model.openSearch();
        QTRY_COMPARE(fake.count(QStringLiteral("^/Sessions/s2/Command$"), "POST"), 5);
        for (const char *typed : {"a", "ab", "abc"}) {
            model.setSearchText(QString::fromLatin1(typed));
            clock->advance(100);
        }
        clock->advance(RemoteControlModel::typingPauseMs);
        QTRY_COMPARE(fake.count(QStringLiteral("^/Sessions/s2/Command$"), "POST"), 6);
        const QList<FakeRequest> typedRequests = fake.requests(QStringLiteral("^/Sessions/s2/Command$"), "POST");
        QCOMPARE(bodyName(typedRequests[4]), QStringLiteral("GoToSearch"));
        const json typed = json::parse(typedRequests[5].body.toStdString());
        QVERIFY(typed["Name"] == "SendString");
        QVERIFY(typed["Arguments"]["String"] == "abc");
        QVERIFY(typed["Arguments"]["VelkoraRevision"] == "1");
        model.finishSearch();
        QTRY_VERIFY(!model.searchOpen());

        // Another user signed in: nothing more is sent for the old one.
        current = std::make_shared<JellyfinMediaServerClient>(fake.server.baseUrl(), fake.client->deviceInfo());
        const int before = fake.count(QStringLiteral("^/Sessions/s2/"), "POST");
        model.navigate(QStringLiteral("MoveDown"));
        model.transport(QStringLiteral("PlayPause"));
        model.volumeCommand(QStringLiteral("ToggleMute"));
        clock->advance(RemoteControlModel::refreshMs);
        QTRY_VERIFY(model.sessions().isEmpty());
        QCOMPARE(fake.count(QStringLiteral("^/Sessions/s2/"), "POST"), before);
    }
};

TARVO_TEST_MAIN(TestRemoteControl)
#include "test_remote_control.moc"
