#pragma once

#include "ui/navigation/back_handling.h"

#include <async_support/clock.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

namespace tarvo {

class GlobalKeyFilter;

class AppRouter;

struct KeyInput {
    enum class Kind { Down, Repeat, Up };
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    Kind kind = Kind::Down;
    // Keys synthesised from remote-session commands carry usage codes
    // 0xff00101…0xff00107 here.
    quint32 nativeScanCode = 0;
    QString text;
};

// The parts of the application the global key and back handling consults.
// Unset answers default to the desktop: not TV, not phone, no screensaver,
// confirm exit on, editing text when the focused item takes text input.
struct GlobalShortcutHooks {
    std::function<bool()> isTv;
    std::function<bool()> isPhone;
    // TV screensaver: offered every key event (true: consumed), asked to hide
    // on a platform pop (true: it was showing), told of pointer presses and of
    // the application's activity.
    std::function<bool(const KeyInput &)> screensaverHandleKey;
    std::function<bool()> screensaverDismissIfVisible;
    std::function<void()> screensaverNotifyInteraction;
    std::function<void(bool paused)> screensaverActivityPaused;
    // Whether a text field is being edited (including the TV keyboard being visible).
    std::function<bool()> isEditingText;
    // Without isEditingText: whether a TV text field's keyboard is open (the
    // focused item taking text input counts as editing too).
    std::function<bool()> textKeyboardVisible;
    // Height the system keyboard covers at the bottom of the window.
    std::function<double()> bottomInset;
    std::function<void()> clearPrimaryFocus;
    // "confirm_exit".
    std::function<bool()> confirmExit;
    // Invokes the focused control's activate action; true when one ran.
    std::function<bool()> activateFocusedTarget;
    // On TV, when the application is paused or hidden: pause playback unless
    // it is audio (the playback services decide).
    std::function<void()> pauseForBackground;
};

// Keyboard, remote, mouse and platform back requests and the global shortcuts,
// in the one order the whole application follows: screensaver, dialog
// suppression, on-screen keyboard, overlay sheet, inline interceptors, popups,
// pages that read the back key themselves, the router's pop, the exit prompt.
class GlobalShortcutScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool exitPromptShowing READ exitPromptShowing NOTIFY exitPromptShowingChanged)
    Q_PROPERTY(bool shortcutReferenceShowing READ shortcutReferenceShowing NOTIFY shortcutReferenceShowingChanged)

public:
    static constexpr qint64 kThumbButtonGuardMs = 180;
    static constexpr quint32 kRemoteKeyFirst = 0xff00101;
    static constexpr quint32 kRemoteKeyLast = 0xff00107;

    enum ShortcutContext { Browse, Player, Reader };
    Q_ENUM(ShortcutContext)

    // The scope of the engine's navigation (see NavigationSystem).
    static GlobalShortcutScope *create(QQmlEngine *engine, QJSEngine *);

    // The thumb-button guard measures on the clock's monotonic time (the system's when none is given).
    GlobalShortcutScope(AppRouter &router, BackChain &chain, std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);
    ~GlobalShortcutScope() override;

    void setHooks(GlobalShortcutHooks hooks) { m_hooks = std::move(hooks); }

    // Sees every key event before the focus system (through the application
    // key filter) and the window's pointer presses.
    void install(QQuickWindow *window, GlobalKeyFilter &keys);

    // The hardware key handler; true when handled (the event is then consumed).
    bool handleKey(const KeyInput &key);
    // Keys that no focused control handled (Enter and Select activate the focused target).
    bool handleUnhandledKey(const KeyInput &key);
    Q_INVOKABLE bool handleUnhandledKey(int key, int modifiers, bool autoRepeat);
    // The platform's pop request; true when handled.
    Q_INVOKABLE bool handlePlatformPop();
    void handleMouseButtons(Qt::MouseButtons buttons);
    void handleApplicationState(Qt::ApplicationState state);
    // Whether a regained window focus should go to the page scope.
    Q_INVOKABLE bool shouldFocusScopeOnWindowActivation() const;

    bool exitPromptShowing() const { return m_exitPromptShowing; }
    bool shortcutReferenceShowing() const { return m_shortcutsShowing; }
    const RouteHistory &history() const { return m_history; }

    static bool isBackKey(int key);
    static bool isShowShortcutsKey(const KeyInput &key);

public slots:
    // The exit confirmation or the shortcut reference was closed.
    void exitPromptClosed();
    void shortcutReferenceClosed();

signals:
    void exitPromptShowingChanged();
    void shortcutReferenceShowingChanged();
    // Show the exit confirmation; call exitPromptClosed() when it closes.
    void exitPromptRequested();
    // "confirm_exit" is off: quit at once.
    void closeAppRequested();
    // Ctrl+Q: close the window through its close handling.
    void closeWindowRequested();
    void fullScreenToggleRequested();
    // Show the keyboard shortcut reference; call shortcutReferenceClosed() when it closes.
    void shortcutReferenceRequested(tarvo::GlobalShortcutScope::ShortcutContext context);
    void shortcutReferenceCloseRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isTv() const;
    bool isPhone() const;
    bool isEditingText() const;
    QString currentPath() const;
    bool handleBackKey(const KeyInput &key);
    // Back with nothing below the page: a page reached without one below it
    // (a link, a sign-out) goes to the place it belongs under; only there
    // (home, the sign-in screens) the exit prompt shows, unless `prompt` is false.
    void backFromRoot(bool prompt);
    void showExitPrompt();
    void toggleShortcutReference();
    void setExitPromptShowing(bool showing);
    void setShortcutsShowing(bool showing);
    void onRouterChanged();

    AppRouter &m_router;
    BackChain &m_chain;
    GlobalShortcutHooks m_hooks;
    std::shared_ptr<Clock> m_clock;
    RouteHistory m_history;
    std::optional<qint64> m_lastThumbPress;
    bool m_exitPromptShowing = false;
    bool m_shortcutsShowing = false;
    QPointer<QQuickWindow> m_window;
    QPointer<GlobalKeyFilter> m_keys;
    int m_keyHandler = 0;
    int m_unhandledKeyHandler = 0;
};

} // namespace tarvo
