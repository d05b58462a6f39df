/*
 * Sorts captured exceptions into failures worth retrying and the rest.
 */
#include "platform/transient_failures.h"

#include "server_core/http_client_exception.h"

namespace tarvo {

bool isNetworkException(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it is answered before the try block.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.isNetworkFailure();
    } catch (...) {
        return false; // not a failure of the network
    }
    return false;
}

bool isTransientSaveFailure(const std::exception_ptr &error) { return HttpClientException::isTransient(error); }

} // namespace tarvo
