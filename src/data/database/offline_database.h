#pragma once

// The offline database: "offline.db" in "Velkora/DB" under the documents
// folder, opened on its first statement on one worker thread and brought to
// schema version 2 there (folders made, a version-1 file upgraded in place).
// One per process, closed once at exit. A file SQLite finds damaged (not a
// database, a malformed image) is moved aside with the date in its name and
// an empty one takes its place; one that cannot be opened at all (no
// permission, a folder in its place) is left as it is, and every statement of
// the run fails with OfflineStoreUnavailable.

#include "data/database/database_connection.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tarvo {

class Clock;

// How the opening of this run went, for the user to be told once.
struct OfflineDatabaseOpening {
    enum class Outcome { notOpened, opened, reset, unavailable };
    enum class Cause { none, damaged, isFolder, noPermission, folderNotWritable, other };
    Outcome outcome = Outcome::notOpened;
    Cause cause = Cause::none;
    // The database file (or, for folderNotWritable, its folder).
    QString path;
    // reset: where the damaged file was moved.
    QString asidePath;
    // SQLite's or the system's own words, for the log.
    QString detail;
};

// The offline database cannot be opened this run: the file stays as it is
// and the application goes on without offline features.
class OfflineStoreUnavailable : public std::runtime_error {
public:
    explicit OfflineStoreUnavailable(OfflineDatabaseOpening opening);
    const OfflineDatabaseOpening &opening() const { return m_opening; }

private:
    OfflineDatabaseOpening m_opening;
};

class OfflineDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr int schemaVersion = 2;

    // The user's documents folder as the platform gives it (may be empty).
    static QString defaultDocumentsFolder();
    // documents + "/Velkora/DB/offline.db", joined with forward slashes.
    static QString filePathIn(const QString &documentsFolder);

    // Touches no disk: the file is opened by the first statement.
    // The clock dates the name of a damaged file set aside (the system's when none).
    explicit OfflineDatabase(QString documentsFolder, std::shared_ptr<Clock> clock = nullptr,
                             QObject *parent = nullptr);
    ~OfflineDatabase() override;

    QString filePath() const { return m_filePath; }
    DatabaseConnection &connection() { return *m_connection; }
    QCoro::Task<> close();
    // notOpened until the first statement's opening ended.
    OfflineDatabaseOpening opening() const;

    // Creates or upgrades the schema of an open file; runs on the worker.
    static void migrate(sqlite::Connection &db);

private:
    struct OpeningRecord {
        std::mutex mutex;
        OfflineDatabaseOpening opening;
    };
    QString m_documentsFolder;
    std::shared_ptr<OpeningRecord> m_opening = std::make_shared<OpeningRecord>();
    QString m_filePath;
    std::unique_ptr<DatabaseConnection> m_connection;
};

} // namespace tarvo
