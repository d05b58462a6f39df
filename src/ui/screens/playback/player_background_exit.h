#pragma once

#include "ui/components/buttons/osd_buttons.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlaybackManager;

// The player's window going to the background and back: the picture pauses
// there and stays paused on return. On TV, going to the background while
// the picture plays ends playback after 2 s, once per stay, unless a player
// change (a track or the speed) ran in the last 8 s: its pickers may send
// the app to the background for a moment.
class PlayerBackgroundExit : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kTvBackgroundExitMs = 2000;
    static constexpr qint64 kTvLifecycleSuppressMs = 8000;

    PlayerBackgroundExit(PlaybackManager &manager, std::shared_ptr<Clock> clock, PlayerLayout layout,
                         QObject *parent = nullptr);
    ~PlayerBackgroundExit() override;

    void setInBackground(bool inBackground);
    // A player change started: the TV's exit holds off for a while.
    void holdOffForChange();

signals:
    // The window went to the background, or came back.
    void wentToBackground();
    void cameBack();
    // The TV's stay in the background ends playback.
    void exitWanted();

private:
    bool suppressed() const;

    PlaybackManager &m_manager;
    std::shared_ptr<Clock> m_clock;
    PlayerLayout m_layout;
    bool m_inBackground = false;
    bool m_exitArmed = false;
    std::optional<qint64> m_suppressedUntil;
    std::shared_ptr<void> m_exitTimer;
};

} // namespace tarvo
