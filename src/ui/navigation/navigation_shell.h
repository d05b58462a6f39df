#pragma once

class QQuickWindow;

namespace tarvo {

class GlobalKeyFilter;
class TvTextFieldRegistry;

// Connects the shared navigation objects to the application's root window:
// frame timing, the global key and mouse-button handling (with the TV text
// field keyboards of `keyboards` as the first back stage), application-state forwarding,
// the event listener, and the router's first location. Call once,
// after the window exists and after the router's environment and the scope's
// hooks are set.
void attachNavigationToWindow(QQuickWindow *window, GlobalKeyFilter &keys, TvTextFieldRegistry &keyboards);

} // namespace tarvo
