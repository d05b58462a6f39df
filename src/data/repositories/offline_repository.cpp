/*
 * Reads and writes downloaded items, auto-download subscriptions and pending playback reports in
 * the offline database. Reads build a SELECT from the row type's table description and run it on
 * the shared connection; the watch methods repeat such a read after writes to the tables they
 * name. Writes hand the connection a closure together with the name of the table it changes.
 * Partial updates travel in companions, where a field that was not set leaves its column alone.
 * Progress moves between unsynced and synced through a flag stored with the position.
 */
#include "data/repositories/offline_repository.h"

#include "data/models/aggregated_item.h"

#include <signal_wait/await_signal_once.h>

#include "data/database/offline_database.h"

#include <async_support/clock.h>

#include <QCoroSignal>
#include <QLoggingCategory>

#include <cstring>
#include <stdexcept>
#include <async_support/co_return_copy.h>

Q_LOGGING_CATEGORY(lcOfflineRepository, "tarvotv.offline.repository")

namespace tarvo {

namespace {

using Values = std::vector<sqlite::Value>;
using namespace offline_schema;

// These names are given both to the connection by the writers and to the change gate by the watch
// methods, so the two sides must keep the same spelling.
const QString kItems = QStringLiteral("downloaded_items");
const QString kSubscriptions = QStringLiteral("auto_download_subscriptions");
const QString kReports = QStringLiteral("pending_playback_reports");

// Adds the quotes without escaping the name, so it is meant for names from the schema and not for
// input values.
QString quoted(const char *name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

// Columns are named one by one instead of with a star, so the result order follows the table
// description and not the order in the stored table.
template <typename Row>
QString selectFrom()
{
    return QLatin1String("SELECT ") + columnList(Row::table()) + QLatin1String(" FROM ") + quoted(Row::table().name);
}

// The tail is appended as it is, so it must begin with a space, and its placeholders take the
// arguments in order. The closure owns the SQL and the arguments, because they must still exist
// when the connection runs it.
template <typename Row>
QCoro::Task<QList<Row>> selectRows(DatabaseConnection &connection, QString tail, Values args)
{
    const QString sql = selectFrom<Row>() + tail;
    return connection.run<QList<Row>>(
        [sql, args = std::move(args)](sqlite::Connection &db) { return readRows<Row>(db, sql, args); });
}

// Takes the task by value, so the coroutine frame owns the pending query until it is awaited. An
// empty result becomes nullopt and is not an error.
template <typename Row>
QCoro::Task<std::optional<Row>> firstRow(QCoro::Task<QList<Row>> rows)
{
    const QList<Row> list = co_await rows;
    if (list.isEmpty())
        co_return std::nullopt;
    co_return copyOf(list.front());
}

// Runs the query when listened to and again after writes to the tables it reads.
template <typename T>
QCoro::AsyncGenerator<T> watchQuery(DatabaseConnection &connection, QStringList reads,
                                    std::function<QCoro::Task<T>()> query)
{
    // The gate exists before the first query, so a write that lands while that query runs is
    // already noticed.
    auto gate = std::make_shared<TableChangeGate>(connection, std::move(reads));
    for (;;) {
        // Cleared before the query, not after it. A write during the query, or while the consumer
        // still holds the yielded value, leaves the gate dirty, and the loop then queries again
        // without waiting. Clearing after the query would lose that write. Two writes in that span
        // cost one extra pass, not two.
        gate->clear();
        T value = co_await query();
        co_yield value;
        // A burst of writes emits the gate more than once before this resumes:
        // a wait that cuts itself at the first emission, never resumed twice.
        if (!gate->dirty()) {
            QCoro::Task<bool> written = awaitSignalOnce(gate.get(), &TableChangeGate::changed);
            co_await written;
        }
    }
}

// INSERT of the present columns; on a key conflict the present non-key
// columns update the stored row.
template <typename Companion>
void insertOrUpdate(sqlite::Connection &db, const Companion &companion)
{
    const Table &table = Companion::table();
    QStringList names;
    QStringList marks;
    QStringList updates;
    Values values;
    // Each present column comes as an index into the table description and a value. Names,
    // placeholders and values grow in step, so the nth placeholder always binds the nth value.
    for (const auto &[index, value] : companion.toColumns()) {
        const char *name = table.columns[std::size_t(index)].sqlName;
        names << quoted(name);
        marks << QStringLiteral("?");
        values.push_back(value);
        bool key = false;
        for (const char *part : table.primaryKey)
            key = key || std::strcmp(part, name) == 0;
        if (!key)
            updates << quoted(name) + QLatin1String(" = excluded.") + quoted(name);
    }
    // The conflict target lists the whole primary key, even parts the companion leaves out,
    // because SQLite accepts only a target that matches a unique constraint.
    QStringList key;
    for (const char *part : table.primaryKey)
        key << quoted(part);
    // For a table t with key k and one other present column a, this gives INSERT INTO "t" ("k",
    // "a") VALUES (?, ?) ON CONFLICT ("k") DO UPDATE SET "a" = excluded."a". If only key columns
    // are present there is nothing to assign, and DO NOTHING replaces the update, since an empty
    // SET is not valid SQL.
    const QString sql = QLatin1String("INSERT INTO ") + quoted(table.name) + QLatin1String(" (")
                        + names.join(QLatin1String(", ")) + QLatin1String(") VALUES (")
                        + marks.join(QLatin1String(", ")) + QLatin1String(") ON CONFLICT (")
                        + key.join(QLatin1String(", ")) + QLatin1String(") DO ")
                        + (updates.isEmpty() ? QStringLiteral("NOTHING")
                                             : QLatin1String("UPDATE SET ") + updates.join(QLatin1String(", ")));
    db.execute(sql, values);
}

// UPDATE of the present columns on the rows the condition selects.
template <typename Companion>
void updateWhere(sqlite::Connection &db, const Companion &companion, const QString &condition, const Values &args)
{
    const Table &table = Companion::table();
    QStringList sets;
    Values values;
    for (const auto &[index, value] : companion.toColumns()) {
        sets << quoted(table.columns[std::size_t(index)].sqlName) + QLatin1String(" = ?");
        values.push_back(value);
    }
    // A companion with no field set would produce an empty SET list, so no statement is sent.
    if (sets.isEmpty())
        return;
    // The SET placeholders stand before those of the condition, so the condition's arguments go
    // last: two changed columns and one item id bind as column, column, id.
    values.insert(values.end(), args.begin(), args.end());
    db.execute(QLatin1String("UPDATE ") + quoted(table.name) + QLatin1String(" SET ") + sets.join(QLatin1String(", "))
                   + QLatin1String(" WHERE ") + condition,
               values);
}

// Runs the work between BEGIN and COMMIT on one connection. An exception from the work or from the
// COMMIT itself leads to a rollback and then reaches the caller.
template <typename Work>
void inTransaction(sqlite::Connection &db, Work &&work)
{
    // IMMEDIATE takes the write lock at once, so a busy database fails here before any work is
    // done. It stands outside the try block because a BEGIN that failed leaves nothing to roll
    // back.
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &rollback) {
            // The failure that ended the transaction is the one to report.
            qCWarning(lcOfflineRepository) << "the rollback failed too:" << rollback.what();
        }
        // The inner handler has ended by now, so this rethrows the exception that stopped the
        // work, not the one from the rollback.
        throw;
    }
}

// Writers are plain functions, not coroutines: g++ 12 destroys a coroutine's
// parameters moved into a lambda twice.
QCoro::Task<> updateItems(DatabaseConnection &connection, DownloadedItemsCompanion companion, QString condition,
                          Values args)
{
    // Shared by the item setters below. The companion is checked just before the UPDATE, with
    // false for a partial change where the upserts pass true. A condition that matches no row
    // changes nothing and raises no error, so a setter called for an unknown item id has no
    // effect.
    return connection.run<void>(
        [companion = std::move(companion), condition = std::move(condition),
         args = std::move(args)](sqlite::Connection &db) {
            validateIntegrity(companion, false);
            updateWhere(db, companion, condition, args);
        },
        QStringList{kItems});
}

// For statements that need no companion. The table is passed separately because the connection is
// given its name beside the SQL text.
QCoro::Task<> executeWrite(DatabaseConnection &connection, QString sql, Values args, QString table)
{
    return connection.run<void>(
        [sql = std::move(sql), args = std::move(args)](sqlite::Connection &db) { db.execute(sql, args); },
        QStringList{table});
}

// The fragments begin with a space because they are appended straight after a table name or
// another fragment.
const QString kByItem = QStringLiteral(" WHERE \"item_id\" = ?");
// The highest status wins and the newest download breaks ties. A row without a download time comes
// after dated rows of the same status, as SQLite sorts NULL last in descending order.
const QString kBest = QStringLiteral(" ORDER BY \"download_status\" DESC, \"downloaded_at\" DESC");
// Arguments must come as series, server, user. updateSubscriptionCheck cuts the first seven
// characters, the " WHERE " with both its spaces, so that beginning must keep its length.
const QString kByKey = QStringLiteral(" WHERE \"series_id\" = ? AND \"server_id\" = ? AND \"user_id\" = ?");

} // namespace

