#include "data/database/offline_database.h"

#include "data/database/offline_schema.h"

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
// sync of that server never found them: they are renamed at every opening
// (a row already named so is passed over by a plain text search, without
// reading its JSON). A row whose item does not say, or whose new name would
// meet a row already named so, stays as it was; the sync still knows the
// old forms. The schema is unchanged: older builds read the file as before.
void nameRowsByServerOwnId(sqlite::Connection &db)
{
    db.execute(QStringLiteral(
        "UPDATE OR IGNORE \"downloaded_items\" SET \"server_id\" = json_extract(\"metadata_json\", '$.ServerId') "
        "WHERE instr(\"metadata_json\", \"server_id\") = 0 AND json_valid(\"metadata_json\") "
        "AND json_type(\"metadata_json\", '$.ServerId') = 'text' AND json_extract(\"metadata_json\", '$.ServerId') <> '';"));
}

} // namespace

QString OfflineDatabase::defaultDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString OfflineDatabase::filePathIn(const QString &documentsFolder)
{
    return documentsFolder + QLatin1String("/Velkora/DB") + QLatin1String("/offline.db");
}

OfflineDatabase::OfflineDatabase(QString documentsFolder, QObject *parent)
    : QObject(parent), m_documentsFolder(std::move(documentsFolder)), m_filePath(filePathIn(m_documentsFolder))
{
    const QString documents = m_documentsFolder;
    m_connection = std::make_unique<DatabaseConnection>([documents]() {
        if (documents.isEmpty())
            throw std::runtime_error("the documents folder could not be determined");
        const QString folder = documents + QLatin1String("/Velkora/DB");
        if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
            throw std::runtime_error("could not create the folder " + folder.toStdString());
        sqlite::Connection db = sqlite::Connection::open(folder + QLatin1String("/offline.db"));
        migrate(db);
        return db;
    });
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
    nameRowsByServerOwnId(db);
    if (stored != schemaVersion)
        db.setUserVersion(schemaVersion);
}

} // namespace tarvo
