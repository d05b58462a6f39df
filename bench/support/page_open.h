#pragma once

// What the page-opening benchmarks share: waiting in the event loop, a still
// window before each push, the UI thread's CPU time, and one timed opening
// from the push to the first frame that shows the page.

#include "ui/navigation/app_router.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <ctime>
#include <functional>

namespace tarvo::bench {

// Runs the event loop until done() holds or the limit passed; done()'s answer.
inline bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Waits until the page stack's transition has ended and the window has drawn
// its last frame: a push is then timed from a still window, as a user's is.
// (The stack's transitions last about 400 ms, and the window draws a few more
// frames after them.)
inline void waitUntilStill(QQuickWindow &window, const QQuickItem &stack)
{
    waitFor([&stack] { return !stack.property("busy").toBool(); }, 5000);
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&sinceFrame] { sinceFrame.restart(); });
    waitFor([&sinceFrame] { return sinceFrame.elapsed() >= 150; }, 5000);
    QObject::disconnect(connection);
}

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One page opened: the milliseconds from the push to its first frame, and
// the UI thread's CPU time until that frame's synchronisation began and
// within that frame (the basic render loop draws on the UI thread).
struct OpenFigures {
    double wall = -1;
    double cpuBefore = 0;
    double cpuFrame = 0;
};

// Runs `push` and waits for the first frame after which `shown` holds; then
// runs `pop` and waits until `popped` holds and the window is still again.
inline OpenFigures timedOpen(QQuickWindow &window, const QQuickItem &stack, const std::function<void()> &push,
                             const std::function<bool()> &shown, const std::function<void()> &pop,
                             const std::function<bool()> &popped)
{
    QElapsedTimer clock;
    clock.start();
    OpenFigures figures;
    const double cpuStart = threadCpuMs();
    double cpuAtSync = cpuStart;
    QEventLoop loop;
    const auto sync = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &loop,
                                       [&cpuAtSync] { cpuAtSync = threadCpuMs(); }, Qt::DirectConnection);
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (figures.wall < 0 && shown()) {
            figures.wall = double(clock.nsecsElapsed()) / 1e6;
            figures.cpuBefore = cpuAtSync - cpuStart;
            figures.cpuFrame = threadCpuMs() - cpuAtSync;
            loop.quit();
        }
    });
    push();
    window.update();
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    QObject::disconnect(sync);
    pop();
    waitFor(popped, 5000);
    waitUntilStill(window, stack);
    return figures;
}

// Pushes `location` and waits for the first frame after which `shown` holds.
// Then pops back.
inline OpenFigures openRun(AppRouter &router, QQuickWindow &window, const QQuickItem &stack, const QString &location,
                    const std::function<bool()> &shown)
{
    return timedOpen(
        window, stack, [&] { router.push(location); }, shown, [&] { router.pop(); },
        [&router] { return router.depth() == 1; });
}

} // namespace tarvo::bench
