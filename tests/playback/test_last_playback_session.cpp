// The last audio session: saved while audio items play (against the fake
// server through the real resolver and reporter), read back by a store opened
// anew over the same preference file, and never taken from a stored text that
// is not a session.

#include "playback/services/last_playback_session_store.h"
#include "playback_core/player_state.h"

#include "fakes/await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <QTemporaryDir>

#include <typed_preference_store/preference_store.h>

using namespace tarvo;
using namespace tarvo::test;

// Checks the stored session in two ways: through a playback manager whose plays are recorded, and
// through text written straight under the store's key. The first test follows one session from an
// empty store through a start, a timed save, a pause, a film and a second preference store on the
// same file, comparing what load returns along the way; its steps build on each other and must
// keep their order. The second needs no playback and shows which texts load turns into a session
// and which it refuses.
class TestLastPlaybackSession : public QObject {
    Q_OBJECT

private slots:
    void savedWhileAudioPlaysAndReadAfterARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.json"));
        auto prefs = std::make_shared<PreferenceStore>(file);
        prefs->initBlocking();
        auto store = std::make_shared<LastPlaybackSessionStore>(prefs);
        QVERIFY(!store->load());

        Rig rig(FakeFlavour::emby);
        recordLastAudioSession(
            *rig.manager, [store] { return store; }, [](const QString &) { return QStringLiteral("user-1"); });
        // The library's films are handed out with these audio fields, so their queue counts as
        // audio while their ids stay known to the server. Without them the play would be treated
        // like the film further down.
        const json audio = {{"Type", "Audio"}, {"MediaType", "Audio"}};
        const QStringList ids = rig.server.itemIds(QStringLiteral("Movie")).mid(0, 3);
        QList<QueueEntry> tracks;
        for (const QString &id : ids)
            tracks << rig.item(id, audio);
        tracks.insert(1, QueueEntry::offlineId(QStringLiteral("downloaded-1"))); // not a server item: left out
        PlayOptions o;
        // The queue is now the first id, downloaded-1, the second id and the third id, so index 2
        // is the second id. With the offline entry left out, that id has index 1 among the three
        // saved ones, which is the value checked below.
        o.startIndex = 2;
        awaitTask(rig.manager->playItems(tracks, o));

        std::optional<LastPlaybackSession> saved = store->load();
        QVERIFY(saved);
        QCOMPARE(saved->serverId, rig.server.serverId());
        QCOMPARE(saved->userId, QStringLiteral("user-1"));
        QCOMPARE(saved->itemIds, ids);
        QCOMPARE(saved->index, 1);
        QCOMPARE(saved->positionMs, 0);

        // Every 15 s of playing, and when it pauses.
        rig.clock->advance(16000);
        QVERIFY(Rig::waitFor([&] { return store->load() && store->load()->positionMs >= 15000; }));
        // This makes 19 s in all, short of a second 15 s mark at 30 s, so a saved position equal
        // to the manager's comes from the pause.
        rig.clock->advance(3000);
        awaitTask(rig.manager->pause());
        QVERIFY(Rig::waitFor([&] { return store->load()->positionMs == rig.manager->state().positionMs(); }));
        saved = store->load();
        QVERIFY(saved->positionMs >= 18000);

        // A film played afterwards leaves the last audio session as it was.
        awaitTask(rig.manager->playItems({rig.item(ids[0])}));
        // Longer than the 15 s interval, so a film recorded by mistake would have replaced the
        // session by now.
        rig.clock->advance(20000);
        awaitTask(rig.manager->stop());
        QCOMPARE(store->load(), saved);

        // Read back after a restart.
        prefs->flushBlocking();
        // This store knows only what is in the file, so the flush has to come before it is opened.
        auto reopened = std::make_shared<PreferenceStore>(file);
        reopened->initBlocking();
        QCOMPARE(LastPlaybackSessionStore(reopened).load(), saved);

        awaitTask(store->clear());
        QVERIFY(!store->load());
        QVERIFY(!prefs->containsKey(QString::fromLatin1(LastPlaybackSessionStore::kKey)));
    }

    void storedTextThatIsNoSession_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        const QString ok = QStringLiteral(R"({"serverId":"s","userId":"u","itemIds":["a","b"],"index":1,"positionMs":5,"savedAt":"2026-01-01T00:00:00.000Z"})");
        QTest::newRow("a session") << ok << true;
        QTest::newRow("empty object") << "{}" << false;
        QTest::newRow("not json") << "{\"serverId\":" << false;
        QTest::newRow("a list") << "[1,2]" << false;
        // Two ids allow the indexes 0 and 1, so 2 is the first one out of range.
        QTest::newRow("index past the items") << QString(ok).replace(QLatin1String("\"index\":1"), QLatin1String("\"index\":2")) << false;
        QTest::newRow("negative position") << QString(ok).replace(QLatin1String("\"positionMs\":5"), QLatin1String("\"positionMs\":-5")) << false;
        QTest::newRow("ids of another kind") << QString(ok).replace(QLatin1String("[\"a\",\"b\"]"), QLatin1String("[[\"a\"],{\"b\":1}]")) << false;
        // Still well-formed JSON with a string as the user id, so only its 300000 characters can
        // get it refused.
        QTest::newRow("far too large") << QString(ok).replace(QLatin1String("\"u\""), QLatin1Char('"') + QString(300000, QLatin1Char('x')) + QLatin1Char('"')) << false;
        QTest::newRow("deeply nested") << QString(ok).replace(QLatin1String("\"u\""), QString(5000, QLatin1Char('[')) + QString(5000, QLatin1Char(']'))) << true;
    }

    void storedTextThatIsNoSession()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        auto prefs = std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        prefs->initBlocking();
        awaitTask(prefs->setString(QString::fromLatin1(LastPlaybackSessionStore::kKey), stored));
        const std::optional<LastPlaybackSession> session = LastPlaybackSessionStore(prefs).load();
        QCOMPARE(session.has_value(), valid);
        if (valid) {
            QCOMPARE(session->itemIds, QStringList({"a", "b"}));
            QCOMPARE(session->index, 1);
        }
        // A value of another kind under the key is no session either.
        awaitTask(prefs->setInt(QString::fromLatin1(LastPlaybackSessionStore::kKey), 7));
        QVERIFY(!LastPlaybackSessionStore(prefs).load());
    }
};

TARVO_TEST_GUILESS_MAIN(TestLastPlaybackSession)
#include "test_last_playback_session.moc"
