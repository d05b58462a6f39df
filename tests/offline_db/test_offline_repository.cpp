// The offline repository over a real file: the checks of partial rows and
// their messages, the defaults an insert stores, which row of an item wins,
// the writes that touch only their columns, rows read back as stored, watched
// queries that follow the table, and the kept playback reports.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Runs the repository's coroutines against a real SQLite file, with a fresh RepositoryRig in each
// test so that no row carries over. itemRow fills the columns an insert demands, failureText turns
// a refusal into text to compare, and collectInto records what a watched query yields. Tests block
// on the repository through awaitTask, then read the rows back through it. Where a test needs a
// state that upsertItem would refuse or replace, such as several rows of one item, broken JSON or
// values of the wrong type, it writes raw SQL through the rig.
DownloadedItemsCompanion itemRow(const QString &id, const QString &server = QStringLiteral("s1"),
                                 std::int64_t status = 2)
{
    // Only six columns are set. The others stay absent, which differs from null: the insert gives
    // them their defaults.
    DownloadedItemsCompanion row;
    row.itemId = id;
    row.serverId = server;
    row.type = QStringLiteral("Movie");
    row.name = QStringLiteral("Film ") + id;
    // For id "a" this is {"Id":"a","UserData":{"Likes":true,"PlayCount":3}}.
    // writesTouchOnlyTheirColumns compares the patched document byte for byte, so a change here
    // changes its expected text.
    row.metadataJson = QStringLiteral(R"({"Id":"%1","UserData":{"Likes":true,"PlayCount":3}})").arg(id).toUtf8();
    row.downloadStatus = status;
    return row;
}

// Waits for the task to end and gives the text of the exception it threw, or an empty string when
// it succeeded. A caller that expects a refusal must therefore compare the text or check that it
// isn't empty.
QString failureText(QCoro::Task<> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        // The refusal messages hold the bullet "•", so the bytes have to be read as UTF-8 for the
        // comparisons to match.
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Appends each value to out until the generator ends. Both parameters are taken by value because
// the coroutine outlives the call that started it: the generator lives in its frame, and the
// shared pointer keeps the vector alive between values.
template <typename T>
QCoro::Task<> collectInto(QCoro::AsyncGenerator<T> generator, std::shared_ptr<std::vector<T>> out)
{
    auto it = co_await generator.begin();
    while (it != generator.end()) {
        out->push_back(*it);
        // Advancing is itself asynchronous. The iterator may be read or compared with end() again
        // only after this await has finished.
        auto next = ++it;
        co_await next;
    }
}

// Members are built in the order declared and destroyed in reverse: the folder must exist before
// the database is opened in it, and the repository needs both the database and the clock. Moving
// documents further down would break that.
struct RepositoryRig {
    QTemporaryDir documents;
    // The 900 milliseconds are there to show how dates are stored: 12:00:00.900 must read back as
    // 12:00:00, where rounding would give 12:00:01.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(
        QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 900)));
    std::shared_ptr<OfflineDatabase> owned = std::make_shared<OfflineDatabase>(documents.path());
    OfflineDatabase &database = *owned;
    OfflineRepository repository{owned, clock};

    std::vector<std::vector<sqlite::Value>> query(const QString &sql)
    {
        return awaitTask(database.connection().run<std::vector<std::vector<sqlite::Value>>>(
            [sql](sqlite::Connection &db) { return db.query(sql); }));
    }
    // Runs one raw statement past the repository's own checks. The table list passed along is
    // fixed to downloaded_items, so use this only for statements that write that table.
    void execute(const QString &sql)
    {
        awaitTask(database.connection().run<void>([sql](sqlite::Connection &db) { db.execute(sql); },
                                                  {QStringLiteral("downloaded_items")}));
    }
};

} // namespace

