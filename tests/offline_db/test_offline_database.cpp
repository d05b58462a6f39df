// The offline database file: where it is made, its exact schema, the upgrade
// of older files, the one opening shared by early statements, a failed
// opening kept for the run, a damaged file set aside, and closing before anything was opened.

#include "data/database/database_connection.h"
#include "data/database/offline_database.h"
#include "data/database/offline_schema.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "offline_files.h"
#include "test_registry.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include <unistd.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {


// Runs as a statement on the worker, so as the first call on a database it also causes the
// opening, and the number read is the one left after any upgrade. Some tests use it for just that.
std::int64_t userVersion(OfflineDatabase &database)
{
    return awaitTask(
        database.connection().run<std::int64_t>([](sqlite::Connection &db) { return db.userVersion(); }));
}

// Throws std::bad_variant_access when the value is NULL or a number, so callers must know that the
// column holds text.
QString text(const sqlite::Value &value) { return std::get<QString>(value); }

// What SQLite keeps of a create statement: without "IF NOT EXISTS" and the ";".
QString storedForm(const offline_schema::Table &table)
{
    QString statement = offline_schema::createStatement(table);
    statement.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
    // Takes off exactly one character, so the create statement must end with its semicolon and
    // nothing after it.
    statement.chop(1);
    return statement;
}

