/*
 * Provides the system's playback clock: monotonic milliseconds since its creation, and one-shot
 * callbacks that are called off when the returned handle is dropped.
 */
#include "playback_core/playback_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tarvo {

namespace {
class SystemClock final : public PlaybackClock {
public:
    SystemClock() { m_elapsed.start(); }
    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    std::shared_ptr<void> schedule(qint64 ms, std::function<void()> f) override
    {
        // Deleted later: the handle may be dropped inside the callback itself.
        std::shared_ptr<QTimer> timer(new QTimer, [](QTimer *t) {
            // Deletion waits for the event loop, so the stop is what keeps a dropped timer from
            // firing before then.
            t->stop();
            t->deleteLater();
        });
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(f));
        // A negative delay fires at once, and the cap of 86,400,000 ms keeps the value within int.
        timer->start(int(qBound(qint64(0), ms, qint64(24 * 3600 * 1000))));
        return timer;
    }

private:
    QElapsedTimer m_elapsed;
};
} // namespace

std::shared_ptr<PlaybackClock> systemPlaybackClock() { return std::make_shared<SystemClock>(); }

} // namespace tarvo
