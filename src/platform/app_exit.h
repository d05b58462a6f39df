#pragma once

#include <QCoroTask>

#include <functional>

class QWindow;

namespace tarvo {

// Orderly exit: the offline database is closed once before the window goes.
class AppExit {
public:
    // Runs the close hooks once per process; later calls do nothing.
    static QCoro::Task<> prepareForExit();
    static QCoro::Task<> closeApp(QWindow *window);
    // The offline store registers how to close its database.
    static void setCloseHook(std::function<QCoro::Task<>()> hook);
    static bool exitPrepared();
    static void resetForTesting();
};

} // namespace tarvo
