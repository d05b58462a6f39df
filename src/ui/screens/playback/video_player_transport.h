#pragma once

#include "ui/components/player/player_transport.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class CastPicker;
class PlaybackManager;
class PlayerChangeRunner;
class PlayerPrompts;
class PlayerVolume;
class SeekBarState;
class TrickplayLoader;
class UserPreferences;
class VideoPlayerScreen;

// The video player's transport and adjustment actions over the shared
// transport: play and pause (resuming by the unpause rewind, or once a
// scrub's seek has landed), seeks that hold the seek prompts back and fetch
// the thumbnails ahead, the skips, the speed steps and the speed picker's
// choice (one player change at a time), previous and next, the volume by the
// keys (the cast target's while casting) and by the menu, and the quick
// subtitle toggle. Each reveals the display as the press asks.
class VideoPlayerTransport {
public:
    // The parts it holds back or reveals, made after the transport; given
    // once by attach() and outliving it.
    struct Parts {
        SeekBarState *seekBar = nullptr;
        PlayerPrompts *prompts = nullptr;
        TrickplayLoader *trickplay = nullptr;
        PlayerChangeRunner *changes = nullptr;
        PlayerVolume *volume = nullptr;
    };

    // cast: the play-to picker whose target the volume keys move while
    // casting (none: nothing is cast). The screen and the manager outlive it.
    VideoPlayerTransport(VideoPlayerScreen &screen, PlaybackManager &manager,
                         std::shared_ptr<UserPreferences> preferences, std::shared_ptr<CastPicker> cast);
    void attach(Parts parts) { m_parts = parts; }

    // The shared transport below (the skip lengths, plain seeks).
    const PlayerTransport &shared() const { return m_transport; }

    void togglePlayPause();
    // Kept within the item; reveal shows the display.
    void seekRelative(qint64 deltaMs, bool reveal = true);
    // The seek buttons, by the viewer's skip lengths: the display shows and
    // the keys stay on the button pressed.
    void skipBackward() { seekRelative(-m_transport.skipBackMs()); }
    void skipForward() { seekRelative(m_transport.skipForwardMs()); }
    // A seek by the keys' skip: TV shows the display with the seek bar focused.
    void skipBy(qint64 deltaMs);
    void stepPlaybackSpeed(int direction);
    // The speed picker's choice: one player change, Back held off for 3 s.
    void setPlaybackSpeed(double speed);
    // The play/pause button: follows the face it shows, not the engine.
    void playPausePressed();
    void previous() { m_transport.previous(); }
    void next() { m_transport.next(); }
    // The volume menu's slider, 0 to 1.
    void setOsdVolume(double value);
    void changeVolumeBy(double delta);
    void toggleMute();
    void toggleSubtitlesQuick();
    // A new entry: the quick toggle has nothing to turn back on.
    void forgetSubtitleToggle() { m_subtitleBeforeToggle.reset(); }
    QCoro::Task<void> resumeWithConfiguredRewind();

private:
    QCoro::Task<void> setSpeed(double speed);
    QCoro::Task<void> toggleSubtitles();

    VideoPlayerScreen &m_screen;
    PlaybackManager &m_manager;
    std::shared_ptr<CastPicker> m_cast;
    PlayerTransport m_transport;
    Parts m_parts;
    std::optional<int> m_subtitleBeforeToggle;
};

} // namespace tarvo
