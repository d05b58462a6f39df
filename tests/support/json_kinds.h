#pragma once

// Tree comparison for JSON parsers: nlohmann's == takes 1 and 1.0 as equal,
// this does not.

#include <nlohmann/json.hpp>

#include <cstddef>

namespace tarvo::test {

// Same values of the same kinds all the way down, members in the same order.
inline bool sameJsonKinds(const nlohmann::json &a, const nlohmann::json &b)
{
    if (a.type() != b.type() || a != b)
        return false;
    if (a.is_object()) {
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (it.key() != jt.key() || !sameJsonKinds(*it, *jt))
                return false;
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameJsonKinds(a[i], b[i]))
                return false;
    }
    return true;
}

} // namespace tarvo::test
