#pragma once

// One piece of live TV work that others wait for (a channel open, a load of
// the carousel's prewarm): finished once, heard by every waiter.

#include "data/services/session_request_cache.h"

#include <signal_wait/await_signal_once.h>

#include <QCoroTask>

#include <memory>

namespace tarvo {

struct LiveTvWorkSlot {
    bool done = false;
    SessionRequestDone signal;
    void finish()
    {
        if (done)
            return;
        done = true;
        emit signal.done();
    }
};

// Resumes once the slot is finished; at once for none or a finished one.
inline QCoro::Task<void> waitForSlot(std::shared_ptr<LiveTvWorkSlot> slot)
{
    if (slot && !slot->done)
        co_await awaitSignalOnce(&slot->signal, &SessionRequestDone::done);
}

} // namespace tarvo
