// Playback positions of downloaded items, replayed once the server answers
// again, against the loopback fake server: an item the server has since
// marked played takes the server's state, a local position behind the
// server's takes the server's, and one ahead of it is reported to the server.
// Playback reports kept in the offline database go as stop reports of the
// signed-in user, unless the server played the item since.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
#include "data/services/offline_sync_source.h"
#include "data/services/sync_service.h"

#include "fakes/await_task.h"
#include "signed_in_server.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <async_support/clock.h>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Two replays are tested, each with its own source. syncPendingReports() works on playback reports
// kept per user, syncPlaybackProgress() on the positions of downloaded items. Some tests hand the
// service a repository in memory, whose rows they can set and read directly, others the real
// database behind DatabaseOfflineSyncRepository.
class TestOfflineReplay : public QObject {
    Q_OBJECT

private slots:
    void serverStateMeetsLocalPositions()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        // mid() returns fewer items when the server has fewer, so the size is checked before
        // films[2] is used.
        const QStringList films = rig.server.itemIds(QStringLiteral("Movie")).mid(0, 3);
        QCOMPARE(films.size(), 3);
        // Swaps the whole UserData of a stored item for the given one and puts the item back;
        // fields that were in the old UserData do not survive.
        const auto withUserData = [&](const QString &id, json data) {
            json item = rig.server.storedItem(id);
            item["UserData"] = std::move(data);
            rig.server.putItems(json::array({item}));
        };
        // Every local position below is 5'000'000'000 ticks, 500 seconds at 100 ns a tick. The
        // first film is played on the server, the second stands at 900 seconds and so ahead of the
        // local one, the third at 100 seconds and so behind it. Each takes a different way through
        // the sync.
        withUserData(films[0], {{"Played", true}, {"PlaybackPositionTicks", 0}});
        withUserData(films[1], {{"Played", false}, {"PlaybackPositionTicks", 9'000'000'000LL}});
        withUserData(films[2], {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}});
        auto offline = std::make_shared<MemoryOfflineSyncRepository>();
        const QString serverId = rig.server.serverId();
        for (const QString &id : films)
            offline->rows.append(OfflineSyncRow{id, serverId, QStringLiteral("{}"), 5'000'000'000LL, false, true});
        SyncService sync(offline, nullptr);
        awaitTask(sync.syncPlaybackProgress(rig.client, serverId));
        // Played wins over the larger local position: 500 seconds fall back to the server's 0. The
        // row's metadata began as "{}", so the Played flag found in the next check was written by
        // the sync.
        QCOMPARE(offline->rows[0].playbackPositionTicks, 0);
        QVERIFY(offline->rows[0].metadataJson.contains(QStringLiteral("\"Played\":true")));
        QCOMPARE(offline->rows[1].playbackPositionTicks, 9'000'000'000LL);
        // Ahead of the server: reported as a stop at the local position.
        QCOMPARE(rig.count(QStringLiteral("^/Sessions/Playing/Stopped$"), "POST"), 1);
        // A row counts as synced whichever side won, including the two for which nothing was sent.
        // Otherwise the next sync would compare them again.
        for (const OfflineSyncRow &row : offline->rows)
            QVERIFY(row.progressSynced);
    }

    // The case of a local position ahead of the server, this time through the real database, to
    // see that the repository hands out the unsynced row and stores the mark afterwards.
    void unsyncedPositionInTheDatabaseReachesTheServer()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        json item = rig.server.storedItem(film);
        // 100 seconds on the server against 500 seconds stored locally below, so the local
        // position has to be reported.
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
        row.metadataJson = QByteArrayLiteral("{}");
        row.downloadStatus = 2;
        // The row must exist before its position can be updated. The update also leaves it
        // unsynced, which is what makes the sync below pick it up.
        awaitTask(repository->upsertItem(row));
        awaitTask(repository->updatePlaybackPosition(film, 5'000'000'000LL));

        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        awaitTask(sync.syncPlaybackProgress(rig.client, rig.server.serverId()));
        QCOMPARE(rig.count(QStringLiteral("^/Sessions/Playing/Stopped$"), "POST"), 1);
        // Reporting clears the unsynced mark but does not touch the position: the local 500
        // seconds stay, and the server's 100 do not replace them.
        QVERIFY(awaitTask(repository->getUnsyncedProgress()).isEmpty());
        QCOMPARE(awaitTask(repository->getItem(film))->playbackPositionTicks, 5'000'000'000LL);
    }

    void keptReportsGoAsStopReportsOfTheSignedInUser()
    {
        SignedInFakeServer rig(FakeFlavour::jellyfin);
        const QStringList films = rig.server.itemIds(QStringLiteral("Movie")).mid(0, 4);
        QCOMPARE(films.size(), 4);
        // Cut to whole seconds, so that the dates have no millisecond part to lose on their way
        // through the database and the server's JSON.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        // Gives an item a server position of 100 seconds and the date of its last play. An invalid
        // date leaves LastPlayedDate out, as for an item without a known play.
        const auto playedAt = [&](const QString &id, const QDateTime &when) {
            json item = rig.server.storedItem(id);
            item["UserData"] = {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}};
            if (when.isValid())
                item["UserData"]["LastPlayedDate"] = when.toUTC().toString(Qt::ISODateWithMs).toStdString();
            rig.server.putItems(json::array({item}));
        };
        // films[0]: recorded after the server's last play; films[1]: before it.
        playedAt(films[0], now.addSecs(-3600));
        // The server's play was 600 seconds ago and the report kept below was recorded 1800
        // seconds ago, so the report is out of date and gets dropped, although its 800 seconds are
        // ahead of the server's 100. For films[0] it is the other way round: played 3600 seconds
        // ago, recorded 60 seconds ago, so it is sent.
        playedAt(films[1], now.addSecs(-600));
        playedAt(films[3], QDateTime());

        QTemporaryDir documents;
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
        const QString serverId = rig.server.serverId();
        const QString me = rig.client->userId().value_or(QString());
        // Writes one report straight into the database, with user and time of recording chosen by
        // the test. These two decide whether it is sent: the user has to be the signed-in one, and
        // the time has to be later than the server's last play.
        const auto keep = [&](const QString &id, const QString &user, qint64 ticks, const QDateTime &at,
                              std::optional<QString> source) {
            awaitTask(repository->putPendingReport(PendingPlaybackReport{id, serverId, user, ticks, source, at}));
        };
        keep(films[0], me, 7'000'000'000LL, now.addSecs(-60), QStringLiteral("source-0"));
        keep(films[1], me, 8'000'000'000LL, now.addSecs(-1800), std::nullopt);
        // Recorded just now and far ahead, so that nothing but the user can be the reason why it
        // is not sent.
        keep(films[2], QStringLiteral("someone-else"), 9'000'000'000LL, now, std::nullopt);
        // And an unsynced position of a downloaded item, replayed after the reports.
        DownloadedItemsCompanion row;
        row.itemId = films[3];
        row.serverId = serverId;
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Film");
        row.metadataJson = QByteArrayLiteral("{}");
        row.downloadStatus = 2;
        awaitTask(repository->upsertItem(row));
        awaitTask(repository->updatePlaybackPosition(films[3], 5'000'000'000LL));

        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        // The order of the two calls shows in the result: the stop from the kept report must
        // arrive first, the one from the downloaded item second.
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        awaitTask(sync.syncPlaybackProgress(rig.client, serverId));

        QList<json> stops;
        for (const FakePlaybackReport &report : rig.server.playbackReports()) {
            // Checked for reports of any kind, before the filter, so nothing may go out under
            // another user's name.
            QCOMPARE(report.userId, me);
            if (report.kind == QLatin1String("stopped"))
                stops.append(json::parse(report.body.toStdString()));
        }
        // Of four films two are sent: films[0] from its report and films[3] from its download.
        // films[1] is dropped as outdated and films[2] waits for its own user.
        QCOMPARE(stops.size(), 2);
        QCOMPARE(QString::fromStdString(stops[0]["ItemId"].get<std::string>()), films[0]);
        // The media source kept with the report travels in the stop, so the server learns which
        // version was played.
        QCOMPARE(QString::fromStdString(stops[0]["MediaSourceId"].get<std::string>()), QStringLiteral("source-0"));
        QCOMPARE(stops[0]["PositionTicks"].get<qint64>(), 7'000'000'000LL);
        QCOMPARE(QString::fromStdString(stops[1]["ItemId"].get<std::string>()), films[3]);
        QCOMPARE(stops[1]["PositionTicks"].get<qint64>(), 5'000'000'000LL);
        // Sent and dropped reports both leave; the other user's waits for them.
        QVERIFY(awaitTask(repository->getPendingReports(serverId, me)).isEmpty());
        const QList<PendingPlaybackReport> theirs =
            awaitTask(repository->getPendingReports(serverId, QStringLiteral("someone-else")));
        QCOMPARE(theirs.size(), 1);
        QCOMPARE(theirs[0].itemId, films[2]);
        QVERIFY(awaitTask(repository->getUnsyncedProgress()).isEmpty());
    }

    // A download watched while the server was away, its row naming the
    // server by the server's own id (as downloads write it), by the id the
    // application keeps the server under, or by the server's address (rows
    // of old): once the server answers again, in the same run or after a
    // restart (the database opened again), exactly one stop report carries
    // the offline position, and the row is synced.
    void downloadPositionReachesTheServer_data()
    {
        // Two flavours, three ways of naming the server and a restart or none make twelve rows.
        // The flavour travels as an int and is cast back in the test.
        QTest::addColumn<int>("flavour");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("restart");
        for (const FakeFlavour flavour : {FakeFlavour::jellyfin, FakeFlavour::emby})
            for (const char *form : {"own id", "record id", "address"})
                for (const bool restart : {false, true})
                    QTest::addRow("%s, %s%s", flavour == FakeFlavour::emby ? "emby" : "jellyfin", form,
                                  restart ? ", restart" : "")
                        << int(flavour) << QString::fromLatin1(form) << restart;
    }
    void downloadPositionReachesTheServer()
    {
        QFETCH(int, flavour);
        QFETCH(QString, form);
        QFETCH(bool, restart);
        // The braces are needed: with round brackets this line would declare a function named rig
        // that takes a parameter called flavour, and no server would be made.
        SignedInFakeServer rig{FakeFlavour(flavour)};
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        json item = rig.server.storedItem(film);
        item["UserData"] = {{"Played", false}, {"PlaybackPositionTicks", 1'000'000'000LL}};
        rig.server.putItems(json::array({item}));
        // An id that differs from the server's own. Both syncs below are called with it, so rows
        // stored under the own id or the address must be found although their text does not match
        // the argument.
        const QString recordId = QStringLiteral("5d0c1f7e-3a52-4a8e-9d55-0c6f1b2e7a10");
        const QString ownId = rig.server.serverId();
        const QString stored = form == QLatin1String("own id")      ? ownId
                               : form == QLatin1String("record id") ? recordId
                                                                    : rig.server.baseUrl();
        QTemporaryDir documents;
        auto database = std::make_shared<OfflineDatabase>(documents.path());
        auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
        DownloadedItemsCompanion row;
        row.itemId = film;
        row.serverId = stored;
        row.type = QStringLiteral("Movie");
        row.name = QStringLiteral("Film");
        // The full item of the server, not "{}" as in the other tests: the renaming after a
        // restart takes the server's id from the item kept in the row.
        row.metadataJson = QByteArray::fromStdString(rig.server.storedItem(film).dump());
        row.downloadStatus = 2;
        awaitTask(repository->upsertItem(row));
        // Played from the download while the server was away.
        awaitTask(repository->updatePlaybackPosition(film, 4'200'000'000LL));
        // Without a restart the row keeps the form it was stored with, and the sync has to match
        // it as it stands. With one, the old database is closed first, since the new one opens the
        // same file.
        if (restart) {
            awaitTask(database->close());
            database = std::make_shared<OfflineDatabase>(documents.path());
            repository = std::make_shared<OfflineRepository>(database, Clock::system());
            // Renamed once the file opened again, when its item names the server:
            // by the upkeep, which waits for a quiet second without statements
            // (so the test waits for its announcement rather than asking).
            if (form != QLatin1String("own id")) {
                // The spy must listen before getItem() below, the first statement on the reopened
                // database, so that an announcement of the change cannot be missed.
                QSignalSpy changed(&database->connection(), &DatabaseConnection::tablesChanged);
                // The first read still gives the old name. This shows that opening does not wait
                // for the renaming, and that the change seen later is the work of the upkeep.
                QCOMPARE(awaitTask(repository->getItem(film))->serverId, stored);
                // Other tables may be announced too, so all signals caught so far are searched for
                // one that names downloaded_items. The long limit leaves room for the quiet second
                // the upkeep needs.
                QTRY_VERIFY_WITH_TIMEOUT(std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant> &args) {
                    return args.value(0).toStringList().contains(QStringLiteral("downloaded_items"));
                }), 20000);
                QCOMPARE(awaitTask(repository->getItem(film))->serverId, ownId);
            }
        }

        SyncService sync(std::make_shared<DatabaseOfflineSyncRepository>(repository), nullptr);
        // No reports were kept in this test, so this call must send nothing; the single stop
        // counted below belongs to the download. Both calls are made in the same order as in the
        // test of kept reports.
        awaitTask(sync.syncPendingReports(rig.client, recordId));
        awaitTask(sync.syncPlaybackProgress(rig.client, recordId));
        QList<json> stops;
        for (const FakePlaybackReport &report : rig.server.playbackReports())
            if (report.kind == QLatin1String("stopped"))
                stops.append(json::parse(report.body.toStdString()));
        // The local 420 seconds are ahead of the server's 100, so a stop is due. Two stops would
        // mean that the row was found under more than one of its names.
        QCOMPARE(stops.size(), 1);
        QCOMPARE(QString::fromStdString(stops[0]["ItemId"].get<std::string>()), film);
        QCOMPARE(stops[0]["PositionTicks"].get<qint64>(), 4'200'000'000LL);
        QVERIFY(awaitTask(repository->getUnsyncedProgress()).isEmpty());
        // A second return sends nothing more.
        awaitTask(sync.syncPlaybackProgress(rig.client, recordId));
        QCOMPARE(rig.count(QStringLiteral("^/Sessions/Playing/Stopped$"), "POST"), 1);
        awaitTask(database->close());
    }

    // A server error must not cost the user the position: the report may leave the store only
    // after the server took it.
    void aRefusedReportStaysForTheNextReplay()
    {
        SignedInFakeServer rig(FakeFlavour::emby);
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        auto offline = std::make_shared<MemoryOfflineSyncRepository>();
        const QString serverId = rig.server.serverId();
        offline->reports.append(OfflinePendingReport{film, serverId, rig.client->userId().value_or(QString()), 4'000'000'000LL, {},
                                                     QDateTime::currentDateTime()});
        // The last argument limits the fault to one request: the first replay gets 500, the second
        // finds the server working.
        rig.server.http().addFault("POST", QStringLiteral("/Sessions/Playing/Stopped$"), FakeResponse::empty(500), 1);
        SyncService sync(offline, nullptr);
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        QCOMPARE(offline->reports.size(), 1);
        awaitTask(sync.syncPendingReports(rig.client, serverId));
        QVERIFY(offline->reports.isEmpty());
        // Two stops were posted but one is recorded, as the fake server does not count the request
        // it answered with the fault.
        QCOMPARE(rig.server.playbackReports().size(), 1);
    }
};

TARVO_TEST_MAIN(TestOfflineReplay)
#include "test_offline_replay.moc"
