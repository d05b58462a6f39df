#pragma once

// The player screen's focus stops: where its focus is, and where a move
// sends it. QML gives each control its stop (`PlayerFocus.SeekBar`) and
// carries out the moves the screen's state asks for; the buttons of the
// secondary row are one stop told apart by their place in the row.

#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace PlayerFocusTargets {
Q_NAMESPACE
QML_NAMED_ELEMENT(PlayerFocus)
enum class Target {
    None,           // nowhere on the screen (its control went away)
    Screen,         // the screen itself, which reads the keys
    SeekBar,
    TransportFirst, // previous
    SeekBack,
    PrimaryPlay,    // play and pause
    SeekForward,
    TransportLast,  // next
    SecondaryButton,
    SkipSegment,
    NextUpPlay,
    NextUpDismiss,
};
Q_ENUM_NS(Target)
} // namespace PlayerFocusTargets
using PlayerFocus = PlayerFocusTargets::Target;

// One stop: a secondary-row button with its place in the row, every other
// stop with none (-1).
struct PlayerFocusStop {
    PlayerFocus target = PlayerFocus::None;
    int button = -1;
    bool operator==(const PlayerFocusStop &) const = default;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::PlayerFocusStop)
