// The demo's and the tests' SyncPlay group as a server keeps it: a new
// queue, a seek and a member's buffering make the group wait until every
// member is ready (a member that asked not to be waited for excepted), then
// it plays or stays paused as it was asked; Pause and Unpause carry the
// position the group has reached, not the queue's start or the last seek.

#include "compare_eq.h"
#include "test_registry.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_syncplay_hub.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <tuple>

using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A group's command as one member received it.
struct HubCommand {
    QString kind;
    // Milliseconds, converted from the ticks of the frame by commands().
    qint64 positionMs = 0;
};

// Wires the hub to an administration and a media server and records what it sends to each member.
// The order of the fields matters: admin is built from server, hub from admin, and the hub's
// callback writes to frames, which therefore has to exist first. The callback captures this, so a
// rig must stay where it was built.
struct HubRig {
    FakeMediaServer server;
    FakeAdminServer admin{server};
    std::map<QString, QStringList> frames;
    FakeSyncPlayHub hub{admin, [this](const QString &member, const QString &frame) { frames[member].append(frame); }};
    // The sum of the steps taken so far, as the clock is set to a total offset.
    qint64 skewMs = 0;

    // Leaves ann and bob together in one group, with no queue yet. The record for g1 is pushed
    // before either of them acts, and bob's Join refers to it by that id.
    HubRig()
    {
        admin.syncPlayGroups().push_back({{"GroupId", "g1"}, {"GroupName", "Night"}, {"State", "Idle"}});
        send(QStringLiteral("ann"), "New", {{"GroupName", "Night"}});
        send(QStringLiteral("bob"), "Join", {{"GroupId", "g1"}});
    }
    // One string fills both of the hub's leading arguments, so a test can use the same short name
    // to send as a member and to look up that member's frames.
    void send(const QString &member, const char *action, const json &body = json::object())
    {
        hub.handle(member, member, QString::fromLatin1(action), body);
    }
    // A tick is 100 ns, so a millisecond is 10,000 of them: 30,000 ms is sent as 300,000,000. The
    // entry id stays pi-1 even in tests that have moved the group on to another entry.
    void ready(const QString &member, qint64 positionMs = 0)
    {
        send(member, "Ready", {{"PositionTicks", positionMs * 10'000}, {"IsPlaying", false}, {"PlaylistItemId", "pi-1"}});
    }
    // The server's clock moves on.
    void later(qint64 ms)
    {
        // Steps add up: later(5'000) followed by later(20'000) sets the clock to an offset of
        // 25,000.
        skewMs += ms;
        admin.setClock(skewMs);
    }
    // Picks the playback commands out of the member's frames, in the order they were received, and
    // skips group updates. A member who was sent nothing has no key in frames and gets an empty
    // list.
    QList<HubCommand> commands(const QString &member) const
    {
        QList<HubCommand> out;
        const auto it = frames.find(member);
        if (it == frames.end())
            return out;
        for (const QString &frame : it->second) {
            const json f = json::parse(frame.toStdString());
            if (f.value("MessageType", "") == "SyncPlayCommand")
                out.append({QString::fromStdString(f["Data"].value("Command", "")),
                            f["Data"].value("PositionTicks", qint64(0)) / 10'000});
        }
        return out;
    }
    // Lets a test compare the whole sequence of commands, so that an extra or repeated one fails
    // as well.
    QStringList kinds(const QString &member) const
    {
        QStringList out;
        for (const HubCommand &c : commands(member))
            out.append(c.kind);
        return out;
    }
    // Called between setup and the step under test, so that later checks see only what that step
    // caused.
    void clearFrames() { frames.clear(); }
    // The last queue the member was sent: its reason, playing index and item ids.
    std::optional<std::tuple<QString, int, QStringList>> lastQueue(const QString &member) const
    {
        // Each further queue update overwrites this, which leaves the last one; it stays empty if
        // no queue was sent, and tests use that to show that nothing changed.
        std::optional<std::tuple<QString, int, QStringList>> out;
        const auto it = frames.find(member);
        if (it == frames.end())
            return out;
        for (const QString &frame : it->second) {
            const json f = json::parse(frame.toStdString());
            if (f.value("MessageType", "") != "SyncPlayGroupUpdate" || f["Data"].value("Type", "") != "PlayQueue")
                continue;
            // The update is nested: the outer Data names the type, the inner Data holds the queue.
            const json &d = f["Data"]["Data"];
            QStringList ids;
            for (const json &e : d["Playlist"])
                ids.append(QString::fromStdString(e.value("ItemId", "")));
            // The default of -1 keeps a missing index apart from 0, the first entry.
            out = std::tuple{QString::fromStdString(d.value("Reason", "")), d.value("PlayingItemIndex", -1), ids};
        }
        return out;
    }
};

} // namespace

// Each test builds its own servers and group, so no test depends on what another one left behind.
class TestFakeSyncPlayHub : public QObject {
    Q_OBJECT
private slots:
    // A member of a group is named as the user who signed in: the
    // administration's name (renames included), the server's for a user the
    // administration does not list, never another user's.
    void membersAreNamedAsTheirUsers_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("name");
        QTest::newRow("guest") << "guest" << "guest";
        QTest::newRow("administrator") << "demo" << "demo";
        QTest::newRow("renamed by the administration") << "renamed" << "Guest Two";
        QTest::newRow("added after the administration's list") << "added" << "visitor";
        // No user matches this name, so the id stays empty, an unissued token is sent and the
        // answer has to be an empty name.
        QTest::newRow("unknown token") << "nobody" << "";
    }
    void membersAreNamedAsTheirUsers()
    {
        QFETCH(QString, who);
        QFETCH(QString, name);
        FakeMediaServer server;
        FakeAdminServer admin{server};
        QString userId;
        // The renamed case starts out as the library's guest. The names "added" and "nobody" are
        // not expected to match here, and the former gets its id further down.
        for (const json &u : server.library()["Users"])
            if (QString::fromStdString(u.value("Name", "")) == (who == u"renamed" ? QStringLiteral("guest") : who))
                userId = QString::fromStdString(u.value("Id", ""));
        // Only the administration's record changes while the media server still says "guest", so
        // the expected "Guest Two" shows which of the two names wins.
        if (who == u"renamed")
            (*admin.user(userId))["Name"] = "Guest Two";
        // The user is created after admin was built, which is why the administration's list does
        // not have it.
        if (who == u"added")
            userId = server.addHiddenUser(QStringLiteral("visitor"));
        // Checks the setup itself: if the library lost one of the expected users, the row would
        // otherwise run with the unknown token and fail with a misleading message.
        QCOMPARE(userId.isEmpty(), who == u"nobody");
        FakeRequest request;
        const QString token = userId.isEmpty() ? QStringLiteral("unknown") : server.issueToken(userId);
        const QString authorization = QStringLiteral("MediaBrowser Client=\"t\", Token=\"%1\"").arg(token);
        request.headers.append({QByteArray("Authorization"), authorization.toUtf8()});
        TARVO_COMPARE_EQ(admin.userNameOf(request), name);
    }

    void groupGoesOnOnceEveryMemberIsReady_data()
    {
        // An empty "before" means the new queue is itself the step. Otherwise the group is first
        // brought to playing or paused, and "after" and "positionMs" give the command and position
        // expected once the wait is over.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("bobIgnoresWait");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qint64>("positionMs");
        QTest::newRow("new queue") << "" << "queue" << false << "Unpause" << qint64(30'000);
        QTest::newRow("new queue, bob not waited for") << "" << "queue" << true << "Unpause" << qint64(30'000);
        QTest::newRow("seek while playing") << "playing" << "seek" << false << "Unpause" << qint64(60'000);
        QTest::newRow("seek while paused") << "paused" << "seek" << false << "Pause" << qint64(60'000);
        // The queue starts at 30,000 ms and the group plays for ten seconds, which gives 40,000,
        // the same position that bob's message carries.
        QTest::newRow("buffering while playing") << "playing" << "buffering" << false << "Unpause" << qint64(40'000);
        // Bob's message still says 40,000 here, but a paused group has not moved, so the group's
        // own 30,000 is expected.
        QTest::newRow("buffering while paused") << "paused" << "buffering" << false << "Pause" << qint64(30'000);
    }
    void groupGoesOnOnceEveryMemberIsReady()
    {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(bool, bobIgnoresWait);
        QFETCH(QString, after);
        QFETCH(qint64, positionMs);
        HubRig rig;
        const QString ann = QStringLiteral("ann");
        const QString bob = QStringLiteral("bob");
        // Sent before the queue is set, so that the very first wait already leaves bob out.
        if (bobIgnoresWait)
            rig.send(bob, "SetIgnoreWait", {{"IgnoreWait", true}});
        rig.send(ann, "SetNewQueue", {{"PlayingQueue", {"film"}}, {"PlayingItemPosition", 0}, {"StartPositionTicks", 300'000'000}});
        if (!before.isEmpty()) {
            rig.ready(ann);
            rig.ready(bob);
            QVERIFY(rig.hub.playing());
            if (before == u"paused") {
                // The clock has not been moved since the start, so the group pauses at the queue's
                // 30,000 ms.
                rig.send(ann, "Pause");
                QVERIFY(!rig.hub.playing());
            } else {
                // Ten seconds after "When".
                rig.later(rig.hub.lastWhenMs() - rig.admin.serverNowMs() + 10'000);
            }
            rig.clearFrames();
            // 600,000,000 ticks are 60,000 ms, the position expected in both seek rows.
            if (step == u"seek")
                rig.send(ann, "Seek", {{"PositionTicks", 600'000'000}});
            else
                rig.send(bob, "Buffering", {{"PositionTicks", 400'000'000}, {"IsPlaying", false}});
        }

        // The first member ready: the group still waits for the other.
        rig.ready(ann, positionMs);
        // If bob is not waited for, ann's report alone has to end the wait, and he sends none.
        if (!bobIgnoresWait) {
            QVERIFY(rig.hub.waiting());
            QVERIFY(!rig.kinds(ann).contains(after));
            rig.ready(bob, positionMs);
        }
        QVERIFY(!rig.hub.waiting());
        // Both members must get the command, including one who asked not to be waited for.
        for (const QString &member : {ann, bob}) {
            const QList<HubCommand> sent = rig.commands(member);
            QVERIFY2(!sent.isEmpty(), qPrintable(member));
            TARVO_COMPARE_EQ(sent.last().kind, after);
            // Up to 250 ms either way is accepted: for 40,000 a position of 39,800 passes and
            // 39,700 fails.
            QVERIFY2(std::abs(sent.last().positionMs - positionMs) <= 250,
                     qPrintable(QStringLiteral("%1 at %2").arg(member).arg(sent.last().positionMs)));
        }
        TARVO_COMPARE_EQ(rig.hub.playing(), after == u"Unpause");
        // This is the position ann sent with Ready, so it has to match exactly.
        TARVO_COMPARE_EQ(rig.hub.reportedPositionMs(ann), positionMs);
    }

    // Pause stops the group where it stands, Unpause goes on from there, and
    // a pause before "When" came leaves the position as it was.
    void pauseAndUnpauseKeepThePosition()
    {
        HubRig rig;
        const QString ann = QStringLiteral("ann");
        const QString bob = QStringLiteral("bob");
        // 490,000,000 ticks are 49,000 ms.
        rig.send(ann, "SetNewQueue", {{"PlayingQueue", {"film"}}, {"PlayingItemPosition", 0}, {"StartPositionTicks", 490'000'000}});
        rig.ready(ann);
        rig.ready(bob);
        QVERIFY(rig.hub.playing());
        // A start is scheduled for a moment called "When". The difference is the time left until
        // then, and the added 5,000 puts the clock five seconds into playback: 49,000 + 5,000
        // gives the 54,000 expected below.
        rig.later(rig.hub.lastWhenMs() - rig.admin.serverNowMs() + 5'000);

        rig.clearFrames();
        rig.send(bob, "Pause");
        for (const QString &member : {ann, bob}) {
            QCOMPARE(rig.commands(member).size(), 1);
            TARVO_COMPARE_EQ(rig.commands(member)[0].kind, QStringLiteral("Pause"));
            QVERIFY(std::abs(rig.commands(member)[0].positionMs - 54'000) <= 250);
        }
        // The position actually sent is kept, because it may differ from 54,000 within the
        // tolerance while the comparisons below are exact.
        const qint64 paused = rig.commands(ann)[0].positionMs;
        // Twenty seconds pass on the server's clock, and a paused group must not count them.
        rig.later(20'000);
        TARVO_COMPARE_EQ(rig.hub.positionMs(), paused);

        rig.clearFrames();
        rig.send(ann, "Unpause");
        TARVO_COMPARE_EQ(rig.kinds(bob), QStringList{QStringLiteral("Unpause")});
        TARVO_COMPARE_EQ(rig.commands(bob)[0].positionMs, paused);
        // Paused again before the members started: nobody is sent back.
        rig.clearFrames();
        // There is no later() between the Unpause and this Pause, so "When" has not been reached
        // and no playing time may be added.
        rig.send(ann, "Pause");
        // value(0) gives a default command at position 0 if none was sent, so the comparison fails
        // instead of reading past the end of the list.
        TARVO_COMPARE_EQ(rig.commands(bob).value(0).positionMs, paused);
        // An unpause while playing changes nothing.
        rig.send(ann, "Unpause");
        rig.clearFrames();
        rig.send(bob, "Unpause");
        QVERIFY(rig.commands(ann).isEmpty());
    }

    // The queue commands of a member while the group plays "a, b, c": each
    // answer goes to every member, a move of the playing entry starts the
    // new one from its start once everyone is ready, and a move past an end
    // or from an entry that is not playing changes nothing.
    void queueCommandsMoveTheGroup_data()
    {
        // "start" is the index that plays before the command. An empty "reason" means that no
        // member may be sent a queue; index and items are then not compared. "restarts" tells
        // whether the group has to wait for its members again.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("restarts");
        const QString abc = QStringLiteral("a,b,c");
        // The entries a, b and c have the ids pi-1, pi-2 and pi-3. Here b plays at index 1, and
        // the command names it correctly, so c at index 2 follows.
        QTest::newRow("next") << 1 << "NextItem" << R"({"PlaylistItemId":"pi-2"})" << "NextItem" << 2 << abc << true;
        QTest::newRow("next after the last") << 2 << "NextItem" << R"({"PlaylistItemId":"pi-3"})" << "" << 2 << abc << false;
        // The command names b while a is playing. Since such a command is ignored, a second
        // NextItem for an entry the group has already left does not skip another one.
        QTest::newRow("next from another entry") << 0 << "NextItem" << R"({"PlaylistItemId":"pi-2"})" << "" << 0 << abc << false;
        QTest::newRow("previous") << 1 << "PreviousItem" << R"({"PlaylistItemId":"pi-2"})" << "PreviousItem" << 0 << abc << true;
        QTest::newRow("previous before the first")
            << 0 << "PreviousItem" << R"({"PlaylistItemId":"pi-1"})" << "" << 0 << abc << false;
        QTest::newRow("set item") << 0 << "SetPlaylistItem" << R"({"PlaylistItemId":"pi-3"})" << "SetCurrentItem" << 2 << abc
                                  << true;
        QTest::newRow("set unknown item") << 0 << "SetPlaylistItem" << R"({"PlaylistItemId":"pi-9"})" << "" << 0 << abc << false;
        // Taking out a, which lies before the playing b, shifts b from index 1 to 0 and playback
        // goes on.
        QTest::newRow("remove another") << 1 << "RemoveFromPlaylist" << R"({"PlaylistItemIds":["pi-1"]})" << "RemoveItems" << 0
                                        << "b,c" << false;
        // Index 1 stays but now means c, a different item, so the group has to start it anew.
        QTest::newRow("remove the playing") << 1 << "RemoveFromPlaylist" << R"({"PlaylistItemIds":["pi-2"]})" << "RemoveItems"
                                            << 1 << "a,c" << true;
        // Index 2 no longer exists after c is removed, so the group falls back to the new last
        // entry, b at 1.
        QTest::newRow("remove the playing last") << 2 << "RemoveFromPlaylist" << R"({"PlaylistItemIds":["pi-3"]})"
                                                 << "RemoveItems" << 1 << "a,b" << true;
        // The index follows the playing entry: a goes from 0 to 2 and plays on.
        QTest::newRow("move the playing") << 0 << "MovePlaylistItem" << R"({"PlaylistItemId":"pi-1","NewIndex":2})"
                                          << "MoveItem" << 2 << "b,c,a" << false;
        // A new index of 9 is cut to the end of the list. With a moved there, the playing b slips
        // from 1 to 0.
        QTest::newRow("move past the end") << 1 << "MovePlaylistItem" << R"({"PlaylistItemId":"pi-1","NewIndex":9})"
                                           << "MoveItem" << 0 << "b,c,a" << false;
    }
    void queueCommandsMoveTheGroup()
    {
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(QString, body);
        QFETCH(QString, reason);
        QFETCH(int, index);
        QFETCH(QString, items);
        QFETCH(bool, restarts);
        HubRig rig;
        const QString ann = QStringLiteral("ann");
        const QString bob = QStringLiteral("bob");
        // The start position is deliberately not 0: the check at the end would otherwise not show
        // that a new entry starts from its beginning instead of taking over these 30,000 ms.
        rig.send(ann, "SetNewQueue",
                 {{"PlayingQueue", {"a", "b", "c"}}, {"PlayingItemPosition", start}, {"StartPositionTicks", 300'000'000}});
        rig.ready(ann);
        rig.ready(bob);
        QVERIFY(rig.hub.playing());
        rig.clearFrames();

        rig.send(bob, action.toLatin1().constData(), json::parse(body.toStdString()));
        for (const QString &member : {ann, bob}) {
            const auto sent = rig.lastQueue(member);
            if (reason.isEmpty()) {
                QVERIFY2(!sent, qPrintable(member));
                continue;
            }
            QVERIFY2(sent, qPrintable(member));
            TARVO_COMPARE_EQ(std::get<0>(*sent), reason);
            TARVO_COMPARE_EQ(std::get<1>(*sent), index);
            TARVO_COMPARE_EQ(std::get<2>(*sent).join(u','), items);
        }
        // The group is in exactly one of two states after the command: waiting for its members if
        // the entry changed, or still playing if it did not.
        TARVO_COMPARE_EQ(rig.hub.waiting(), restarts);
        TARVO_COMPARE_EQ(rig.hub.playing(), !restarts);
        if (!restarts)
            return;
        rig.ready(ann);
        rig.ready(bob);
        QVERIFY(rig.hub.playing());
        for (const QString &member : {ann, bob}) {
            TARVO_COMPARE_EQ(rig.commands(member).last().kind, QStringLiteral("Unpause"));
            TARVO_COMPARE_EQ(rig.commands(member).last().positionMs, qint64(0));
        }
    }

    // Stop idles the group at its item's start with a Stop to everyone; the
    // queue stays, and setting an item of it plays again.
    void stopIdlesTheGroupUntilAnItemIsSet()
    {
        HubRig rig;
        const QString ann = QStringLiteral("ann");
        const QString bob = QStringLiteral("bob");
        rig.send(ann, "SetNewQueue", {{"PlayingQueue", {"film"}}, {"PlayingItemPosition", 0}, {"StartPositionTicks", 0}});
        rig.ready(ann);
        rig.ready(bob);
        // Playback is moved 30 seconds in, so that the position of 0 after Stop cannot simply be
        // the place where the queue started.
        rig.later(rig.hub.lastWhenMs() - rig.admin.serverNowMs() + 30'000);
        rig.clearFrames();

        rig.send(ann, "Stop");
        for (const QString &member : {ann, bob})
            TARVO_COMPARE_EQ(rig.kinds(member), QStringList{QStringLiteral("Stop")});
        QVERIFY(!rig.hub.playing() && !rig.hub.waiting());
        TARVO_COMPARE_EQ(rig.hub.positionMs(), qint64(0));
        // The administration's own list of groups must show the new state too, not just the hub.
        TARVO_COMPARE_EQ(rig.admin.syncPlayGroups()[0].value("State", ""), std::string("Idle"));
        // Her last item ended here: a next past the end leaves the group idle.
        rig.send(bob, "NextItem", {{"PlaylistItemId", "pi-1"}});
        // The queue has a single entry, so pi-1 is also its last and there is nothing to move to.
        QVERIFY(!rig.hub.waiting());

        rig.clearFrames();
        rig.send(bob, "SetPlaylistItem", {{"PlaylistItemId", "pi-1"}});
        // No new queue was sent since Stop, so the wait shows that pi-1 could still be found in
        // the old one.
        QVERIFY(rig.hub.waiting());
        rig.ready(ann);
        rig.ready(bob);
        QVERIFY(rig.hub.playing());
        TARVO_COMPARE_EQ(rig.kinds(bob).last(), QStringLiteral("Unpause"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestFakeSyncPlayHub)
#include "test_fake_syncplay_hub.moc"
