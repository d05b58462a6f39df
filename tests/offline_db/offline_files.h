#pragma once

// Offline database files as earlier runs left them, written straight through
// SQLite, for the tests of this folder.

#include "data/database/offline_database.h"

#include "await_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace tarvo::test {

using Rows = std::vector<std::vector<sqlite::Value>>;

// The schema of the first version: downloaded_items without download_source.
inline const char kVersionOneItems[] =
    "CREATE TABLE IF NOT EXISTS \"downloaded_items\" (\"item_id\" TEXT NOT NULL, \"server_id\" TEXT NOT NULL, "
    "\"type\" TEXT NOT NULL, \"name\" TEXT NOT NULL, \"local_file_path\" TEXT NULL, \"metadata_json\" TEXT NOT NULL, "
    "\"poster_path\" TEXT NULL, \"backdrop_path\" TEXT NULL, \"logo_path\" TEXT NULL, \"thumb_path\" TEXT NULL, "
    "\"download_status\" INTEGER NOT NULL, \"download_progress\" REAL NOT NULL DEFAULT 0.0, \"error_message\" TEXT "
    "NULL, \"file_size_bytes\" INTEGER NOT NULL DEFAULT 0, \"playback_position_ticks\" INTEGER NOT NULL DEFAULT 0, "
    "\"progress_synced\" INTEGER NOT NULL DEFAULT 1 CHECK (\"progress_synced\" IN (0, 1)), \"downloaded_at\" "
    "INTEGER NULL, \"quality_preset\" TEXT NOT NULL DEFAULT 'original', \"series_id\" TEXT NULL, \"season_id\" TEXT "
    "NULL, \"series_name\" TEXT NULL, \"season_name\" TEXT NULL, \"index_number\" INTEGER NULL, "
    "\"parent_index_number\" INTEGER NULL, PRIMARY KEY (\"item_id\", \"server_id\"));";

inline QString dbFolder(const QTemporaryDir &documents) { return documents.path() + QStringLiteral("/Velkora/DB"); }

// A file as an earlier run left it, written straight through SQLite.
inline void writeFile(const QTemporaryDir &documents, const std::function<void(sqlite::Connection &)> &fill)
{
    QVERIFY(QDir().mkpath(dbFolder(documents)));
    sqlite::Connection db = sqlite::Connection::open(OfflineDatabase::filePathIn(documents.path()));
    fill(db);
}

// Every row of a statement run on the database's worker.
inline Rows query(OfflineDatabase &database, const QString &sql)
{
    return awaitTask(database.connection().run<Rows>([sql](sqlite::Connection &db) { return db.query(sql); }));
}

} // namespace tarvo::test
