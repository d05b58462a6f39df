/*
 * Builds the two offline exceptions and recognises them later by the origin and message that both
 * carry, so the builders and the check must change together.
 */
#include "data/offline/offline_errors.h"

namespace tarvo {

namespace {

// Marks the failures raised here; a server's own answer never carries it.
const char kOfflineOrigin[] = "offline";

} // namespace

HttpClientException offlineNotFound(const QString &path)
{
    HttpClientException failure(HttpClientException::Kind::badResponse, QString::fromLatin1(kNotAvailableOffline), 404,
                                std::nullopt, QString::fromLatin1(kOfflineOrigin));
    failure.setRequestPath(path);
    return failure;
}

HttpClientException offlineUnavailable(const QString &path)
{
    // No status code is given, since this stands for a request that got no answer.
    HttpClientException failure(HttpClientException::Kind::connectionError, QString::fromLatin1(kNotAvailableOffline),
                                std::nullopt, std::nullopt, QString::fromLatin1(kOfflineOrigin));
    failure.setRequestPath(path);
    return failure;
}

bool isOfflineFailure(const HttpClientException &failure)
{
    // Both texts must match; kind and status are not compared.
    return failure.underlyingError() == QLatin1String(kOfflineOrigin)
           && failure.message() == QLatin1String(kNotAvailableOffline);
}

} // namespace tarvo