OfflineRepository::OfflineRepository(std::shared_ptr<OfflineDatabase> database, std::shared_ptr<Clock> clock)
    : m_database(std::move(database)), m_clock(std::move(clock))
{
    // The members are tested, not the parameters, which have been moved from by now.
    if (!m_database || !m_clock)
        throw std::invalid_argument("OfflineRepository needs the offline database and a clock");
}

// The id alone is matched, without server or user. If several rows carry it, the order in kBest
// decides which one is returned: of two rows with statuses 1 and 2, the second.
QCoro::Task<std::optional<DownloadedItem>> OfflineRepository::getItem(QString itemId)
{
    return firstRow(selectRows<DownloadedItem>(m_database->connection(), kByItem + kBest + QLatin1String(" LIMIT 1"),
                                               {itemId}));
}

QCoro::AsyncGenerator<std::optional<DownloadedItem>> OfflineRepository::watchItem(QString itemId)
{
    // The id is copied into the closure because the query runs again after each change. The
    // closure also keeps a plain pointer to this repository, so the repository must outlive the
    // generator; the same holds for the other watch methods.
    return watchQuery<std::optional<DownloadedItem>>(m_database->connection(), {kItems},
                                                     [this, itemId] { return getItem(itemId); });
}

QCoro::Task<bool> OfflineRepository::isAvailableOffline(QString itemId)
{
    const std::optional<DownloadedItem> row = co_await getItem(itemId);
    // An item with no row counts as unavailable, as does one whose chosen row has any status other
    // than completed.
    co_return row && row->downloadStatus == kCompleted;
}

