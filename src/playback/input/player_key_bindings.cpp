/*
 * Maps a pressed key and the Shift state to a player action by walking one fixed table from top to
 * bottom. Table order settles which plain binding wins, while a match that needs Shift ends the
 * search at once.
 */
#include "playback/input/player_key_bindings.h"

#include <Qt>

namespace tarvo {

const PlayerKeyBindings::Table &PlayerKeyBindings::table()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // the program's static objects are destroyed.
    static const Table bindings{
        {PlayerAction::playPause, {{Qt::Key_Space}, {Qt::Key_K}, {Qt::Key_MediaTogglePlayPause}}},
        {PlayerAction::play, {{Qt::Key_MediaPlay}}},
        {PlayerAction::pause, {{Qt::Key_MediaPause}}},
        {PlayerAction::stop, {{Qt::Key_H}, {Qt::Key_MediaStop}}},
        {PlayerAction::next, {{Qt::Key_MediaNext}}},
        {PlayerAction::previous, {{Qt::Key_MediaPrevious}}},
        {PlayerAction::seekBack, {{Qt::Key_Left}, {Qt::Key_J}}},
        {PlayerAction::seekForward, {{Qt::Key_Right}, {Qt::Key_L}}},
        {PlayerAction::skipBack, {{Qt::Key_AudioRewind}}},
        {PlayerAction::skipForward, {{Qt::Key_AudioForward}}},
        {PlayerAction::volumeUp, {{Qt::Key_Up}}},
        {PlayerAction::volumeDown, {{Qt::Key_Down}}},
        {PlayerAction::mute, {{Qt::Key_M}}},
        {PlayerAction::toggleSubtitles, {{Qt::Key_C}}},
        {PlayerAction::slowDown, {{Qt::Key_Comma}}},
        {PlayerAction::speedUp, {{Qt::Key_Period}}},
        {PlayerAction::playbackInfo, {{Qt::Key_I}}},
        {PlayerAction::mpvStats, {{Qt::Key_I, true}}},
        {PlayerAction::toggleFullscreen, {{Qt::Key_F}}},
        {PlayerAction::escape, {{Qt::Key_Escape}}},
        {PlayerAction::showControlsOrPlayPause, {{Qt::Key_Enter}, {Qt::Key_Select}}},
    };
    return bindings;
}

std::optional<PlayerAction> PlayerKeyBindings::actionFor(int key, bool shiftHeld)
{
    // The table lists Key_Enter alone, so Return is folded into it before the search.
    if (key == Qt::Key_Return)
        key = Qt::Key_Enter;
    std::optional<PlayerAction> plain;
    for (const auto &[action, bindings] : table()) {
        for (const KeyBinding &binding : bindings) {
            if (binding.key != key)
                continue;
            if (binding.shift) {
                // With Shift+I, playbackInfo is noted first as the plain match, then mpvStats is
                // returned here. Shift+F has no Shift binding and still gives toggleFullscreen.
                if (shiftHeld)
                    return action;
            } else if (!plain) {
                plain = action;
            }
        }
    }
    return plain;
}

} // namespace tarvo
