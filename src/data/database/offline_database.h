#pragma once

// The offline database: "offline.db" in "Velkora/DB" under the documents
// folder, opened on its first statement on one worker thread and brought to
// schema version 2 there (folders made, a version-1 file upgraded in place).
// One per process, closed once at exit.

#include "data/database/database_connection.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tarvo {

class OfflineDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr int schemaVersion = 2;

    // The user's documents folder as the platform gives it (may be empty).
    static QString defaultDocumentsFolder();
    // documents + "/Velkora/DB/offline.db", joined with forward slashes.
    static QString filePathIn(const QString &documentsFolder);

    // Touches no disk: the file is opened by the first statement.
    explicit OfflineDatabase(QString documentsFolder, QObject *parent = nullptr);
    ~OfflineDatabase() override;

    QString filePath() const { return m_filePath; }
    DatabaseConnection &connection() { return *m_connection; }
    QCoro::Task<> close();

    // Creates or upgrades the schema of an open file; runs on the worker.
    static void migrate(sqlite::Connection &db);

private:
    QString m_documentsFolder;
    QString m_filePath;
    std::unique_ptr<DatabaseConnection> m_connection;
};

} // namespace tarvo