class TestOfflineRepository : public QObject {
    Q_OBJECT

private slots:
    // Refused writes surround one good insert. The row read after that insert is kept and compared
    // with the whole table at the end, which shows that no refusal left anything behind or altered
    // it.
    void insertStoresDefaultsAndRefusesMissingColumns()
    {
        RepositoryRig rig;
        DownloadedItemsCompanion missing = itemRow(QStringLiteral("a"));
        missing.downloadStatus = {};
        const QString message = failureText(rig.repository.upsertItem(missing));
        // The whole message is compared, including the space after "because:" and the newline that
        // closes the failure's line.
        QCOMPARE(message, QStringLiteral("Sorry, ") + missing.toString()
                              + QStringLiteral(" cannot be used for that because: \n• downloadStatus: This value was "
                                               "required, but isn't present\n"));
        QVERIFY(missing.toString().startsWith(
            QLatin1String("DownloadedItemsCompanion(itemId: present(a), serverId: present(s1), ")));
        // The tail names the columns in table order with rowid last, so a column added to the
        // table after downloadStatus has to be added here as well.
        QVERIFY(missing.toString().endsWith(QLatin1String("downloadStatus: absent, downloadProgress: absent, "
                                                          "errorMessage: absent, fileSizeBytes: absent, "
                                                          "playbackPositionTicks: absent, progressSynced: absent, "
                                                          "downloadedAt: absent, qualityPreset: absent, seriesId: "
                                                          "absent, seasonId: absent, seriesName: absent, seasonName: "
                                                          "absent, indexNumber: absent, parentIndexNumber: absent, "
                                                          "downloadSource: absent, rowid: absent)")));

        // The id refused above goes in now that its status is set. The checks below read columns
        // itemRow never assigned, so their values come from the defaults.
        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("a"))));
        const std::optional<DownloadedItem> row = awaitTask(rig.repository.getItem(QStringLiteral("a")));
        // A failed QVERIFY returns from the test function, so the dereferences below are reached
        // only with a row.
        QVERIFY(row);
        QCOMPARE(row->downloadProgress, 0.0);
        QCOMPARE(row->fileSizeBytes, 0);
        QCOMPARE(row->playbackPositionTicks, 0);
        QCOMPARE(row->progressSynced, true);
        QCOMPARE(row->qualityPreset, QStringLiteral("original"));
        QCOMPARE(row->downloadSource, QStringLiteral("manual"));
        QVERIFY(row->toString().startsWith(QLatin1String("DownloadedItem(itemId: a, serverId: s1, type: Movie, ")));
        // A nullable column without a default reads back as null. A stored row prints bare values,
        // without the present(...) and absent of the companion.
        QVERIFY(row->toString().contains(QLatin1String("localFilePath: null, ")));

        // Two failures, one line each in table order; a present null in a
        // not-null column with a default is refused too.
        DownloadedItemsCompanion two = itemRow(QStringLiteral("b"));
        // Assigning nullopt makes the value present and null, while the {} given to downloadStatus
        // above made it absent. The two cases give different messages.
        two.name = std::nullopt;
        two.qualityPreset = std::nullopt;
        QVERIFY(failureText(rig.repository.upsertItem(two))
                    .endsWith(QStringLiteral(
                        " cannot be used for that because: \n• name: This column is not nullable and doesn't have a "
                        "default value. Null fields thus can't be inserted.\n• qualityPreset: This column is not "
                        "nullable and doesn't have a default value. Null fields thus can't be inserted.\n")));

        // Every field but qualityPreset is set here. In this table an absent preset is refused,
        // whereas downloaded_items fills in "original" for it.
        AutoDownloadSubscriptionsCompanion subscription;
        subscription.seriesId = QStringLiteral("series");
        subscription.serverId = QStringLiteral("s1");
        subscription.userId = QStringLiteral("u1");
        subscription.seriesName = QStringLiteral("Series");
        subscription.createdAt = QDateTime::currentDateTime();
        QVERIFY(failureText(rig.repository.upsertSubscription(subscription))
                    .endsWith(QStringLiteral("\n• qualityPreset: This value was required, but isn't present\n")));

        // The CHECK on the boolean column refuses 2 with SQLite's text.
        QCOMPARE(failureText(rig.database.connection().run<void>([](sqlite::Connection &db) {
                     // This needs the stored row "a": on an empty table the UPDATE would touch no
                     // row, the CHECK would not run and no error would come.
                     db.execute(QStringLiteral("UPDATE downloaded_items SET progress_synced = 2"));
                 })),
                 QStringLiteral("CHECK constraint failed: progress_synced"));
        // Nothing of the refused calls was written; the earlier row is intact.
        QCOMPARE(awaitTask(rig.repository.getItems()), QList<DownloadedItem>{*row});
        QVERIFY(!awaitTask(rig.repository.getSubscription(QStringLiteral("series"), QStringLiteral("s1"),
                                                          QStringLiteral("u1"))));
    }

    // An upsert replaces by item id alone, whatever the server. The row of "a" from s1 has to go
    // when one from s2 arrives, while item "b" stays.
    void upsertReplacesEveryRowOfTheItem()
    {
        RepositoryRig rig;
        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("a"), QStringLiteral("s1"))));
        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("b"), QStringLiteral("s1"))));
        // Moving the position also marks the row as unsynced. Both values now differ from their
        // defaults, so the checks after the replacement can tell a default from a value carried
        // over.
        awaitTask(rig.repository.updatePlaybackPosition(QStringLiteral("a"), 900));
        QCOMPARE(awaitTask(rig.repository.getUnsyncedProgress()).size(), 1);

        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("a"), QStringLiteral("s2"), 1)));
        const QList<DownloadedItem> rows = awaitTask(rig.repository.getItems());
        // Two rows are "b" from s1 and "a" from s2. Three would mean that the old row of "a" had
        // survived.
        QCOMPARE(rows.size(), 2);
        const std::optional<DownloadedItem> a = awaitTask(rig.repository.getItem(QStringLiteral("a")));
        QCOMPARE(a->serverId, QStringLiteral("s2"));
        QCOMPARE(a->playbackPositionTicks, 0); // absent: the default, not the stored value
        QCOMPARE(a->progressSynced, true);

        // A refused replacement rolls back and leaves the stored row.
        DownloadedItemsCompanion broken = itemRow(QStringLiteral("a"));
        // type is required, so the insert is refused. The broken row names s1 while the stored one
        // has s2, so a replacement that slipped through would show in the comparison.
        broken.type = {};
        QVERIFY(!failureText(rig.repository.upsertItem(broken)).isEmpty());
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("a"))), a);
    }

    // Several servers can hold a row of the same item, and getItem has to choose one. Status is
    // compared before date, then the later date wins, and a row without a date loses to a dated
    // one. The rows go in as raw SQL because upsertItem would keep just the last.
    void bestRowOfAnItem()
    {
        RepositoryRig rig;
        // The date is spliced in as SQL text, so "NULL" becomes a real null and "100" a number.
        const auto put = [&](const char *server, int status, const char *downloadedAt) {
            rig.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, "
                                       "download_status, downloaded_at) VALUES ('x', '%1', 'Movie', 'X', '{}', %2, "
                                       "%3)")
                            .arg(QLatin1String(server))
                            .arg(status)
                            .arg(QLatin1String(downloadedAt)));
        };
        put("undated", 2, "NULL");
        put("early", 2, "100");
        put("late", 2, "200");
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("x")))->serverId, QStringLiteral("late"));
        QVERIFY(awaitTask(rig.repository.isAvailableOffline(QStringLiteral("x"))));
        // Status 3 with date 50 beats status 2 with date 200. isAvailableOffline then turns false
        // although three completed rows remain, since it follows the chosen row.
        put("failed", 3, "50");
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("x")))->serverId, QStringLiteral("failed"));
        QVERIFY(!awaitTask(rig.repository.isAvailableOffline(QStringLiteral("x"))));
        QVERIFY(!awaitTask(rig.repository.getItem(QStringLiteral("none"))));
        // With true, only the completed rows are returned: three of the four, without "failed".
        QCOMPARE(awaitTask(rig.repository.getItems(true)).size(), 3);
    }

    // One row goes through a series of writes and is read again after them, to check the columns a
    // write sets as well as those it must leave alone. The steps build on each other, so their
    // order matters.
    void writesTouchOnlyTheirColumns()
    {
        RepositoryRig rig;
        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("a"))));
        // The four paths are given in the order backdrop, logo, poster, thumb, as the checks below
        // show.
        awaitTask(rig.repository.setImagePaths(QStringLiteral("a"), {QStringLiteral("/b.jpg"), QStringLiteral("/l.png"),
                                                                     QStringLiteral("/p.jpg"), QStringLiteral("/t.jpg")}));
        // An empty path means "leave as it is", not "clear": only the poster changes, to /p2.jpg,
        // and the other three keep their first values.
        awaitTask(rig.repository.setImagePaths(QStringLiteral("a"), {{}, {}, QStringLiteral("/p2.jpg"), {}}));
        std::optional<DownloadedItem> row = awaitTask(rig.repository.getItem(QStringLiteral("a")));
        QCOMPARE(row->posterPath, QStringLiteral("/p2.jpg"));
        QCOMPARE(row->backdropPath, QStringLiteral("/b.jpg"));
        QCOMPARE(row->logoPath, QStringLiteral("/l.png"));
        QCOMPARE(row->thumbPath, QStringLiteral("/t.jpg"));

        awaitTask(rig.repository.updateDownloadStatus(QStringLiteral("a"), 3, {}, QStringLiteral("disk full")));
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("a")))->errorMessage, QStringLiteral("disk full"));
        // Here an omitted argument does clear its column: no message is given, so "disk full" goes
        // back to null.
        awaitTask(rig.repository.updateDownloadStatus(QStringLiteral("a"), 1, 0.5));
        row = awaitTask(rig.repository.getItem(QStringLiteral("a")));
        QCOMPARE(row->errorMessage, std::nullopt);
        QCOMPARE(row->downloadProgress, 0.5);
        // Neither status 3 nor status 1 has set a date. The step to status 2 below stamps it from
        // the rig's clock.
        QCOMPARE(row->downloadedAt, std::nullopt);
        awaitTask(rig.repository.updateDownloadStatus(QStringLiteral("a"), 2));
        // Whole seconds, read back in local time.
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("a")))->downloadedAt,
                 QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)));

        // A null in the patch removes its key and any other value sets it: Likes goes, Played
        // comes in, and PlayCount, which the patch doesn't name, stays 3. The exact text can be
        // compared because nlohmann::json keeps object keys sorted, so PlayCount comes before
        // Played.
        awaitTask(rig.repository.patchUserData(QStringLiteral("a"),
                                               nlohmann::json{{"Likes", nullptr}, {"Played", true}}));
        row = awaitTask(rig.repository.getItem(QStringLiteral("a")));
        QCOMPARE(row->metadataJson, QByteArrayLiteral(R"({"Id":"a","UserData":{"PlayCount":3,"Played":true}})"));
        QVERIFY(OfflineRepository::rowToRawData(*row)["UserData"]["PlayCount"] == 3);
        // A broken document is replaced by one holding only the user data.
        rig.execute(QStringLiteral("UPDATE downloaded_items SET metadata_json = '[1'"));
        // false is a value like any other and is stored; only null removes a key.
        awaitTask(rig.repository.patchUserData(QStringLiteral("a"), nlohmann::json{{"Likes", false}}));
        QCOMPARE(awaitTask(rig.repository.getItem(QStringLiteral("a")))->metadataJson,
                 QByteArrayLiteral(R"({"UserData":{"Likes":false}})"));
        // Patching an item that has no row must neither throw nor insert one, so the count stays
        // at 1.
        awaitTask(rig.repository.patchUserData(QStringLiteral("none"), nlohmann::json{{"Likes", false}}));
        QCOMPARE(awaitTask(rig.repository.getItems()).size(), 1);
    }

    // A stored second reads back as the wall-clock time of the system's zone,
    // not UTC, and two reads of it are equal rows.
    void datesReadBackInTheLocalZone()
    {
        // The zone belongs to the whole process, so it is saved here and put back before the first
        // check: a failing check returns at once and would leave later tests in Berlin time.
        // isNull() tells an unset variable from an empty one.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        RepositoryRig rig;
        // 1700000000 is 22:13:20 UTC on 14 November 2023. Berlin is one hour ahead in winter,
        // hence the 23:13:20 expected below.
        rig.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, "
                                   "download_status, downloaded_at) VALUES ('x', 's', 'Movie', 'X', '{}', 2, "
                                   "1700000000)"));
        const std::optional<DownloadedItem> row = awaitTask(rig.repository.getItem(QStringLiteral("x")));
        const std::optional<DownloadedItem> again = awaitTask(rig.repository.getItem(QStringLiteral("x")));
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        ::tzset();
        QVERIFY(row && row->downloadedAt);
        QCOMPARE(row->downloadedAt->toSecsSinceEpoch(), 1700000000);
        QCOMPARE(row->downloadedAt->date(), QDate(2023, 11, 14));
        QCOMPARE(row->downloadedAt->time(), QTime(23, 13, 20));
        QCOMPARE(row, again);
    }

    // The id holds a quote that would end an SQL literal, followed by a statement; the name holds
    // markup and both kinds of quotes. Both must come back unchanged as plain data, from a table
    // that still exists.
    void plainTextReadsBackIdentical()
    {
        RepositoryRig rig;
        DownloadedItemsCompanion row = itemRow(QStringLiteral("a'; DROP TABLE downloaded_items; --"));
        row.name = QStringLiteral("<b>Evil</b> \"quoted\" 'single'");
        awaitTask(rig.repository.upsertItem(row));
        const QList<DownloadedItem> rows = awaitTask(rig.repository.getItems());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, QStringLiteral("<b>Evil</b> \"quoted\" 'single'"));
        QCOMPARE(rows[0].itemId, row.itemId.value());
    }

    // Rows in a row: each reads back its own value, whether it repeats the
    // text above it (shared with that row), breaks a run of equal texts
    // (NULL, a blob, another text) or was stored in another type than its
    // column's (a file other software wrote).
    void rowsReadBackAsStored_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("stored");   // SQL literals, one per row
        QTest::addColumn<QStringList>("expected"); // the field of each row, as JSON
        // The blob X'42' is the single byte of "B", and reads as that text. The 'A' after the NULL
        // and the one after the blob must come back as "A", not as what the row above them held.
        QTest::newRow("texts repeated and broken") << QStringLiteral("series_name")
            << QStringList{"'A'", "'A'", "NULL", "'A'", "X'42'", "'A'", "'B'", "'A'", "'A'"}
            << QStringList{R"("A")", R"("A")", "null", R"("A")", R"("B")", R"("A")", R"("B")", R"("A")", R"("A")"};
        // Two empty strings in a row stay empty rather than turning into null, and the number 7
        // reads as the text "7".
        QTest::newRow("a not-null text") << QStringLiteral("server_id")
            << QStringList{"'s'", "'s'", "'t'", "''", "''", "'s'", "7"}
            << QStringList{R"("s")", R"("s")", R"("t")", R"("")", R"("")", R"("s")", R"("7")"};
        QTest::newRow("non-ASCII texts") << QStringLiteral("name")
            << QStringList{"'Ærø'", "'Ærø'", "'日本'", "'Ærø'"}
            << QStringList{R"("Ærø")", R"("Ærø")", R"("日本")", R"("Ærø")"};
        // Reals are cut, not rounded (3.7 gives 3), and text that is no number gives 0. NULL stays
        // null because this column is nullable.
        QTest::newRow("a number stored as text and real") << QStringLiteral("index_number")
            << QStringList{"'12'", "3.7", "'x'", "NULL", "4"} << QStringList{"12", "3", "0", "null", "4"};
        // The expected values are JSON text, in which a floating-point field holding 1 is written
        // "1.0".
        QTest::newRow("a real stored as integer and text") << QStringLiteral("download_progress")
            << QStringList{"1", "'0.25'", "'abc'"} << QStringList{"1.0", "0.25", "0.0"};
        QTest::newRow("the item JSON stored as a number and a blob") << QStringLiteral("metadata_json")
            << QStringList{"7", "X'7B7D'", "'{}'"} << QStringList{R"("7")", R"("{}")", R"("{}")"};
        // Seconds are stored, but the row's JSON carries milliseconds. The half second is dropped:
        // 1700000000.5 gives 1700000000000, not 1700000000500.
        QTest::newRow("a date stored as real") << QStringLiteral("downloaded_at")
            << QStringList{"1700000000", "1700000000.5", "NULL"}
            << QStringList{"1700000000000", "1700000000000", "null"};
    }

    // Inserts one row per stored literal, reads them all with a single getItems, and compares the
    // tested field of each as JSON text.
    void rowsReadBackAsStored()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        RepositoryRig rig;
        const QStringList names{"item_id", "server_id", "type", "name", "metadata_json", "download_status"};
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // These values stand in the same order as names, so an index found in one fits the
            // other. The ids i0, i1 and so on restore the order later, so item_id itself can't be
            // the tested column.
            QStringList values{QStringLiteral("'i%1'").arg(i), "'s'", "'Movie'", "'X'", "'{}'", "2"};
            QStringList columns = names;
            const qsizetype at = columns.indexOf(column);
            // A required column such as server_id has its value replaced in place; an optional one
            // such as series_name is appended as a seventh column.
            if (at >= 0) {
                values[at] = stored[i];
            } else {
                columns << column;
                values << stored[i];
            }
            rig.execute(QStringLiteral("INSERT INTO downloaded_items (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", "))));
        }
        QList<DownloadedItem> rows = awaitTask(rig.repository.getItems());
        // The expected list follows the order of insertion, which getItems isn't relied on to
        // keep. Comparing the numbers rather than the texts would put i10 after i9.
        std::sort(rows.begin(), rows.end(), [](const DownloadedItem &a, const DownloadedItem &b) {
            return a.itemId.mid(1).toInt() < b.itemId.mid(1).toInt();
        });
        // The test data names columns as SQL does, while the row's JSON is keyed by field name, so
        // the schema translates between them. A misspelt column would already have failed in the
        // insert.
        const char *field = offline_schema::downloadedItems()
                                .columns[std::size_t(offline_schema::columnIndex(offline_schema::downloadedItems(),
                                                                                 column.toUtf8().constData()))]
                                .fieldName;
        QStringList read;
        for (const DownloadedItem &row : rows)
            read << QString::fromStdString(nlohmann::json::parse(row.toJson().toStdString())[field].dump());
        QCOMPARE(read, expected);
    }

    // Counts the results a watched query delivers: one at the start without any write, one after
    // an insert, a few for a burst, and none for a write to another table.
    void watchedQueriesFollowTheTable()
    {
        RepositoryRig rig;
        auto seen = std::make_shared<std::vector<QList<DownloadedItem>>>();
        // Never awaited here, because it waits for further changes. Results arrive while the QTRY_
        // macros and awaitTask run the event loop.
        auto watcher = collectInto(rig.repository.watchItems(true), seen);
        QTRY_COMPARE(seen->size(), std::size_t(1));
        QVERIFY(seen->front().isEmpty());

        awaitTask(rig.repository.upsertItem(itemRow(QStringLiteral("a"))));
        QTRY_COMPARE(seen->size(), std::size_t(2));
        QCOMPARE(seen->back().size(), 1);

        // A burst of writes costs far fewer runs than writes, and ends on the last state.
        std::vector<QCoro::Task<>> burst;
        // All the writes are started before the first is awaited, so that their notifications can
        // fall together.
        for (int i = 0; i < 20; ++i)
            burst.push_back(rig.repository.updatePlaybackPosition(QStringLiteral("a"), i));
        burst.push_back(rig.repository.deleteAllItems()); // an unqualified delete is seen too
        for (auto &task : burst)
            awaitTask(std::move(task));
        // The last result before the burst held one row, so an empty one can only come from a run
        // after the delete.
        QTRY_VERIFY(seen->back().isEmpty());
        // Two results came before the burst, so fewer than ten leaves at most seven runs for its
        // 21 writes.
        QVERIFY2(seen->size() < 10, qPrintable(QString::number(seen->size())));

        // A write to another table does not run it again. Settled first: a
        // run still owed to the burst ends before two later statements do.
        awaitTask(rig.repository.getItems());
        awaitTask(rig.repository.getItems());
        const std::size_t before = seen->size();
        // The item's row was deleted above, yet the report is accepted: reports don't depend on a
        // stored download.
        awaitTask(rig.repository.putPendingReport({QStringLiteral("a"), QStringLiteral("s1"), QStringLiteral("u1"), 5,
                                                   std::nullopt, QDateTime::currentDateTime()}));
        awaitTask(rig.repository.getItems()); // the notification of the write has been delivered by now
        QCoreApplication::processEvents();
        QCOMPARE(seen->size(), before);
    }

    // One report is kept for each combination of item, server and user, and a report with an
    // earlier time than the kept one is ignored.
    void pendingReportsKeepTheNewest()
    {
        RepositoryRig rig;
        const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        const auto report = [](const char *item, const char *user, std::int64_t ticks, QDateTime at) {
            return PendingPlaybackReport{QLatin1String(item), QStringLiteral("s1"), QLatin1String(user), ticks,
                                         QStringLiteral("src"), at};
        };
        awaitTask(rig.repository.putPendingReport(report("a", "u1", 100, t0)));
        awaitTask(rig.repository.putPendingReport(report("a", "u1", 300, t0.addSecs(60))));
        // This one arrives last but its time lies 30 seconds before the kept report's. Keeping
        // whatever came last would leave 200 instead of 300.
        awaitTask(rig.repository.putPendingReport(report("a", "u1", 200, t0.addSecs(30)))); // older: dropped
        awaitTask(rig.repository.putPendingReport(report("a", "u2", 50, t0)));
        QList<PendingPlaybackReport> kept =
            awaitTask(rig.repository.getPendingReports(QStringLiteral("s1"), QStringLiteral("u1")));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(kept, (QList<PendingPlaybackReport>{report("a", "u1", 300, t0.addSecs(60))}));
        awaitTask(rig.repository.removePendingReport(QStringLiteral("a"), QStringLiteral("s1"), QStringLiteral("u1")));
        QVERIFY(awaitTask(rig.repository.getPendingReports(QStringLiteral("s1"), QStringLiteral("u1"))).isEmpty());
        // u2's report on the same item has survived both the newer reports and the removal for u1.
        QCOMPARE(awaitTask(rig.repository.getPendingReports(QStringLiteral("s1"), QStringLiteral("u2"))).size(), 1);
    }
};

TARVO_TEST_MAIN(TestOfflineRepository)
#include "test_offline_repository.moc"
