#pragma once

// The platform the frame benchmarks draw on: the display they were given (the
// scripts run them under Xvfb), else offscreen, with the basic render loop so
// that every frame is drawn and timed on the thread that asked for it. Call
// before the application object exists.

#include <QtGlobal>

namespace tarvo::bench {

inline void useFrameBenchPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
}

} // namespace tarvo::bench
