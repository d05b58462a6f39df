#pragma once

// The two failures of offline mode, raised as the HTTP client's own exception
// so that screens handle them with the code they have for server failures.
// Each returns the exception; the caller throws it.

#include <server_core/http_client_exception.h>

#include <QString>

namespace tarvo {

inline constexpr char kNotAvailableOffline[] = "Not available offline";

// Something the server would have that is not among the downloads: a bad
// response of status 404 for the request path.
HttpClientException offlineNotFound(const QString &path);
// An operation only the server can carry out: a connection error.
HttpClientException offlineUnavailable(const QString &path);
// One of the two above.
bool isOfflineFailure(const HttpClientException &failure);

} // namespace tarvo
