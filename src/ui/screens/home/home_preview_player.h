#pragma once

// The preview's player over a secondary libmpv engine: its video output is
// what the focused card shows.

#include "playback/services/secondary_player.h"
#include "ui/screens/home/home_preview.h"

#include <memory>

namespace tarvo {

class Clock;

class SecondaryPreviewPlayer : public PreviewPlayer {
    Q_OBJECT
public:
    // `headless` plays without a picture (tests, machines without OpenGL).
    // The open's limit runs on the clock.
    SecondaryPreviewPlayer(bool hardwareDecoding, std::shared_ptr<Clock> clock, bool headless = false,
                           QObject *parent = nullptr);
    ~SecondaryPreviewPlayer() override;

    QCoro::Task<bool> open(QString url, std::chrono::milliseconds limit) override;
    void setVolume(int volume) override { m_player.setVolume(volume); }
    void setLooping(bool loop) override { m_player.setLooping(loop); }
    void stop() override;
    bool retired() const override { return m_player.retired(); }

    QObject *videoOutput() const;

signals:
    // The stream loaded or failed (or the player goes away).
    void settled();

private:
    SecondaryPlayer m_player;
    std::shared_ptr<Clock> m_clock;
    bool m_loaded = false;
};

} // namespace tarvo
