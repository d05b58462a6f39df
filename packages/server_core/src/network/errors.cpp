/*
 * Turns a stored exception into display text, with a fixed fallback for null pointers and types
 * outside std::exception.
 */
#include "server_core/errors.h"

namespace tarvo {

QString failureReason(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace tarvo
