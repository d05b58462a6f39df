#include "data/database/offline_rows.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QList>
#include <QTimeZone>

#include <type_traits>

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

template <typename Row>
Row mapRowOf(std::vector<sqlite::Value> &values, int offset)
{
    const offline_schema::Table &table = Row::table();
    Row row;
    int i = 0;
    Row::visit(row, [&](auto &field) {
        using Field = std::decay_t<decltype(field)>;
        const std::size_t at = std::size_t(offset + i);
        sqlite::Value absent;
        sqlite::Value &value = at < values.size() ? values[at] : absent;
        const offline_schema::Column &column = table.columns[std::size_t(i)];
        ++i;
        if constexpr (IsOptional<Field>::value) {
            if (sqlite::isNull(value))
                field.reset();
            else
                field = decode<typename Field::value_type>(value);
        } else {
            if (sqlite::isNull(value))
                throw NullValueError(std::string("Null value in the not-null column ") + column.sqlName + " of "
                                     + table.name);
            field = decode<Field>(value);
        }
    });
    return row;
}

template <typename Row>
std::span<const bool> utf8ColumnsOf()
{
    static const QList<bool> marks = [] {
        QList<bool> columns;
        Row row;
        Row::visit(row, [&columns](const auto &field) {
            using Field = std::decay_t<decltype(field)>;
            columns.push_back(std::is_same_v<typename offline_rows_detail::Base<Field>::type, QByteArray>);
        });
        return columns;
    }();
    return {marks.constData(), std::size_t(marks.size())};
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
    Row mapRow(const Row *, std::vector<sqlite::Value> &values, int offset)                                          \
    {                                                                                                                 \
        return mapRowOf<Row>(values, offset);                                                                         \
    }                                                                                                                 \
    std::span<const bool> utf8Columns(const Row *) { return utf8ColumnsOf<Row>(); }                                  \
    void validateIntegrity(const Companion &companion, bool isInserting) { validate(companion, isInserting); }

TARVO_DEFINE_ROW(DownloadedItem, DownloadedItemsCompanion)
TARVO_DEFINE_ROW(AutoDownloadSubscription, AutoDownloadSubscriptionsCompanion)
TARVO_DEFINE_ROW(PendingPlaybackReport, PendingPlaybackReportsCompanion)

} // namespace tarvo
