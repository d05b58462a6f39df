#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace tarvo {

// Parses JSON text into out with the results of nlohmann::json::parse: the
// same values of the same kinds (non-negative integers unsigned, negative ones
// signed, integers too large for 64 bits as reals), the later of two equal
// keys wins, a leading UTF-8 byte order mark is skipped; text nlohmann refuses
// is refused. Nesting deeper than 1000 levels is refused as well. Returns the
// error text for malformed text ("syntax error at byte N: ..."), out is then
// null.
//
// Texts of splitFrom bytes or more whose largest array in the first two levels
// (the "Items" of a list answer) spans at least splitFrom bytes have that
// array's elements parsed in parts on several threads (one per core but one,
// at most eight; none on fewer than three cores); the result and any
// error are the same as of a parse in one piece.
inline constexpr std::size_t kJsonTextSplitFrom = 1024 * 1024;
std::optional<std::string> parseJsonText(const char *begin, const char *end, nlohmann::json &out,
                                         std::size_t splitFrom = kJsonTextSplitFrom);

} // namespace tarvo
