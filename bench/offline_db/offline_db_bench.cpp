// What start-up waits for of the offline database: its first statement
// (the worker started, the file opened and its schema checked) and the
// catalogue's getItems(onlyCompleted) on a file of 10,000 downloaded items,
// through the repository; next to the bare sqlite3 C API opening a copy of the
// same file and stepping through the same SELECT, reading every column. Each
// round starts both from a fresh copy of the file, in alternating order.
// 1,000 progress writes (one statement each, as playback records them) are
// timed on both sides as well.

#include "data/database/offline_database.h"
#include "data/database/offline_schema.h"
#include "data/repositories/offline_repository.h"

#include "../support/bench_figures.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <unistd.h>

using namespace tarvo;

namespace {

// Seed ids run from item-0 to item-9999. Both write loops take their id as i % kRows, so they hit
// existing rows even if kWrites were raised above this count.
constexpr int kRows = 10000;
constexpr int kRounds = 21;
constexpr int kWrites = 1000;
// An even count lets each side go first equally often in the alternating write rounds, here twice
// each.
constexpr int kWriteRounds = 4;

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "offline_db: %s\n", what);
    std::exit(1);
}

// Takes the result of an open, prepare, bind or step alike: SQLITE_ROW and SQLITE_DONE are a
// step's normal answers, and the rest ends the program. The message belongs to the handle's latest
// call, so check the code before calling anything else on that handle.
void check(sqlite3 *db, int code)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        die(sqlite3_errmsg(db));
}

// The out and loop pointers refer to locals of await(), which must stay in its frame until this
// coroutine has finished. The task is taken by value so that it lives in the coroutine's own frame
// across the suspension.
template <typename T>
QCoro::Task<> resultInto(QCoro::Task<T> task, std::optional<T> *out, QEventLoop *loop)
{
    // The result is stored before the loop is told to quit, because await() reads it as soon as
    // exec() returns.
    out->emplace(co_await task);
    loop->quit();
}

// Counterpart of resultInto for a task without a value; a flag stands in for the optional, since
// std::optional<void> cannot exist.
QCoro::Task<> doneInto(QCoro::Task<> task, bool *done, QEventLoop *loop)
{
    co_await task;
    *done = true;
    loop->quit();
}

// Runs the event loop until the task finished (the UI thread's part of a call).
template <typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> out;
    // A QCoro task starts at once and runs to its first suspension, so out may already be filled
    // when this line returns.
    QCoro::Task<> runner = resultInto(std::move(task), &out, &loop);
    // quit() has no effect on a loop that is not running yet. Had the task finished synchronously,
    // entering exec() now would wait for a quit that had already passed.
    if (!out)
        loop.exec();
    return std::move(*out);
}

void await(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    QCoro::Task<> runner = doneInto(std::move(task), &done, &loop);
    if (!done)
        loop.exec();
}

// The item JSON a download keeps: about 2 KB, as servers send for a film or
// an episode.
QByteArray metadataOf(int i)
{
    QByteArray overview(1200, 'x');
    // Only the digits of i vary, so the texts differ in length by a few bytes at most and nothing
    // in them needs JSON escaping.
    return QByteArrayLiteral("{\"Id\":\"item-") + QByteArray::number(i)
           + QByteArrayLiteral("\",\"Name\":\"Episode ") + QByteArray::number(i)
           + QByteArrayLiteral("\",\"Type\":\"Episode\",\"Overview\":\"") + overview
           + QByteArrayLiteral("\",\"Genres\":[\"Drama\",\"Comedy\"],\"People\":[{\"Name\":\"A\",\"Role\":\"B\"},"
                               "{\"Name\":\"C\",\"Role\":\"D\"}],\"ImageTags\":{\"Primary\":\"0123456789abcdef\"},"
                               "\"UserData\":{\"PlaybackPositionTicks\":0,\"Played\":false,\"IsFavorite\":false}}");
}

// A version-2 file of kRows items, nine of ten completed, made the way the
// application makes it.
void makeSeed(const QString &documents)
{
    OfflineDatabase database(documents);
    await(database.connection().run<void>([](sqlite::Connection &db) {
        // One transaction around all the inserts; without it every row would be a commit of its
        // own.
        db.execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kRows; ++i) {
            const QString id = QStringLiteral("item-%1").arg(i);
            // For i = 19 the row gets download_status 1, downloaded_at 1700071003 and index_number
            // 20; i = 20 gets status 2 again. Ids ending in 9 are thus the rows not completed,
            // which leaves 9,000 for the SELECT. The downloaded_at sum is computed in int before
            // the cast: its largest value here, 1737366263, fits, but beyond roughly 119,000 rows
            // it would not.
            db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, local_file_path, "
                                      "metadata_json, poster_path, download_status, download_progress, "
                                      "file_size_bytes, downloaded_at, series_id, season_id, series_name, "
                                      "season_name, index_number, parent_index_number) VALUES (?, 'server-1', "
                                      "'Episode', ?, ?, ?, ?, ?, 1.0, 1500000000, ?, 'series-7', "
                                      "'season-2', 'The Series', 'Season 2', ?, 2)"),
                       {id, QStringLiteral("Episode %1").arg(i),
                        QStringLiteral("/home/user/Documents/Velkora/Downloads/%1.mkv").arg(id),
                        QString::fromUtf8(metadataOf(i)), QStringLiteral("/home/user/Documents/Velkora/Images/%1.jpg").arg(id),
                        std::int64_t(i % 10 == 9 ? 1 : 2), std::int64_t(1700000000 + 3737 * i),
                        std::int64_t(i % 24 + 1)});
        }
        db.execute(QStringLiteral("COMMIT"));
    }));
    // The seed is copied as a plain file afterwards, so the connection has to be closed before
    // this function returns.
    await(database.close());
}

