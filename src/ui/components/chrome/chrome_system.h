#pragma once

#include <memory>

class QQmlEngine;

namespace tarvo {

class AppDialogs;
class ChromeServices;
class Clock;
class FloatingNotifications;
class InitialFocusGate;
class NavigationChrome;
class OverlaySheetController;
class SnackBarQueue;
class TvKeyboardTheme;
class TvTextFieldRegistry;

// The objects the navigation chrome and the screens share, one set per
// application: the chrome's sources and preferences, the navigation state,
// overlay sheets, snack bars, floating notifications and application dialogs,
// the TV text fields' keyboard record and look, and the gate through which the
// chrome lets a screen take the initial focus. The composition root builds
// one, installs the sources, hands the parts to the classes that need them and
// provides them to the QML engine.
class ChromeSystem {
public:
    // The clock of the bars, the snack bars, the cards and the banners.
    explicit ChromeSystem(std::shared_ptr<Clock> clock);
    ~ChromeSystem();
    ChromeSystem(const ChromeSystem &) = delete;
    ChromeSystem &operator=(const ChromeSystem &) = delete;

    ChromeServices &services() const { return *m_services; }
    NavigationChrome &navigation() const { return *m_navigation; }
    OverlaySheetController &sheets() const { return *m_sheets; }
    SnackBarQueue &snackBars() const { return *m_snackBars; }
    FloatingNotifications &notifications() const { return *m_notifications; }
    AppDialogs &dialogs() const { return *m_dialogs; }
    TvTextFieldRegistry &textFields() const { return *m_textFields; }
    TvKeyboardTheme &keyboardTheme() const { return *m_keyboardTheme; }
    InitialFocusGate &initialFocusGate() const { return *m_initialFocusGate; }

    // Makes these the engine's QML singletons.
    void provideTo(QQmlEngine *engine) const;

private:
    std::unique_ptr<ChromeServices> m_services;
    std::unique_ptr<NavigationChrome> m_navigation;
    std::unique_ptr<OverlaySheetController> m_sheets;
    std::unique_ptr<SnackBarQueue> m_snackBars;
    std::unique_ptr<FloatingNotifications> m_notifications;
    std::unique_ptr<AppDialogs> m_dialogs;
    std::unique_ptr<TvTextFieldRegistry> m_textFields;
    std::unique_ptr<TvKeyboardTheme> m_keyboardTheme;
    std::unique_ptr<InitialFocusGate> m_initialFocusGate;
};

} // namespace tarvo
