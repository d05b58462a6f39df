#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo::jsonread {

// Strict readers for server JSON: absent or null gives nothing; a present
// value of another JSON type raises FormatError naming the key.
std::optional<QString> text(const nlohmann::json &object, const char *key);
std::optional<qint64> integer(const nlohmann::json &object, const char *key);
std::optional<bool> flag(const nlohmann::json &object, const char *key);
std::optional<double> number(const nlohmann::json &object, const char *key);
// The value at key when it is a JSON object; nothing when absent/null; FormatError otherwise.
const nlohmann::json *object(const nlohmann::json &object, const char *key);
const nlohmann::json *list(const nlohmann::json &object, const char *key);

// A JSON text list: array of strings; anything else (absent, null, other types) is empty.
QStringList textListLenient(const nlohmann::json &object, const char *key);

// Raises FormatError unless the value is a JSON object (or array).
const nlohmann::json &requireObject(const nlohmann::json &value, const char *context);
const nlohmann::json &requireArray(const nlohmann::json &value, const char *context);

// Text form of any JSON value: strings as they are, numbers in decimal, null empty.
QString textForm(const nlohmann::json &value);

} // namespace tarvo::jsonread
