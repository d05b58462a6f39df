/*
 * Hands out the current UTC time, or the result of a replacement clock that a test has installed.
 */
#include "server_core/server_clock.h"

namespace tarvo {

namespace {
std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}
} // namespace

QDateTime serverNow() { return clock() ? clock()() : QDateTime::currentDateTimeUtc(); }

void setServerClockForTesting(std::function<QDateTime()> c) { clock() = std::move(c); }

} // namespace tarvo
