#pragma once

#include <memory>

class QCoreApplication;
class QQmlEngine;

namespace tarvo {

class Clock;
class FocusEnvironment;
class FocusHandOver;
class GamepadEventSource;
class GamepadNavigationScope;
class GamepadSuppressor;
class GlobalKeyFilter;
class InputModeTracker;

// The application-wide focus machinery: the key filter with directional
// traversal, the focus environment, the input-mode tracker, the gamepad
// suppressor, the game-controller source, the gamepad scope and the hand-over
// of the keys from a control that turns disabled. The composition root builds one after the
// QGuiApplication exists and hands its parts to the engine and to the classes
// that need them; the gamepad scope then follows the `gamepadNavigationEnabled`
// preference through GamepadNavigationScope::setEnabled.
class FocusSystem {
public:
    // The key filter and the hand-over are installed on `application` when one is given.
    // The clock paces the game controllers' poll (the system's when none is given).
    FocusSystem(QCoreApplication *application, std::shared_ptr<Clock> clock = {});
    ~FocusSystem();
    FocusSystem(const FocusSystem &) = delete;
    FocusSystem &operator=(const FocusSystem &) = delete;

    GlobalKeyFilter &keyFilter() const { return *m_keys; }
    FocusEnvironment &environment() const { return *m_environment; }
    InputModeTracker &inputMode() const { return *m_inputMode; }
    GamepadSuppressor &gamepadSuppressor() const { return *m_suppressor; }
    GamepadNavigationScope &gamepadScope() const { return *m_gamepad; }
    GamepadEventSource &gamepadSource() const { return *m_gamepadSource; }

    // Makes these the engine's QML singletons (FocusEnvironment,
    // InputModeTracker, GamepadSuppressor) and the key filter its QML helpers use.
    void provideTo(QQmlEngine *engine) const;

private:
    std::unique_ptr<GlobalKeyFilter> m_keys;
    std::unique_ptr<FocusHandOver> m_handOver;
    std::unique_ptr<FocusEnvironment> m_environment;
    std::unique_ptr<InputModeTracker> m_inputMode;
    std::unique_ptr<GamepadSuppressor> m_suppressor;
    std::unique_ptr<GamepadEventSource> m_gamepadSource;
    std::unique_ptr<GamepadNavigationScope> m_gamepad;
};

} // namespace tarvo
