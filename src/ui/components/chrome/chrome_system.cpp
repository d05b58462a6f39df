#include "ui/components/chrome/chrome_system.h"

#include "ui/components/focus/request_initial_focus.h"

#include <custom_tv_text_field/tv_keyboard_theme.h>
#include <custom_tv_text_field/tv_text_field_state.h>
#include <qml_singletons/qml_singletons.h>

namespace tarvo {

ChromeSystem::ChromeSystem()
    : m_textFields(std::make_unique<TvTextFieldRegistry>(nullptr))
    , m_keyboardTheme(std::make_unique<TvKeyboardTheme>(nullptr))
    , m_initialFocusGate(std::make_unique<InitialFocusGate>(nullptr))
{
}

ChromeSystem::~ChromeSystem() = default;

void ChromeSystem::provideTo(QQmlEngine *engine) const
{
    provideQmlSingleton(engine, m_textFields.get());
    provideQmlSingleton(engine, m_keyboardTheme.get());
    provideQmlSingleton(engine, m_initialFocusGate.get());
}

} // namespace tarvo
