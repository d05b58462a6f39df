#pragma once

// The rows of the offline database and their partial rows ("companions"):
// a companion holds each column as absent, as a value or as a present null.
// Inserts and updates write only its present columns, after the checks of
// validateIntegrity(); rows are read back with readRows().

#include "data/database/offline_schema.h"
#include "data/database/sqlite_handle.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarvo {

// One column of a companion: absent, a value, or a present null.
template <typename T>
class Entry {
public:
    Entry() = default;
    Entry(T value) : m_state(State::value), m_value(std::move(value)) {}
    Entry(std::nullopt_t) : m_state(State::null) {}
    Entry(std::optional<T> value)
        : m_state(value ? State::value : State::null), m_value(value ? std::move(*value) : T{})
    {
    }

    bool present() const { return m_state != State::absent; }
    bool isNull() const { return m_state == State::null; }
    const T &value() const { return m_value; }
    bool operator==(const Entry &) const = default;

private:
    enum class State { absent, value, null };
    State m_state = State::absent;
    T m_value{};
};

// A row or a statement given values that the table cannot take; nothing was written.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A NULL read from a not-null column (a file written by other software).
class NullValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fields in column order (offline_schema::downloadedItems()). The item JSON
// stays in UTF-8 (a QByteArray), as stored and as its readers parse it.
#define TARVO_DOWNLOADED_ITEM_FIELDS(F)                                                                               \
    F(QString, itemId) F(QString, serverId) F(QString, type) F(QString, name) F(std::optional<QString>, localFilePath) \
    F(QByteArray, metadataJson) F(std::optional<QString>, posterPath) F(std::optional<QString>, backdropPath)            \
    F(std::optional<QString>, logoPath) F(std::optional<QString>, thumbPath) F(std::int64_t, downloadStatus)          \
    F(double, downloadProgress) F(std::optional<QString>, errorMessage) F(std::int64_t, fileSizeBytes)               \
    F(std::int64_t, playbackPositionTicks) F(bool, progressSynced) F(std::optional<QDateTime>, downloadedAt)         \
    F(QString, qualityPreset) F(std::optional<QString>, seriesId) F(std::optional<QString>, seasonId)                 \
    F(std::optional<QString>, seriesName) F(std::optional<QString>, seasonName)                                       \
    F(std::optional<std::int64_t>, indexNumber) F(std::optional<std::int64_t>, parentIndexNumber)                     \
    F(QString, downloadSource)

#define TARVO_SUBSCRIPTION_FIELDS(F)                                                                                  \
    F(QString, seriesId) F(QString, serverId) F(QString, userId) F(QString, seriesName) F(QString, qualityPreset)     \
    F(QDateTime, createdAt) F(std::optional<QDateTime>, lastCheckedAt) F(std::int64_t, lastQueuedCount)               \
    F(std::optional<QString>, lastError)

#define TARVO_PENDING_REPORT_FIELDS(F)                                                                                \
    F(QString, itemId) F(QString, serverId) F(QString, userId) F(std::int64_t, positionTicks)                         \
    F(std::optional<QString>, mediaSourceId) F(QDateTime, recordedAt)

namespace offline_rows_detail {
template <typename T>
struct Base {
    using type = T;
};
template <typename T>
struct Base<std::optional<T>> {
    using type = T;
};
} // namespace offline_rows_detail

#define TARVO_ROW_FIELD(Type, name) Type name{};
#define TARVO_ROW_VISIT(Type, name) f(self.name);
#define TARVO_ROW_VISIT_WITH(Type, name) f(self.name, other ? &other->name : nullptr);
#define TARVO_COMPANION_FIELD(Type, name) Entry<typename offline_rows_detail::Base<Type>::type> name;

#define TARVO_DECLARE_ROW(Row, Companion, FIELDS, TABLE)                                                              \
    struct Row {                                                                                                      \
        FIELDS(TARVO_ROW_FIELD)                                                                                       \
        static const offline_schema::Table &table() { return offline_schema::TABLE(); }                              \
        template <typename Self, typename F>                                                                          \
        static void visit(Self &self, F &&f)                                                                          \
        {                                                                                                             \
            FIELDS(TARVO_ROW_VISIT)                                                                                   \
        }                                                                                                             \
        /* Each field with the same field of `other` (null when there is none). */                                   \
        template <typename F>                                                                                         \
        static void visitWith(Row &self, const Row *other, F &&f)                                                     \
        {                                                                                                             \
            FIELDS(TARVO_ROW_VISIT_WITH)                                                                              \
        }                                                                                                             \
        bool operator==(const Row &) const = default;                                                                 \
        QString toString() const;                                                                                     \
        QByteArray toJson() const;                                                                                    \
    };                                                                                                                \
    struct Companion {                                                                                                \
        FIELDS(TARVO_COMPANION_FIELD)                                                                                 \
        Entry<std::int64_t> rowid;                                                                                    \
        static const offline_schema::Table &table() { return offline_schema::TABLE(); }                              \
        template <typename Self, typename F>                                                                          \
        static void visit(Self &self, F &&f)                                                                          \
        {                                                                                                             \
            FIELDS(TARVO_ROW_VISIT)                                                                                   \
        }                                                                                                             \
        /* The present columns in table order: column index and value. */                                             \
        std::vector<std::pair<int, sqlite::Value>> toColumns() const;                                                 \
        QString toString() const;                                                                                     \
    };                                                                                                                \
    QList<Row> readRows(const Row *, sqlite::Connection &db, const QString &sql,                                    \
                        const std::vector<sqlite::Value> &args);                                                      \
    void validateIntegrity(const Companion &companion, bool isInserting);

TARVO_DECLARE_ROW(DownloadedItem, DownloadedItemsCompanion, TARVO_DOWNLOADED_ITEM_FIELDS, downloadedItems)
TARVO_DECLARE_ROW(AutoDownloadSubscription, AutoDownloadSubscriptionsCompanion, TARVO_SUBSCRIPTION_FIELDS,
                  autoDownloadSubscriptions)
TARVO_DECLARE_ROW(PendingPlaybackReport, PendingPlaybackReportsCompanion, TARVO_PENDING_REPORT_FIELDS,
                  pendingPlaybackReports)

} // namespace tarvo

// Every field moves as its bytes (Qt's shared types, numbers, std::optional
// of them): a list of rows grows by reallocating its block instead of moving
// and destroying each row (the moves and destructions were a tenth of the
// worker's perf samples reading the 9,000 rows of bench/offline_db).
Q_DECLARE_TYPEINFO(tarvo::DownloadedItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvo::AutoDownloadSubscription, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvo::PendingPlaybackReport, Q_RELOCATABLE_TYPE);

namespace tarvo {

// The rows of a SELECT of Row's columns in table order (and whatever follows
// the columns: FROM, WHERE, ORDER BY); a NULL in a not-null column throws
// NullValueError.
template <typename Row>
QList<Row> readRows(sqlite::Connection &db, const QString &sql, const std::vector<sqlite::Value> &args)
{
    return readRows(static_cast<const Row *>(nullptr), db, sql, args);
}

} // namespace tarvo
