// The offline catalogue over a real file: the item JSON it keeps (fallback and
// live-position merge), which rows it lists, how it follows the table after a
// quiet period, and the download models of the downloads screens.

#include "data/database/offline_database.h"
#include "data/offline/offline_catalog.h"
#include "data/providers/offline_providers.h"
#include "data/repositories/offline_repository.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The JSON carries the same id and name as the row, with a run time of 10000 ticks, so a test can
// compare the decoded object with the row and read a position as a share: 5000 is half. The
// default status is the one the catalogue lists.
DownloadedItemsCompanion catalogRow(const QString &id, const QString &server = QStringLiteral("s1"),
                                 std::int64_t status = OfflineRepository::kCompleted)
{
    DownloadedItemsCompanion row;
    row.itemId = id;
    row.serverId = server;
    row.type = QStringLiteral("Movie");
    row.name = QStringLiteral("Film ") + id;
    // A single arg() call fills both %1 markers. The id goes into the JSON text unescaped, so an
    // id given here must hold no quote or backslash.
    row.metadataJson = QStringLiteral(R"({"Id":"%1","Name":"Film %1","RunTimeTicks":10000})").arg(id).toUtf8();
    row.downloadStatus = status;
    return row;
}

// The id, type and name are the values the fallback test expects back when the metadata gives
// nothing. An empty argument leaves the metadata empty, for the tests that read other fields.
DownloadedItem metadataRow(const QString &metadata, std::int64_t position = 0)
{
    DownloadedItem row;
    row.itemId = QStringLiteral("m1");
    row.serverId = QStringLiteral("s1");
    row.type = QStringLiteral("Movie");
    row.name = QStringLiteral("Night Train");
    row.metadataJson = metadata.toUtf8();
    row.playbackPositionTicks = position;
    return row;
}

// Looks at the timers of the clock whoever started them. The rig gives one clock to both
// repository and catalogue, so a true answer stands for the catalogue's quiet period just as long
// as nothing else on that clock has a timer running.
bool debouncePending(const FakeClock &clock)
{
    const QList<FakeTimer *> timers = clock.timers();
    return std::any_of(timers.begin(), timers.end(), [](FakeTimer *timer) { return timer->isActive(); });
}

// Member order matters: the folder comes first because the database takes its path, and the
// catalogue last because it needs repository and clock. Destruction runs backwards, so the
// catalogue goes before what it reads from and the folder is removed after its users in the rig
// let go.
struct CatalogRig {
    QTemporaryDir documents;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    std::shared_ptr<OfflineDatabase> database = std::make_shared<OfflineDatabase>(documents.path());
    std::shared_ptr<OfflineRepository> repository = std::make_shared<OfflineRepository>(database, clock);
    OfflineCatalog catalog{repository, clock};

    // Warmed, with the rebuild of the watch's first emission behind it.
    void warmAndSettle()
    {
        awaitTask(catalog.warm());
        // The spy starts after warm() has answered, so a signal sent during the first build would
        // not be counted and the single one awaited below is the rebuild's.
        QSignalSpy changed(&catalog, &OfflineCatalog::changed);
        // The timer must be running before the clock moves. Advancing earlier would spend the
        // delay on nothing, and the timer started afterwards would not fire.
        QTRY_VERIFY(debouncePending(*clock));
        clock->advance(OfflineCatalog::kRebuildDelayMs);
        QTRY_COMPARE(changed.size(), 1);
    }

    // Round trips through the database's worker until two in a row see no
    // timer started: the catalogue's watch has then answered every write
    // issued before them (each answer starts its quiet period again). A
    // write's notice reaches the watch after the write's own answer, and
    // the watch's read queues behind a read issued at that answer.
    bool settleWatch()
    {
        // If the first trip sees a timer start, quiet stays 0; two calm trips then raise it to 1
        // and 2, and the answer is true after three. The limit of 50 ends the wait when timers
        // keep starting.
        for (int trips = 0, quiet = 0; trips < 50; ++trips) {
            // Starts are counted instead of active timers, because a quiet period that begins
            // again leaves a timer active both before and after.
            const quint64 before = clock->starts();
            awaitTask(repository->getItems());
            // Handles the events already queued for this thread, so a timer they start falls into
            // this trip's count.
            QCoreApplication::processEvents();
            quiet = clock->starts() == before ? quiet + 1 : 0;
            if (quiet == 2)
                return true;
        }
        return false;
    }
};

} // namespace

