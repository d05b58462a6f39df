#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace tarvo {

// A key of a server list entry ("Id", "Name") as text: a string as it is, an
// integer in decimal; empty when missing or of another kind.
inline QString entryText(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<long long>());
    return {};
}

} // namespace tarvo
