#pragma once

#include <nlohmann/json_fwd.hpp>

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
std::optional<std::string> parseJsonText(const char *begin, const char *end, nlohmann::json &out);

} // namespace tarvo