QCoro::Task<QList<DownloadedItem>> OfflineRepository::getItems(bool onlyCompleted)
{
    // Without the filter, rows of any status are returned, including unfinished ones. Neither
    // branch asks for an order.
    if (!onlyCompleted)
        return selectRows<DownloadedItem>(m_database->connection(), {}, {});
    return selectRows<DownloadedItem>(m_database->connection(), QStringLiteral(" WHERE \"download_status\" = ?"),
                                      {kCompleted});
}

QCoro::AsyncGenerator<QList<DownloadedItem>> OfflineRepository::watchItems(bool onlyCompleted)
{
    return watchQuery<QList<DownloadedItem>>(m_database->connection(), {kItems},
                                             [this, onlyCompleted] { return getItems(onlyCompleted); });
}

QCoro::Task<QList<DownloadedItem>> OfflineRepository::getSeriesEpisodes(QString seriesId)
{
    // The type condition keeps out other rows that carry the same series id. Sorting by parent
    // index first gives, as parent and index, (1, 2), (1, 10), (2, 1); rows with a NULL index come
    // before numbered ones.
    return selectRows<DownloadedItem>(m_database->connection(),
                                      QStringLiteral(" WHERE \"series_id\" = ? AND \"type\" = 'Episode' ORDER BY "
                                                     "\"parent_index_number\" ASC, \"index_number\" ASC"),
                                      {seriesId});
}

QCoro::AsyncGenerator<QList<DownloadedItem>> OfflineRepository::watchSeriesEpisodes(QString seriesId)
{
    return watchQuery<QList<DownloadedItem>>(m_database->connection(), {kItems},
                                             [this, seriesId] { return getSeriesEpisodes(seriesId); });
}

