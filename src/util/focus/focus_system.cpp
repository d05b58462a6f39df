#include "util/focus/focus_system.h"

#include "util/focus/gamepad/gamepad_navigation_scope.h"
#include "util/focus/global_key_filter.h"
#include "util/focus/input_mode_tracker.h"

#include <QCoreApplication>
#include <QPointer>

namespace tarvo::FocusSystem {

namespace {
QPointer<GamepadNavigationScope> g_scope;
}

void install()
{
    GlobalKeyFilter::instance();
    InputModeTracker::instance()->attach();
    if (!g_scope)
        g_scope = new GamepadNavigationScope(nullptr, {}, nullptr, QCoreApplication::instance());
}

GamepadNavigationScope *gamepadScope()
{
    return g_scope;
}

} // namespace tarvo::FocusSystem
