// The SyncPlay requests and the server clock against the loopback fake
// Jellyfin server, and the answer shapes the readers accept.
#include "fakes/fake_http_adapter.h"
#include "client_fixture.h"

#include "server_core/api/syncplay_api.h"
#include "server_core/errors.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"

#include "test_registry.h"
#include <QTimeZone>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Drives the SyncPlay calls and the server clock of a Jellyfin client from two sides. Four of the
// tests build a live fixture, a loopback server with a signed-in client, send calls through it and
// then read back what the server recorded, down to the exact bytes of the body. The last test
// swaps the network for an in-process adapter, so that it can feed the readers answers of any
// shape. Each test makes its own fixture, so no groups, requests or tokens pass from one to the
// next.
struct SyncPlayLive {
    SyncPlayLive()
        : admin(startServer(server))
        , client(server.baseUrl(), DeviceInfo{"dev-1", "Test PC", "TarvoTV for Windows", "0.1.0"})
    {
        // Token and user id belong to the same demo user, whose name the group tests later expect
        // among the participants.
        client.setAccessToken(server.issueToken(server.demoUserId()));
        client.setUserId(server.demoUserId());
    }
    // Starts the server from within the initializer list and hands the same object back, so that
    // admin is built on a server that already runs. A failed start ends the whole run through
    // qFatal, because a constructor cannot use the QVERIFY macros.
    static FakeMediaServer &startServer(FakeMediaServer &s)
    {
        if (!s.start())
            qFatal("fake server did not start");
        return s;
    }
    SyncPlayApi &api() { return *client.syncPlayApi(); }
    // Holds the newest request, so read it straight after the call under test; a further call in
    // between replaces what it shows.
    const FakeRequest &last() { return server.http().requests().last(); }

    // The declaration order is the construction order: server first, then admin, whose initializer
    // starts it, then client, which asks for baseUrl(). Moving client above admin would ask for
    // the address before the start.
    FakeMediaServer server;
    FakeAdminServer admin;
    JellyfinMediaServerClient client;
};

} // namespace

