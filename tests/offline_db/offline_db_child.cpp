// A process that writes the offline database and is killed while it does, by
// the crash tests of this folder. It says on its output where it stands:
// "committing" when a transaction is about to commit (it then waits there,
// with the transaction's pages already in the file, to be killed), and
// "committed N" after each of its writes.
//
//   offline_db_child upsert DOCUMENTS COMMIT      one upsertItem of a large row
//                                                 (version 2), held at its
//                                                 COMMIT-th commit
//   offline_db_child loop DOCUMENTS               upsertItem, again and again
//   offline_db_child migrate DOCUMENTS COMMIT     the migration of the file,
//                                                 held at its COMMIT-th commit

#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"

#include "await_task.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

using namespace tarvo;

namespace {

int g_holdAt = 0;
int g_commits = 0;

void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

int holdAtCommit(void *)
{
    if (++g_commits == g_holdAt) {
        say("committing\n");
        for (;;)
            ::pause();
    }
    return 0;
}

void holdCommits(sqlite::Connection &db, int at)
{
    g_holdAt = at;
    sqlite3_commit_hook(db.handle(), holdAtCommit, nullptr);
}

// Larger than SQLite's page cache, so the pages reach the file before the
// commit and only the journal can undo them.
DownloadedItemsCompanion bigRow(int version)
{
    DownloadedItemsCompanion row;
    row.itemId = QStringLiteral("film");
    row.serverId = QStringLiteral("server");
    row.type = QStringLiteral("Movie");
    row.name = QStringLiteral("Film v%1").arg(version);
    row.metadataJson = QStringLiteral("{\"Pad\":\"%1\"}").arg(QString(6 * 1024 * 1024, QChar(u'a' + version % 26))).toUtf8();
    row.downloadStatus = 2;
    row.playbackPositionTicks = std::int64_t(version);
    return row;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QString documents = args.at(2);

    if (mode == QLatin1String("migrate")) {
        sqlite::Connection db = sqlite::Connection::open(OfflineDatabase::filePathIn(documents));
        holdCommits(db, args.value(3).toInt());
        OfflineDatabase::migrate(db);
        say("finished\n");
        return 0;
    }

    auto database = std::make_shared<OfflineDatabase>(documents);
    OfflineRepository repository(database, Clock::system());
    if (mode == QLatin1String("upsert")) {
        const int at = args.value(3).toInt();
        test::awaitTask(database->connection().run<void>([at](sqlite::Connection &db) { holdCommits(db, at); }));
        test::awaitTask(repository.upsertItem(bigRow(2)), 60000);
        say("finished\n");
        return 0;
    }
    if (mode == QLatin1String("loop")) {
        for (int version = 1;; ++version) {
            test::awaitTask(repository.upsertItem(bigRow(version)), 60000);
            say(QStringLiteral("committed %1\n").arg(version).toUtf8().constData());
        }
    }
    return 2;
}