QCoro::Task<QList<DownloadedItem>> OfflineRepository::getSeasonEpisodes(QString seasonId)
{
    // One sort column is enough here because the rows are already limited to one season.
    return selectRows<DownloadedItem>(
        m_database->connection(),
        QStringLiteral(" WHERE \"season_id\" = ? AND \"type\" = 'Episode' ORDER BY \"index_number\" ASC"), {seasonId});
}

QCoro::Task<QList<DownloadedItem>> OfflineRepository::getUnsyncedProgress()
{
    // The flag is cleared by updatePlaybackPosition and set by setSyncedPlaybackPosition and
    // markProgressSynced, so this lists the positions still to be reported.
    return selectRows<DownloadedItem>(m_database->connection(), QStringLiteral(" WHERE \"progress_synced\" = 0"), {});
}

QCoro::Task<QList<DownloadRef>> OfflineRepository::getDownloadRefs()
{
    // Reads three columns instead of whole rows, which spares loading the stored metadata of each
    // item.
    return m_database->connection().run<QList<DownloadRef>>([](sqlite::Connection &db) {
        QList<DownloadRef> refs;
        for (const auto &values : db.query(QStringLiteral(
                 "SELECT \"item_id\", \"download_status\", \"download_source\" FROM \"downloaded_items\""))) {
            DownloadRef ref;
            // The indexes follow the column order of the SELECT above. std::get throws if a value
            // has another type, so a NULL in one of these columns fails the whole call.
            ref.itemId = std::get<QString>(values[0]);
            ref.downloadStatus = std::get<std::int64_t>(values[1]);
            ref.downloadSource = std::get<QString>(values[2]);
            refs.push_back(ref);
        }
        return refs;
    });
}

QCoro::Task<std::int64_t> OfflineRepository::getTotalStorageUsed()
{
    return m_database->connection().run<std::int64_t>([](sqlite::Connection &db) {
        // SUM skips NULL sizes and yields NULL when it has nothing to add; COALESCE turns that
        // into 0.
        const auto rows = db.query(
            QStringLiteral("SELECT COALESCE(SUM(file_size_bytes), 0) AS total FROM downloaded_items"));
        // A result that is missing or not an integer is reported as 0 instead of raising an error.
        const auto *total = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows.front().front());
        return total ? *total : std::int64_t(0);
    });
}

QCoro::AsyncGenerator<std::int64_t> OfflineRepository::watchTotalStorageUsed()
{
    return watchQuery<std::int64_t>(m_database->connection(), {kItems}, [this] { return getTotalStorageUsed(); });
}

// Parses the stored metadata, so it throws when the JSON is malformed or is not an object.
// bareItemOf is the variant that does not depend on it.
AggregatedItem OfflineRepository::rowToItem(const DownloadedItem &row)
{
    return AggregatedItem(row.itemId, row.serverId, rowToRawData(row));
}

// Builds a document of just the id and type from the row's own columns, so it works even when the
// stored metadata cannot be parsed.
AggregatedItem OfflineRepository::bareItemOf(const DownloadedItem &row)
{
    return AggregatedItem(row.itemId, row.serverId,
                          nlohmann::json::object({{"Id", row.itemId.toStdString()}, {"Type", row.type.toStdString()}}));
}

nlohmann::json OfflineRepository::rowToRawData(const DownloadedItem &row)
{
    // Parsing raises an exception on malformed text, whereas patchUserData below starts again from
    // an empty object.
    nlohmann::json document = nlohmann::json::parse(row.metadataJson.cbegin(), row.metadataJson.cend());
    if (!document.is_object())
        throw std::runtime_error("the stored item JSON is not an object");
    return document;
}

