#pragma once

// The rows of the offline database and their partial rows ("companions"):
// a companion holds each column as absent, as a value or as a present null.
// Inserts and updates write only its present columns, after the checks of
// validateIntegrity(); rows are read back with mapRow().

#include "data/database/offline_schema.h"
#include "data/database/sqlite_handle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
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
    Row mapRow(const Row *, std::vector<sqlite::Value> &values, int offset = 0);                                     \
    /* Per column in table order: whether its field takes the text's UTF-8 bytes. */                                 \
    std::span<const bool> utf8Columns(const Row *);                                                                   \
    void validateIntegrity(const Companion &companion, bool isInserting);

TARVO_DECLARE_ROW(DownloadedItem, DownloadedItemsCompanion, TARVO_DOWNLOADED_ITEM_FIELDS, downloadedItems)
TARVO_DECLARE_ROW(AutoDownloadSubscription, AutoDownloadSubscriptionsCompanion, TARVO_SUBSCRIPTION_FIELDS,
                  autoDownloadSubscriptions)
TARVO_DECLARE_ROW(PendingPlaybackReport, PendingPlaybackReportsCompanion, TARVO_PENDING_REPORT_FIELDS,
                  pendingPlaybackReports)

// Builds a row from the values of a result row, in table order from `offset`;
// a NULL in a not-null column throws NullValueError. The texts are moved out
// of the values.
template <typename Row>
Row mapRow(std::vector<sqlite::Value> &values, int offset = 0)
{
    return mapRow(static_cast<const Row *>(nullptr), values, offset);
}

// The columns of Row read as UTF-8 bytes (sqlite::Connection::forEachRow),
// for a SELECT of its columns in table order.
template <typename Row>
std::span<const bool> utf8Columns()
{
    return utf8Columns(static_cast<const Row *>(nullptr));
}

} // namespace tarvo
