#pragma once

#include "util/focus/gamepad/gamepad_types.h"
#include "util/focus/gamepad/sdl_api.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;

// Game controllers through SDL2's game-controller API, polled on the UI
// thread while anyone listens. SDL's stick Y points down; events carry it
// pointing up. Triggers are reported as axes (0..1) and, past half travel,
// also as the leftTrigger/rightTrigger buttons. SDL2 is loaded when the
// source first starts; without it the source logs why, delivers nothing and
// cannot list pads (connectedGamepads() returns none).
class SdlGamepadSource : public GamepadEventSource {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 8;

    using Loader = std::function<SdlApi::Library()>;

    explicit SdlGamepadSource(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // With the library's loader given (a test's stand-in for a missing SDL2).
    SdlGamepadSource(std::shared_ptr<Clock> clock, Loader loader, QObject *parent = nullptr);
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

    bool loadApi();

    std::unique_ptr<Timer> m_timer;
    Loader m_loader;
    const SdlApi *m_sdl = nullptr;                 // resolved on the first start
    bool m_unavailable = false;                    // SDL2 missing: said once, then nothing
    bool m_sdlReady = false;
    QHash<int, void *> m_controllers;              // instance id -> SDL_GameController*
    QHash<QString, bool> m_triggerDown;            // "id/axis" -> trigger button held
    QHash<int, QList<GamepadEvent>> m_heldInputs;  // instance id -> non-rest inputs, released on unplug
};

} // namespace tarvo
