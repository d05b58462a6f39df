/*
 * Builds the chrome's shared objects in dependency order, wires the bars' focus state to the
 * initial focus gate and hands the whole set to a QML engine. Services come first because
 * navigation refers to them, and the notifications and dialogs in turn refer to navigation. One
 * clock drives the services, snack bars, text fields and gate.
 */
#include "ui/components/chrome/chrome_system.h"

#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/overlay_sheets.h"
#include "ui/components/focus/request_initial_focus.h"

#include <custom_tv_text_field/tv_keyboard_theme.h>
#include <custom_tv_text_field/tv_text_field_state.h>
#include <qml_singletons/qml_singletons.h>

namespace tarvo {

// Members are initialized in the header's declaration order, not in the order written here, so a
// member must stay declared after those it dereferences. Destruction runs in reverse, which
// removes the dialogs before the objects they refer to.
ChromeSystem::ChromeSystem(std::shared_ptr<Clock> clock)
    : m_services(std::make_unique<ChromeServices>(nullptr))
    , m_navigation(std::make_unique<NavigationChrome>(*m_services))
    , m_sheets(std::make_unique<OverlaySheetController>(nullptr))
    , m_snackBars(std::make_unique<SnackBarQueue>(clock, nullptr))
    , m_notifications(std::make_unique<FloatingNotifications>(*m_navigation))
    , m_dialogs(std::make_unique<AppDialogs>(*m_navigation, *m_snackBars, *m_notifications))
    , m_textFields(std::make_unique<TvTextFieldRegistry>(clock, nullptr))
    , m_keyboardTheme(std::make_unique<TvKeyboardTheme>(nullptr))
    , m_initialFocusGate(std::make_unique<InitialFocusGate>(clock, nullptr))
{
    // Moved only here, as the initializers above still copy the pointer.
    m_services->setClock(std::move(clock));
    // A screen may pull the initial focus out of the bars while they hold it.
    InitialFocusGate *gate = m_initialFocusGate.get();
    NavigationChrome *navigation = m_navigation.get();
    // With the gate as context object, Qt drops the connection when the gate goes, which is before
    // navigation. Only changes are passed on; the state at construction is not.
    QObject::connect(navigation, &NavigationChrome::toolbarFocusedChanged, gate,
                     [gate, navigation] { gate->setToolbarFocused(navigation->toolbarFocused()); });
    QObject::connect(navigation, &NavigationChrome::sidebarFocusedChanged, gate,
                     [gate, navigation] { gate->setSidebarFocused(navigation->sidebarFocused()); });
}

// Defined here because the unique_ptr members need their complete types for deletion, and the
// header only declares them forward.
ChromeSystem::~ChromeSystem() = default;

void ChromeSystem::provideTo(QQmlEngine *engine) const
{
    // The engine receives plain pointers while the unique_ptrs keep ownership, so this object has
    // to outlive the engine's use of them.
    provideQmlSingleton(engine, m_services.get());
    provideQmlSingleton(engine, m_navigation.get());
    provideQmlSingleton(engine, m_sheets.get());
    provideQmlSingleton(engine, m_snackBars.get());
    provideQmlSingleton(engine, m_notifications.get());
    provideQmlSingleton(engine, m_dialogs.get());
    provideQmlSingleton(engine, m_textFields.get());
    provideQmlSingleton(engine, m_keyboardTheme.get());
    provideQmlSingleton(engine, m_initialFocusGate.get());
}

} // namespace tarvo
