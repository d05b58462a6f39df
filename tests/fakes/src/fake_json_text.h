#pragma once

// The text helpers the fake servers' route files share: a QString as the JSON
// library's text, and a JSON string value (or a member's) as a QString, empty
// when it is missing or not a string. One copy, so that the route files compile
// together in one unity batch.

#include <QString>

#include <nlohmann/json.hpp>

#include <string>

namespace tarvo::test {
namespace {

inline std::string s(const QString &text) { return text.toStdString(); }

inline QString q(const nlohmann::json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

inline QString q(const nlohmann::json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() ? QString() : q(*it);
}

} // namespace
} // namespace tarvo::test
