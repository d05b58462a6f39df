/*
 * Builds the shared focus objects around one key filter and one environment, hooks them into the
 * application and exposes four of them to QML.
 */
#include "util/focus/focus_system.h"

#include "util/focus/focus_environment.h"
#include "util/focus/focus_hand_over.h"
#include "util/focus/gamepad/gamepad_navigation_scope.h"
#include "util/focus/gamepad/sdl_gamepad_source.h"
#include "util/focus/global_key_filter.h"
#include "util/focus/input_mode_tracker.h"
#include <qml_singletons/qml_singletons.h>

namespace tarvo {

// Members initialise in the header's declaration order, so what the tracker and the scope take by
// reference must stay declared above them.
FocusSystem::FocusSystem(QCoreApplication *application, std::shared_ptr<Clock> clock)
    : m_keys(std::make_unique<GlobalKeyFilter>())
    , m_handOver(std::make_unique<FocusHandOver>())
    , m_environment(std::make_unique<FocusEnvironment>(nullptr))
    , m_inputMode(std::make_unique<InputModeTracker>(*m_keys, *m_environment))
    , m_suppressor(std::make_unique<GamepadSuppressor>(nullptr))
    , m_gamepadSource(std::make_unique<SdlGamepadSource>(std::move(clock)))
    , m_gamepad(std::make_unique<GamepadNavigationScope>(
          GamepadNavigationScope::Collaborators{*m_keys, *m_environment, *m_suppressor}, m_gamepadSource.get()))
{
    m_keys->installOn(application);
    m_handOver->installOn(application);
}

FocusSystem::~FocusSystem()
{
    // The scope and the tracker take their key handlers off the filter first.
    m_gamepad.reset();
    // Only detached here: the tracker is destroyed with the members, before the environment and
    // the filter.
    m_inputMode->detach();
}

void FocusSystem::provideTo(QQmlEngine *engine) const
{
    // The engine gets raw pointers while ownership stays here, so this object must outlive their
    // use.
    provideQmlSingleton(engine, m_keys.get());
    provideQmlSingleton(engine, m_environment.get());
    provideQmlSingleton(engine, m_inputMode.get());
    provideQmlSingleton(engine, m_suppressor.get());
}

} // namespace tarvo
