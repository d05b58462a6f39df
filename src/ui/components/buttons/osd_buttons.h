#pragma once

// The player's on-screen buttons below the seek bar as a table: their ids,
// labels and settings icons, which a layout offers, and the hidden and order
// lists per layout. The player's row and the settings that hide and order
// the buttons share it.

#include "preference/preference_enum_types.h"

#include <QString>

#include <optional>

namespace tarvo {

class ButtonLayout;

// The player's layout: the desktop window, a phone, or TV.
enum class PlayerLayout { desktop, phone, tv };

// The player's on-screen buttons below the seek bar, in their declared order
// (the default order of the row).
enum class OsdButton {
    syncPlay,
    favorite,
    speed,
    chapters,
    subtitles,
    audio,
    castAndCrew,
    cast,
    castControls,
    volume,
    quality,
    zoom,
    orientation,
    info,
    fullscreen,
    floatOnTop,
};

namespace osd {
inline constexpr int kButtonCount = int(OsdButton::floatOnTop) + 1;
// The id the hidden and order lists store ("syncPlay", "floatOnTop").
QString id(OsdButton button);
std::optional<OsdButton> fromId(const QString &id);
// The catalogue text that names it in settings.
QString label(OsdButton button);
// Whether the settings of the given layout list it.
bool isOffered(OsdButton button, PlayerLayout layout);
QString settingsIcon(OsdButton button);
// The stored hidden and order lists of one layout.
const Preference<QString> &hiddenList(PlayerLayout layout);
const Preference<QString> &orderList(PlayerLayout layout);
} // namespace osd

// The hidden and order lists of the player's buttons, per layout.
const ButtonLayout &osdButtonLayout();

} // namespace tarvo
