#pragma once

// The tables of the offline database file "offline.db", column by column:
// the one definition that the create statements, the row mapping and the
// validation of partial rows are built from.

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace tarvo::offline_schema {

enum class Kind { text, integer, real, boolean, dateTime };

struct Column {
    const char *sqlName;
    const char *fieldName; // the row field and JSON key
    Kind kind;
    bool nullable;
    const char *defaultLiteral; // the SQL literal of the default, or nullptr
    bool requiredOnInsert;      // not null and without a default
};

struct Table {
    const char *name;
    std::span<const Column> columns;
    std::span<const char *const> primaryKey;
};

const Table &downloadedItems();
const Table &autoDownloadSubscriptions();
// Unsent playback reports: made at every opening, outside the versioned schema.
const Table &pendingPlaybackReports();

inline constexpr int kSchemaVersion = 2;

// "CREATE TABLE IF NOT EXISTS "name" (...);"
QString createStatement(const Table &table);
// One column's definition: "\"name\" TYPE NOT NULL DEFAULT ..." and its constraint.
QString columnDefinition(const Column &column);
// The comma-separated quoted names of the table's columns, in table order.
QString columnList(const Table &table);
int columnIndex(const Table &table, const char *sqlName);

} // namespace tarvo::offline_schema
