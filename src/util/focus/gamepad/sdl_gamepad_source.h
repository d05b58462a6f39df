#pragma once

#include "util/focus/gamepad/gamepad_types.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;

// Game controllers through SDL2's game-controller API, polled on the UI
// thread while anyone listens. SDL's stick Y points down; events carry it
// pointing up. Triggers are reported as axes (0..1) and, past half travel,
// also as the leftTrigger/rightTrigger buttons.
class SdlGamepadSource : public GamepadEventSource {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 8;

    explicit SdlGamepadSource(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~SdlGamepadSource() override;

    // Conversions from SDL's raw values, independent of a running SDL.
    static std::optional<GamepadButton> buttonFromSdl(int sdlButton);
    static std::optional<GamepadAxis> axisFromSdl(int sdlAxis);
    static double normaliseAxis(GamepadAxis axis, int raw);
    // The events one SDL axis reading produces (the trigger button edge included).
    QList<GamepadEvent> axisEvents(const QString &gamepadId, int sdlAxis, int raw);

    std::optional<QList<GamepadDevice>> connectedGamepads() const override;

protected:
    void start() override;
    void stop() override;

private:
    void poll();
    void openController(int deviceIndex);
    void closeController(int instanceId);

    std::unique_ptr<Timer> m_timer;
    bool m_sdlReady = false;
    QHash<int, void *> m_controllers;              // instance id -> SDL_GameController*
    QHash<QString, bool> m_triggerDown;            // "id/axis" -> trigger button held
    QHash<int, QList<GamepadEvent>> m_heldInputs;  // instance id -> non-rest inputs, released on unplug
};

} // namespace tarvo
