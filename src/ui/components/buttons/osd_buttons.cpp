/*
 * Ties the player's on-screen buttons to their ids, labels, icons and per-layout preference lists.
 * The enum value is the index into both the id and the icon array, so these follow the order of
 * OsdButton. The hidden and order lists each exist once: hiddenList and orderList pick one
 * layout's entry from them, while osdButtonLayout is built from all three.
 */
#include "ui/components/buttons/osd_buttons.h"

#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/preference_enums.h"

#include <array>

namespace tarvo {

namespace {

using D = PreferenceDeclarations;

// Built on first use rather than at start-up, so it does not depend on the order in which static
// objects are initialised. forLayout relies on the sequence TV, mobile, desktop.
const ButtonLayout::Lists &hiddenLists()
{
    static const ButtonLayout::Lists lists{D::hiddenOsdButtonsTv, D::hiddenOsdButtonsMobile, D::hiddenOsdButtonsDesktop};
    return lists;
}

const ButtonLayout::Lists &orderLists()
{
    static const ButtonLayout::Lists lists{D::osdButtonOrderTv, D::osdButtonOrderMobile, D::osdButtonOrderDesktop};
    return lists;
}

// Returns a reference into lists, so the array must outlive the result; the function-local statics
// passed here do. Desktop leaves the switch and takes the last entry, as would a value outside the
// enum.
const Preference<QString> &forLayout(const ButtonLayout::Lists &lists, PlayerLayout layout)
{
    switch (layout) {
    case PlayerLayout::tv: return lists[0];
    case PlayerLayout::phone: return lists[1];
    case PlayerLayout::desktop: break;
    }
    return lists[2];
}

// If kButtonCount grows without a new id here, the array still compiles and its last entry is a
// null pointer.
constexpr std::array<const char *, osd::kButtonCount> kIds{
    "syncPlay", "favorite", "speed", "chapters", "subtitles", "audio",   "castAndCrew", "cast",
    "castControls", "volume", "quality", "zoom", "orientation", "info", "fullscreen", "floatOnTop"};

} // namespace

namespace osd {

// at() throws for a value beyond the table instead of reading past its end.
QString id(OsdButton button) { return QString::fromLatin1(kIds.at(std::size_t(button))); }

// Turning the index back into a button works only while the enumerators run from 0 without gaps.
std::optional<OsdButton> fromId(const QString &id)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (id == QLatin1String(kIds.at(std::size_t(i))))
            return OsdButton(i);
    return std::nullopt;
}

// The localizations are fetched on each call, not stored. The switch has no default, which lets
// the compiler warn when a new button has no label.
QString label(OsdButton button)
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (button) {
    case OsdButton::syncPlay: return l10n.syncPlay();
    case OsdButton::favorite: return l10n.favorite();
    case OsdButton::speed: return l10n.playerTooltipPlaybackSpeed();
    case OsdButton::chapters: return l10n.chapters();
    case OsdButton::subtitles: return l10n.subtitlesLabel();
    case OsdButton::audio: return l10n.audioLabel();
    case OsdButton::castAndCrew: return l10n.castAndCrew();
    case OsdButton::cast: return l10n.cast();
    case OsdButton::castControls: return l10n.playerTooltipCastControls();
    case OsdButton::volume: return l10n.volume();
    case OsdButton::quality: return l10n.playerTooltipPlaybackQuality();
    case OsdButton::zoom: return l10n.playerZoomMode();
    case OsdButton::orientation: return l10n.orientationLock();
    case OsdButton::info: return l10n.playbackInformation();
    case OsdButton::fullscreen: return l10n.fullscreen();
    case OsdButton::floatOnTop: return l10n.playerTooltipFloatOnTop();
    }
    return {};
}

// castControls and orientation are turned down on every layout but keep their entries in the
// arrays, where removing them would shift the buttons after them. A button without a case is
// offered everywhere.
bool isOffered(OsdButton button, PlayerLayout layout)
{
    switch (button) {
    case OsdButton::cast: return layout != PlayerLayout::tv;
    case OsdButton::castControls:
    case OsdButton::orientation: return false;
    case OsdButton::volume:
    case OsdButton::fullscreen:
    case OsdButton::floatOnTop: return layout == PlayerLayout::desktop;
    default: return true;
    }
}

// Runs parallel to kIds: "volume" is tenth there and "volume_up" tenth here.
QString settingsIcon(OsdButton button)
{
    static constexpr std::array<const char *, kButtonCount> icons{
        "groups", "favorite_border", "speed", "bookmark_border", "subtitles", "audiotrack", "people_outline", "cast",
        "cast_connected", "volume_up", "video_settings", "zoom_out_map", "screen_rotation", "info_outline",
        "fullscreen", "push_pin"};
    return QString::fromLatin1(icons.at(std::size_t(button)));
}

const Preference<QString> &hiddenList(PlayerLayout layout) { return forLayout(hiddenLists(), layout); }

const Preference<QString> &orderList(PlayerLayout layout) { return forLayout(orderLists(), layout); }

} // namespace osd

const ButtonLayout &osdButtonLayout()
{
    static const ButtonLayout layout(hiddenLists(), orderLists());
    return layout;
}

} // namespace tarvo