// Replaces the whole documents folder, so pass only a scratch folder with no open database in it.
// Removing everything also clears side files SQLite may have left beside the old copy, and
// QFile::copy refuses to overwrite an existing file.
QString freshCopy(const QString &seedFile, const QString &documents)
{
    QDir(documents).removeRecursively();
    // QFile::copy creates no folders, so this path must match the one filePathIn() builds.
    if (!QDir().mkpath(documents + QStringLiteral("/Velkora/DB")))
        die("cannot make the folder");
    const QString file = OfflineDatabase::filePathIn(documents);
    if (!QFile::copy(seedFile, file))
        die("cannot copy the seed file");
    return file;
}

// The column list comes from the application's schema, so a column added there is read by the bare
// side too without an edit here.
QString completedSelect()
{
    return QStringLiteral("SELECT ") + offline_schema::columnList(offline_schema::downloadedItems())
           + QStringLiteral(" FROM \"downloaded_items\" WHERE \"download_status\" = ?");
}

// Open and read: the rows found and the bytes of their values.
std::pair<int, qint64> bareRead(const QString &file, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    check(db, sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    sqlite3_stmt *statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr));
    // Parameters count from 1. The value 2 is the status makeSeed gives to nine rows of ten.
    check(db, sqlite3_bind_int64(statement, 1, 2));
    int rows = 0;
    qint64 bytes = 0;
    // Declared outside the loop because the last code is checked after it: an error also ends the
    // stepping and would otherwise pass for a shorter result.
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            // Each value is fetched through the accessor of its stored type, so SQLite converts
            // nothing, and it feeds the sum so that the read has a use. NULL and blob values add
            // nothing.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: bytes += sqlite3_column_int64(statement, c) & 1; break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(statement, c) > 0.5; break;
            case SQLITE_TEXT:
                // A TEXT value is zero-terminated, so its first byte can be read even when it is
                // empty. "Episode 7" adds 1 here and 9 for its length.
                bytes += sqlite3_column_text(statement, c)[0] != 0;
                bytes += sqlite3_column_bytes(statement, c);
                break;
            default: break;
            }
        }
    }
    check(db, code);
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return {rows, bytes};
}

