/*
 * Reads values out of parsed JSON in two manners. The typed readers give nothing for an absent or
 * null value and throw ItemDataError for a wrong kind, while the others convert what they can and
 * fall back to nothing or to an empty result. Most key-based forms look the value up with find and
 * hand the pointer to the form that takes one, passing the key along for the error message where
 * there is one. The date functions share parseIsoMicros, which turns ISO text into microseconds
 * since the epoch.
 */
#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace tarvo::jsonread {

namespace {

// Builds messages such as: Unexpected JSON type for "name": expected string, got number. The
// quoted part is left out when what is empty.
[[noreturn]] void typeError(std::string_view what, const char *expected, const Json &v)
{
    std::string msg = "Unexpected JSON type";
    if (!what.empty())
        msg += std::string(" for \"") + std::string(what) + "\"";
    msg += std::string(": expected ") + expected + ", got " + v.type_name();
    throw ItemDataError(msg);
}

std::optional<std::int64_t> parseIntText(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus; "-42"
    // is read as 42 and then negated.
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be digits, so "12a" and "3.7" give nothing, as does a value too large
    // for 64 bits.
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int64_t> fromReal(double d, bool round)
{
    if (!std::isfinite(d))
        return std::nullopt;
    d = round ? std::round(d) : std::trunc(d);
    // Casting a double outside the 64-bit range is undefined, so the limit sits slightly below
    // 2^63, which is about 9.22e18.
    if (d >= 9.2e18 || d <= -9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// Reads exactly n digits at pos, so "07" gives 7 and "7:" fails. ok is only ever cleared, never
// set, which lets a caller chain several reads and test it once.
int digitsValue(std::string_view s, std::size_t pos, std::size_t n, bool &ok)
{
    if (pos + n > s.size()) {
        ok = false;
        return 0;
    }
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

// Gives nullptr for a missing key and also when obj is no object. A key holding null gives a
// pointer to that null value, so callers that treat both alike go through isNullish. The pointer
// refers into obj and lasts no longer than it.
const Json *find(const Json &obj, std::string_view key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Passing a null pointer through lets lookups be chained, as path does, without a test after the
// first step.
const Json *find(const Json *obj, std::string_view key)
{
    return obj ? find(*obj, key) : nullptr;
}

Json *find(Json &obj, std::string_view key)
{
    // Casting const away is sound here because obj came in as non-const.
    return const_cast<Json *>(find(std::as_const(obj), key));
}

const Json *path(const Json &obj, std::string_view a, std::string_view b)
{
    return find(find(obj, a), b);
}

bool isNullish(const Json *v) { return !v || v->is_null(); }
bool isTrue(const Json *v) { return v && v->is_boolean() && v->get<bool>(); }
bool isString(const Json *v) { return v && v->is_string(); }
bool isObject(const Json *v) { return v && v->is_object(); }
bool isList(const Json *v) { return v && v->is_array(); }

std::optional<std::int64_t> toInt(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->is_number_unsigned() ? static_cast<std::int64_t>(v->get<std::uint64_t>()) : v->get<std::int64_t>();
    if (v->is_number_float())
        return fromReal(v->get<double>(), false);
    // Text must be a whole number: "42" gives 42, but "3.7" gives nothing although the number 3.7
    // gives 3.
    if (v->is_string())
        return parseIntText(v->get_ref<const std::string &>());
    return std::nullopt;
}

std::optional<std::int64_t> toIntRounded(const Json *v)
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Everything that is not a
    // floating-point number follows toInt, including its parsing of text.
    if (v && v->is_number_float())
        return fromReal(v->get<double>(), true);
    return toInt(v);
}

std::optional<qint64> truncatedNumber(const Json *v)
{
    if (!v || !v->is_number())
        return std::nullopt;
    // Unsigned values are tested first because is_number_integer is also true for them, and one
    // above the signed maximum would wrap to a negative number.
    if (v->is_number_unsigned()) {
        const std::uint64_t u = v->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (v->is_number_integer())
        return v->get<qint64>();
    return fromReal(v->get<double>(), false);
}

std::optional<double> toNumber(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        // Surrounding blanks are allowed, and the decimal sign is a point whatever the user's
        // locale, so " 23.976 " gives 23.976.
        double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

std::optional<QString> text(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return std::nullopt;
    if (!v->is_string())
        typeError(what, "string", *v);
    return toQString(v->get_ref<const std::string &>());
}

std::optional<qint64> integer(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return std::nullopt;
    // A float is refused even when it is whole: 3.0 throws, where toInt would give 3.
    if (!v->is_number_integer())
        typeError(what, "integer", *v);
    return v->get<qint64>();
}

std::optional<double> real(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return std::nullopt;
    if (!v->is_number())
        typeError(what, "number", *v);
    return v->get<double>();
}

bool truth(const Json *v, bool fallback, std::string_view what)
{
    // The fallback replaces just an absent or null value; a wrong kind still throws from optTruth.
    // Use flagOr where a wrong kind should fall back too.
    auto b = optTruth(v, what);
    return b.value_or(fallback);
}

std::optional<bool> optTruth(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return std::nullopt;
    if (!v->is_boolean())
        typeError(what, "boolean", *v);
    return v->get<bool>();
}

// Returns a pointer into the caller's document, not a copy, so the document must outlive its use.
// nullptr means absent or null.
const Json *object(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return nullptr;
    if (!v->is_object())
        typeError(what, "object", *v);
    return v;
}

const Json *list(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return nullptr;
    if (!v->is_array())
        typeError(what, "array", *v);
    return v;
}

std::optional<QDateTime> date(const Json *v, std::string_view what)
{
    if (isNullish(v))
        return std::nullopt;
    if (!v->is_string())
        typeError(what, "string", *v);
    // A value that is not text throws, but text that is no valid date gives nothing.
    return parseIsoDateTime(std::string_view(v->get_ref<const std::string &>()));
}

std::optional<QString> text(const Json &obj, std::string_view key) { return text(find(obj, key), key); }
std::optional<qint64> integer(const Json &obj, std::string_view key) { return integer(find(obj, key), key); }
std::optional<double> real(const Json &obj, std::string_view key) { return real(find(obj, key), key); }
std::optional<bool> optTruth(const Json &obj, std::string_view key) { return optTruth(find(obj, key), key); }
const Json *object(const Json &obj, std::string_view key) { return object(find(obj, key), key); }
const Json *list(const Json &obj, std::string_view key) { return list(find(obj, key), key); }

// Unlike object, this does not accept null. The result is the argument itself, so it may be used
// in place.
const Json &requireObject(const Json &value, std::string_view context)
{
    if (!value.is_object())
        throw ItemDataError(std::string(context) + ": expected a JSON object");
    return value;
}

const Json &requireArray(const Json &value, std::string_view context)
{
    if (!value.is_array())
        throw ItemDataError(std::string(context) + ": expected a JSON list");
    return value;
}

bool flagOr(const Json *v, bool fallback) { return v && v->is_boolean() ? v->get<bool>() : fallback; }

// The view points into the JSON string and is valid only while that value exists unchanged. Absent
// and non-text values give an empty view, so they cannot be told apart from "".
std::string_view strView(const Json *v)
{
    if (v && v->is_string())
        return v->get_ref<const std::string &>();
    return {};
}

QString str(const Json *v) { return toQString(strView(v)); }

QString str(const Json &obj, std::string_view key) { return str(find(obj, key)); }

std::optional<QString> nonEmptyStr(const Json &obj, std::string_view key)
{
    QString t = str(obj, key);
    // Missing, mistyped and empty all come out as nothing, but text made of blanks counts as
    // present.
    return t.isEmpty() ? std::nullopt : std::optional<QString>(std::move(t));
}

std::optional<QDateTime> localDate(const Json *v)
{
    const std::string_view s = strView(v);
    if (s.empty())
        return std::nullopt;
    auto dt = parseIsoDateTime(s);
    if (!dt)
        return std::nullopt;
    return dt->toLocalTime();
}

// Ids may arrive as text or number: "42" and 42 both give 42 as text. Null gives nothing here,
// whereas textForm gives an empty string.
std::optional<QString> idText(const Json *v)
{
    if (isNullish(v))
        return std::nullopt;
    if (v->is_string())
        return toQString(v->get_ref<const std::string &>());
    return QString::fromStdString(v->dump());
}

std::string idTextStd(const Json *v)
{
    if (isNullish(v))
        return {};
    if (v->is_string())
        return v->get<std::string>();
    return v->dump();
}

QString textForm(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

QString scalarText(const Json &obj, std::string_view key)
{
    const Json *v = find(obj, key);
    // Booleans, objects and arrays give an empty string, so no serialised JSON reaches a field
    // meant for plain text.
    if (!v || !(v->is_string() || v->is_number()))
        return {};
    return textForm(*v);
}

// The objects are copied, so the result does not depend on the source document's lifetime.
std::vector<Json> listOfMaps(const Json *v)
{
    std::vector<Json> out;
    if (!v || !v->is_array())
        return out;
    out.reserve(v->size());
    for (const auto &e : *v)
        if (e.is_object())
            out.push_back(e);
    return out;
}

QStringList listOfStrings(const Json *v)
{
    QStringList out;
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v) {
        // Nulls are dropped and other values are serialised: [1, "a", null] gives "1" and "a",
        // where stringsOnly gives just "a".
        if (e.is_null())
            continue;
        out.push_back(e.is_string() ? toQString(e.get_ref<const std::string &>()) : QString::fromStdString(e.dump()));
    }
    return out;
}

QStringList stringsOnly(const Json &obj, std::string_view key)
{
    QStringList out;
    const Json *v = find(obj, key);
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v)
        if (e.is_string())
            out << toQString(e.get_ref<const std::string &>());
    return out;
}

std::optional<std::int64_t> parseIsoMicros(std::string_view s)
{
    // YYYY-MM-DD[(T| )hh:mm[:ss[.f+]]][Z|(+|-)hh[:]mm]
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    bool ok = true;
    const int year = digitsValue(s, 0, 4, ok);
    // The length is tested before s[4] and s[7] are read; the order of these conditions keeps the
    // indexing in bounds.
    if (!ok || s.size() < 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    const int month = digitsValue(s, 5, 2, ok);
    const int day = digitsValue(s, 8, 2, ok);
    if (!ok)
        return std::nullopt;
    // QDate decides whether the day exists, so 2023-02-29 is refused here.
    const QDate qdate(year, month, day);
    if (!qdate.isValid())
        return std::nullopt;
    std::size_t pos = 10;
    int hour = 0, minute = 0, second = 0;
    std::int64_t micros = 0;
    bool hasOffset = false;
    int offsetSeconds = 0;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
        ++pos;
        hour = digitsValue(s, pos, 2, ok);
        // Hours need minutes after a colon: "T12:30" passes, while "T12" and "T1230" give nothing.
        if (!ok || pos + 2 >= s.size() + 0 || s.size() < pos + 5 || s[pos + 2] != ':')
            return std::nullopt;
        minute = digitsValue(s, pos + 3, 2, ok);
        if (!ok)
            return std::nullopt;
        pos += 5;
        if (pos < s.size() && s[pos] == ':') {
            second = digitsValue(s, pos + 1, 2, ok);
            if (!ok)
                return std::nullopt;
            pos += 3;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                ++pos;
                int digits = 0;
                std::int64_t scale = 100000;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    // Six digits are used and further ones are consumed but dropped: ".5" adds
                    // 500000 and ".1234567" adds 123456 microseconds.
                    if (digits < 6) {
                        micros += (s[pos] - '0') * scale;
                        scale /= 10;
                    }
                    ++digits;
                    ++pos;
                }
                if (digits == 0)
                    return std::nullopt;
            }
        }
        // 24 is allowed only as 24:00:00, the end of the day, and 60 seconds is let through for
        // leap seconds.
        if (hour > 24 || minute > 59 || second > 60 || (hour == 24 && (minute || second || micros)))
            return std::nullopt;
    }
    if (pos < s.size()) {
        if ((s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) {
            hasOffset = true;
        } else if (s[pos] == '+' || s[pos] == '-') {
            const int sign = s[pos] == '-' ? -1 : 1;
            std::string_view rest = s.substr(pos + 1);
            int oh = 0, om = 0;
            // Accepts +05:30, +0530 and +05; the first two give 5 * 3600 + 30 * 60 = 19800
            // seconds, and a minus sign negates that.
            if (rest.size() == 5 && rest[2] == ':') {
                oh = digitsValue(rest, 0, 2, ok);
                om = digitsValue(rest, 3, 2, ok);
            } else if (rest.size() == 4) {
                oh = digitsValue(rest, 0, 2, ok);
                om = digitsValue(rest, 2, 2, ok);
            } else if (rest.size() == 2) {
                oh = digitsValue(rest, 0, 2, ok);
            } else {
                return std::nullopt;
            }
            if (!ok || oh > 23 || om > 59)
                return std::nullopt;
            hasOffset = true;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        } else {
            return std::nullopt;
        }
    }
    // QTime rejects hour 24 and second 60, so they are replaced by 0 and 59. For hour 24 the
    // missing day is added below, so 2024-01-01T24:00:00Z equals 2024-01-02T00:00:00Z.
    const QTime qtime(hour == 24 ? 0 : hour, minute, second == 60 ? 59 : second);
    // Text without an offset is taken as local time, so the result then depends on the machine's
    // time zone.
    QDateTime dt = hasOffset ? QDateTime(qdate, qtime, Qt::OffsetFromUTC, offsetSeconds)
                             : QDateTime(qdate, qtime, Qt::LocalTime);
    if (!dt.isValid())
        return std::nullopt;
    std::int64_t ms = dt.toMSecsSinceEpoch();
    if (hour == 24)
        ms += 86400000;
    return ms * 1000 + micros;
}

std::optional<QDateTime> parseIsoDateTime(std::string_view text)
{
    // The result holds milliseconds, and the conversion rounds down even before 1970: -1500
    // microseconds become -2 ms, not -1.
    auto us = parseIsoMicros(text);
    if (!us)
        return std::nullopt;
    // Keep the offset form the text had: UTC stays UTC, no offset stays local.
    std::int64_t ms = *us >= 0 ? *us / 1000 : -((-*us + 999) / 1000);
    bool hasZone = false;
    {
        std::string_view t = text;
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        // The first ten characters are skipped because the date has hyphens of its own. Text with
        // a numeric offset keeps its instant but is returned in UTC: 12:00+02:00 becomes 10:00
        // UTC.
        if (t.size() > 10) {
            auto tail = t.substr(10);
            hasZone = tail.find_first_of("Zz+") != std::string_view::npos || tail.find('-') != std::string_view::npos;
        }
    }
    return hasZone ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parseIsoDateTime(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString formatIsoUtcMicros(std::int64_t us)
{
    // Rounding down keeps the remainder between 0 and 999. For -1 that gives ms -1 and remainder
    // 999, written as 1969-12-31T23:59:59.999999Z.
    std::int64_t ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    const int subMicros = int(us - ms * 1000);
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    QString out = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The fraction has three digits for whole milliseconds and six otherwise: 1000 ends in .001Z
    // and 1500 in .001500Z.
    if (subMicros != 0)
        out += QStringLiteral("%1").arg(subMicros, 3, 10, QLatin1Char('0'));
    out += QLatin1Char('Z');
    return out;
}

QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace tarvo::jsonread
