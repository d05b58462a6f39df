#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

// Normalised gamepad input: sticks run from -1 to +1 with X positive to the
// right and Y positive upwards; triggers from 0 to 1.
enum class GamepadButton {
    A, B, X, Y, LeftBumper, RightBumper, LeftTrigger, RightTrigger, Back, Start, Home,
    LeftStick, RightStick, DpadUp, DpadDown, DpadLeft, DpadRight, Touchpad
};
enum class GamepadAxis { LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger };

struct GamepadEvent {
    QString gamepadId;
    bool isAxis = false;
    GamepadButton button = GamepadButton::A;
    GamepadAxis axis = GamepadAxis::LeftStickX;
    double value = 0.0;

    static GamepadEvent buttonEvent(const QString &id, GamepadButton button, bool pressed)
    {
        GamepadEvent event;
        event.gamepadId = id;
        event.button = button;
        event.value = pressed ? 1.0 : 0.0;
        return event;
    }
    static GamepadEvent axisEvent(const QString &id, GamepadAxis axis, double value)
    {
        GamepadEvent event;
        event.gamepadId = id;
        event.isAxis = true;
        event.axis = axis;
        event.value = value;
        return event;
    }
};

// The event stream's names ("a", "dpadUp", "leftStickX").
QString gamepadButtonName(GamepadButton button);
QString gamepadAxisName(GamepadAxis axis);
// Codes the mapping capture reports for desktop buttons: a 1000 ... touchpad 1017.
int desktopButtonCode(GamepadButton button);
// The controller device id of a gamepad: "pad:" and its id.
inline QString desktopControllerDeviceId(const QString &gamepadId)
{
    return QStringLiteral("pad:") + gamepadId;
}

// A connected gamepad: the id its events carry and its product name.
struct GamepadDevice {
    QString id;
    QString name;
    bool operator==(const GamepadDevice &other) const = default;
};

// A stream of gamepad events. Consumers connect to `gamepadEvent` and hold a
// subscription while they listen; the source runs only while subscribed.
class GamepadEventSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void subscribe();
    void unsubscribe();
    int subscriberCount() const { return m_subscribers; }
    // The pads open now (none while nobody listens); nothing when they cannot
    // be listed.
    virtual std::optional<QList<GamepadDevice>> connectedGamepads() const { return QList<GamepadDevice>{}; }

signals:
    void gamepadEvent(const tarvo::GamepadEvent &event);

protected:
    virtual void start() {}
    virtual void stop() {}

private:
    int m_subscribers = 0;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::GamepadEvent)
