#pragma once

#include "util/focus/dpad_keys.h"

#include <QObject>

#include <optional>

namespace tarvo {

// A QML KeyEvent as the key rules read it; none for a missing event and for
// the releases X11 sends between auto-repeats, which are not key-ups.
inline std::optional<DpadKeyInput> dpadInputFromQmlKeyEvent(const QObject *keyEvent, bool released)
{
    if (!keyEvent)
        return std::nullopt;
    const bool autoRepeat = keyEvent->property("isAutoRepeat").toBool();
    if (released && autoRepeat)
        return std::nullopt;
    DpadKeyInput input;
    input.key = keyEvent->property("key").toInt();
    input.modifiers = Qt::KeyboardModifiers(keyEvent->property("modifiers").toInt());
    input.text = keyEvent->property("text").toString();
    input.scanCode = keyEvent->property("nativeScanCode").toUInt();
    input.phase = released ? KeyPhase::Up : (autoRepeat ? KeyPhase::Repeat : KeyPhase::Down);
    return input;
}

} // namespace tarvo
