// Playback positions of downloaded items, replayed once the server answers
// again, against the loopback fake server: an item the server has since
// marked played takes the server's state, a local position behind the
// server's takes the server's, and one ahead of it is reported to the server.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
#include "data/services/offline_sync_source.h"
#include "data/services/sync_service.h"

#include "fakes/await_task.h"
#include "signed_in_server.h"

#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <async_support/clock.h>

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

    void unsyncedPositionInTheDatabaseReachesTheServer()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        json item = rig.server.storedItem(film);
        item["UserData"] = {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}};
        rig.server.putItems(json::array({item}));

        QTemporaryDir documents;
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
        DownloadedItemsCompanion row;
        row.itemId = film;
        row.serverId = rig.server.serverId();
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Film");
        row.metadataJson = QStringLiteral("{}");
        row.downloadStatus = 2;
        awaitTask(repository->upsertItem(row));
        awaitTask(repository->updatePlaybackPosition(film, 5'000'000'000LL));

        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        awaitTask(sync.syncPlaybackProgress(rig.client, rig.server.serverId()));
        QCOMPARE(rig.count(QStringLiteral("^/Sessions/Playing/Stopped$"), "POST"), 1);
        QVERIFY(awaitTask(repository->getUnsyncedProgress()).isEmpty());
        QCOMPARE(awaitTask(repository->getItem(film))->playbackPositionTicks, 5'000'000'000LL);
    }
};

TARVO_TEST_MAIN(TestOfflineReplay)
#include "test_offline_replay.moc"
