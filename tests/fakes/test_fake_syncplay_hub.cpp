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

using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// A group's command as one member received it.
struct HubCommand {
    QString kind;
    qint64 positionMs = 0;
};

struct HubRig {
    FakeMediaServer server;
    FakeAdminServer admin{server};
    std::map<QString, QStringList> frames;
    FakeSyncPlayHub hub{admin, [this](const QString &member, const QString &frame) { frames[member].append(frame); }};
    qint64 skewMs = 0;

    HubRig()
    {
        admin.syncPlayGroups().push_back({{"GroupId", "g1"}, {"GroupName", "Night"}, {"State", "Idle"}});
        send(QStringLiteral("ann"), "New", {{"GroupName", "Night"}});
        send(QStringLiteral("bob"), "Join", {{"GroupId", "g1"}});
    }
    void send(const QString &member, const char *action, const json &body = json::object())
    {
        hub.handle(member, member, QString::fromLatin1(action), body);
    }
    void ready(const QString &member, qint64 positionMs = 0)
    {
        send(member, "Ready", {{"PositionTicks", positionMs * 10'000}, {"IsPlaying", false}, {"PlaylistItemId", "pi-1"}});
    }
    // The server's clock moves on.
    void later(qint64 ms)
    {
        skewMs += ms;
        admin.setClock(skewMs);
    }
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
    QStringList kinds(const QString &member) const
    {
        QStringList out;
        for (const HubCommand &c : commands(member))
            out.append(c.kind);
        return out;
    }
    void clearFrames() { frames.clear(); }
};

} // namespace

class TestFakeSyncPlayHub : public QObject {
    Q_OBJECT
private slots:
    void groupGoesOnOnceEveryMemberIsReady_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("bobIgnoresWait");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qint64>("positionMs");
        QTest::newRow("new queue") << "" << "queue" << false << "Unpause" << qint64(30'000);
        QTest::newRow("new queue, bob not waited for") << "" << "queue" << true << "Unpause" << qint64(30'000);
        QTest::newRow("seek while playing") << "playing" << "seek" << false << "Unpause" << qint64(60'000);
        QTest::newRow("seek while paused") << "paused" << "seek" << false << "Pause" << qint64(60'000);
        QTest::newRow("buffering while playing") << "playing" << "buffering" << false << "Unpause" << qint64(40'000);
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
        if (bobIgnoresWait)
            rig.send(bob, "SetIgnoreWait", {{"IgnoreWait", true}});
        rig.send(ann, "SetNewQueue", {{"PlayingQueue", {"film"}}, {"PlayingItemPosition", 0}, {"StartPositionTicks", 300'000'000}});
        if (!before.isEmpty()) {
            rig.ready(ann);
            rig.ready(bob);
            QVERIFY(rig.hub.playing());
            if (before == u"paused") {
                rig.send(ann, "Pause");
                QVERIFY(!rig.hub.playing());
            } else {
                // Ten seconds after "When".
                rig.later(rig.hub.lastWhenMs() - rig.admin.serverNowMs() + 10'000);
            }
            rig.clearFrames();
            if (step == u"seek")
                rig.send(ann, "Seek", {{"PositionTicks", 600'000'000}});
            else
                rig.send(bob, "Buffering", {{"PositionTicks", 400'000'000}, {"IsPlaying", false}});
        }

        // The first member ready: the group still waits for the other.
        rig.ready(ann, positionMs);
        if (!bobIgnoresWait) {
            QVERIFY(rig.hub.waiting());
            QVERIFY(!rig.kinds(ann).contains(after));
            rig.ready(bob, positionMs);
        }
        QVERIFY(!rig.hub.waiting());
        for (const QString &member : {ann, bob}) {
            const QList<HubCommand> sent = rig.commands(member);
            QVERIFY2(!sent.isEmpty(), qPrintable(member));
            TARVO_COMPARE_EQ(sent.last().kind, after);
            QVERIFY2(std::abs(sent.last().positionMs - positionMs) <= 250,
                     qPrintable(QStringLiteral("%1 at %2").arg(member).arg(sent.last().positionMs)));
        }
        TARVO_COMPARE_EQ(rig.hub.playing(), after == u"Unpause");
        TARVO_COMPARE_EQ(rig.hub.reportedPositionMs(ann), positionMs);
    }

    // Pause stops the group where it stands, Unpause goes on from there, and
    // a pause before "When" came leaves the position as it was.
    void pauseAndUnpauseKeepThePosition()
    {
        HubRig rig;
        const QString ann = QStringLiteral("ann");
        const QString bob = QStringLiteral("bob");
        rig.send(ann, "SetNewQueue", {{"PlayingQueue", {"film"}}, {"PlayingItemPosition", 0}, {"StartPositionTicks", 490'000'000}});
        rig.ready(ann);
        rig.ready(bob);
        QVERIFY(rig.hub.playing());
        rig.later(rig.hub.lastWhenMs() - rig.admin.serverNowMs() + 5'000);

        rig.clearFrames();
        rig.send(bob, "Pause");
        for (const QString &member : {ann, bob}) {
            QCOMPARE(rig.commands(member).size(), 1);
            TARVO_COMPARE_EQ(rig.commands(member)[0].kind, QStringLiteral("Pause"));
            QVERIFY(std::abs(rig.commands(member)[0].positionMs - 54'000) <= 250);
        }
        const qint64 paused = rig.commands(ann)[0].positionMs;
        rig.later(20'000);
        TARVO_COMPARE_EQ(rig.hub.positionMs(), paused);

        rig.clearFrames();
        rig.send(ann, "Unpause");
        TARVO_COMPARE_EQ(rig.kinds(bob), QStringList{QStringLiteral("Unpause")});
        TARVO_COMPARE_EQ(rig.commands(bob)[0].positionMs, paused);
        // Paused again before the members started: nobody is sent back.
        rig.clearFrames();
        rig.send(ann, "Pause");
        TARVO_COMPARE_EQ(rig.commands(bob).value(0).positionMs, paused);
        // An unpause while playing changes nothing.
        rig.send(ann, "Unpause");
        rig.clearFrames();
        rig.send(bob, "Unpause");
        QVERIFY(rig.commands(ann).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestFakeSyncPlayHub)
#include "test_fake_syncplay_hub.moc"
