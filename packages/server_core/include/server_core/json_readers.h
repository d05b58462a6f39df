#pragma once

#include "server_core/errors.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

using Json = nlohmann::json;

// Readers over JSON from servers, stored records and plugins. A missing key is
// never an error.
//
// Strict readers take the value (or an object and a key): absent or null gives
// nothing; a present value of another JSON type raises ItemDataError naming the
// key. Lenient readers never raise and give a fallback instead.
//
// Call them qualified (jsonread::text) inside anonymous namespaces: unity
// builds merge the anonymous namespaces of several files, and a file-local
// helper of another file with the same name would hide the reader there.
namespace jsonread {

// --- Finding values ---------------------------------------------------------

// The value under key, or nullptr when obj is not an object or lacks the key.
const Json *find(const Json &obj, std::string_view key);
const Json *find(const Json *obj, std::string_view key);
// The same in a value the caller may change (to move a member out of it).
Json *find(Json &obj, std::string_view key);
const Json *path(const Json &obj, std::string_view a, std::string_view b);

bool isNullish(const Json *v);
bool isTrue(const Json *v); // only JSON true counts
bool isString(const Json *v);
bool isObject(const Json *v);
bool isList(const Json *v);

// --- Strict readers ---------------------------------------------------------

std::optional<QString> text(const Json *v, std::string_view what = {});
std::optional<qint64> integer(const Json *v, std::string_view what = {}); // JSON integers only
std::optional<double> real(const Json *v, std::string_view what = {});    // any JSON number
std::optional<bool> optTruth(const Json *v, std::string_view what = {});
bool truth(const Json *v, bool fallback, std::string_view what = {});
const Json *object(const Json *v, std::string_view what = {}); // nullptr when absent/null
const Json *list(const Json *v, std::string_view what = {});   // nullptr when absent/null
std::optional<QDateTime> date(const Json *v, std::string_view what = {});

// The same, reading the member key of obj and naming key in the error.
std::optional<QString> text(const Json &obj, std::string_view key);
std::optional<qint64> integer(const Json &obj, std::string_view key);
std::optional<double> real(const Json &obj, std::string_view key);
std::optional<bool> optTruth(const Json &obj, std::string_view key);
const Json *object(const Json &obj, std::string_view key);
const Json *list(const Json &obj, std::string_view key);

// Raises ItemDataError unless value is a JSON object (or list); context names it.
const Json &requireObject(const Json &value, std::string_view context);
const Json &requireArray(const Json &value, std::string_view context);

// --- Lenient readers --------------------------------------------------------

// Integers: integer as is, reals truncated toward zero, decimal texts with an
// optional sign; anything else absent.
std::optional<std::int64_t> toInt(const Json *v);
// Like toInt but reals rounded to the nearest integer.
std::optional<std::int64_t> toIntRounded(const Json *v);
std::optional<double> toNumber(const Json *v); // any JSON number, or a numeric text
// A JSON number truncated toward zero, when it fits 64 bits; absent for
// anything else (a text too). A strict reader tells "not a number" (not
// v->is_number()) from "out of range" (a number this leaves absent).
std::optional<qint64> truncatedNumber(const Json *v);
// A JSON boolean as it is; fallback for anything else.
bool flagOr(const Json *v, bool fallback);

// The string when v is a string, else empty.
std::string_view strView(const Json *v);
QString str(const Json *v);
QString str(const Json &obj, std::string_view key);
// The string under key when it is a non-empty string, else nothing.
std::optional<QString> nonEmptyStr(const Json &obj, std::string_view key);
// A date-time text in local time; nothing for anything else.
std::optional<QDateTime> localDate(const Json *v);

// Text form of any non-null value (the number 42 gives "42"); absent for null/missing.
std::optional<QString> idText(const Json *v);
std::string idTextStd(const Json *v); // empty when absent
// Text form of any value: strings as they are, other values as JSON, null empty.
QString textForm(const Json &value);
// The value under key as text when it is a string or a number; empty otherwise.
QString scalarText(const Json &obj, std::string_view key);

std::vector<Json> listOfMaps(const Json *v);
// The non-null entries of a list in text form.
QStringList listOfStrings(const Json *v);
// The string entries of the list under key; anything else is empty.
QStringList stringsOnly(const Json &obj, std::string_view key);

// The object entries of a list, each decoded by R::fromJson; other entries dropped.
template <class R, class J = Json>
std::vector<R> records(const J *v)
{
    std::vector<R> out;
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v)
        if (e.is_object())
            out.push_back(R::fromJson(e));
    return out;
}

// --- Dates ------------------------------------------------------------------

// ISO 8601 date-time as microseconds since the epoch (UTC); local time when the
// text carries no offset. Absent when the text does not parse.
std::optional<std::int64_t> parseIsoMicros(std::string_view text);
std::optional<QDateTime> parseIsoDateTime(std::string_view text);
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// "2024-01-02T03:04:05.678Z", with three more digits only when the microseconds are not zero.
QString formatIsoUtcMicros(std::int64_t microsSinceEpoch);

QString toQString(std::string_view s);

} // namespace jsonread
} // namespace tarvo
