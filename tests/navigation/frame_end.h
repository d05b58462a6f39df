#pragma once

#include "ui/navigation/app_router.h"

#include <QTest>

namespace tarvo::test {

// Runs the router's frame-end work asked for so far (a pop a back press
// scheduled, a notice a change queued): without a window it runs in order on
// the next turns of the event loop, so work queued before this is done after.
inline void endFrame(AppRouter &router)
{
    bool ended = false;
    router.frames().afterFrame(nullptr, [&ended] { ended = true; });
    QTRY_VERIFY(ended);
}

} // namespace tarvo::test
