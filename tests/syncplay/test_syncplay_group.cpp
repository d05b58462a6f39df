// Two members of one group against one fake server: the server's side
// (FakeSyncPlayGroup) answers their requests as a Jellyfin server does, on
// each member's own socket, so creating, joining, the shared queue, unpause,
// pause, seek, buffering, leaving and a server restart travel from one member
// through the server to both, with duplicate commands, a slow socket for the
// second member, a server clock ahead or behind with uneven delays, and a
// lost command that the socket's reconnect mends.

#include "compare_eq.h"
#include "test_registry.h"

#include "api_catalog.h"
#include "fake_syncplay_group.h"
#include "syncplay_rig.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

bool sought(const FakePlayerBackend &backend, qint64 ms)
{
    return backend.log.contains(QStringLiteral("seek %1").arg(ms));
}

// The group's requests ("/SyncPlay/...", "/GetUtcTime") that the server's
// published operations do not describe, with what is wrong; empty when the
// descriptions are not found.
QStringList unpublishedGroupRequests(const QList<FakeRequest> &requests)
{
    ApiCatalog api;
    if (!api.load(apiDescriptionFolder())) {
        qWarning() << "API descriptions not found:" << api.error();
        return {};
    }
    QStringList problems;
    for (const FakeRequest &r : requests) {
        if (!r.path.startsWith(QLatin1String("/SyncPlay/")) && r.path != u"/GetUtcTime")
            continue;
        const QString where = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        const std::optional<ApiCatalog::Operation> op = api.match(ApiCatalog::Kind::jellyfin, r.method, r.path);
        if (!op)
            problems << QStringLiteral("no published operation for ") + where;
        else if (const QStringList unknown = ApiCatalog::unknownKeys(*op, r.queryKeys()); !unknown.isEmpty())
            problems << where + QStringLiteral(" sends unpublished keys: ") + unknown.join(QLatin1Char(','));
        else if (r.method == "POST" && op->body != !r.body.isEmpty())
            problems << where + (op->body ? QStringLiteral(" sends no body") : QStringLiteral(" sends a body"));
    }
    return problems;
}

} // namespace

