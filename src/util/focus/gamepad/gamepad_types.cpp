/*
 * Gives buttons and axes their names and codes by enum position, and counts subscribers so that a
 * source runs from the first subscribe to the last unsubscribe.
 */
#include "util/focus/gamepad/gamepad_types.h"


#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace tarvo {

QString gamepadButtonName(GamepadButton button)
{
    // The order must match GamepadButton: DpadUp is 13 and picks "dpadUp".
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
    // A surplus unsubscribe is ignored; a negative count would keep the next subscribe from
    // starting the source.
    if (m_subscribers <= 0)
        return;
    if (--m_subscribers == 0)
        stop();
}

} // namespace tarvo
