#include "platform/app_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWindow>

#include <array>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppExit, "tarvotv.platform.exit")

namespace tarvo {

namespace {
bool g_prepared = false;
bool g_preparing = false;
using CloseHook = std::function<QCoro::Task<>()>;
std::array<CloseHook, 2> &closeHooks()
{
    static std::array<CloseHook, 2> hooks;
    return hooks;
}

// Holds a window's first close until the exit is prepared.
class CloseRouter : public QObject {
public:
    explicit CloseRouter(QWindow *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || AppExit::exitPrepared())
            return QObject::eventFilter(watched, event);
        event->ignore();
        if (!g_preparing)
            AppExit::closeApp(qobject_cast<QWindow *>(watched));
        return true;
    }
};
} // namespace

void AppExit::setCloseHook(Stage stage, std::function<QCoro::Task<>()> hook)
{
    closeHooks()[std::size_t(stage)] = std::move(hook);
}

bool AppExit::exitPrepared() { return g_prepared; }

void AppExit::resetForTesting()
{
    g_prepared = false;
    g_preparing = false;
    for (CloseHook &hook : closeHooks())
        hook = nullptr;
}

void AppExit::routeWindowClose(QWindow *window)
{
    static const char kRouted[] = "_tarvo_close_routed";
    if (!window || window->property(kRouted).toBool())
        return;
    window->setProperty(kRouted, true);
    new CloseRouter(window);
}

QCoro::Task<> AppExit::prepareForExit()
{
    if (g_prepared || g_preparing)
        co_return;
    g_preparing = true;
    const std::array<CloseHook, 2> hooks = closeHooks();
    for (const CloseHook &hook : hooks) {
        if (!hook)
            continue;
        try {
            co_await hook();
        } catch (...) {
            // Leaving anyway: a failed close must not keep the window open.
            qCWarning(lcAppExit).noquote() << "a close step failed:" << failureReason();
        }
    }
    g_preparing = false;
    g_prepared = true;
}

QCoro::Task<> AppExit::closeApp(QWindow *window)
{
    // A second request while the first prepares leaves the rest to the first.
    const bool another = g_preparing;
    const QPointer<QWindow> target = window;
    co_await prepareForExit();
    if (another)
        co_return;
    if (target)
        target->close();
    // Quit in every case: a quit that was asked for while the window's close
    // was held (the window refused it then) is not taken up again by the
    // window's closing now, which left the application running without a
    // window. Posted: the steps may have run inside that quit's own close.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace tarvo
