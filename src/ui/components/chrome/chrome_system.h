#pragma once

#include <memory>

class QQmlEngine;

namespace tarvo {

class InitialFocusGate;
class TvKeyboardTheme;
class TvTextFieldRegistry;

// The objects the navigation chrome and the screens share, one set per
// application: the TV text fields' keyboard record and look, and the gate
// through which the chrome lets a screen take the initial focus. The
// composition root builds one, hands its parts to the classes that need them
// and provides them to the QML engine.
class ChromeSystem {
public:
    ChromeSystem();
    ~ChromeSystem();
    ChromeSystem(const ChromeSystem &) = delete;
    ChromeSystem &operator=(const ChromeSystem &) = delete;

    TvTextFieldRegistry &textFields() const { return *m_textFields; }
    TvKeyboardTheme &keyboardTheme() const { return *m_keyboardTheme; }
    InitialFocusGate &initialFocusGate() const { return *m_initialFocusGate; }

    // Makes these the engine's QML singletons.
    void provideTo(QQmlEngine *engine) const;

private:
    std::unique_ptr<TvTextFieldRegistry> m_textFields;
    std::unique_ptr<TvKeyboardTheme> m_keyboardTheme;
    std::unique_ptr<InitialFocusGate> m_initialFocusGate;
};

} // namespace tarvo
