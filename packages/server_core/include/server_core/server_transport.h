#pragma once

#include "server_core/http_types.h"

#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;
class Interceptor;

// Request extra keys used by the transport.
inline constexpr const char *kExtraConnectionRetry = "velkora.connectionRetry";
inline constexpr const char *kExtraRedirectDepth = "_redirectDepth";
// Set on a redirected request once a hop went to another origin: no
// Authorization header or token query is sent from then on.
inline constexpr const char *kExtraDropCredentials = "tarvo.dropCredentials";
inline constexpr int kMaxRedirects = 5;

// The one transport set-up of every client that talks to a media server or a
// plugin on it: JSON decoding (large bodies off the UI thread), the network
// adapter (server user agent, idle timeout, certificate pinning) wrapped in the
// six-slot limiter, and the one resend of a GET whose connection died. Call it
// once, before adding any other interceptor.
void configureServerDio(HttpClient &client, std::optional<Milliseconds> idleTimeout = std::nullopt);

// Follows 301, 302, 307 and 308 answers by hand, at most five hops per request,
// keeping method, body, query and headers. A hop from https to http is refused.
// A hop to another origin goes out without credentials (dropCredentials) and
// without a body: after 301 or 302 as a GET; a 307 or 308 that would have to
// repeat a body or a method other than GET there fails the request.
std::shared_ptr<Interceptor> redirectInterceptor(HttpClient &client);

// The resend of a GET whose connection died before any answer (added by configureServerDio).
std::shared_ptr<Interceptor> deadConnectionRetryInterceptor(HttpClient &client);

// Removes every credential header and secret query entry (also those in the
// query of an absolute path): for requests that leave the server's origin.
void dropCredentials(RequestOptions &options);

// True when two URLs share scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);

} // namespace tarvo
