#pragma once

#include "ui/screens/playback/player_speed_hold.h"
#include "ui/screens/playback/wheel_stepper.h"
#include "util/focus/dpad_keys.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MpvPlayerBackend;
class PlaybackManager;
class UserPreferences;
class VideoPlayerState;

// The video player screen's keys and wheel: which of the screen's actions a
// press, repeat or release of a keyboard, remote or gamepad key leads to in
// each layout and on each layer (a pre-roll, a failed start, a lost stream,
// the next-up prompt, the display), the seek steps that grow while a key is
// held, and the TV remote's held play/pause. The screen runs the actions;
// this object only decides them.
class VideoPlayerKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")

public:
    VideoPlayerKeys(VideoPlayerState &screen, PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                    std::shared_ptr<Clock> clock, std::shared_ptr<MpvPlayerBackend> mpvBackend,
                    QObject *parent = nullptr);

    KeyResult handleKey(const DpadKeyInput &input);
    // A QML KeyEvent; true when handled.
    Q_INVOKABLE bool handleKeyEvent(QObject *keyEvent, bool released);
    // The wheel over the picture (desktop): a mouse's angle delta, or a
    // touchpad's pixel delta when it has one. True when a step was taken.
    Q_INVOKABLE bool handleWheel(double angleDeltaY, double pixelDeltaY);

    bool speedHoldActive() const { return m_speedHold.active(); }
    // A running hold gives the speed back (the screen leaves or goes to the background).
    void cancelSpeedHold() { m_speedHold.cancel(); }

    // The repeat-accelerated multiple of a seek step for the n-th repeat.
    static qint64 acceleratedStep(qint64 stepMs, int repeatCount);

private:
    KeyResult handlePrerollKey(const DpadKeyInput &input);
    KeyResult handleRemoteKey(const DpadKeyInput &input);
    KeyResult handleDesktopKey(const DpadKeyInput &input);
    KeyResult handleTvKey(const DpadKeyInput &input);
    KeyResult handleKeyUp(const DpadKeyInput &input);
    KeyResult handleSpeedHoldDownOrRepeat(const DpadKeyInput &input);
    KeyResult handleSpeedHoldUp(const DpadKeyInput &input);
    bool canUseSpeedHold() const;
    qint64 accelerateSeekStep(qint64 stepMs, const DpadKeyInput &input);
    void resetSeekAcceleration();

    VideoPlayerState &m_screen;
    PlaybackManager *m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MpvPlayerBackend> m_mpvBackend;
    std::optional<int> m_seekAccelerationKey;
    int m_seekAccelerationCount = 0;
    WheelStepper m_wheel;
    PlayerSpeedHold m_speedHold;
};

} // namespace tarvo
