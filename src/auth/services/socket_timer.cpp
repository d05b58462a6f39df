#include "auth/services/socket_timer.h"

#include <QTimer>

namespace tarvo {

namespace {

class QtServiceTimer : public ServiceTimer {
public:
    QtServiceTimer()
    {
        // Within a millisecond: a coarse timer may be 5 % late, three seconds
        // on the minute of a clock.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback may restart or destroy this timer.
            auto callback = m_callback;
            if (callback)
                callback();
        });
    }
    void start(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) override
    {
        m_callback = std::move(callback);
        m_timer.setSingleShot(!repeat);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

class QtServiceTimerFactory : public ServiceTimerFactory {
public:
    std::unique_ptr<ServiceTimer> create() override { return std::make_unique<QtServiceTimer>(); }
};

} // namespace

std::shared_ptr<ServiceTimerFactory> ServiceTimerFactory::system()
{
    static auto factory = std::make_shared<QtServiceTimerFactory>();
    return factory;
}

} // namespace tarvo
