#pragma once

class QGuiApplication;

namespace tarvo {

class GamepadNavigationScope;

// Installs the application-wide focus machinery: the key filter with
// directional traversal, the input-mode tracker and the gamepad scope. The
// application root calls it once after the QGuiApplication exists; the
// gamepad scope then follows the `gamepadNavigationEnabled` preference
// through GamepadNavigationScope::setEnabled.
namespace FocusSystem {
void install();
GamepadNavigationScope *gamepadScope();
} // namespace FocusSystem

} // namespace tarvo
