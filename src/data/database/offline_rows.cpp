#include "data/database/offline_rows.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QList>
#include <QTimeZone>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tarvo {

namespace {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

sqlite::Value encode(const QString &value) { return value; }
sqlite::Value encode(const QByteArray &value) { return value; }
sqlite::Value encode(std::int64_t value) { return value; }
sqlite::Value encode(double value) { return value; }
sqlite::Value encode(bool value) { return std::int64_t(value ? 1 : 0); }
// Whole seconds since 1970 UTC; the sub-second part is dropped.
sqlite::Value encode(const QDateTime &value)
{
    const qint64 ms = value.toMSecsSinceEpoch();
    return std::int64_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

// The system's time zone, asked again at most once a second per thread: a
// date-time made in Qt::LocalTime asks the C library for the zone on every
// conversion, which costs more than the rest of reading a row.
const QTimeZone &localZone()
{
    thread_local QTimeZone zone;
    thread_local QElapsedTimer asked;
    if (!asked.isValid() || asked.elapsed() >= 1000) {
        zone = QTimeZone::systemTimeZone();
        asked.start();
    }
    return zone;
}

// A text value as UTF-16, whichever form it was read in.
QString textOf(const sqlite::Value &value)
{
    if (const auto *bytes = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*bytes);
    return std::get<QString>(value);
}

// Takes the value: a text is moved out.
template <typename T>
T decode(sqlite::Value &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (auto *text = std::get_if<QString>(&value))
            return std::move(*text);
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            return QString::number(*integer);
        if (const auto *real = std::get_if<double>(&value))
            return QString::number(*real);
        return textOf(value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        if (auto *bytes = std::get_if<QByteArray>(&value))
            return std::move(*bytes);
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            return QByteArray::number(qlonglong(*integer));
        if (const auto *real = std::get_if<double>(&value))
            return QString::number(*real).toUtf8();
        return std::get<QString>(value).toUtf8();
    } else if constexpr (std::is_same_v<T, double>) {
        if (const auto *real = std::get_if<double>(&value))
            return *real;
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            return double(*integer);
        return textOf(value).toDouble();
    } else {
        std::int64_t number = 0;
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            number = *integer;
        else if (const auto *real = std::get_if<double>(&value))
            number = std::int64_t(*real);
        else
            number = textOf(value).toLongLong();
        if constexpr (std::is_same_v<T, bool>)
            return number != 0;
        else if constexpr (std::is_same_v<T, QDateTime>)
            return QDateTime::fromSecsSinceEpoch(number, localZone());
        else
            return number;
    }
}

QString describe(const QString &value) { return value; }
QString describe(const QByteArray &value) { return QString::fromUtf8(value); }
QString describe(std::int64_t value) { return QString::number(value); }
QString describe(double value) { return QString::number(value); }
QString describe(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString describe(const QDateTime &value) { return value.toString(Qt::ISODate); }
template <typename T>
QString describe(const std::optional<T> &value)
{
    return value ? describe(*value) : QStringLiteral("null");
}
template <typename T>
QString describe(const Entry<T> &entry)
{
    if (!entry.present())
        return QStringLiteral("absent");
    return QStringLiteral("present(") + (entry.isNull() ? QStringLiteral("null") : describe(entry.value()))
           + QLatin1Char(')');
}

nlohmann::ordered_json jsonOf(const QString &value) { return value.toStdString(); }
nlohmann::ordered_json jsonOf(const QByteArray &value) { return value.toStdString(); }
nlohmann::ordered_json jsonOf(std::int64_t value) { return value; }
nlohmann::ordered_json jsonOf(double value) { return value; }
nlohmann::ordered_json jsonOf(bool value) { return value; }
nlohmann::ordered_json jsonOf(const QDateTime &value) { return std::get<std::int64_t>(encode(value)) * 1000; }
template <typename T>
nlohmann::ordered_json jsonOf(const std::optional<T> &value)
{
    return value ? jsonOf(*value) : nlohmann::ordered_json(nullptr);
}

// What reading one statement's rows keeps from row to row: the UTF-8 bytes
// of each text column of the row read last, and the system's time zone,
// asked once for the statement.
class RowReading {
public:
    void startRow() { ++m_row; }
    // Whether the column held this same text in the row read before; the
    // text is kept for the next row.
    bool sameTextAsAbove(int column, QByteArrayView utf8)
    {
        if (std::size_t(column) >= m_columns.size())
            m_columns.resize(std::size_t(column) + 1);
        Last &last = m_columns[std::size_t(column)];
        const std::string_view bytes(utf8.data(), std::size_t(utf8.size()));
        const bool same = last.row + 1 == m_row && bytes == last.utf8;
        if (!same)
            last.utf8.assign(bytes);
        last.row = m_row;
        return same;
    }
    const QTimeZone &zone() const { return m_zone; }

private:
    struct Last {
        std::string utf8;
        std::int64_t row = -2; // the row it was read in
    };
    std::vector<Last> m_columns;
    std::int64_t m_row = 0;
    QTimeZone m_zone = localZone();
};

// A column that is not NULL, in its field's type. A value stored in the
// field's own type is read straight from the statement; one stored in
// another type (a file other software wrote) is converted as decode() does.
// A text equal to the one above it is shared with the row above (`above`,
// that row's field), not converted and stored again: many rows hold the same
// server id, type, quality, source, series and season.
template <typename T>
T readValue(const sqlite::Statement &statement, int column, sqlite::Statement::Type type, RowReading &reading,
            const T *above)
{
    using Type = sqlite::Statement::Type;
    if constexpr (std::is_same_v<T, QString>) {
        if (type == Type::text) {
            const QByteArrayView utf8 = statement.columnText(column);
            if (reading.sameTextAsAbove(column, utf8) && above)
                return *above;
            return QString::fromUtf8(utf8);
        }
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        if (type == Type::text)
            return statement.columnText(column).toByteArray();
    } else if constexpr (std::is_same_v<T, double>) {
        if (type == Type::real)
            return statement.columnDouble(column);
    } else {
        if (type == Type::integer) {
            const std::int64_t number = statement.columnInt64(column);
            if constexpr (std::is_same_v<T, bool>)
                return number != 0;
            else if constexpr (std::is_same_v<T, QDateTime>)
                return QDateTime::fromSecsSinceEpoch(number, reading.zone());
            else
                return number;
        }
    }
    sqlite::Value value = statement.column(column);
    return decode<T>(value);
}

template <typename T>
const T *valueOf(const T *field)
{
    return field;
}
template <typename T>
const T *valueOf(const std::optional<T> *field)
{
    return field && *field ? &**field : nullptr;
}

// Rows are read column by column straight into their fields. They were read
// into a list of sqlite::Value first (a variant per column, each text made a
// QString there and then moved into the row): 14 allocations a row, and the
// repository's worker spent 32-39 ms of CPU (perf samples, machine loaded)
// on the 9,000 completed rows of bench/offline_db, where the bare sqlite3
// side took 16.8 ms on a quiet machine. Read so, with equal texts shared and
// the list growing by reallocation: 6 allocations a row, 25-30 ms in the
// same minutes. What is left over the bare side is mostly the allocator
// taking back the blocks of rows freed on the UI thread, and the copies of
// the texts themselves.
template <typename Row>
Row readRowOf(const sqlite::Statement &statement, RowReading &reading, const Row *above)
{
    const offline_schema::Table &table = Row::table();
    const int columns = statement.columnCount();
    reading.startRow();
    Row row;
    int i = 0;
    Row::visitWith(row, above, [&](auto &field, const auto *fieldAbove) {
        using Field = std::decay_t<decltype(field)>;
        const int at = i++;
        const sqlite::Statement::Type type = at < columns ? statement.columnType(at) : sqlite::Statement::Type::null;
        if constexpr (IsOptional<Field>::value) {
            if (type == sqlite::Statement::Type::null)
                field.reset();
            else
                field = readValue<typename Field::value_type>(statement, at, type, reading, valueOf(fieldAbove));
        } else {
            if (type == sqlite::Statement::Type::null)
                throw NullValueError(std::string("Null value in the not-null column ")
                                     + table.columns[std::size_t(at)].sqlName + " of " + table.name);
            field = readValue<Field>(statement, at, type, reading, valueOf(fieldAbove));
        }
    });
    return row;
}

template <typename Row>
QList<Row> readRowsOf(sqlite::Connection &db, const QString &sql, const std::vector<sqlite::Value> &args)
{
    QList<Row> rows;
    RowReading reading;
    db.forEachStatementRow(sql, args, [&rows, &reading](const sqlite::Statement &statement) {
        const Row *above = rows.isEmpty() ? nullptr : &std::as_const(rows).back();
        rows.push_back(readRowOf<Row>(statement, reading, above));
    });
    return rows;
}

template <typename Row>
QString rowText(const Row &row, const char *className)
{
    const offline_schema::Table &table = Row::table();
    QStringList parts;
    int i = 0;
    Row::visit(row, [&](const auto &field) {
        parts << QLatin1String(table.columns[std::size_t(i++)].fieldName) + QLatin1String(": ") + describe(field);
    });
    return QLatin1String(className) + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

template <typename Row>
QByteArray rowJson(const Row &row)
{
    const offline_schema::Table &table = Row::table();
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    int i = 0;
    Row::visit(row, [&](const auto &field) { object[table.columns[std::size_t(i++)].fieldName] = jsonOf(field); });
    return QByteArray::fromStdString(object.dump());
}

template <typename Companion>
std::vector<std::pair<int, sqlite::Value>> companionColumns(const Companion &companion)
{
    std::vector<std::pair<int, sqlite::Value>> columns;
    int i = 0;
    Companion::visit(companion, [&](const auto &entry) {
        if (entry.present())
            columns.emplace_back(i, entry.isNull() ? sqlite::Value{} : encode(entry.value()));
        ++i;
    });
    return columns;
}

template <typename Companion>
QString companionText(const Companion &companion, const char *className)
{
    const offline_schema::Table &table = Companion::table();
    QStringList parts;
    int i = 0;
    Companion::visit(companion, [&](const auto &entry) {
        parts << QLatin1String(table.columns[std::size_t(i++)].fieldName) + QLatin1String(": ") + describe(entry);
    });
    parts << QStringLiteral("rowid: ") + describe(companion.rowid);
    return QLatin1String(className) + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

template <typename Companion>
void validate(const Companion &companion, bool isInserting)
{
    const offline_schema::Table &table = Companion::table();
    QString lines;
    int i = 0;
    Companion::visit(companion, [&](const auto &entry) {
        const offline_schema::Column &column = table.columns[std::size_t(i++)];
        const char *message = nullptr;
        if (entry.present()) {
            if (entry.isNull() && !column.nullable)
                message = "This column is not nullable and doesn't have a default value. Null fields thus can't be "
                          "inserted.";
        } else if (isInserting && column.requiredOnInsert) {
            message = "This value was required, but isn't present";
        }
        if (message)
            lines += QStringLiteral("• ") + QLatin1String(column.fieldName) + QStringLiteral(": ")
                     + QLatin1String(message) + QLatin1Char('\n');
    });
    if (!lines.isEmpty())
        throw InvalidDataError((QStringLiteral("Sorry, ") + companion.toString()
                                + QStringLiteral(" cannot be used for that because: \n") + lines)
                                   .toStdString());
}

} // namespace

#define TARVO_DEFINE_ROW(Row, Companion)                                                                              \
    QString Row::toString() const { return rowText(*this, #Row); }                                                  \
    QByteArray Row::toJson() const { return rowJson(*this); }                                                        \
    std::vector<std::pair<int, sqlite::Value>> Companion::toColumns() const { return companionColumns(*this); }      \
    QString Companion::toString() const { return companionText(*this, #Companion); }                                 \
    QList<Row> readRows(const Row *, sqlite::Connection &db, const QString &sql,                                    \
                        const std::vector<sqlite::Value> &args)                                                       \
    {                                                                                                                 \
        return readRowsOf<Row>(db, sql, args);                                                                        \
    }                                                                                                                 \
    void validateIntegrity(const Companion &companion, bool isInserting) { validate(companion, isInserting); }

TARVO_DEFINE_ROW(DownloadedItem, DownloadedItemsCompanion)
TARVO_DEFINE_ROW(AutoDownloadSubscription, AutoDownloadSubscriptionsCompanion)
TARVO_DEFINE_ROW(PendingPlaybackReport, PendingPlaybackReportsCompanion)

} // namespace tarvo
