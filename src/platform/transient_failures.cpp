#include "platform/transient_failures.h"

#include "server_core/http_client_exception.h"

namespace tarvo {

namespace {
const HttpClientException *asHttpFailure(const std::exception_ptr &error, HttpClientException &holder)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        holder = e;
        return &holder;
    } catch (...) {
        return nullptr;
    }
}

bool isNetworkKind(HttpClientException::Kind kind)
{
    using Kind = HttpClientException::Kind;
    return kind == Kind::connectionTimeout || kind == Kind::sendTimeout || kind == Kind::receiveTimeout
        || kind == Kind::connectionError;
}
} // namespace

bool isNetworkException(const std::exception_ptr &error)
{
    HttpClientException holder(HttpClientException::Kind::unknown, QString());
    const HttpClientException *http = asHttpFailure(error, holder);
    return http && isNetworkKind(http->kind());
}

bool isTransientSaveFailure(const std::exception_ptr &error)
{
    HttpClientException holder(HttpClientException::Kind::unknown, QString());
    const HttpClientException *http = asHttpFailure(error, holder);
    if (!http)
        return false;
    if (isNetworkKind(http->kind()))
        return true;
    if (http->kind() != HttpClientException::Kind::badResponse)
        return false;
    const int status = http->statusCode().value_or(0);
    return status == 408 || status == 429 || status >= 500;
}

} // namespace tarvo