// Gives the message of the failure, or an empty string when the statement succeeded. Tests that
// expect a failure must therefore compare the text or check that it is not empty.
QString failureOf(QCoro::Task<Rows> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class TestOfflineDatabase : public QObject {
    Q_OBJECT

private slots:
    void firstStartMakesFoldersAndExactSchema()
    {
        QTemporaryDir documents;
        OfflineDatabase database(documents.path());
        // Constructing the object touches nothing on disk; the folders appear with the first
        // statement.
        QVERIFY(!QFileInfo::exists(documents.path() + QStringLiteral("/Velkora")));

        // Ordering by rowid lists the tables in the order they were created, which the comparison
        // below relies on.
        const Rows schema = query(database, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
        QVERIFY(QFileInfo::exists(OfflineDatabase::filePathIn(documents.path())));
        QCOMPARE(userVersion(database), 2);
        QCOMPARE(schema.size(), std::size_t(6)); // each table with the index of its primary key
        QStringList tables;
        for (const auto &row : schema) {
            // The SQL column is read for tables alone: SQLite stores NULL there for the automatic
            // index of a primary key, and text() would throw on it.
            if (text(row[0]) == QLatin1String("table"))
                tables << text(row[2]);
            else
                QVERIFY2(text(row[1]).startsWith(QLatin1String("sqlite_autoindex_")), qPrintable(text(row[1])));
        }
        QCOMPARE(tables, (QStringList{storedForm(offline_schema::downloadedItems()),
                                      storedForm(offline_schema::autoDownloadSubscriptions()),
                                      storedForm(offline_schema::pendingPlaybackReports())}));
        // The comparison above takes both sides from the same schema description and would follow
        // any change to it. The literal pieces here and below hold the description itself to fixed
        // text.
        QVERIFY(tables[0].startsWith(QLatin1String("CREATE TABLE \"downloaded_items\" (\"item_id\" TEXT NOT NULL, "
                                                   "\"server_id\" TEXT NOT NULL, \"type\" TEXT NOT NULL, ")));
        QVERIFY(tables[0].contains(QLatin1String(
            "\"progress_synced\" INTEGER NOT NULL DEFAULT 1 CHECK (\"progress_synced\" IN (0, 1)), ")));
        QVERIFY(tables[0].endsWith(QLatin1String(
            "\"download_source\" TEXT NOT NULL DEFAULT 'manual', PRIMARY KEY (\"item_id\", \"server_id\"))")));
        QCOMPARE(tables[1],
                 QStringLiteral("CREATE TABLE \"auto_download_subscriptions\" (\"series_id\" TEXT NOT NULL, "
                                "\"server_id\" TEXT NOT NULL, \"user_id\" TEXT NOT NULL, \"series_name\" TEXT NOT "
                                "NULL, \"quality_preset\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
                                "\"last_checked_at\" INTEGER NULL, \"last_queued_count\" INTEGER NOT NULL DEFAULT 0, "
                                "\"last_error\" TEXT NULL, PRIMARY KEY (\"series_id\", \"server_id\", \"user_id\"))"));
        // The v1 statement plus the added column is the current one.
        QString current = offline_schema::createStatement(offline_schema::downloadedItems());
        // Taking the one column definition out must give the old statement to the letter, so the
        // column has to stay the last one before the primary key. A file upgraded by ALTER TABLE,
        // which appends, then has the same column order as a new one.
        QCOMPARE(current.remove(QLatin1String(", \"download_source\" TEXT NOT NULL DEFAULT 'manual'")),
                 QString::fromLatin1(kVersionOneItems));
    }

    void upgradesOlderFiles_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<bool>("withSubscriptions");
        QTest::addColumn<QString>("expectedSource");

        QTest::newRow("version 1") << 1 << false << false << "manual";
        // The state left when an upgrade stopped after adding the column but before storing the
        // version. Adding the column a second time would be an SQLite error, so the upgrade has to
        // look first.
        QTest::newRow("version 1, column already added") << 1 << true << false << "auto";
        QTest::newRow("version 1, both already there") << 1 << true << true << "auto";
        // Version 0 is also what a brand-new file reports, so making the tables must put up with
        // ones that exist and keep their rows.
        QTest::newRow("version 0 with the tables") << 0 << true << true << "auto";
        // The subscriptions table is not added to such a file. The reports table still is, and the
        // version reads 2 afterwards.
        QTest::newRow("version 3, left as it is") << 3 << true << false << "auto";
    }

    void upgradesOlderFiles()
    {
        QFETCH(int, version);
        QFETCH(bool, withSource);
        QFETCH(bool, withSubscriptions);
        QFETCH(QString, expectedSource);
        QTemporaryDir documents;
        // The connection is local to writeFile and gone when it returns, so the database below
        // opens a file nobody else holds.
        writeFile(documents, [&](sqlite::Connection &db) {
            db.execute(QString::fromLatin1(kVersionOneItems));
            if (withSource)
                db.execute(QStringLiteral(
                    "ALTER TABLE downloaded_items ADD COLUMN download_source TEXT NOT NULL DEFAULT 'manual'"));
            if (withSubscriptions)
                db.execute(offline_schema::createStatement(offline_schema::autoDownloadSubscriptions()));
            for (const char *id : {"a", "b"}) {
                db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, "
                                          "metadata_json, download_status, playback_position_ticks) "
                                          "VALUES (?, 's1', 'Movie', ?, '{}', 2, 420)"),
                           {QString::fromLatin1(id), QStringLiteral("Film ") + QLatin1String(id)});
                // 'auto' differs from the column's default 'manual', so a value kept by the
                // upgrade can be told from one filled in by it.
                if (withSource)
                    db.execute(QStringLiteral("UPDATE downloaded_items SET download_source = 'auto'"));
            }
            db.setUserVersion(version);
        });

        OfflineDatabase database(documents.path());
        // The first statement of this object, so the upgrade has run by the time the rows are
        // read.
        const Rows rows = query(database, QStringLiteral("SELECT item_id, name, playback_position_ticks, "
                                                         "download_source FROM downloaded_items ORDER BY item_id"));
        QCOMPARE(userVersion(database), 2);
        QCOMPARE(rows.size(), std::size_t(2));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(text(rows[i][1]), QStringLiteral("Film ") + text(rows[i][0]));
            QCOMPARE(std::get<std::int64_t>(rows[i][2]), 420);
            QCOMPARE(text(rows[i][3]), expectedSource);
        }
        const Rows tables = query(database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                           "ORDER BY name"));
        QStringList names;
        for (const auto &row : tables)
            names << text(row[0]);
        // The names come back sorted, and "auto_download_subscriptions" sorts before the other
        // two, hence the prepend.
        QStringList expected{QStringLiteral("downloaded_items"), QStringLiteral("pending_playback_reports")};
        if (version != 3 || withSubscriptions)
            expected.prepend(QStringLiteral("auto_download_subscriptions"));
        QCOMPARE(names, expected);
        QVERIFY(query(database, QStringLiteral("SELECT * FROM pending_playback_reports")).empty());
    }

    // A lock another connection holds for a moment (the last run's closing
    // on its worker, a second process) is waited for, not failed at once.
    void aLockHeldForAMomentIsWaitedFor()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("held.db"));
        sqlite::Connection holder = sqlite::Connection::open(path);
        holder.execute(QStringLiteral("CREATE TABLE t(x)"));
        // An exclusive transaction keeps other connections from reading too, so the query below
        // meets the lock at once.
        holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        holder.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        // From here until join() the holder belongs to this thread; the test itself must not use
        // it meanwhile.
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the lock's holding time
            holder.execute(QStringLiteral("COMMIT"));
        });
        sqlite::Connection reader = sqlite::Connection::open(path);
        std::vector<std::vector<sqlite::Value>> rows;
        // The thread has to be joined on the failing path as well: QFAIL returns from the test,
        // and destroying a std::thread that is still joinable ends the process.
        try {
            rows = reader.query(QStringLiteral("SELECT count(*) FROM t"));
        } catch (const std::exception &error) {
            release.join();
            QFAIL(error.what());
        }
        release.join();
        // A count of 1 shows that the read took place after the commit and did not see the table
        // as it was before.
        QCOMPARE(rows.at(0).at(0), sqlite::Value(std::int64_t(1)));
    }

    void closingBeforeAnyStatementCreatesNothing()
    {
        QTemporaryDir documents;
        {
            OfflineDatabase database(documents.path());
            awaitTask(database.close());
            // A statement issued after close() must fail with this text and must not open the file
            // late.
            QCOMPARE(failureOf(database.connection().run<Rows>([](sqlite::Connection &) { return Rows{}; })),
                     QStringLiteral("the offline database is closed"));
        }
        // Checked after the object is gone, so its destructor is covered too: not even the folder
        // may be made.
        QVERIFY(QDir(documents.path()).isEmpty());
    }

    void earlyStatementsShareOneOpeningInOrder()
    {
        QTemporaryDir documents;
        OfflineDatabase database(documents.path());
        QSignalSpy changed(&database.connection(), &DatabaseConnection::tablesChanged);
        // Filled on the worker and read here after both tasks were awaited, so no lock is needed.
        std::vector<int> order;
        // Neither task is awaited before the other is issued, so both are waiting while the file
        // is still to be opened and migrated.
        auto insert = database.connection().run<int>(
            [&order](sqlite::Connection &db) {
                db.execute(QStringLiteral("INSERT INTO pending_playback_reports VALUES ('i', 's', 'u', 5, NULL, 1)"));
                order.push_back(1);
                return 1;
            },
            {QStringLiteral("pending_playback_reports")});
        auto count = database.connection().run<Rows>([&order](sqlite::Connection &db) {
            order.push_back(2);
            return db.query(QStringLiteral("SELECT count(*) FROM pending_playback_reports"));
        });
        // The later statement is awaited first. Its count of 1 is possible only if the insert ran
        // before it, whatever the order of waiting.
        QCOMPARE(awaitTask(std::move(count))[0][0], sqlite::Value(std::int64_t(1)));
        QCOMPARE(awaitTask(std::move(insert)), 1);
        QCOMPARE(order, (std::vector<int>{1, 2}));
        // Just the insert named a table, so there is one signal for the two statements. It may
        // arrive after the answers, so it is waited for.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toStringList(), QStringList{QStringLiteral("pending_playback_reports")});
        QCOMPARE(userVersion(database), 2);
    }

    // A file SQLite cannot read as a database is moved aside under a name
    // with the day and an empty one takes its place; one that cannot be
    // opened at all is left as it is and fails every statement of the run
    // with the same error, which the user reads as a sentence naming it.
    void damagedOrUnopenableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("setAside");
        // The enum travels as an int, which Qt Test can store and print without the type being
        // registered.
        QTest::addColumn<int>("cause");
        using Cause = OfflineDatabaseOpening::Cause;
        QTest::newRow("random bytes") << "random" << true << int(Cause::damaged);
        QTest::newRow("truncated") << "truncated" << true << int(Cause::damaged);
        QTest::newRow("a folder in its place") << "folder" << false << int(Cause::isFolder);
        QTest::newRow("its folder is a file") << "folderIsFile" << false << int(Cause::folderNotWritable);
        QTest::newRow("mode 000") << "mode000" << false << int(Cause::noPermission);
    }

    void damagedOrUnopenableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, setAside);
        QFETCH(int, cause);
        if (kind == u"mode000" && ::geteuid() == 0)
            QSKIP("root reads a file of mode 000: the folder in its place covers a file that cannot be opened");
        QTemporaryDir documents;
        const QString path = OfflineDatabase::filePathIn(documents.path());
        QByteArray content;
        if (kind == u"folderIsFile") {
            QVERIFY(QDir().mkpath(documents.path() + QStringLiteral("/Velkora")));
            // Opening for writing leaves an empty file where the folder should be, so the database
            // folder cannot be made.
            QFile blocker(documents.path() + QStringLiteral("/Velkora/DB"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"truncated") {
            // 200 rows with 2000 characters each come to over 400000 bytes, which makes sure that
            // the half cut off below holds real pages. The header and the first pages survive, so
            // the file still starts like a database.
            writeFile(documents, [](sqlite::Connection &db) {
                OfflineDatabase::migrate(db);
                for (int i = 0; i < 200; ++i)
                    db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, "
                                              "metadata_json, download_status) VALUES (?, 's', 'Movie', 'n', ?, 2)"),
                               {QStringLiteral("item-%1").arg(i), QString(2000, QLatin1Char('m'))});
            });
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 100000);
            QVERIFY(file.resize(file.size() / 2));
            file.close();
            // Read after the cut: the file set aside must hold these bytes, not the ones of the
            // whole database.
            QVERIFY(file.open(QIODevice::ReadOnly));
            content = file.readAll();
        } else {
            QVERIFY(QDir().mkpath(dbFolder(documents)));
            // A fixed pattern instead of random numbers, the same on every run: it begins 13, 151.
            // An SQLite file begins with the text "SQLite format 3", so this cannot pass for one.
            for (int i = 0; i < 8192; ++i)
                content.append(char((i * 7919 + 13) % 251));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            // An empty permission set takes away reading and writing for everyone. The bytes are
            // not a database either, yet the expected cause is the missing permission, since they
            // cannot be read at all.
            if (kind == u"mode000")
                QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        }

        // The day in the name of the file set aside comes from this clock, which keeps the name
        // below predictable.
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
        OfflineDatabase database(documents.path(), clock);
        // Needs the downloads table, so it succeeds on a replaced file only if the schema was made
        // in it as well.
        const auto statement = [](sqlite::Connection &db) {
            return db.query(QStringLiteral("SELECT count(*) FROM downloaded_items"));
        };
        const QString aside = path + QStringLiteral(".damaged-2026-03-09");
        const AppLocalizations &l10n = currentAppLocalizations();
        if (setAside) {
            const Rows rows = awaitTask(database.connection().run<Rows>(statement));
            // The new file starts empty; no rows are carried over from the damaged one, not even
            // those that could still be read.
            QCOMPARE(std::get<std::int64_t>(rows.at(0).at(0)), std::int64_t(0));
            // Asked for after a statement was answered, when the outcome of the opening is
            // settled.
            const OfflineDatabaseOpening opening = database.opening();
            QCOMPARE(opening.outcome, OfflineDatabaseOpening::Outcome::reset);
            QCOMPARE(int(opening.cause), cause);
            QCOMPARE(opening.asidePath, aside);
            QFile kept(aside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // The damaged file is kept byte for byte, so opening it must not have repaired or
            // rewritten anything.
            QCOMPARE(kept.readAll(), content);
            const QString told = describeOfflineStoreOpening(opening, l10n);
            QVERIFY2(told.contains(aside) && told.contains(path), qPrintable(told));
            QCOMPARE(userVersion(database), 2);
        } else {
            const QString first = failureOf(database.connection().run<Rows>(statement));
            QVERIFY(!first.isEmpty());
            // The second statement gets the first one's error again, word for word.
            QCOMPARE(failureOf(database.connection().run<Rows>(statement)), first);
            const OfflineDatabaseOpening opening = database.opening();
            QCOMPARE(opening.outcome, OfflineDatabaseOpening::Outcome::unavailable);
            QCOMPARE(int(opening.cause), cause);
            QString told;
            try {
                awaitTask(database.connection().run<Rows>(statement));
            } catch (...) {
                // current_exception() holds the error only inside the handler, so the sentence is
                // made here and checked after it.
                told = describeError(std::current_exception(), l10n);
            }
            // The user's sentence must name the path and leave out the library's own wording. The
            // search is for "sqlite" in lower case.
            QVERIFY2(told.contains(opening.path) && !told.contains(QLatin1String("sqlite")), qPrintable(told));
            QVERIFY(!QFileInfo::exists(aside));
            if (kind == u"mode000") {
                // Reading is allowed again just for this comparison, which shows that the file was
                // neither changed nor replaced.
                QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), content);
            }
        }
        awaitTask(database.close());
    }

    // Pages damaged inside a file that opens: start-up reads it without
    // waiting for a check of every page; that check, run once start-up is
    // answered, marks the file, and the next opening sets it aside and says so.
    void pagesDamagedInsideAreSetAsideAtTheNextOpening()
    {
        QTemporaryDir documents;
        const QString path = OfflineDatabase::filePathIn(documents.path());
        writeFile(documents, [](sqlite::Connection &db) {
            OfflineDatabase::migrate(db);
            for (int i = 0; i < 200; ++i)
                db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, "
                                          "metadata_json, download_status) VALUES (?, 's', 'Movie', 'n', ?, 2)"),
                           {QStringLiteral("item-%1").arg(i), QString(2000, QLatin1Char('m'))});
        });
        QByteArray content;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 100000);
            // A page in the middle, overwritten: the schema and header stay whole.
            const qint64 pageSize = 4096;
            // The integer divisions round down to the start of a page: a file of 409600 bytes has
            // 100 pages, so writing begins at page 50, offset 204800. A write across two pages
            // would damage more than intended.
            QVERIFY(file.seek((file.size() / pageSize / 2) * pageSize));
            file.write(QByteArray(int(pageSize), char(0x5a)));
            file.close();
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Read once the damage is in place, to be compared with the file set aside at the
            // second opening.
            content = file.readAll();
        }
        const QString mark = path + QStringLiteral(".damage-found");
        {
            OfflineDatabase database(documents.path());
            // Causes the first opening. It must succeed and report nothing unusual although a page
            // is already damaged.
            QCOMPARE(userVersion(database), 2);
            QCOMPARE(database.opening().outcome, OfflineDatabaseOpening::Outcome::opened);
            // The check runs in the background after this answer, so its mark is waited for, with
            // a generous limit for slow machines.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 30000);
            // The file has to be released before the second object opens and renames it.
            awaitTask(database.close());
        }
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
        OfflineDatabase again(documents.path(), clock);
        QCOMPARE(userVersion(again), 2);
        const OfflineDatabaseOpening opening = again.opening();
        QCOMPARE(opening.outcome, OfflineDatabaseOpening::Outcome::reset);
        QCOMPARE(opening.cause, OfflineDatabaseOpening::Cause::damaged);
        QFile kept(path + QStringLiteral(".damaged-2026-03-09"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        // The mark goes together with the file it was about. Left behind, it would speak of the
        // fresh database at the following opening.
        QVERIFY(!QFileInfo::exists(mark));
        awaitTask(again.close());
    }

    // The upkeep runs once after a successful opening, behind every
    // statement issued before the worker fell idle, and its changed tables
    // are announced; a failed opening or a close before it leaves it unrun.
    void upkeepWaitsForTheIssuedStatements_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("opened") << "opened";
        QTest::newRow("opening failed") << "failed";
        QTest::newRow("closed at once") << "closed";
    }
    void upkeepWaitsForTheIssuedStatements()
    {
        QFETCH(QString, end);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("upkeep.db"));
        // Shared with the functions that run on the worker, so the list lives as long as any of
        // them.
        auto order = std::make_shared<QStringList>();
        auto connection = std::make_unique<DatabaseConnection>(
            [path, end] {
                if (end == u"failed")
                    throw sqlite::Error(SQLITE_CANTOPEN, "cannot open");
                return sqlite::Connection::open(path);
            },
            [order](sqlite::Connection &) {
                order->append(QStringLiteral("upkeep"));
                // No table of this name exists. The names are passed on to the signal as they are.
                return QStringList{QStringLiteral("t")};
            },
            Clock::system());
        QSignalSpy changed(connection.get(), &DatabaseConnection::tablesChanged);
        // The three statements are issued before any is awaited, so the upkeep has a queue to wait
        // behind.
        std::vector<QCoro::Task<int>> statements;
        for (int i = 1; i <= 3; ++i)
            statements.push_back(connection->run<int>([order, i](sqlite::Connection &) {
                order->append(QString::number(i));
                return i;
            }));
        // Closing comes after the statements were issued: they still run and answer, and only the
        // upkeep is dropped.
        if (end == u"closed")
            awaitTask(connection->close());
        for (auto &statement : statements) {
            try {
                awaitTask(std::move(statement));
            } catch (const std::exception &) {
                // Reached when a statement threw, which is right in the failed case alone; in the
                // other two it fails the test.
                QCOMPARE(end, QStringLiteral("failed"));
            }
        }
        if (end == u"opened") {
            // The upkeep waits for an idle worker, hence a limit well above the default of the
            // macro.
            QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
            QCOMPARE(changed[0][0].toStringList(), QStringList{QStringLiteral("t")});
            // Another statement after the upkeep shows that the connection still answers. It
            // leaves the list alone, so the expected order is unaffected.
            awaitTask(connection->run<int>([](sqlite::Connection &) { return 0; }));
        }
        connection.reset(); // the worker has ended: nothing more runs
        QStringList expected;
        // After a failed opening no statement body ran at all, so the expected list stays empty.
        if (end != u"failed")
            expected = QStringList{"1", "2", "3"};
        if (end == u"opened")
            expected.append(QStringLiteral("upkeep"));
        QCOMPARE(*order, expected);
        if (end != u"opened")
            QCOMPARE(changed.size(), 0);
    }

    // Rows naming their server by an older form take the server's own id
    // from their item once the file is open; the first statement sees the
    // file as it was.
    void rowsTakeTheServerOwnIdAfterOpening()
    {
        QTemporaryDir documents;
        writeFile(documents, [](sqlite::Connection &db) {
            OfflineDatabase::migrate(db);
            // Three cases: "a" has an older form and an item that names the server, "b" is already
            // right, and "c" has an item without a ServerId, which gives nothing to replace its
            // value with.
            db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, metadata_json, "
                                      "download_status) VALUES ('a', 'http://old', 'Movie', 'n', ?, 2), "
                                      "('b', 'own-1', 'Movie', 'n', ?, 2), ('c', 'rec-1', 'Movie', 'n', '{}', 2)"),
                       {QStringLiteral("{\"ServerId\":\"own-1\"}"), QStringLiteral("{\"ServerId\":\"own-1\"}")});
        });
        OfflineDatabase database(documents.path());
        // Attached before the first statement opens the file, so the announcement of the upkeep
        // cannot be missed.
        QSignalSpy changed(&database.connection(), &DatabaseConnection::tablesChanged);
        // The inner query sorts by item id, so the joined string lists the servers of a, b and c
        // in that order and one comparison covers the three rows.
        const QString names = QStringLiteral("SELECT group_concat(server_id, ' ') FROM (SELECT server_id FROM "
                                             "downloaded_items ORDER BY item_id)");
        QCOMPARE(text(query(database, names).at(0).at(0)), QStringLiteral("http://old own-1 rec-1"));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        QCOMPARE(changed[0][0].toStringList(), QStringList{QStringLiteral("downloaded_items")});
        // "a" has taken own-1 from its item, "b" is unchanged, and "c" keeps rec-1.
        QCOMPARE(text(query(database, names).at(0).at(0)), QStringLiteral("own-1 own-1 rec-1"));
        awaitTask(database.close());
    }
};

TARVO_TEST_MAIN(TestOfflineDatabase)
#include "test_offline_database.moc"
