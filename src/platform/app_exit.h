#pragma once

#include <QCoroTask>

#include <functional>

class QWindow;

namespace tarvo {

// Orderly exit: before the window goes, the close hooks run once, in the
// order of their stages: what plays is stopped and reported first, then the
// stores (the offline database) close.
class AppExit {
public:
    enum class Stage { stopPlayback, closeStores };

    // Runs the close hooks once per process; later calls do nothing.
    static QCoro::Task<> prepareForExit();
    static QCoro::Task<> closeApp(QWindow *window);
    // The hook of a stage (replacing an earlier one); an empty one clears it.
    static void setCloseHook(Stage stage, std::function<QCoro::Task<>()> hook);
    // The offline store registers how to close its database.
    static void setCloseHook(std::function<QCoro::Task<>()> hook) { setCloseHook(Stage::closeStores, std::move(hook)); }
    // Closing the window (its close button, the window manager, a shortcut)
    // leaves through closeApp: the first close is held until the hooks ran.
    static void routeWindowClose(QWindow *window);
    static bool exitPrepared();
    static void resetForTesting();
};

} // namespace tarvo
