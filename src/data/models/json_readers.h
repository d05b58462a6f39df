#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarvo {

using Json = nlohmann::json;

// A server value of the wrong JSON type where a reader demands one type
// (a number under "Name", a text under "UserData").
class ItemDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tolerant readers over raw server JSON. A missing key is never an error.
namespace jsonread {

// The value under key, or nullptr when obj is not an object or lacks the key.
const Json *find(const Json &obj, std::string_view key);
const Json *find(const Json *obj, std::string_view key);
const Json *path(const Json &obj, std::string_view a, std::string_view b);

bool isNullish(const Json *v);
bool isTrue(const Json *v);                 // only JSON true counts
bool isString(const Json *v);
bool isObject(const Json *v);
bool isList(const Json *v);

// Integers: integer as is, reals truncated toward zero, decimal texts with an
// optional sign; anything else absent.
std::optional<std::int64_t> toInt(const Json *v);
// Like toInt but reals rounded to the nearest integer.
std::optional<std::int64_t> toIntRounded(const Json *v);
std::optional<double> toNumber(const Json *v);   // any JSON number, or a numeric text
// Strict readers: their own type or null/absent, anything else raises ItemDataError.
std::optional<QString> text(const Json *v, std::string_view what = {});
std::optional<double> real(const Json *v, std::string_view what = {});
bool truth(const Json *v, bool fallback, std::string_view what = {});
std::optional<bool> optTruth(const Json *v, std::string_view what = {});
const Json *object(const Json *v, std::string_view what = {});     // nullptr when absent/null
const Json *list(const Json *v, std::string_view what = {});       // nullptr when absent/null
std::optional<QDateTime> date(const Json *v, std::string_view what = {});
// Lenient text: the string when v is a string, else empty. Never raises.
std::string_view strView(const Json *v);
QString str(const Json *v);
// Text form of any non-null value (the number 42 gives "42"); absent for null/missing.
std::optional<QString> idText(const Json *v);
std::string idTextStd(const Json *v);     // empty when absent
std::vector<Json> listOfMaps(const Json *v);
QStringList listOfStrings(const Json *v);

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

// Unity builds merge the anonymous namespaces of several files, so a file-local
// helper of another file named like a reader (text, find, ...) hides the reader
// inside them. Files that call the readers unqualified from an anonymous
// namespace open it with this line; both names then take part in overload
// resolution.
#define TARVO_JSONREAD_IN_SCOPE                                                                                        \
    using jsonread::find; using jsonread::path; using jsonread::isNullish; using jsonread::isTrue;                   \
    using jsonread::isString; using jsonread::isObject; using jsonread::isList; using jsonread::toInt;               \
    using jsonread::toIntRounded; using jsonread::toNumber; using jsonread::text; using jsonread::real;              \
    using jsonread::truth; using jsonread::optTruth; using jsonread::object; using jsonread::list;                  \
    using jsonread::date; using jsonread::strView; using jsonread::str; using jsonread::idText;                     \
    using jsonread::idTextStd; using jsonread::listOfMaps; using jsonread::listOfStrings;                          \
    using jsonread::parseIsoMicros; using jsonread::parseIsoDateTime; using jsonread::formatIsoUtcMicros;          \
    using jsonread::toQString;
