#include "util/focus/gamepad/gamepad_types.h"


#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace tarvo {

QString gamepadButtonName(GamepadButton button)
{
    static const char *const names[] = {"a", "b", "x", "y", "leftBumper", "rightBumper", "leftTrigger",
                                        "rightTrigger", "back", "start", "home", "leftStick", "rightStick",
                                        "dpadUp", "dpadDown", "dpadLeft", "dpadRight", "touchpad"};
    return QString::fromLatin1(names[int(button)]);
}

QString gamepadAxisName(GamepadAxis axis)
{
    static const char *const names[] = {"leftStickX", "leftStickY", "rightStickX",
                                        "rightStickY", "leftTrigger", "rightTrigger"};
    return QString::fromLatin1(names[int(axis)]);
}

int desktopButtonCode(GamepadButton button)
{
    return 1000 + int(button);
}

void GamepadEventSource::subscribe()
{
    if (m_subscribers++ == 0)
        start();
}

void GamepadEventSource::unsubscribe()
{
    if (m_subscribers <= 0)
        return;
    if (--m_subscribers == 0)
        stop();
}

namespace {

class QtRepeatScheduler : public RepeatScheduler {
public:
    int start(int delayMs, std::function<void()> callback) override
    {
        const int id = m_next++;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(delayMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, callback = std::move(callback)] {
            m_timers.remove(id);
            timer->deleteLater();
            callback();
        });
        m_timers.insert(id, timer);
        timer->start();
        return id;
    }
    void cancel(int id) override
    {
        if (QTimer *timer = m_timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    int m_next = 1;
    QHash<int, QTimer *> m_timers;
};

} // namespace

RepeatScheduler *RepeatScheduler::qtTimers()
{
    static QtRepeatScheduler scheduler;
    return &scheduler;
}

} // namespace tarvo
