#include "platform/app_exit.h"

#include <QCoreApplication>
#include <QWindow>

namespace tarvo {

namespace {
bool g_prepared = false;
std::function<QCoro::Task<>()> &closeHook()
{
    static std::function<QCoro::Task<>()> hook;
    return hook;
}
} // namespace

void AppExit::setCloseHook(std::function<QCoro::Task<>()> hook) { closeHook() = std::move(hook); }
bool AppExit::exitPrepared() { return g_prepared; }

void AppExit::resetForTesting()
{
    g_prepared = false;
    closeHook() = nullptr;
}

QCoro::Task<> AppExit::prepareForExit()
{
    if (g_prepared)
        co_return;
    g_prepared = true;
    auto hook = closeHook();
    if (!hook)
        co_return;
    try {
        co_await hook();
    } catch (...) {
        // Leaving anyway: a failed close must not keep the window open.
    }
}

QCoro::Task<> AppExit::closeApp(QWindow *window)
{
    co_await prepareForExit();
    if (window && window->close())
        co_return;
    QCoreApplication::quit();
}

} // namespace tarvo