QCoro::Task<> OfflineRepository::upsertItem(DownloadedItemsCompanion companion)
{
    return m_database->connection().run<void>(
        [companion = std::move(companion)](sqlite::Connection &db) {
            validateIntegrity(companion, true);
            // Without an item id there is nothing to delete by, so the companion goes directly to
            // the insert.
            if (!companion.itemId.present()) {
                insertOrUpdate(db, companion);
                return;
            }
            // Rows with this item id are removed first, whatever their other key columns, and the
            // new one is then inserted. Columns missing from the companion therefore do not keep
            // their former values, as they would with an update on conflict. The transaction ties
            // both steps together: if the insert fails, the deleted rows come back.
            inTransaction(db, [&] {
                db.execute(QStringLiteral("DELETE FROM \"downloaded_items\" WHERE \"item_id\" = ?"),
                           {companion.itemId.value()});
                insertOrUpdate(db, companion);
            });
        },
        QStringList{kItems});
}

QCoro::Task<> OfflineRepository::updateDownloadStatus(QString itemId, std::int64_t status,
                                                      std::optional<double> progress, std::optional<QString> error)
{
    DownloadedItemsCompanion companion;
    companion.downloadStatus = status;
    companion.errorMessage = error; // absent clears the column too
    // A missing progress keeps the stored one, unlike the error message above, which is always
    // written.
    if (progress)
        companion.downloadProgress = *progress;
    // The time is stamped only on completion; other statuses leave an earlier download time in
    // place. That time also serves as the tie-breaker in kBest.
    if (status == kCompleted)
        companion.downloadedAt = m_clock->now();
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::setLocalFilePath(QString itemId, std::optional<QString> path,
                                                  std::int64_t fileSizeBytes)
{
    DownloadedItemsCompanion companion;
    // Assigned even when empty, so passing no path clears the column. The size is written in the
    // same statement and keeps in step with the path.
    companion.localFilePath = path;
    companion.fileSizeBytes = fileSizeBytes;
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::setImagePaths(QString itemId, ImagePaths paths)
{
    DownloadedItemsCompanion companion;
    // Only the paths that are given are written, so images can be recorded one at a time. A
    // missing path never clears its column, and when all four are missing no UPDATE is sent.
    if (paths.backdrop)
        companion.backdropPath = *paths.backdrop;
    if (paths.logo)
        companion.logoPath = *paths.logo;
    if (paths.poster)
        companion.posterPath = *paths.poster;
    if (paths.thumb)
        companion.thumbPath = *paths.thumb;
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::updatePlaybackPosition(QString itemId, std::int64_t positionTicks)
{
    DownloadedItemsCompanion companion;
    companion.playbackPositionTicks = positionTicks;
    // Written in the same UPDATE as the position, so a new local position is never stored while
    // still marked as synced.
    companion.progressSynced = false;
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::setSyncedPlaybackPosition(QString itemId, std::int64_t positionTicks,
                                                           QString metadataJson)
{
    DownloadedItemsCompanion companion;
    companion.playbackPositionTicks = positionTicks;
    companion.metadataJson = metadataJson.toUtf8();
    // Position, metadata and flag change in one statement, so a reader does not see the new
    // position beside the old metadata.
    companion.progressSynced = true;
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::markProgressSynced(QString itemId)
{
    // Touches the flag alone; position and metadata stay as stored.
    DownloadedItemsCompanion companion;
    companion.progressSynced = true;
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

QCoro::Task<> OfflineRepository::setMetadata(QString itemId, std::int64_t positionTicks, QString metadataJson)
{
    // Differs from setSyncedPlaybackPosition in leaving the synced flag alone, so an item waiting
    // to be reported stays in getUnsyncedProgress.
    DownloadedItemsCompanion companion;
    companion.playbackPositionTicks = positionTicks;
    companion.metadataJson = metadataJson.toUtf8();
    return updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"), {itemId});
}

// Merges changes into the "UserData" object of the stored metadata and writes the whole document
// back. An item without a row is left alone, and no row is created for it.
QCoro::Task<> OfflineRepository::patchUserData(QString itemId, nlohmann::json patch)
{
    const std::optional<DownloadedItem> row = co_await getItem(itemId);
    if (!row)
        co_return;
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value. It is replaced by an empty object and the patch is still stored. The ordered type
    // keeps the document's keys in their stored order when it is written back.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(row->metadataJson.cbegin(), row->metadataJson.cend(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        document = nlohmann::ordered_json::object();
    // A missing "UserData" yields null here, and null or any other non-object is replaced by an
    // empty object before merging.
    nlohmann::ordered_json userData = document.value("UserData", nlohmann::ordered_json());
    if (!userData.is_object())
        userData = nlohmann::ordered_json::object();
    // A null removes the key and any other value replaces it: {"Played": true, "PlayCount": 2}
    // patched with {"Played": false, "PlayCount": null} becomes {"Played": false}. Nested objects
    // are replaced whole, not merged. A patch that is not an object changes no key.
    if (patch.is_object()) {
        for (const auto &[key, value] : patch.items()) {
            if (value.is_null())
                userData.erase(key);
            else
                userData[key] = value;
        }
    }
    document["UserData"] = std::move(userData);
    DownloadedItemsCompanion companion;
    companion.metadataJson = QByteArray::fromStdString(document.dump());
    Values args;
    args.push_back(itemId);
    co_await updateItems(m_database->connection(), std::move(companion), QStringLiteral("\"item_id\" = ?"),
                         std::move(args));
}

// Deletes by item id alone, so rows with this id go for all servers. Deleting an id that is not
// stored is not an error.
QCoro::Task<> OfflineRepository::deleteItem(QString itemId)
{
    return executeWrite(m_database->connection(), QStringLiteral("DELETE FROM \"downloaded_items\"") + kByItem,
                        {itemId}, kItems);
}

QCoro::Task<> OfflineRepository::deleteSeriesItems(QString seriesId)
{
    // Covers the series' own row as well as the rows that refer to it. The id is bound twice, once
    // for each placeholder.
    return executeWrite(m_database->connection(),
                        QStringLiteral("DELETE FROM \"downloaded_items\" WHERE \"item_id\" = ? OR \"series_id\" = ?"),
                        {seriesId, seriesId}, kItems);
}

QCoro::Task<> OfflineRepository::deleteSeasonItems(QString seasonId)
{
    // Works like the series variant, matching the season's own row or the rows that refer to it.
    return executeWrite(m_database->connection(),
                        QStringLiteral("DELETE FROM \"downloaded_items\" WHERE \"item_id\" = ? OR \"season_id\" = ?"),
                        {seasonId, seasonId}, kItems);
}

QCoro::Task<> OfflineRepository::deleteAllItems()
{
    return executeWrite(m_database->connection(), QStringLiteral("DELETE FROM \"downloaded_items\""), {}, kItems);
}

QCoro::Task<QList<AutoDownloadSubscription>> OfflineRepository::getSubscriptions(QString serverId, QString userId)
{
    // Both server and user must match, so one user's subscriptions do not show up for another on
    // the same server.
    return selectRows<AutoDownloadSubscription>(
        m_database->connection(),
        QStringLiteral(" WHERE \"server_id\" = ? AND \"user_id\" = ? ORDER BY \"series_name\" ASC"),
        {serverId, userId});
}

QCoro::AsyncGenerator<QList<AutoDownloadSubscription>> OfflineRepository::watchSubscriptions(QString serverId,
                                                                                          QString userId)
{
    return watchQuery<QList<AutoDownloadSubscription>>(
        m_database->connection(), {kSubscriptions},
        [this, serverId, userId] { return getSubscriptions(serverId, userId); });
}

QCoro::Task<std::optional<AutoDownloadSubscription>> OfflineRepository::getSubscription(QString seriesId,
                                                                                       QString serverId,
                                                                                       QString userId)
{
    // The arguments follow the placeholder order of kByKey. No match gives nullopt through
    // firstRow.
    return firstRow(selectRows<AutoDownloadSubscription>(m_database->connection(), kByKey + QLatin1String(" LIMIT 1"),
                                                         {seriesId, serverId, userId}));
}

QCoro::AsyncGenerator<std::optional<AutoDownloadSubscription>>
OfflineRepository::watchSubscription(QString seriesId, QString serverId, QString userId)
{
    return watchQuery<std::optional<AutoDownloadSubscription>>(
        m_database->connection(), {kSubscriptions},
        [this, seriesId, serverId, userId] { return getSubscription(seriesId, serverId, userId); });
}

QCoro::Task<> OfflineRepository::upsertSubscription(AutoDownloadSubscriptionsCompanion companion)
{
    return m_database->connection().run<void>(
        [companion = std::move(companion)](sqlite::Connection &db) {
            // Unlike upsertItem, nothing is deleted first: on a key conflict the columns missing
            // from the companion keep their stored values, so a caller can change one setting and
            // leave the record of the last check.
            validateIntegrity(companion, true);
            insertOrUpdate(db, companion);
        },
        QStringList{kSubscriptions});
}

QCoro::Task<> OfflineRepository::deleteSubscription(QString seriesId, QString serverId, QString userId)
{
    return executeWrite(m_database->connection(), QStringLiteral("DELETE FROM \"auto_download_subscriptions\"") + kByKey,
                        {seriesId, serverId, userId}, kSubscriptions);
}

QCoro::Task<> OfflineRepository::updateSubscriptionCheck(QString seriesId, QString serverId, QString userId,
                                                         QDateTime checkedAt, std::int64_t queuedCount,
                                                         std::optional<QString> error)
{
    AutoDownloadSubscriptionsCompanion companion;
    companion.lastCheckedAt = checkedAt;
    companion.lastQueuedCount = queuedCount;
    // Written even when empty, so a check without an error clears the message left by an earlier
    // one.
    companion.lastError = error;
    const QString condition = kByKey.mid(7); // without " WHERE "
    return m_database->connection().run<void>(
        [companion, condition, args = Values{seriesId, serverId, userId}](sqlite::Connection &db) {
            // This is an UPDATE and not an upsert, so recording a check for a subscription deleted
            // meanwhile does not bring it back.
            validateIntegrity(companion, false);
            updateWhere(db, companion, condition, args);
        },
        QStringList{kSubscriptions});
}

QCoro::Task<> OfflineRepository::putPendingReport(PendingPlaybackReport report)
{
    // A report recorded earlier than the kept one of the same key is dropped.
    const QString sql =
        QStringLiteral("INSERT INTO \"pending_playback_reports\" (") + columnList(pendingPlaybackReports())
        + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (\"item_id\", \"server_id\", \"user_id\") DO "
                         "UPDATE SET \"position_ticks\" = excluded.\"position_ticks\", \"media_source_id\" = "
                         "excluded.\"media_source_id\", \"recorded_at\" = excluded.\"recorded_at\" WHERE "
                         "excluded.\"recorded_at\" >= \"recorded_at\"");
    // The values must follow the column order of the table description, since columnList names the
    // columns and the six placeholders bind by position.
    Values args;
    args.push_back(report.itemId);
    args.push_back(report.serverId);
    args.push_back(report.userId);
    args.push_back(report.positionTicks);
    // A report without a media source binds an empty value, so the column is still filled and the
    // count stays at six.
    args.push_back(report.mediaSourceId ? sqlite::Value(*report.mediaSourceId) : sqlite::Value());
    // Stored in whole seconds, so two reports from the same second compare as equal and the one
    // written last wins. With 1000 stored, a report of 999 leaves the row as it is, while 1000 or
    // 1001 replaces it.
    args.push_back(std::int64_t(report.recordedAt.toSecsSinceEpoch()));
    return executeWrite(m_database->connection(), sql, std::move(args), kReports);
}

QCoro::Task<QList<PendingPlaybackReport>> OfflineRepository::getPendingReports(QString serverId, QString userId)
{
    // No order is requested, so callers must not rely on the reports coming back by time.
    return selectRows<PendingPlaybackReport>(m_database->connection(),
                                             QStringLiteral(" WHERE \"server_id\" = ? AND \"user_id\" = ?"),
                                             {serverId, userId});
}

QCoro::Task<> OfflineRepository::removePendingReport(QString itemId, QString serverId, QString userId)
{
    // All three key columns are matched, so the same item's reports for other users or servers
    // remain.
    return executeWrite(
        m_database->connection(),
        QStringLiteral("DELETE FROM \"pending_playback_reports\" WHERE \"item_id\" = ? AND \"server_id\" = ? AND "
                       "\"user_id\" = ?"),
        {itemId, serverId, userId}, kReports);
}

} // namespace tarvo
