/*
 * Translates gamepad events into named button presses and releases for a callback. Between start()
 * and stop() each event updates the state of its own pad; the d-pad and the left stick are merged
 * there into one direction per axis, and only changes of that direction are reported. Other mapped
 * buttons are passed on directly, and trigger axes are first turned into pressed or released.
 * refreshDevices() collects the names that go out with each report.
 */
#include "util/focus/gamepad/desktop_emulator_gamepad.h"

#include <cmath>

namespace tarvo {

namespace {

// Shared by the button and the axis form of each trigger, so both are reported under the same
// name.
const QString kLeftTrigger = QStringLiteral("LEFT_BOTTOM_SHOULDER");
const QString kRightTrigger = QStringLiteral("RIGHT_BOTTOM_SHOULDER");

bool isDpad(GamepadButton button)
{
    return button == GamepadButton::DpadLeft || button == GamepadButton::DpadRight || button == GamepadButton::DpadUp
           || button == GamepadButton::DpadDown;
}

// Both limits are inclusive: 0.5 gives 1, -0.5 gives -1, and 0.49 counts as centred.
int stickDirection(double value)
{
    if (value <= -0.5)
        return -1;
    return value >= 0.5 ? 1 : 0;
}

} // namespace

DesktopEmulatorGamepad::DesktopEmulatorGamepad(GamepadEventSource &source, Callback callback, DeviceLister lister)
    : m_source(source), m_callback(std::move(callback)), m_lister(std::move(lister))
{
    // The default lister holds a reference to the source, which must therefore outlive this
    // object.
    if (!m_lister)
        m_lister = [&source] { return source.connectedGamepads(); };
}

DesktopEmulatorGamepad::~DesktopEmulatorGamepad()
{
    stop();
}

// Buttons without a name here, the d-pad among them, give nullopt; the d-pad is handled before
// this lookup and the rest go unreported.
std::optional<QString> DesktopEmulatorGamepad::webPlayerButton(GamepadButton button)
{
    switch (button) {
    case GamepadButton::A: return QStringLiteral("BUTTON_2");
    case GamepadButton::B: return QStringLiteral("BUTTON_1");
    case GamepadButton::X: return QStringLiteral("BUTTON_4");
    case GamepadButton::Y: return QStringLiteral("BUTTON_0");
    case GamepadButton::LeftBumper: return QStringLiteral("BUTTON_6");
    case GamepadButton::RightBumper: return QStringLiteral("BUTTON_7");
    case GamepadButton::LeftTrigger: return kLeftTrigger;
    case GamepadButton::RightTrigger: return kRightTrigger;
    case GamepadButton::Back: return QStringLiteral("SELECT");
    case GamepadButton::Start: return QStringLiteral("START");
    case GamepadButton::LeftStick: return QStringLiteral("BUTTON_10");
    case GamepadButton::RightStick: return QStringLiteral("BUTTON_11");
    default: return std::nullopt;
    }
}

void DesktopEmulatorGamepad::start()
{
    // A second start() changes nothing, which keeps a single subscribe() for stop() to undo.
    if (m_subscription)
        return;
    // The context object is the source, not this class, so Qt does not cut the connection when
    // this object dies; the destructor does it through stop().
    m_subscription = QObject::connect(&m_source, &GamepadEventSource::gamepadEvent, &m_source,
                                      [this](const GamepadEvent &event) { onEvent(event); });
    m_source.subscribe();
}

void DesktopEmulatorGamepad::stop()
{
    if (m_subscription) {
        QObject::disconnect(m_subscription);
        m_subscription = {};
        m_source.unsubscribe();
    }
    m_pads.clear();
}

QVariantList DesktopEmulatorGamepad::refreshDevices()
{
    const std::optional<QList<GamepadDevice>> pads = m_lister();
    QVariantList out;
    // A lister without an answer gives the same empty list as one that found no pads, and the
    // known names are kept.
    if (!pads)
        return out;
    for (const GamepadDevice &pad : *pads) {
        m_names.insert(pad.id, pad.name);
        out.append(QVariantMap{{QStringLiteral("id"), pad.id}, {QStringLiteral("name"), pad.name}});
    }
    return out;
}

void DesktopEmulatorGamepad::onEvent(const GamepadEvent &event)
{
    PadState &pad = m_pads[event.gamepadId];
    if (!event.isAxis) {
        // Anything but an exact 0 (a NaN included) presses.
        const bool pressed = !(event.value == 0.0);
        if (isDpad(event.button)) {
            // Removing first avoids duplicates and puts the newest press last, the order
            // updateDpad() relies on.
            pad.heldDpad.removeAll(event.button);
            if (pressed)
                pad.heldDpad.append(event.button);
            updateDpad(event.gamepadId, pad);
        } else if (const auto name = webPlayerButton(event.button)) {
            report(event.gamepadId, *name, pressed);
        }
        return;
    }
    switch (event.axis) {
    case GamepadAxis::LeftStickX:
    case GamepadAxis::LeftStickY: {
        int &stored = event.axis == GamepadAxis::LeftStickX ? pad.stickX : pad.stickY;
        const int direction = stickDirection(event.value);
        // A moving stick sends many values, but 0.6 followed by 0.8 is the same direction and
        // stops here.
        if (direction == stored)
            return;
        stored = direction;
        updateDpad(event.gamepadId, pad);
        return;
    }
    case GamepadAxis::LeftTrigger:
    case GamepadAxis::RightTrigger: {
        const QString &name = event.axis == GamepadAxis::LeftTrigger ? kLeftTrigger : kRightTrigger;
        const bool pressed = event.value >= 0.5;
        // A trigger not seen before reads as released, so a first value of 0.0 reports nothing.
        if (pad.triggers.value(name) == pressed)
            return;
        pad.triggers.insert(name, pressed);
        report(event.gamepadId, name, pressed);
        return;
    }
    default:
        return;
    }
}

void DesktopEmulatorGamepad::updateDpad(const QString &padId, PadState &pad)
{
    int x = 0;
    int y = 0;
    // Later presses overwrite earlier ones: holding left and then right gives 1, and letting go of
    // right falls back to -1.
    for (GamepadButton held : pad.heldDpad) {
        switch (held) {
        case GamepadButton::DpadLeft: x = -1; break;
        case GamepadButton::DpadRight: x = 1; break;
        case GamepadButton::DpadUp: y = -1; break;
        case GamepadButton::DpadDown: y = 1; break;
        default: break;
        }
    }
    // The stick counts only on an axis where no d-pad button is held.
    if (x == 0)
        x = pad.stickX;
    if (y == 0)
        y = -pad.stickY; // the stick's up is positive, the d-pad's up is -1
    if (x != pad.reportedX) {
        const int from = pad.reportedX;
        pad.reportedX = x;
        transition(padId, from, x, QStringLiteral("DPAD_LEFT"), QStringLiteral("DPAD_RIGHT"));
    }
    if (y != pad.reportedY) {
        const int from = pad.reportedY;
        pad.reportedY = y;
        transition(padId, from, y, QStringLiteral("DPAD_UP"), QStringLiteral("DPAD_DOWN"));
    }
}

void DesktopEmulatorGamepad::transition(const QString &padId, int from, int to, const QString &negative,
                                        const QString &positive)
{
    // The old direction is released before the new one is pressed: going from -1 to 1 sends
    // DPAD_LEFT up, then DPAD_RIGHT down, so the two never overlap.
    if (from != 0)
        report(padId, from < 0 ? negative : positive, false);
    if (to != 0)
        report(padId, to < 0 ? negative : positive, true);
}

void DesktopEmulatorGamepad::report(const QString &padId, const QString &button, bool pressed)
{
    // Empty for a pad that refreshDevices() has not listed yet, in which case the generic name
    // below is sent.
    const QString name = m_names.value(padId);
    if (m_callback)
        m_callback(button, pressed,
                   QVariantMap{{QStringLiteral("id"), padId},
                               {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Controller") : name}});
}

} // namespace tarvo
