#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tarvo {

// Servers nest a few levels; deeper text would only risk the stack of
// whatever walks the tree afterwards.
inline constexpr int kAnswerJsonMaxDepth = 1000;

// Parses the JSON text of a server answer (or socket frame) into out with the
// results of nlohmann::json::parse: the same values of the same kinds
// (non-negative integers unsigned, negative ones signed, integers too large
// for 64 bits as reals), the later of two equal keys wins, a leading UTF-8
// byte order mark is skipped; text nlohmann refuses is refused. Nesting deeper
// than kAnswerJsonMaxDepth levels is refused as well. Returns the error text
// for malformed text ("syntax error at byte N: ..."); out is then null.
std::optional<std::string> parseAnswerJson(const char *begin, const char *end, nlohmann::json &out);

// nlohmann's own parse keeping the key order, for socket frames and
// documents, with the same nesting limit: deeper text is refused while it is
// read, before anything walks the tree. Returns the error text as above (out
// is then null); *tooDeep tells a refusal for depth from malformed text.
std::optional<std::string> parseOrderedJson(const char *begin, const char *end, nlohmann::ordered_json &out,
                                            bool *tooDeep = nullptr);

} // namespace tarvo
