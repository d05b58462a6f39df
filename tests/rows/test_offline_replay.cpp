// Playback positions of downloaded items, replayed once the server answers
// again, against the loopback fake server: an item the server has since
// marked played takes the server's state, a local position behind the
// server's takes the server's, and one ahead of it is reported to the server.

#include "data/services/sync_service.h"

#include "fakes/await_task.h"
#include "signed_in_server.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class TestOfflineReplay : public QObject {
    Q_OBJECT

private slots:
    void serverStateMeetsLocalPositions()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QStringList films = rig.server.itemIds(QStringLiteral("Movie")).mid(0, 3);
        QCOMPARE(films.size(), 3);
        const auto withUserData = [&](const QString &id, json data) {
            json item = rig.server.storedItem(id);
            item["UserData"] = std::move(data);
            rig.server.putItems(json::array({item}));
        };
        withUserData(films[0], {{"Played", true}, {"PlaybackPositionTicks", 0}});
        withUserData(films[1], {{"Played", false}, {"PlaybackPositionTicks", 9'000'000'000LL}});
        withUserData(films[2], {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}});
        auto offline = std::make_shared<MemoryOfflineSyncRepository>();
        const QString serverId = rig.server.serverId();
        for (const QString &id : films)
            offline->rows.append(OfflineSyncRow{id, serverId, QStringLiteral("{}"), 5'000'000'000LL, false, true});
        SyncService sync(offline, nullptr);
        awaitTask(sync.syncPlaybackProgress(rig.client, serverId));
        QCOMPARE(offline->rows[0].playbackPositionTicks, 0);
        QVERIFY(offline->rows[0].metadataJson.contains(QStringLiteral("\"Played\":true")));
        QCOMPARE(offline->rows[1].playbackPositionTicks, 9'000'000'000LL);
        // Ahead of the server: reported as a stop at the local position.
        QCOMPARE(rig.count(QStringLiteral("^/Sessions/Playing/Stopped$"), "POST"), 1);
        for (const OfflineSyncRow &row : offline->rows)
            QVERIFY(row.progressSynced);
    }
};

TARVO_TEST_MAIN(TestOfflineReplay)
#include "test_offline_replay.moc"