// There is no BEGIN here, so each UPDATE commits by itself.
void bareWrites(const QString &file)
{
    sqlite3 *db = nullptr;
    check(db, sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    const QByteArray sql = "UPDATE \"downloaded_items\" SET \"playback_position_ticks\" = ?, \"progress_synced\" = ? "
                           "WHERE \"item_id\" = ?";
    for (int i = 0; i < kWrites; ++i) {
        sqlite3_stmt *statement = nullptr;
        check(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr));
        const QByteArray id = "item-" + QByteArray::number(i % kRows);
        // The LL suffix makes the product 64-bit: the last write, i = 999, stores 9990000000,
        // which does not fit in 32 bits.
        check(db, sqlite3_bind_int64(statement, 1, 10000000LL * i));
        check(db, sqlite3_bind_int64(statement, 2, 0));
        check(db, sqlite3_bind_text(statement, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT));
        // An UPDATE ends in SQLITE_DONE even when it matches no row, so this check covers errors
        // only.
        check(db, sqlite3_step(statement));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString seedDocuments = dir.filePath(QStringLiteral("seed"));
    makeSeed(seedDocuments);
    const QString seedFile = OfflineDatabase::filePathIn(seedDocuments);
    const QString repoDocuments = dir.filePath(QStringLiteral("repo"));
    const QString bareDocuments = dir.filePath(QStringLiteral("bare"));
    const QByteArray sql = completedSelect().toUtf8();

    std::vector<double> repoMs;
    std::vector<double> repoFirstMs;
    std::vector<double> bareMs;
    qsizetype repoRows = 0;
    int bareRows = 0;
    qint64 checksum = 0;
    const auto runRepo = [&] {
        // Copying the file and constructing the objects stay ahead of the timer.
        freshCopy(seedFile, repoDocuments);
        auto database = std::make_shared<OfflineDatabase>(repoDocuments);
        OfflineRepository repository(database, Clock::system());
        QElapsedTimer timer;
        timer.start();
        // The catalogue's warm-up: its first statement opens the file.
        const QList<DownloadedItem> items = await(repository.getItems(true));
        repoMs.push_back(timer.nsecsElapsed() / 1e6);
        repoRows = items.size();
        checksum += items.isEmpty() ? 0 : items.back().metadataJson.size();
        // Closing falls outside the measured time, but must be finished before the next freshCopy
        // removes this folder.
        await(database->close());
    };
    const auto runBare = [&] {
        const QString file = freshCopy(seedFile, bareDocuments);
        QElapsedTimer timer;
        timer.start();
        // The measured span is the whole of bareRead, finalizing and closing included.
        const auto [rows, bytes] = bareRead(file, sql);
        bareMs.push_back(timer.nsecsElapsed() / 1e6);
        bareRows = rows;
        checksum += bytes;
    };
    // The first statement alone: the worker, the opening and the schema check.
    const auto runFirst = [&] {
        freshCopy(seedFile, repoDocuments);
        auto database = std::make_shared<OfflineDatabase>(repoDocuments);
        OfflineRepository repository(database, Clock::system());
        QElapsedTimer timer;
        timer.start();
        // The bool counts as 0 or 1, which gives the answer a use.
        checksum += await(repository.isAvailableOffline(QStringLiteral("item-1")));
        repoFirstMs.push_back(timer.nsecsElapsed() / 1e6);
        await(database->close());
    };
    runRepo(); // warm both paths once
    runBare();
    // Only the times of the warm-up runs are dropped; what they added to the checksum stays in the
    // printed figure.
    repoMs.clear();
    bareMs.clear();
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) {
            runBare();
            runRepo();
        } else {
            runRepo();
            runBare();
        }
        // Runs after both sides in each round, on the folder runRepo also uses, which by then is
        // closed.
        runFirst();
    }
    // Compares the row counts of the latest run on each side, since every run overwrites them.
    if (repoRows != bareRows)
        die("the two sides read different rows");

    // Each side's copy is on the disk before its clock starts, so that
    // neither side's first synced commit pays for writing the copy.
    std::vector<double> repoWriteMs;
    std::vector<double> bareWriteMs;
    const auto writeRepo = [&] {
        freshCopy(seedFile, repoDocuments);
        auto database = std::make_shared<OfflineDatabase>(repoDocuments);
        OfflineRepository repository(database, Clock::system());
        await(repository.isAvailableOffline(QStringLiteral("item-0"))); // opened before the clock starts
        ::sync();
        QElapsedTimer timer;
        timer.start();
        // Each update is awaited before the next is issued, so the writes run one after another
        // and the time includes every round trip through the event loop.
        for (int i = 0; i < kWrites; ++i)
            await(repository.updatePlaybackPosition(QStringLiteral("item-%1").arg(i % kRows), 10000000LL * i));
        repoWriteMs.push_back(timer.nsecsElapsed() / 1e6);
        await(database->close());
    };
    const auto writeBare = [&] {
        const QString file = freshCopy(seedFile, bareDocuments);
        ::sync();
        QElapsedTimer timer;
        timer.start();
        bareWrites(file);
        bareWriteMs.push_back(timer.nsecsElapsed() / 1e6);
    };
    for (int round = 0; round < kWriteRounds; ++round) {
        if (round % 2) {
            writeBare();
            writeRepo();
        } else {
            writeRepo();
            writeBare();
        }
    }

    const double repo = bench::median(repoMs);
    const double bare = bench::median(bareMs);
    std::printf("file: %d rows, %lld bytes; %lld completed rows read per round (checksum %lld)\n", kRows,
                static_cast<long long>(QFile(seedFile).size()), static_cast<long long>(repoRows),
                static_cast<long long>(checksum));
    std::printf("repository first statement alone:           %.3f ms (median of %d)\n", bench::median(repoFirstMs),
                kRounds);
    std::printf("repository first statement + getItems(done): %.3f ms (median of %d)\n", repo, kRounds);
    std::printf("bare sqlite3 open + same SELECT:             %.3f ms (median of %d)\n", bare, kRounds);
    std::printf("%d progress writes, repository:              %.1f ms (median of %d)\n", kWrites,
                bench::median(repoWriteMs), kWriteRounds);
    std::printf("%d progress writes, bare sqlite3:            %.1f ms (median of %d)\n", kWrites,
                bench::median(bareWriteMs), kWriteRounds);
    // Above 1 the repository is slower: 30 ms against 20 ms would print 1.50. The write times do
    // not enter this ratio.
    std::printf("ratio repo/bare: %.2f\n", repo / bare);
    return 0;
}
