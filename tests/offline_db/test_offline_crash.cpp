// A process killed while it writes the offline database: inside the
// transaction of upsertItem, at any moment of repeated writes, and between
// the steps of an upgrade. The file passes SQLite's integrity check, opens
// again through the offline database, and holds the old row or the new one,
// never a mix or none; an interrupted upgrade is finished by the next opening.

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"

#include "await_task.h"
#include "offline_files.h"
#include "test_registry.h"

#include <async_support/clock.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

enum class ChildEnd { killed, finished, failed };

// Runs the writing child until it says `until`, then kills it; or until it
// finished on its own, having said "finished".
ChildEnd runChild(const QStringList &arguments, const QByteArray &until)
{
    QProcess child;
    child.setProgram(QStringLiteral(OFFLINE_DB_CHILD));
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(10000))
        return ChildEnd::failed;
    QByteArray said;
    (void)QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains(until) || child.state() == QProcess::NotRunning;
        },
        60000);
    said += child.readAllStandardOutput();
    const bool reached = said.contains(until) && child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished(10000);
    if (reached && child.exitStatus() == QProcess::CrashExit)
        return ChildEnd::killed;
    if (said.contains("finished\n") && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return ChildEnd::finished;
    qWarning() << "the child said" << said << "and ended with" << child.exitCode();
    return ChildEnd::failed;
}

QString integrity(OfflineDatabase &database)
{
    const Rows rows = query(database, QStringLiteral("PRAGMA integrity_check"));
    return rows.size() == 1 ? std::get<QString>(rows[0][0]) : QStringLiteral("%1 problems").arg(rows.size());
}

DownloadedItemsCompanion smallRow(const QString &name)
{
    DownloadedItemsCompanion row;
    row.itemId = QStringLiteral("film");
    row.serverId = QStringLiteral("server");
    row.type = QStringLiteral("Movie");
    row.name = name;
    row.metadataJson = QByteArrayLiteral("{}");
    row.downloadStatus = 2;
    return row;
}

} // namespace

class TestOfflineCrash : public QObject {
    Q_OBJECT

private slots:
    void killedInsideUpsert_data()
    {
        QTest::addColumn<int>("commit");
        // Held at the commit of its one transaction; at a second commit, which
        // an upsert that deleted and inserted on its own would reach.
        QTest::newRow("first commit") << 1;
        QTest::newRow("second commit") << 2;
    }

    void killedInsideUpsert()
    {
        QFETCH(int, commit);
        QTemporaryDir documents;
        {
            auto database = std::make_shared<OfflineDatabase>(documents.path());
            OfflineRepository repository(database, Clock::system());
            awaitTask(repository.upsertItem(smallRow(QStringLiteral("Film old"))));
            awaitTask(database->close());
        }
        const ChildEnd end =
            runChild({QStringLiteral("upsert"), documents.path(), QString::number(commit)}, "committing");
        QVERIFY(end != ChildEnd::failed);
        const QString file = OfflineDatabase::filePathIn(documents.path());
        if (commit == 1) {
            // Killed with the new row's pages in the file: the journal must undo them.
            QCOMPARE(end, ChildEnd::killed);
            QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
        }

        auto database = std::make_shared<OfflineDatabase>(documents.path());
        OfflineRepository repository(database, Clock::system());
        QCOMPARE(integrity(*database), QStringLiteral("ok"));
        const QList<DownloadedItem> rows = awaitTask(repository.getItems());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, end == ChildEnd::killed ? QStringLiteral("Film old") : QStringLiteral("Film v2"));
        // And it takes writes again.
        awaitTask(repository.upsertItem(smallRow(QStringLiteral("Film new"))));
        QCOMPARE(awaitTask(repository.getItem(QStringLiteral("film")))->name, QStringLiteral("Film new"));
        QCOMPARE(integrity(*database), QStringLiteral("ok"));
    }

    void killedAtAnyMomentOfRepeatedWrites()
    {
        QTemporaryDir documents;
        QCOMPARE(runChild({QStringLiteral("loop"), documents.path()}, "committed 2\n"), ChildEnd::killed);

        auto database = std::make_shared<OfflineDatabase>(documents.path());
        OfflineRepository repository(database, Clock::system());
        QCOMPARE(integrity(*database), QStringLiteral("ok"));
        const QList<DownloadedItem> rows = awaitTask(repository.getItems());
        QCOMPARE(rows.size(), 1);
        // A whole row of one version: its name, position and padding agree.
        const DownloadedItem &row = rows[0];
        QVERIFY2(row.playbackPositionTicks >= 2, qPrintable(row.name));
        QCOMPARE(row.name, QStringLiteral("Film v%1").arg(row.playbackPositionTicks));
        const QChar pad(u'a' + int(row.playbackPositionTicks % 26));
        QVERIFY(row.metadataJson == QStringLiteral("{\"Pad\":\"%1\"}").arg(QString(6 * 1024 * 1024, pad)).toUtf8());
    }

    void killedInsideTheUpgrade_data()
    {
        QTest::addColumn<int>("commit");
        // The upgrade of a version-1 file commits four times: the new column,
        // the subscriptions table, the report table, the version.
        QTest::newRow("before the column") << 1;
        QTest::newRow("before the subscriptions table") << 2;
        QTest::newRow("before the report table") << 3;
        QTest::newRow("before the version") << 4;
    }

    void killedInsideTheUpgrade()
    {
        QFETCH(int, commit);
        QTemporaryDir documents;
        writeFile(documents, [](sqlite::Connection &db) {
            db.execute(QString::fromLatin1(kVersionOneItems));
            for (const char *id : {"a", "b"})
                db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, "
                                          "metadata_json, download_status, playback_position_ticks, "
                                          "progress_synced) VALUES (?, 'server', 'Movie', ?, '{}', 2, 42, 0)"),
                           {QString::fromLatin1(id), QStringLiteral("Film ") + QLatin1String(id)});
            db.setUserVersion(1);
        });
        QCOMPARE(runChild({QStringLiteral("migrate"), documents.path(), QString::number(commit)}, "committing"),
                 ChildEnd::killed);

        auto database = std::make_shared<OfflineDatabase>(documents.path());
        OfflineRepository repository(database, Clock::system());
        QCOMPARE(integrity(*database), QStringLiteral("ok"));
        QCOMPARE(query(*database, QStringLiteral("PRAGMA user_version"))[0][0], sqlite::Value(std::int64_t(2)));
        const Rows tables =
            query(*database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QCOMPARE(tables.size(), std::size_t(3));
        const QList<DownloadedItem> rows = awaitTask(repository.getItems());
        QCOMPARE(rows.size(), 2);
        for (const DownloadedItem &row : rows) {
            QCOMPARE(row.downloadSource, QStringLiteral("manual"));
            QCOMPARE(row.name, QStringLiteral("Film ") + row.itemId);
            QCOMPARE(row.playbackPositionTicks, 42);
            QVERIFY(!row.progressSynced);
        }
        QVERIFY(awaitTask(repository.getSubscriptions(QStringLiteral("server"), QStringLiteral("user"))).isEmpty());
    }
};

TARVO_TEST_MAIN(TestOfflineCrash)
#include "test_offline_crash.moc"
