/*
 * Describes three SQLite tables as constant arrays of columns and turns those descriptions into
 * SQL text. Each accessor returns a Table whose spans point at the arrays here, and the builders
 * below work from the Table or Column they are given. The order of an array is the order of the
 * created columns, of columnList and of the indexes columnIndex returns. Names and default
 * literals are pasted into the SQL as they stand, so they must be constants of the code.
 */
#include "data/database/offline_schema.h"

#include <cstring>

namespace tarvo::offline_schema {

namespace {

// The last flag of a row must be true exactly where the column is not nullable and its default is
// nullptr; nothing here checks that the three agree. A text default carries its own SQL quotes, as
// 'original' does.
constexpr Column kDownloadedItems[] = {
    {"item_id", "itemId", Kind::text, false, nullptr, true},
    {"server_id", "serverId", Kind::text, false, nullptr, true},
    {"type", "type", Kind::text, false, nullptr, true},
    {"name", "name", Kind::text, false, nullptr, true},
    {"local_file_path", "localFilePath", Kind::text, true, nullptr, false},
    {"metadata_json", "metadataJson", Kind::text, false, nullptr, true},
    {"poster_path", "posterPath", Kind::text, true, nullptr, false},
    {"backdrop_path", "backdropPath", Kind::text, true, nullptr, false},
    {"logo_path", "logoPath", Kind::text, true, nullptr, false},
    {"thumb_path", "thumbPath", Kind::text, true, nullptr, false},
    {"download_status", "downloadStatus", Kind::integer, false, nullptr, true},
    {"download_progress", "downloadProgress", Kind::real, false, "0.0", false},
    {"error_message", "errorMessage", Kind::text, true, nullptr, false},
    {"file_size_bytes", "fileSizeBytes", Kind::integer, false, "0", false},
    {"playback_position_ticks", "playbackPositionTicks", Kind::integer, false, "0", false},
    {"progress_synced", "progressSynced", Kind::boolean, false, "1", false},
    {"downloaded_at", "downloadedAt", Kind::dateTime, true, nullptr, false},
    {"quality_preset", "qualityPreset", Kind::text, false, "'original'", false},
    {"series_id", "seriesId", Kind::text, true, nullptr, false},
    {"season_id", "seasonId", Kind::text, true, nullptr, false},
    {"series_name", "seriesName", Kind::text, true, nullptr, false},
    {"season_name", "seasonName", Kind::text, true, nullptr, false},
    {"index_number", "indexNumber", Kind::integer, true, nullptr, false},
    {"parent_index_number", "parentIndexNumber", Kind::integer, true, nullptr, false},
    {"download_source", "downloadSource", Kind::text, false, "'manual'", false},
};
// The same item id on two servers makes two rows, so a lookup by item_id alone can match more than
// one.
constexpr const char *kDownloadedItemsKey[] = {"item_id", "server_id"};

constexpr Column kSubscriptions[] = {
    {"series_id", "seriesId", Kind::text, false, nullptr, true},
    {"server_id", "serverId", Kind::text, false, nullptr, true},
    {"user_id", "userId", Kind::text, false, nullptr, true},
    {"series_name", "seriesName", Kind::text, false, nullptr, true},
    {"quality_preset", "qualityPreset", Kind::text, false, nullptr, true},
    {"created_at", "createdAt", Kind::dateTime, false, nullptr, true},
    {"last_checked_at", "lastCheckedAt", Kind::dateTime, true, nullptr, false},
    {"last_queued_count", "lastQueuedCount", Kind::integer, false, "0", false},
    {"last_error", "lastError", Kind::text, true, nullptr, false},
};
constexpr const char *kSubscriptionsKey[] = {"series_id", "server_id", "user_id"};

constexpr Column kPendingReports[] = {
    {"item_id", "itemId", Kind::text, false, nullptr, true},
    {"server_id", "serverId", Kind::text, false, nullptr, true},
    {"user_id", "userId", Kind::text, false, nullptr, true},
    {"position_ticks", "positionTicks", Kind::integer, false, nullptr, true},
    {"media_source_id", "mediaSourceId", Kind::text, true, nullptr, false},
    {"recorded_at", "recordedAt", Kind::dateTime, false, nullptr, true},
};
// One row at most for an item, server and user: a second plain insert for the same three conflicts
// with the first.
constexpr const char *kPendingReportsKey[] = {"item_id", "server_id", "user_id"};

const char *sqlType(Kind kind)
{
    switch (kind) {
    case Kind::text:
        return "TEXT";
    case Kind::real:
        return "REAL";
    // Booleans and dates are stored as INTEGER, so the kind cannot be recovered from the SQL type
    // alone.
    case Kind::integer:
    case Kind::boolean:
    case Kind::dateTime:
        break;
    }
    return "INTEGER";
}

// Double quotes make SQLite read the text as an identifier, even where it is also a keyword.
QString quoted(const char *name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

} // namespace

const Table &downloadedItems()
{
    static const Table table{"downloaded_items", kDownloadedItems, kDownloadedItemsKey};
    return table;
}

const Table &autoDownloadSubscriptions()
{
    static const Table table{"auto_download_subscriptions", kSubscriptions, kSubscriptionsKey};
    return table;
}

const Table &pendingPlaybackReports()
{
    static const Table table{"pending_playback_reports", kPendingReports, kPendingReportsKey};
    return table;
}

// For example, download_progress becomes "download_progress" REAL NOT NULL DEFAULT 0.0.
QString columnDefinition(const Column &column)
{
    QString definition = quoted(column.sqlName) + QLatin1Char(' ') + QLatin1String(sqlType(column.kind))
                         + (column.nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL"));
    if (column.defaultLiteral)
        definition += QLatin1String(" DEFAULT ") + QLatin1String(column.defaultLiteral);
    // An INTEGER column would take any number, so the check holds a boolean to 0 or 1.
    if (column.kind == Kind::boolean)
        definition += QLatin1String(" CHECK (") + quoted(column.sqlName) + QLatin1String(" IN (0, 1))");
    return definition;
}

QString columnList(const Table &table)
{
    QStringList names;
    for (const Column &column : table.columns)
        names << quoted(column.sqlName);
    return names.join(QLatin1String(", "));
}

// The key is a table constraint because it spans several columns. IF NOT EXISTS leaves a table
// that is already there untouched, so a column added to an array does not reach existing files
// through this statement.
QString createStatement(const Table &table)
{
    QStringList definitions;
    for (const Column &column : table.columns)
        definitions << columnDefinition(column);
    QStringList key;
    for (const char *name : table.primaryKey)
        key << quoted(name);
    return QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoted(table.name) + QLatin1String(" (")
           + definitions.join(QLatin1String(", ")) + QLatin1String(", PRIMARY KEY (") + key.join(QLatin1String(", "))
           + QLatin1String("));");
}

// Compares the characters, not the pointers, and minds case. An unknown name gives -1, which must
// be tested before it is used as an index into table.columns.
int columnIndex(const Table &table, const char *sqlName)
{
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (std::strcmp(table.columns[i].sqlName, sqlName) == 0)
            return int(i);
    }
    return -1;
}

} // namespace tarvo::offline_schema
