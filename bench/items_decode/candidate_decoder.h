#pragma once

#include <server_core/http_client.h>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tarvo::bench {

// An answer decoder measured next to ResponseDecoder, written to be folded
// into it: JSON text goes straight into nlohmann::json by its own parser, and
// a body decoded on a worker comes back by pointer instead of being copied
// twice through the QFuture.
class CandidateDecoder : public ResponseDecoder {
public:
    QCoro::Task<std::optional<QString>> decode(HttpResponse &response, qint64 length) override;
};

// Parses JSON text into out with the results of nlohmann::json::parse (the
// same values of the same kinds; non-negative integers unsigned; the later of
// two equal keys wins; a leading UTF-8 byte order mark skipped) and rejects
// what it rejects. Nesting deeper than 1000 levels is refused as well. Returns
// the error text of malformed text (out is then null).
std::optional<std::string> parseJsonText(const char *begin, const char *end, nlohmann::json &out);

} // namespace tarvo::bench
