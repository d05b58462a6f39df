#pragma once

#include <QDateTime>

#include <functional>

namespace tarvo {

// The wall clock the server client's caches measure their ages with.
QDateTime serverNow();
// Tests replace the clock; an empty function restores the real one.
void setServerClockForTesting(std::function<QDateTime()> clock);

} // namespace tarvo
