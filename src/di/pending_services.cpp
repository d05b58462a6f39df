/*
 * Reports when a placeholder service is constructed, disposed and destroyed, as its name behind
 * "+", "~" or "-", to one process-wide hook; with no hook set nothing happens.
 */
#include "di/pending_services.h"

namespace tarvo {

namespace {
std::function<void(const std::string &)> &traceHook()
{
    static std::function<void(const std::string &)> hook;
    return hook;
}
void trace(char sign, const char *name)
{
    if (traceHook())
        traceHook()(std::string(1, sign) + name);
}
} // namespace

// The name pointer is kept, not copied, and read again in the destructor, so the text must outlive
// the service.
PendingService::PendingService(const char *name) : m_name(name) { trace('+', name); }
PendingService::~PendingService() { trace('-', m_name); }
void PendingService::dispose() { trace('~', m_name); }
void PendingService::setTraceHook(std::function<void(const std::string &)> hook) { traceHook() = std::move(hook); }

} // namespace tarvo