class TestSyncPlayGroup : public QObject {
    Q_OBJECT
private slots:
    void twoMembers_data()
    {
        QTest::addColumn<bool>("duplicates");
        QTest::addColumn<int>("slowMs");
        QTest::addColumn<int>("skewMs");
        QTest::addColumn<int>("toServerMs");
        QTest::addColumn<int>("fromServerMs");
        QTest::addColumn<bool>("losePause");
        QTest::newRow("plain") << false << 0 << 0 << 0 << 0 << false;
        QTest::newRow("duplicate commands") << true << 0 << 0 << 0 << 0 << false;
        QTest::newRow("slow socket of the second member") << false << 300 << 0 << 0 << 0 << false;
        QTest::newRow("server clock ahead, uneven delays") << false << 0 << 3700 << 40 << 10 << false;
        QTest::newRow("server clock behind") << false << 0 << -3700 << 0 << 0 << false;
        // The first member's socket loses the pause; its reconnect re-reads the group.
        QTest::newRow("lost pause, reconnect") << false << 0 << 0 << 0 << 0 << true;
    }
    void twoMembers()
    {
        QFETCH(bool, duplicates);
        QFETCH(int, slowMs);
        QFETCH(int, skewMs);
        QFETCH(int, toServerMs);
        QFETCH(int, fromServerMs);
        QFETCH(bool, losePause);
        SyncPlayServer host;
        host.admin->setClock(skewMs, toServerMs, fromServerMs);
        SyncPlayMember ann(host);
        SyncPlayMember bob(host);
        // The members' fake clocks stand still while the server's runs: drift
        // correction would see that as drift. It has tests of its own.
        for (SyncPlayMember *member : {&ann, &bob})
            awaitTask(member->preferences->set(PreferenceDeclarations::syncPlayEnableSyncCorrection, false));
        FakeSyncPlayGroup group(host);
        group.add(ann, QStringLiteral("ann"));
        group.add(bob, QStringLiteral("bob"));
        group.setDuplicateCommands(duplicates);
        group.setDelay(bob, slowMs);
        const QString film = ann.itemId("Movie");

        // Ann plays a film, paused, and makes a group of it.
        ann.playLocally({film});
        awaitTask(ann.playback->pause());
        ann.createGroup(QStringLiteral("Night"));
        QTRY_COMPARE(ann.manager->state().groupId, std::optional<QString>(group.groupId()));
        QTRY_COMPARE(ann.manager->state().currentPlaylistItemId, std::optional<QString>("pi-1"));
        TARVO_COMPARE_EQ(ann.shown.size(), qsizetype(0)); // the film was already loaded there

        // Bob joins: the group's queue is loaded there, paused, and the player shown.
        const QString groupId = group.groupId();
        awaitTask(bob.manager->joinGroup(groupId));
        QTRY_COMPARE_WITH_TIMEOUT(bob.shown, QStringList{"/player/video"}, 10000);
        QTRY_VERIFY(bob.playback->currentItem());
        TARVO_COMPARE_EQ(bob.playback->currentItem()->id(), film);
        // The player came up before the stream opened on it.
        TARVO_COMPARE_EQ(bob.opensBeforePlayer, QList<int>{0});
        QVERIFY(!bob.playback->state().isPlaying());
        QTRY_COMPARE(ann.manager->state().participants, (QStringList{"ann", "bob"}));
        bob.waitForClock();

        // Ann's play button asks the group to play: the new queue holds it
        // until both members said they are ready, then both play once "When"
        // comes.
        ann.backend->log.clear();
        bob.backend->log.clear();
        awaitTask(ann.playback->resume());
        QVERIFY(!ann.backend->log.contains(QStringLiteral("play")));
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Unpause")).size(), qsizetype(1));
        // Each member's clock stands still between the test's steps: both
        // clocks go on together until both have reported and both play.
        QTRY_VERIFY2_WITH_TIMEOUT((ann.clock->advance(50), bob.clock->advance(50),
                                   ann.playback->state().isPlaying() && bob.playback->state().isPlaying()),
                                  qPrintable(ann.backend->log.join(',') + QStringLiteral(" | ") + bob.backend->log.join(',')
                                             + QStringLiteral(" states ")
                                             + QString::number(int(ann.manager->state().groupState))
                                             + QString::number(int(bob.manager->state().groupState))),
                                  20000);
        QTRY_VERIFY(ann.manager->state().groupState == SyncPlayGroupState::playing);
        QTRY_VERIFY(bob.manager->state().groupState == SyncPlayGroupState::playing);
        QVERIFY(host.posted(QStringLiteral("/SyncPlay/Ready")).size() >= 2);
        TARVO_COMPARE_EQ(ann.backend->log.count(QStringLiteral("play")), 1);
        TARVO_COMPARE_EQ(bob.backend->log.count(QStringLiteral("play")), 1);

        // Bob pauses the group.
        if (losePause)
            group.drop(ann, QStringLiteral(R"("Command":"Pause")"));
        awaitTask(bob.playback->pause());
        if (losePause) {
            // The group's state says paused; without the command Ann plays on
            // until her socket comes back and the group is read again.
            QTRY_VERIFY(ann.manager->state().groupState == SyncPlayGroupState::paused);
            QVERIFY(ann.playback->state().isPlaying());
            const int groupReads = host.count(QStringLiteral("^/SyncPlay/[0-9a-f]{32}$"));
            group.dropSocket(ann);
            QTRY_VERIFY_WITH_TIMEOUT(host.count(QStringLiteral("^/SyncPlay/[0-9a-f]{32}$")) > groupReads, 10000);
        }
        QTRY_VERIFY(!ann.playback->state().isPlaying());
        QTRY_VERIFY(!bob.playback->state().isPlaying());
        QTRY_VERIFY(bob.manager->state().groupState == SyncPlayGroupState::paused);

        // Ann seeks: one request after the quiet 250 ms, both players follow.
        awaitTask(ann.playback->seekTo(120'000));
        ann.clock->advance(250);
        QTRY_VERIFY(sought(*ann.backend, 120'000));
        QTRY_VERIFY(sought(*bob.backend, 120'000));
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Seek")).size(), qsizetype(1));

        // Bob's player buffers past the seek's quiet window: the group waits.
        bob.backend->setBufferingFlag(true);
        bob.clock->advance(8000 + 350);
        QTRY_COMPARE(host.posted(QStringLiteral("/SyncPlay/Buffering")).size(), qsizetype(1));
        TARVO_COMPARE_EQ(host.posted(QStringLiteral("/SyncPlay/Buffering"))[0].value("PlaylistItemId", ""),
                         std::string("pi-1"));
        QTRY_VERIFY(ann.manager->state().groupState == SyncPlayGroupState::waiting);
        // Ready again: the report follows once the position holds still.
        bob.backend->setBufferingFlag(false);
        bob.clock->advance(900);
        bob.clock->advance(400);
        QTRY_VERIFY(!host.posted(QStringLiteral("/SyncPlay/Ready")).isEmpty());

        // Bob leaves; Ann stays with the group.
        awaitTask(bob.manager->leaveGroup());
        QVERIFY(!bob.manager->state().isInGroup);
        QTRY_COMPARE(ann.manager->state().participants, QStringList{"ann"});
        QVERIFY(ann.manager->state().isInGroup);

        // The server restarts: Ann is out of the group and says why.
        group.restart();
        QTRY_VERIFY(!ann.manager->state().isInGroup);
        TARVO_COMPARE_EQ(ann.manager->error().value_or(QString()), QStringLiteral("Server is restarting"));

        // Every request the two members made is one the server describes.
        const QStringList problems = unpublishedGroupRequests(host.server.http().requests());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

TARVO_TEST_MAIN(TestSyncPlayGroup)
#include "test_syncplay_group.moc"
