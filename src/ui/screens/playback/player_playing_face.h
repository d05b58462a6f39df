#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class Clock;
class PlaybackManager;

// Whether the play/pause control shows the picture as playing: it follows
// a start at once and a pause after 200 ms (600 ms while buffering), so
// that a short stall or a seek does not flicker its face.
class PlayerPlayingFace : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kDisplayPlayingMs = 200;
    static constexpr qint64 kDisplayPlayingBufferingMs = 600;

    PlayerPlayingFace(PlaybackManager &manager, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~PlayerPlayingFace() override;

    bool playing() const { return m_playing; }
    // The engine started or stopped playing.
    void follow(bool playing);

signals:
    // The face turned to paused once the delay ran out.
    void changed();

private:
    PlaybackManager &m_manager;
    std::shared_ptr<Clock> m_clock;
    bool m_playing = false;
    std::shared_ptr<void> m_timer;
};

} // namespace tarvo
