#pragma once

#include "ui/components/player/player_services.h"

#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class MediaSegmentService;
class PlaybackManager;
class PlayerBackSequence;
class PlayerFocusPlacement;
class PlayerOsdVisibility;
class PlayerPrompts;
class QueueEntry;
class SeekBarState;
class UserPreferences;
class VideoPlayerScreen;

// The video player's prompts over the current entry (skip segments, next up,
// still watching) with the media segments they read, and whether the
// next-up and skip prompts show, which the keys and the back sequence
// respect. It carries out what the prompts ask: a segment's seek (the seek
// bar's drag given up), the display hidden or shown, a prompt's focus, Back
// held off, the outro's item marked played, and leaving.
class VideoPlayerPrompts : public QObject, public PlayerSegmentSource {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        // The entries' servers (segments, the next-up card's artwork, the
        // played mark); none: no segments and nothing marked.
        std::shared_ptr<PlayerItemServices> items;
        SeekBarState *seekBar = nullptr;
        PlayerOsdVisibility *osd = nullptr;
        PlayerFocusPlacement *focus = nullptr;
        PlayerBackSequence *back = nullptr;
    };

    // The screen, the manager and the parts outlive the prompts.
    VideoPlayerPrompts(VideoPlayerScreen &screen, PlaybackManager &manager, Parts parts, QObject *parent);
    ~VideoPlayerPrompts() override;

    PlayerPrompts *prompts() const { return m_prompts; }

    // Prompts drawn by the second half of the screen; the keys respect them.
    bool nextUpVisible() const { return m_nextUpVisible; }
    bool skipPromptShown() const { return m_skipPromptShown; }
    void setNextUpVisible(bool visible) { m_nextUpVisible = visible; }
    void setSkipPromptShown(bool shown) { m_skipPromptShown = shown; }

    std::shared_ptr<MediaSegmentService> segmentsFor(const QueueEntry &entry) override;

signals:
    // Back closes the prompt.
    void nextUpDismissRequested();
    void skipPromptDismissRequested();
    // A segment loaded: the prompts read the position again.
    void segmentsLoaded();

private:
    VideoPlayerScreen &m_screen;
    PlaybackManager &m_manager;
    Parts m_parts;
    PlayerPrompts *m_prompts = nullptr;
    bool m_nextUpVisible = false;
    bool m_skipPromptShown = false;
};

} // namespace tarvo
