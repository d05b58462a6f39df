#pragma once

#include "server_core/json_readers.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvo {

// The text form of a stream or chapter field (numbers as digits), absent when
// the field is missing, null or empty.
inline std::optional<QString> streamFieldText(const Json &map, std::string_view key)
{
    const Json *v = jsonread::find(map, key);
    if (!v || v->is_null())
        return std::nullopt;
    QString t = jsonread::textForm(*v);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

} // namespace tarvo
