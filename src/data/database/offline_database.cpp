#include "data/database/offline_database.h"

#include "data/database/offline_schema.h"

#include <async_support/clock.h>

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace tarvo {

Q_LOGGING_CATEGORY(lcOfflineDb, "tarvotv.offline.db")

namespace {

// Runs one upgrade step; a step whose change the file already holds (an
// upgrade stopped before the version was written) is passed over.
void tolerateExisting(sqlite::Connection &db, const QString &statement)
{
    try {
        db.execute(statement);
    } catch (const sqlite::Error &error) {
        const QString text = QString::fromUtf8(error.what()).toLower();
        if (!text.contains(QLatin1String("duplicate column name")) && !text.contains(QLatin1String("already exists")))
            throw;
        qCInfo(lcOfflineDb) << "upgrade step already done:" << error.what();
    }
}

// A download's row names its server by the server's own id, as the item's
// "ServerId" gives it. Rows written before named it by the id of the
// application's server record (or the server's address), so the offline
// sync of that server never found them: they are renamed after every opening,
// once the statements start-up issued have run, since this reads every row
// (a row already named so is passed over by a plain text search, without
// reading its JSON). A row whose item does not say, or whose new name would
// meet a row already named so, stays as it was; the sync still knows the
// old forms. The schema is unchanged: older builds read the file as before.
QStringList nameRowsByServerOwnId(sqlite::Connection &db)
{
    const QString renamed = QStringLiteral(
        "FROM \"downloaded_items\" WHERE instr(\"metadata_json\", \"server_id\") = 0 AND json_valid(\"metadata_json\") "
        "AND json_type(\"metadata_json\", '$.ServerId') = 'text' AND json_extract(\"metadata_json\", '$.ServerId') <> ''");
    // Looked for first: most openings find nothing to rename, and then no
    // write transaction is begun.
    if (db.query(QStringLiteral("SELECT 1 ") + renamed + QStringLiteral(" LIMIT 1")).empty())
        return {};
    db.execute(QStringLiteral("UPDATE OR IGNORE \"downloaded_items\" SET \"server_id\" = "
                              "json_extract(\"metadata_json\", '$.ServerId') WHERE rowid IN (SELECT rowid ")
               + renamed + QStringLiteral(");"));
    const auto changed = db.query(QStringLiteral("SELECT changes()"));
    if (changed.empty() || changed.front().empty() || changed.front().front() == sqlite::Value(std::int64_t(0)))
        return {};
    return {QStringLiteral("downloaded_items")};
}

// SQLite's words for a file that is there but holds no readable database.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Reads every page's structure. A truncated file or one that holds no
// database fails at its opening already (SQLite compares the size its header
// gives with the file's, and reads the schema): this finds pages damaged
// inside, and costs a read of the whole file, so it runs as upkeep once
// start-up's statements are answered. What it finds is kept beside the file
// (`damageMarkOf`), and the next opening checks before anything is read.
void checkReadable(sqlite::Connection &db)
{
    const auto rows = db.query(QStringLiteral("PRAGMA quick_check"));
    if (rows.empty() || rows.front().empty() || !std::holds_alternative<QString>(rows.front().front())
        || std::get<QString>(rows.front().front()) != QLatin1String("ok")) {
        const QString finding = rows.empty() || rows.front().empty() || !std::holds_alternative<QString>(rows.front().front())
                                    ? QStringLiteral("no answer")
                                    : std::get<QString>(rows.front().front());
        throw sqlite::Error(SQLITE_CORRUPT, "integrity check: " + finding.toStdString());
    }
}

// A free name beside `path` that carries the day: "offline.db.damaged-2026-11-01",
// then "-2", "-3" when that one is taken.
QString asideName(const QString &path, const QDateTime &now)
{
    const QString base = path + QStringLiteral(".damaged-") + now.date().toString(Qt::ISODate);
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

OfflineDatabaseOpening::Cause causeOfUnopenable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return OfflineDatabaseOpening::Cause::isFolder;
    if (info.exists() && (!info.isReadable() || !info.isWritable()))
        return OfflineDatabaseOpening::Cause::noPermission;
    if (!QFileInfo(info.absolutePath()).isWritable())
        return OfflineDatabaseOpening::Cause::noPermission;
    return OfflineDatabaseOpening::Cause::other;
}

// Beside the file when the last check found damaged pages in it.
QString damageMarkOf(const QString &path) { return path + QLatin1String(".damage-found"); }

sqlite::Connection openChecked(const QString &path)
{
    sqlite::Connection db = sqlite::Connection::open(path);
    const QString mark = damageMarkOf(path);
    if (QFileInfo::exists(mark)) {
        checkReadable(db);
        QFile::remove(mark);
    }
    OfflineDatabase::migrate(db);
    return db;
}

// The check of every page, after start-up: damage found is marked for the
// next opening, which sets the file aside and says so. False when it found some.
bool checkPagesLater(const QString &path, sqlite::Connection &db)
{
    try {
        checkReadable(db);
        return true;
    } catch (const sqlite::Error &error) {
        if (!isDamage(error.code()))
            throw;
        qCWarning(lcOfflineDb).noquote() << "the offline database" << path << "has damaged pages:" << error.what()
                                         << "- it is set aside at the next start";
        QFile mark(damageMarkOf(path));
        if (!mark.open(QIODevice::WriteOnly) || mark.write(error.what()) < 0)
            qCWarning(lcOfflineDb).noquote() << "the damage could not be marked beside" << path << ':' << mark.errorString();
        return false;
    }
}

} // namespace

OfflineStoreUnavailable::OfflineStoreUnavailable(OfflineDatabaseOpening opening)
    : std::runtime_error(("the offline database " + opening.path + " cannot be opened: " + opening.detail).toStdString()),
      m_opening(std::move(opening))
{
}

QString OfflineDatabase::defaultDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString OfflineDatabase::filePathIn(const QString &documentsFolder)
{
    return documentsFolder + QLatin1String("/Velkora/DB") + QLatin1String("/offline.db");
}

OfflineDatabase::OfflineDatabase(QString documentsFolder, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_documentsFolder(std::move(documentsFolder)), m_filePath(filePathIn(m_documentsFolder))
{
    const QString documents = m_documentsFolder;
    const std::shared_ptr<OpeningRecord> record = m_opening;
    if (!clock)
        clock = Clock::system();
    m_connection = std::make_unique<DatabaseConnection>([documents, record, clock]() {
        using Opening = OfflineDatabaseOpening;
        const auto remember = [&record](Opening opening) {
            const std::lock_guard lock(record->mutex);
            record->opening = std::move(opening);
        };
        const auto unavailable = [&remember](Opening::Cause cause, const QString &path, const QString &detail) {
            Opening opening{Opening::Outcome::unavailable, cause, path, {}, detail};
            remember(opening);
            qCWarning(lcOfflineDb).noquote() << "the offline database is not available this run:" << path << detail;
            return OfflineStoreUnavailable(opening);
        };
        if (documents.isEmpty())
            throw unavailable(Opening::Cause::folderNotWritable, QString(),
                              QStringLiteral("the documents folder could not be determined"));
        const QString folder = documents + QLatin1String("/Velkora/DB");
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
            throw unavailable(Opening::Cause::folderNotWritable, folder, QStringLiteral("the folder cannot be made"));
        const QString path = folder + QLatin1String("/offline.db");
        try {
            sqlite::Connection db = openChecked(path);
            remember(Opening{Opening::Outcome::opened, Opening::Cause::none, path, {}, {}});
            return db;
        } catch (const sqlite::Error &error) {
            if (!isDamage(error.code()))
                throw unavailable(causeOfUnopenable(path), path, QString::fromUtf8(error.what()));
            qCWarning(lcOfflineDb).noquote() << "the offline database" << path << "is damaged:" << error.what();
            const QString aside = asideName(path, clock->now());
            if (!QFile::rename(path, aside))
                throw unavailable(causeOfUnopenable(path), path,
                                  QStringLiteral("damaged (%1) and it cannot be moved aside").arg(QString::fromUtf8(error.what())));
            QFile::remove(damageMarkOf(path));
            // Its journal belongs to the damaged file, never to the new one.
            for (const char *suffix : {"-journal", "-wal", "-shm"}) {
                const QString side = path + QLatin1String(suffix);
                if (QFileInfo::exists(side) && !QFile::rename(side, aside + QLatin1String(suffix)))
                    QFile::remove(side);
            }
            sqlite::Connection db;
            try {
                db = openChecked(path);
            } catch (const sqlite::Error &again) {
                throw unavailable(causeOfUnopenable(path), path, QString::fromUtf8(again.what()));
            }
            remember(Opening{Opening::Outcome::reset, Opening::Cause::damaged, path, aside, QString::fromUtf8(error.what())});
            qCWarning(lcOfflineDb).noquote() << "the damaged offline database was moved to" << aside
                                             << "and an empty one was made";
            return db;
        }
    }, [path = m_filePath](sqlite::Connection &db) {
        // Rows of a damaged file are not rewritten.
        return checkPagesLater(path, db) ? nameRowsByServerOwnId(db) : QStringList{};
    }, clock);
}

OfflineDatabaseOpening OfflineDatabase::opening() const
{
    const std::lock_guard lock(m_opening->mutex);
    return m_opening->opening;
}

OfflineDatabase::~OfflineDatabase() = default;

QCoro::Task<> OfflineDatabase::close() { return m_connection->close(); }

void OfflineDatabase::migrate(sqlite::Connection &db)
{
    using namespace offline_schema;
    const std::int64_t stored = db.userVersion();
    if (stored == 0) {
        db.execute(createStatement(downloadedItems()));
        db.execute(createStatement(autoDownloadSubscriptions()));
    } else if (stored < schemaVersion) {
        const Column &source = downloadedItems().columns[std::size_t(columnIndex(downloadedItems(), "download_source"))];
        tolerateExisting(db, QLatin1String("ALTER TABLE \"downloaded_items\" ADD COLUMN ") + columnDefinition(source)
                                 + QLatin1Char(';'));
        tolerateExisting(db, createStatement(autoDownloadSubscriptions()));
    }
    // Kept beside the versioned schema: made when missing at every opening.
    db.execute(createStatement(pendingPlaybackReports()));
    if (stored != schemaVersion)
        db.setUserVersion(schemaVersion);
}

} // namespace tarvo
