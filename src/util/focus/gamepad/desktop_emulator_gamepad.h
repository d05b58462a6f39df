#pragma once

#include "util/focus/gamepad/gamepad_types.h"

#include <QHash>
#include <QMetaObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tarvo {

// The desktop's gamepads as the web game player's buttons: face buttons,
// bumpers, triggers, Select and Start and the stick clicks by the player's
// names, the d-pad and the left stick together as one d-pad. Home and the
// touchpad are not passed on; the right stick is ignored.
class DesktopEmulatorGamepad {
public:
    // (web player button, pressed, {"id", "name"} of the pad)
    using Callback = std::function<void(const QString &button, bool pressed, const QVariantMap &pad)>;
    // The connected pads; nothing when they cannot be listed.
    using DeviceLister = std::function<std::optional<QList<GamepadDevice>>()>;

    // Without a lister the source's own list is used. Nothing is read before start().
    DesktopEmulatorGamepad(GamepadEventSource &source, Callback callback, DeviceLister lister = {});
    ~DesktopEmulatorGamepad();
    DesktopEmulatorGamepad(const DesktopEmulatorGamepad &) = delete;
    DesktopEmulatorGamepad &operator=(const DesktopEmulatorGamepad &) = delete;

    static std::optional<QString> webPlayerButton(GamepadButton button);

    void start();
    // Forgets every pad's state (not their names).
    void stop();
    // The connected pads as {"id", "name"}, remembering their names; an empty
    // list (names kept) when listing fails.
    QVariantList refreshDevices();
    bool hasReportedInput() const { return !m_pads.isEmpty(); }

private:
    struct PadState {
        QList<GamepadButton> heldDpad; // in the order pressed
        QHash<QString, bool> triggers;
        int stickX = 0;
        int stickY = 0; // up positive, as the stick reports it
        int reportedX = 0;
        int reportedY = 0; // the d-pad's: up is -1
    };

    void onEvent(const GamepadEvent &event);
    void updateDpad(const QString &padId, PadState &pad);
    void transition(const QString &padId, int from, int to, const QString &negative, const QString &positive);
    void report(const QString &padId, const QString &button, bool pressed);

    GamepadEventSource &m_source;
    Callback m_callback;
    DeviceLister m_lister;
    QHash<QString, QString> m_names;
    QHash<QString, PadState> m_pads;
    QMetaObject::Connection m_subscription;
};

} // namespace tarvo
