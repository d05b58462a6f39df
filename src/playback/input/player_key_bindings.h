#pragma once

#include <QList>

#include <optional>
#include <utility>

namespace tarvo {

enum class PlayerAction {
    playPause,
    play,
    pause,
    stop,
    next,
    previous,
    seekBack,
    seekForward,
    skipBack,
    skipForward,
    volumeUp,
    volumeDown,
    mute,
    toggleSubtitles,
    slowDown,
    speedUp,
    playbackInfo,
    mpvStats,
    toggleFullscreen,
    escape,
    showControlsOrPlayPause
};

// A key (Qt::Key) and whether Shift must be held.
struct KeyBinding {
    int key = 0;
    bool shift = false;
    bool operator==(const KeyBinding &) const = default;
};

// The video player's keys, in the order actions are looked up (the shortcut
// reference lists them from here).
class PlayerKeyBindings {
public:
    using Table = QList<std::pair<PlayerAction, QList<KeyBinding>>>;
    static const Table &table();
    // A binding that needs Shift wins while Shift is held; otherwise the first
    // matching binding without Shift. The main Enter key counts as Enter.
    static std::optional<PlayerAction> actionFor(int key, bool shiftHeld);
};

} // namespace tarvo
