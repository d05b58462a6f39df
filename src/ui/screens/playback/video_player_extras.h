#pragma once

#include "ui/components/player/player_services.h"

#include <QObject>

#include <memory>

namespace tarvo {

class MediaSegmentService;
class PlayerPanels;
class PlayerPrompts;
class QueueEntry;
class TrickplayLoader;
class VideoPlayerState;

// The current entry's extras on the video player: the prompts (skip
// segments, next up, still watching) and whether the next-up and skip
// prompts show, the pickers and panels, the seek thumbnails, the media
// segments the prompts read, and the play-to picker. It makes them, follows
// the entry and the position, and hands what they ask of the screen (seeks,
// the display, the focus, Back held off, leaving) to it.
class VideoPlayerExtras : public QObject, public PlayerSegmentSource {
    Q_OBJECT
public:
    // Made once the screen's seek bar, display, focus, failures and controls are.
    explicit VideoPlayerExtras(VideoPlayerState &screen);

    PlayerPrompts *prompts() const { return m_prompts; }
    PlayerPanels *panels() const { return m_panels; }
    TrickplayLoader *trickplay() const { return m_trickplay; }

    // Prompts drawn by the second half of the screen; the keys respect them.
    bool nextUpVisible() const { return m_nextUpVisible; }
    bool skipPromptShown() const { return m_skipPromptShown; }
    void setNextUpVisible(bool visible) { m_nextUpVisible = visible; }
    void setSkipPromptShown(bool shown) { m_skipPromptShown = shown; }

    // A new current entry: the prompts, panels and thumbnails follow it.
    void itemChanged();
    void positionUpdate();
    // The play-to picker with the current item, position, tracks and the queue from it on.
    void openCastPicker();

    std::shared_ptr<MediaSegmentService> segmentsFor(const QueueEntry &entry) override;

signals:
    // Back closes the prompt.
    void nextUpDismissRequested();
    void skipPromptDismissRequested();

private:
    VideoPlayerState &m_screen;
    PlayerPrompts *m_prompts = nullptr;
    PlayerPanels *m_panels = nullptr;
    TrickplayLoader *m_trickplay = nullptr;
    bool m_nextUpVisible = false;
    bool m_skipPromptShown = false;
};

} // namespace tarvo
