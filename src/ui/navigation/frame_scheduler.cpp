#include "ui/navigation/frame_scheduler.h"

#include "util/async/awaited_signal_source.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <qcorosignal.h>

namespace tarvo {

namespace frame_scheduler_detail {

// A window that is hidden or not exposed never presents a frame.
constexpr int kFrameFallbackMs = 100;

// Fires `done` once: after the window's next frame, or after the fallback.
// Whoever waits on it lets it go afterwards.
class FrameWaiter : public QObject {
    Q_OBJECT
public:
    explicit FrameWaiter(QQuickWindow *window)
    {
        if (window && window->isExposed()) {
            connect(window, &QQuickWindow::frameSwapped, this, &FrameWaiter::fire, Qt::QueuedConnection);
            window->update();
            QTimer::singleShot(kFrameFallbackMs, this, &FrameWaiter::fire);
        } else {
            QTimer::singleShot(0, this, &FrameWaiter::fire);
        }
    }

signals:
    void done();

private:
    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        emit done();
    }

    bool m_fired = false;
};

} // namespace frame_scheduler_detail

void FrameScheduler::setWindow(QQuickWindow *window) { m_window = window; }

QQuickWindow *FrameScheduler::window() const { return m_window.data(); }

void FrameScheduler::afterFrame(QObject *context, std::function<void()> fn) const
{
    auto *waiter = new frame_scheduler_detail::FrameWaiter(window());
    QPointer<QObject> guard = context;
    const bool needsContext = context != nullptr;
    QObject::connect(waiter, &frame_scheduler_detail::FrameWaiter::done, waiter,
                     [waiter, guard, needsContext, fn = std::move(fn)] {
                         waiter->deleteLater();
                         if (!needsContext || guard)
                             fn();
                     });
}

QCoro::Task<> FrameScheduler::frameEnd() const
{
    // The window is taken now: the scheduler may be gone when the frame ends.
    const AwaitedSignalSource<frame_scheduler_detail::FrameWaiter> waiter(
        new frame_scheduler_detail::FrameWaiter(window()));
    co_await qCoro(waiter.get(), &frame_scheduler_detail::FrameWaiter::done);
}

} // namespace tarvo

#include "frame_scheduler.moc"