class TestOfflineCatalog : public QObject {
    Q_OBJECT
private slots:
    // The expected user data follows the share position / run time: from 90 % on the item is
    // played and its position goes back to 0, below that the position and a percentage are
    // written.
    void livePositionMerge_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("userData");
        const QString film = QStringLiteral(R"({"Id":"m1","RunTimeTicks":10000,"UserData":{"Likes":true}})");
        // 9000 of 10000 is exactly 90 %, so the limit itself counts as played. Likes, which the
        // merge has no business with, stays.
        QTest::newRow("at 90 % played, position reset") << film << qint64(9000)
                                                         << R"({"Likes":true,"PlaybackPositionTicks":0,"Played":true})";
        // The long fraction pins the order of the arithmetic: 8999 / 10000 * 100 rounds twice,
        // whereas 8999 * 100 / 10000 would give the double that prints as 89.99.
        QTest::newRow("just below 90 %") << film << qint64(8999)
                                         << R"({"Likes":true,"PlaybackPositionTicks":8999,"PlayedPercentage":89.99000000000001})";
        // The percentage must be a floating-point number even when whole: an integer 50 would be
        // written without the ".0" and differ.
        QTest::newRow("half way") << film << qint64(5000)
                                  << R"({"Likes":true,"PlaybackPositionTicks":5000,"PlayedPercentage":50.0})";
        QTest::newRow("played drops a stored percentage")
            << R"({"RunTimeTicks":10000,"UserData":{"PlayedPercentage":12.5}})" << qint64(9500)
            << R"({"PlaybackPositionTicks":0,"Played":true})";
        // Without a run time no share can be worked out, so the position is stored as it is, the
        // item is not marked played and the older percentage stays.
        QTest::newRow("no run time keeps the percentage")
            << R"({"Id":"m1","UserData":{"PlayedPercentage":12.5}})" << qint64(700)
            << R"({"PlaybackPositionTicks":700,"PlayedPercentage":12.5})";
        // A row position of 0 does not overwrite: the 4000 from the metadata remains, and so does
        // its Played flag.
        QTest::newRow("position 0 keeps what the server said")
            << R"({"RunTimeTicks":10000,"UserData":{"Played":true,"PlaybackPositionTicks":4000}})" << qint64(0)
            << R"({"PlaybackPositionTicks":4000,"Played":true})";
        QTest::newRow("no user data gets an empty object") << R"({"Id":"m1"})" << qint64(0) << "{}";
    }
    void livePositionMerge()
    {
        QFETCH(QString, metadata);
        QFETCH(qint64, position);
        QFETCH(QString, userData);
        const json object = OfflineCatalog::decodeRow(metadataRow(metadata, position));
        // The expected text is parsed and written out again, so its spacing and key order do not
        // matter. The kind of a number still does.
        QCOMPARE(QString::fromStdString(object.at("UserData").dump()),
                 QString::fromStdString(json::parse(userData.toStdString()).dump()));
    }

    void unreadableMetadataFallsBackToTheRow_data()
    {
        // The cases cover text that does not parse, valid JSON that is not an object, and an
        // object with nothing in it; they share one expected result.
        QTest::addColumn<QString>("metadata");
        QTest::newRow("empty object") << "{}";
        QTest::newRow("empty text") << "";
        QTest::newRow("broken") << R"({"Id":)";
        QTest::newRow("a list") << "[1,2]";
        QTest::newRow("a number") << "42";
    }
    void unreadableMetadataFallsBackToTheRow()
    {
        QFETCH(QString, metadata);
        const json object = OfflineCatalog::decodeRow(metadataRow(metadata));
        // The object is built from the row's id, name and type. The position merge still runs on
        // it, which is where the empty UserData comes from.
        QCOMPARE(QString::fromStdString(object.dump()),
                 QStringLiteral(R"({"Id":"m1","Name":"Night Train","Type":"Movie","UserData":{}})"));
    }

    void entryGetters()
    {
        OfflineEntry entry;
        entry.row = metadataRow({});
        // The values are of mixed kinds on purpose: the genres that are not strings are dropped
        // with the order of the others kept, and the run time written as 1.2e4 must come out as
        // the integer 12000.
        entry.rawData = std::make_shared<const json>(json::parse(
            R"({"SortName":"","Genres":["Drama",3,null,"Crime"],"RunTimeTicks":1.2e4,
                "UserData":{"IsFavorite":1,"Played":true}})"));
        QCOMPARE(entry.sortName(), QStringLiteral("Night Train")); // empty SortName, no Name: the row's
        QCOMPARE(entry.genres(), (QStringList{QStringLiteral("Drama"), QStringLiteral("Crime")}));
        QCOMPARE(entry.runTimeTicks(), std::optional<std::int64_t>(12000));
        QVERIFY(!entry.isFavorite()); // only exactly true counts
        QVERIFY(entry.isPlayed());

        entry.rawData = std::make_shared<const json>(json::parse(R"({"SortName":"","Name":""})"));
        QCOMPARE(entry.sortName(), QString()); // a present Name wins, even empty
        QVERIFY(entry.genres().isEmpty());
        QVERIFY(!entry.runTimeTicks());
        QVERIFY(!entry.userData());
    }

    void listsCompletedRowsOnly()
    {
        CatalogRig rig;
        // Statuses 1 and 3 lie on either side of the completed one, so a filter written as "at
        // least" or "at most" would let one of these rows through.
        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("queued"), QStringLiteral("s1"), 1)));
        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("failed"), QStringLiteral("s1"), 3)));
        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("a"), QStringLiteral("s1"))));
            QVERIFY(rig.catalog.entries().empty()); // nothing before the first build
        awaitTask(rig.catalog.warm());

        QVERIFY(!rig.catalog.byId(QStringLiteral("queued")));
        QVERIFY(!rig.catalog.byId(QStringLiteral("failed")));
        QCOMPARE(rig.catalog.entries().size(), std::size_t(1));
        const OfflineEntryPtr a = rig.catalog.byId(QStringLiteral("a"));
        QVERIFY(a);
        // Same address, not just equal content: the list and the lookup by id hand out one shared
        // entry.
        QCOMPARE(a.get(), rig.catalog.entries().front().get());
        QCOMPARE(a->sortKey, QStringLiteral("film a"));
    }

    // One id downloaded from two servers (two rows: upsertItem keeps one per
    // id, an older file or another writer may hold both): both are listed,
    // and the id finds the row that came later. Between them, other rows: a
    // catalogue that large is decoded in two halves at once, the two rows in
    // different halves, and keeps its order.
    void sameIdOnTwoServers_data()
    {
        QTest::addColumn<int>("between");
        QTest::newRow("small catalogue") << 0;
        // With the two rows of id "a" the table holds two rows more than the constant, the first
        // of them in the first half and the other in the second.
        QTest::newRow("decoded in two halves") << int(OfflineCatalog::kParallelDecodeRows);
    }
    void sameIdOnTwoServers()
    {
        QFETCH(int, between);
        CatalogRig rig;
        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("a"), QStringLiteral("s1"))));
        for (int i = 0; i < between; ++i)
            awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')))));
        // Written as plain SQL because upsertItem would replace the s1 row. The table name after
        // the function tells the connection what the statement changed.
        awaitTask(rig.database->connection().run<int>(
            [](sqlite::Connection &db) {
                db.execute(QStringLiteral(
                    "INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, download_status) "
                    "VALUES ('a', 's2', 'Movie', 'Film a', '{\"Id\":\"a\",\"Name\":\"From s2\"}', 2)"));
                return 0;
            },
            {QStringLiteral("downloaded_items")}));
        awaitTask(rig.catalog.warm());

        QCOMPARE(rig.catalog.entries().size(), std::size_t(2 + between));
        QCOMPARE(rig.catalog.entries()[0]->row.serverId, QStringLiteral("s1"));
        QCOMPARE(rig.catalog.entries().back()->row.serverId, QStringLiteral("s2"));
        // Entry 1 + i must be row i: the filler rows sit between the two "a" rows in the order
        // they were inserted. A swap of the halves or a sort by id would show up here.
        for (int i = 0; i < between; ++i) {
            const OfflineEntryPtr &entry = rig.catalog.entries()[std::size_t(1 + i)];
            const QString id = QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0'));
            QCOMPARE(entry->row.itemId, id);
            QCOMPARE(rig.catalog.byId(id).get(), entry.get());
            QCOMPARE(QString::fromStdString(entry->raw().at("Name").get<std::string>()), QStringLiteral("Film ") + id);
            QCOMPARE(entry->sortKey, QStringLiteral("film ") + id);
        }
        const OfflineEntryPtr a = rig.catalog.byId(QStringLiteral("a"));
        QVERIFY(a);
        QCOMPARE(a->row.serverId, QStringLiteral("s2"));
        QCOMPARE(QString::fromStdString(a->raw().at("Name").get<std::string>()), QStringLiteral("From s2"));
    }

    void followsTheTableAfterAQuietPeriod()
    {
        CatalogRig rig;
        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("a"))));
        rig.warmAndSettle();
        // Holding this entry also keeps its decoded object alive, so the address comparison at the
        // end cannot succeed through memory that was freed and used again.
        const OfflineEntryPtr before = rig.catalog.byId(QStringLiteral("a"));
        QSignalSpy changed(&rig.catalog, &OfflineCatalog::changed);

        awaitTask(rig.repository->upsertItem(catalogRow(QStringLiteral("b"))));
        awaitTask(rig.repository->updatePlaybackPosition(QStringLiteral("b"), 5000));
        QTRY_VERIFY(debouncePending(*rig.clock));
        // A notice that came in after the clock had moved would begin the quiet period again, and
        // the last millisecond below would then not end it.
        QVERIFY(rig.settleWatch()); // both writes' notifications are in
        rig.clock->advance(OfflineCatalog::kRebuildDelayMs - 1);
        QCoreApplication::processEvents();
        QVERIFY(!rig.catalog.byId(QStringLiteral("b")));
        QCOMPARE(changed.size(), 0);

        rig.clock->advance(1);
        QTRY_COMPARE(changed.size(), 1); // one rebuild for the burst
        const OfflineEntryPtr b = rig.catalog.byId(QStringLiteral("b"));
        QVERIFY(b);
        // 5000 of 10000 ticks is 50 %, below the played limit, so the position survives the merge.
        // It also shows that the rebuild read the second write, not just the first.
        QCOMPARE(b->raw().at("UserData").at("PlaybackPositionTicks").get<std::int64_t>(), 5000);
        // The unchanged row kept its decoded object.
        QCOMPARE(rig.catalog.byId(QStringLiteral("a"))->rawData.get(), before->rawData.get());
        QVERIFY(!debouncePending(*rig.clock));
    }

    // A row becomes an item when its type is playable and its file has a size above 0. Failing
    // that, a poster puts it among the container posters, and without one it appears in neither.
    void partition_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<QString>("placed"); // "item", "poster" or "none"
        QTest::newRow("movie with a file") << "Movie" << qint64(10) << "" << "item";
        QTest::newRow("audio book with a file") << "AudioBook" << qint64(10) << "/p.jpg" << "item";
        QTest::newRow("movie without its file yet") << "Movie" << qint64(0) << "/p.jpg" << "poster";
        QTest::newRow("series with a poster") << "Series" << qint64(0) << "/p.jpg" << "poster";
        QTest::newRow("series without a poster") << "Series" << qint64(0) << "" << "none";
        // A size alone does not make a season an item.
        QTest::newRow("season with a size") << "Season" << qint64(5) << "" << "none";
    }
    void partition()
    {
        QFETCH(QString, type);
        QFETCH(qint64, fileSize);
        QFETCH(QString, poster);
        QFETCH(QString, placed);
        DownloadedItem row = metadataRow({});
        row.type = type;
        row.fileSizeBytes = fileSize;
        if (!poster.isEmpty())
            row.posterPath = poster;
        const DownloadCatalog catalog = partitionDownloadCatalog({row});
        QCOMPARE(catalog.items.size(), placed == QLatin1String("item") ? 1 : 0);
        // value() gives an empty string for an id that is not in the map, so this also checks that
        // the audio book's poster was not filed there.
        QCOMPARE(catalog.containerPosters.value(row.itemId), placed == QLatin1String("poster") ? poster : QString());
    }

    void providersFollowTheDatabase()
    {
        CatalogRig rig;
        OfflineProviders providers(rig.repository);
        DownloadedEpisodesProvider &episodes = providers.downloadedEpisodes(QStringLiteral("show"));
        QCOMPARE(&providers.downloadedEpisodes(QStringLiteral("show")), &episodes); // one per series
        QVERIFY(episodes.episodes().isEmpty());
        // An empty list alone could mean "not read yet"; loaded() tells that apart from a series
        // with no downloads.
        QTRY_VERIFY(episodes.loaded());
        QVERIFY(providers.storageUsed().bytes() == 0);

        const auto episode = [](const QString &id, std::int64_t season, std::int64_t number) {
            DownloadedItemsCompanion row = catalogRow(id);
            row.type = QStringLiteral("Episode");
            row.seriesId = QStringLiteral("show");
            row.parentIndexNumber = season;
            row.indexNumber = number;
            row.fileSizeBytes = 100;
            return row;
        };
        // Inserted out of order, so the list must be sorted by season and then by number: s1e1,
        // s1e2, s2e1.
        awaitTask(rig.repository->upsertItem(episode(QStringLiteral("s2e1"), 2, 1)));
        awaitTask(rig.repository->upsertItem(episode(QStringLiteral("s1e2"), 1, 2)));
        awaitTask(rig.repository->upsertItem(episode(QStringLiteral("s1e1"), 1, 1)));
        QTRY_COMPARE(episodes.episodes().size(), 3);
        QCOMPARE(episodes.episodes()[0].itemId, QStringLiteral("s1e1"));
        QCOMPARE(episodes.episodes()[2].itemId, QStringLiteral("s2e1"));
        // Three episodes of 100 bytes each. The providers follow the table on their own, so each
        // value is waited for separately.
        QTRY_COMPARE(providers.storageUsed().bytes(), qint64(300));
        QTRY_COMPARE(providers.downloadedCatalog().catalog().items.size(), 3);
    }
};

// The class with Q_OBJECT lives in this source file, so the generated moc code has to be included
// after it, or its meta-object would be missing when linking.
TARVO_TEST_MAIN(TestOfflineCatalog)
#include "test_offline_catalog.moc"