class TestSyncPlayApi : public QObject {
    Q_OBJECT

private slots:
    // Walks one group through its life: none, created, listed, fetched, joined, left. Every later
    // step uses the id that the server gave out in the list.
    void groupsOverTheNetwork()
    {
        SyncPlayLive live;
        QVERIFY(awaitTask(live.api().getGroups()).isEmpty());
        awaitTask(live.api().createGroup("Movie night"));
        QCOMPARE(live.last().body, QByteArray("{\"GroupName\":\"Movie night\"}"));
        const auto groups = awaitTask(live.api().getGroups());
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].groupName, std::optional<QString>("Movie night"));
        QVERIFY(groups[0].state == SyncPlayGroupState::idle);
        QCOMPARE(groups[0].participants, QStringList{"demo"});
        QVERIFY(groups[0].lastUpdatedAt);

        const auto one = awaitTask(live.api().getGroup(groups[0].groupId));
        QCOMPARE(one.groupId, groups[0].groupId);
        QCOMPARE(QString::fromLatin1(live.last().target), "/SyncPlay/" + groups[0].groupId);

        awaitTask(live.api().joinGroup(groups[0].groupId));
        QCOMPARE(live.last().body, ("{\"GroupId\":\"" + groups[0].groupId + "\"}").toUtf8());
        awaitTask(live.api().leaveGroup());
        QVERIFY(live.last().body.isEmpty());
        // Leaving does not remove the group or its member from the fake: it still answers with
        // demo. An unknown id, by contrast, comes back as an HTTP failure.
        QCOMPARE(awaitTask(live.api().getGroup(groups[0].groupId)).participants, QStringList{"demo"});
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(live.api().getGroup("missing")));
    }

    // Sends twenty commands first and compares afterwards, so the table below must list them in
    // the same order as the calls. Bodies are compared as bytes, which fixes the order of the keys
    // as well as their values.
    void requestBodies()
    {
        SyncPlayLive live;
        SyncPlayApi &api = live.api();
        // An instant with a two hour offset: 14:00:00.123 here has to go out as 12:00:00.123Z,
        // which shows both the change to UTC and that the milliseconds survive.
        const QDateTime at(QDate(2024, 5, 1), QTime(14, 0, 0, 123), QTimeZone(7200));
        struct Expect {
            const char *path;
            QByteArray body;
        };
        awaitTask(api.setNewQueue({}, 0, 0));
        awaitTask(api.setNewQueue({"a", "b"}, 1, 600000000));
        awaitTask(api.setIgnoreWait(true));
        awaitTask(api.sendReady(true, "p1", 1200, at));
        awaitTask(api.sendBuffering(false, "p1", 1300, at));
        awaitTask(api.sendPing(37));
        awaitTask(api.sendPause());
        awaitTask(api.sendUnpause());
        awaitTask(api.sendStop());
        awaitTask(api.sendSeek(900));
        awaitTask(api.nextItem("p1"));
        awaitTask(api.previousItem("p2"));
        awaitTask(api.setPlaylistItem("p3"));
        awaitTask(api.movePlaylistItem("p3", 2));
        awaitTask(api.removeFromPlaylist({"p4"}));
        awaitTask(api.setShuffleMode(SyncPlayShuffleMode::sorted));
        awaitTask(api.setShuffleMode(SyncPlayShuffleMode::shuffle));
        awaitTask(api.setRepeatMode(SyncPlayRepeatMode::repeatNone));
        awaitTask(api.setRepeatMode(SyncPlayRepeatMode::repeatOne));
        awaitTask(api.setRepeatMode(SyncPlayRepeatMode::repeatAll));
        const QList<Expect> expected = {
            {"/SyncPlay/SetNewQueue", "{\"PlayingQueue\":[],\"PlayingItemPosition\":0,\"StartPositionTicks\":0}"},
            {"/SyncPlay/SetNewQueue", "{\"PlayingQueue\":[\"a\",\"b\"],\"PlayingItemPosition\":1,\"StartPositionTicks\":600000000}"},
            {"/SyncPlay/SetIgnoreWait", "{\"IgnoreWait\":true}"},
            {"/SyncPlay/Ready", "{\"When\":\"2024-05-01T12:00:00.123Z\",\"PositionTicks\":1200,\"IsPlaying\":true,\"PlaylistItemId\":\"p1\"}"},
            {"/SyncPlay/Buffering", "{\"When\":\"2024-05-01T12:00:00.123Z\",\"PositionTicks\":1300,\"IsPlaying\":false,\"PlaylistItemId\":\"p1\"}"},
            {"/SyncPlay/Ping", "{\"Ping\":37}"},
            {"/SyncPlay/Pause", ""},
            {"/SyncPlay/Unpause", ""},
            {"/SyncPlay/Stop", ""},
            {"/SyncPlay/Seek", "{\"PositionTicks\":900}"},
            {"/SyncPlay/NextItem", "{\"PlaylistItemId\":\"p1\"}"},
            {"/SyncPlay/PreviousItem", "{\"PlaylistItemId\":\"p2\"}"},
            {"/SyncPlay/SetPlaylistItem", "{\"PlaylistItemId\":\"p3\"}"},
            {"/SyncPlay/MovePlaylistItem", "{\"PlaylistItemId\":\"p3\",\"NewIndex\":2}"},
            {"/SyncPlay/RemoveFromPlaylist", "{\"PlaylistItemIds\":[\"p4\"],\"ClearPlaylist\":false,\"ClearPlayingItem\":false}"},
            {"/SyncPlay/SetShuffleMode", "{\"Mode\":\"Sorted\"}"},
            {"/SyncPlay/SetShuffleMode", "{\"Mode\":\"Shuffle\"}"},
            {"/SyncPlay/SetRepeatMode", "{\"Mode\":\"RepeatNone\"}"},
            {"/SyncPlay/SetRepeatMode", "{\"Mode\":\"RepeatOne\"}"},
            {"/SyncPlay/SetRepeatMode", "{\"Mode\":\"RepeatAll\"}"},
        };
        const auto requests = live.server.http().requests();
        // QCOMPARE leaves the function on a mismatch, so the loop below never indexes past the
        // shorter list.
        QCOMPARE(requests.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(requests[i].method, QByteArray("POST"));
            QCOMPARE(requests[i].path, QString::fromLatin1(expected[i].path));
            QCOMPARE(requests[i].body, expected[i].body);
        }
        // The fake's own SyncPlay log must have grown by one entry for each request.
        QCOMPARE(live.admin.syncPlayLog().size(), expected.size());
    }

    // Leaves out the last argument of sendReady; the instant sent must then lie between the clock
    // readings taken before and after the call.
    void readyWithoutAnInstantIsNow()
    {
        SyncPlayLive live;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        awaitTask(live.api().sendReady(false, "p1", 0));
        const QString when = QString::fromStdString(live.last().json()["When"].get<std::string>());
        QVERIFY(when.endsWith(QLatin1Char('Z')));
        const auto ms = SyncPlayUtils::tryParseISOToMs(when);
        QVERIFY(ms);
        // One millisecond of slack at the lower end allows for rounding in the text form of the
        // instant.
        QVERIFY(*ms >= before - 1 && *ms <= QDateTime::currentMSecsSinceEpoch());
    }

    // Both times are compared as milliseconds since the epoch. Server and test read the clock of
    // the same machine, so a second of slack either way is enough.
    void serverClock()
    {
        SyncPlayLive live;
        live.client.setAccessToken(std::nullopt); // the clock answers anyone
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const UtcTimeResponse time = awaitTask(live.api().getUtcTime());
        QVERIFY(time.requestReceptionTime >= before - 1000);
        QVERIFY(time.responseTransmissionTime >= time.requestReceptionTime);
        QVERIFY(time.responseTransmissionTime <= QDateTime::currentMSecsSinceEpoch() + 1000);
    }

    void answerShapes()
    {
        auto f = ClientFixture::make(ServerType::jellyfin);
        // The handler captures body by reference, so each assignment below sets the answer for the
        // calls that follow it, until the next assignment.
        QByteArray body;
        f.fake->setHandler([&](const RequestOptions &) { return FakeHttpAdapter::text(body, 200, "application/json"); });
        SyncPlayApi &api = *f.client->syncPlayApi();
        body = "[]";
        QVERIFY(awaitTask(api.getGroups()).isEmpty());
        body = "";
        QVERIFY(awaitTask(api.getGroups()).isEmpty());
        // An entry that is not an object is skipped, and the group beside it is kept: two entries
        // in, one group out.
        body = "[{\"GroupId\":\"a\"},5]";
        const auto groups = awaitTask(api.getGroups());
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].groupId, QStringLiteral("a"));
        // A single object where a list belongs is an error, unlike the empty body above, which
        // counts as no groups.
        body = "{\"GroupId\":\"a\"}";
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(api.getGroups()));
        // An empty answer for one group gives a default group without id or state instead of an
        // error.
        body = "";
        const auto empty = awaitTask(api.getGroup("g"));
        QCOMPARE(empty.groupId, QString());
        QVERIFY(!empty.state);
        body = "[]";
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(api.getGroup("g")));
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(api.getUtcTime()));
        // For the clock, an empty answer gives -1 for both times, the same mark that an unreadable
        // time gets below.
        body = "";
        QVERIFY(awaitTask(api.getUtcTime()) == (UtcTimeResponse{-1, -1}));
        // A wrong type inside an otherwise good object fails the whole group, so it is not dropped
        // quietly like the stray list entry.
        body = "{\"GroupId\":\"a\",\"Participants\":\"x\"}";
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(api.getGroup("g")));
        // Each time is read on its own: half a second past noon becomes 1714564800500, while the
        // unreadable one becomes -1 and does not spoil its neighbour.
        body = "{\"RequestReceptionTime\":\"2024-05-01T12:00:00.5Z\",\"ResponseTransmissionTime\":\"bad\"}";
        QVERIFY(awaitTask(api.getUtcTime()) == (UtcTimeResponse{1714564800500, -1}));
        QCOMPARE(f.last().uri().path(), QStringLiteral("/GetUtcTime"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestSyncPlayApi)
#include "test_syncplay_api.moc"
