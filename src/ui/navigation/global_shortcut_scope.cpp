/*
 * Turns keys, mouse buttons and platform pops into app-wide actions: back, forward, full screen,
 * closing and the shortcut reference. Keys arrive through the two handlers that install()
 * registers, one before delivery and one for keys left unhandled; mouse presses arrive through the
 * window's event filter. The back paths offer the press to stages of the shared BackChain first
 * and only then pop the route or, at a root, call backFromRoot. Dialogs are requested by signal,
 * and their showing flags stay set until the matching closed call comes back.
 */
#include "ui/navigation/global_shortcut_scope.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_log.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"
#include "util/focus/global_key_filter.h"

#include <qml_singletons/qml_singletons.h>

#include <QJSEngine>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarvo {

namespace global_shortcut_detail {

// Focus inside a Qt Quick popup: the popup closes itself on Escape.
bool focusInsidePopup(QQuickWindow *window)
{
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    for (; item; item = item->parentItem()) {
        // Matched by class name because the popup item is a private Qt type with no public header
        // to cast to.
        if (item->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}


KeyInput toKeyInput(const DpadKeyInput &input)
{
    KeyInput key;
    key.key = input.key;
    key.modifiers = input.modifiers;
    key.kind = input.phase == KeyPhase::Up       ? KeyInput::Kind::Up
               : input.phase == KeyPhase::Repeat ? KeyInput::Kind::Repeat
                                                 : KeyInput::Kind::Down;
    key.nativeScanCode = input.scanCode;
    key.text = input.text;
    return key;
}

// After the focus layer's own early handlers (input mode, gamepad).
constexpr int kKeyHandlerOrder = 0;

} // namespace global_shortcut_detail

GlobalShortcutScope *GlobalShortcutScope::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<GlobalShortcutScope>(engine, [engine] { return &NavigationSystem::of(engine)->shortcuts(); });
}

// The changed signal reports later moves only, so a location the router already has is recorded
// here as the start of the history.
GlobalShortcutScope::GlobalShortcutScope(AppRouter &router, BackChain &chain, std::shared_ptr<Clock> clock,
                                         QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_chain(chain)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    connect(&m_router, &AppRouter::changed, this, &GlobalShortcutScope::onRouterChanged);
    if (!m_router.location().isEmpty())
        m_history.record(m_router.location());
}

GlobalShortcutScope::~GlobalShortcutScope()
{
    // Both handlers capture a bare this, so they must not outlive the scope.
    if (m_keys) {
        m_keys->removeHandler(m_keyHandler);
        m_keys->removeHandler(m_unhandledKeyHandler);
    }
}

// May be called again. With the same key filter the handlers stay registered and only the window
// changes; with another filter they are removed from the old one first. An id of 0 means not
// registered. A null window only detaches from the previous one.
void GlobalShortcutScope::install(QQuickWindow *window, GlobalKeyFilter &keys)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    if (m_keys && m_keys != &keys) {
        m_keys->removeHandler(m_keyHandler);
        m_keys->removeHandler(m_unhandledKeyHandler);
        m_keyHandler = m_unhandledKeyHandler = 0;
    }
    m_keys = &keys;
    GlobalKeyFilter *filter = m_keys;
    if (!m_keyHandler) {
        m_keyHandler = filter->addHandler(GlobalKeyFilter::Stage::BeforeDelivery,
                                          global_shortcut_detail::kKeyHandlerOrder, [this](const DpadKeyInput &input) {
                                              return handleKey(global_shortcut_detail::toKeyInput(input));
                                          });
        m_unhandledKeyHandler = filter->addHandler(
            GlobalKeyFilter::Stage::Unhandled, global_shortcut_detail::kKeyHandlerOrder,
            [this](const DpadKeyInput &input) { return handleUnhandledKey(global_shortcut_detail::toKeyInput(input)); });
    }
}

// Only observes: the event goes on to the window either way. buttons() is the whole set held at
// the press, not just the button that caused it.
bool GlobalShortcutScope::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        handleMouseButtons(static_cast<QMouseEvent *>(event)->buttons());
    else if (event->type() == QEvent::TouchBegin && isTv() && m_hooks.screensaverNotifyInteraction)
        m_hooks.screensaverNotifyInteraction();
    return QObject::eventFilter(watched, event);
}

// A hook that is not set counts as no, so without hooks the scope behaves as on a desktop.
bool GlobalShortcutScope::isTv() const { return m_hooks.isTv && m_hooks.isTv(); }

bool GlobalShortcutScope::isPhone() const { return m_hooks.isPhone && m_hooks.isPhone(); }

bool GlobalShortcutScope::isEditingText() const
{
    // The hook, when set, decides alone; the keyboard and focus checks are the fallback.
    if (m_hooks.isEditingText)
        return m_hooks.isEditingText();
    if (m_hooks.textKeyboardVisible && m_hooks.textKeyboardVisible())
        return true;
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return focused && focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

QString GlobalShortcutScope::currentPath() const { return m_router.path(); }

bool GlobalShortcutScope::isBackKey(int key) { return DpadKeys::isBackKey(key); }

bool GlobalShortcutScope::isShowShortcutsKey(const KeyInput &key)
{
    return key.key == Qt::Key_Question || key.key == Qt::Key_F1 ||
           (key.key == Qt::Key_Slash && key.modifiers.testFlag(Qt::ShiftModifier));
}

bool GlobalShortcutScope::handleKey(const KeyInput &key)
{
    const bool down = key.kind == KeyInput::Kind::Down;
    // Done before the screensaver can take the key, so a fresh Back press resets the suppressor
    // even when it only wakes the screen.
    if (down && isBackKey(key.key))
        DialogBackSuppressor::reset();
    if (isTv() && m_hooks.screensaverHandleKey && m_hooks.screensaverHandleKey(key))
        return true;
    // Releases and repeats end here, after the screensaver has seen them. Holding Back therefore
    // goes back once per press, and holding F11 toggles once.
    if (!down)
        return false;
    if (isBackKey(key.key))
        return handleBackKey(key);

    const bool ctrl = key.modifiers.testFlag(Qt::ControlModifier);
    const bool alt = key.modifiers.testFlag(Qt::AltModifier);
    // F1 works while text is being edited; a question mark is then left to the field as input.
    if (!isTv() && isShowShortcutsKey(key) && (key.key == Qt::Key_F1 || !isEditingText())) {
        toggleShortcutReference();
        return true;
    }
    if (!isPhone() && !isTv() &&
        (key.key == Qt::Key_F11 || (alt && (key.key == Qt::Key_Return || key.key == Qt::Key_Enter)))) {
        emit fullScreenToggleRequested();
        return true;
    }
    if (ctrl && key.key == Qt::Key_Q) {
        emit closeWindowRequested();
        return true;
    }
    return false;
}

// Offers the press from the innermost layer outwards and stops at the first taker; false leaves
// the key to normal delivery. In the keyboard, sheet and inline stages only Handled stops the
// walk, so LeaveUnhandled there counts as Pass.
bool GlobalShortcutScope::handleBackKey(const KeyInput &key)
{
    const bool editing = isEditingText();
    if (key.key == Qt::Key_Backspace && editing)
        return false;
    BackRequest request;
    request.source = BackSource::Key;
    request.fromRemote = key.nativeScanCode >= kRemoteKeyFirst && key.nativeScanCode <= kRemoteKeyLast;

    if (m_chain.run(BackChain::Stage::OnScreenKeyboard, request) == BackAnswer::Handled)
        return true;
    // A remote's Back first leaves the text field. The press is consumed even when no hook clears
    // the focus, so the page stays where it is.
    if (request.fromRemote && editing && m_hooks.bottomInset && m_hooks.bottomInset() > 0) {
        if (m_hooks.clearPrimaryFocus)
            m_hooks.clearPrimaryFocus();
        return true;
    }
    if (m_chain.run(BackChain::Stage::OverlaySheet, request) == BackAnswer::Handled)
        return true;
    if (m_chain.run(BackChain::Stage::Inline, request) == BackAnswer::Handled)
        return true;
    switch (m_chain.run(BackChain::Stage::Popup, request)) {
    case BackAnswer::Handled:
        return true;
    case BackAnswer::LeaveUnhandled:
        return false;
    // Without this check a popup unknown to the chain would stay open while the page beneath it is
    // popped.
    case BackAnswer::Pass:
        if (global_shortcut_detail::focusInsidePopup(m_window))
            return false;
        break;
    }
    if (Destinations::routeReadsBackKey(currentPath()))
        return false;
    if (m_router.canPop()) {
        // The pop runs later, so its condition holds a guarded pointer: a scope destroyed in
        // between answers false instead of being read. The key already counts as handled now.
        QPointer<GlobalShortcutScope> self = this;
        scheduleRoutePop(m_router, [self] { return !self.isNull(); });
        return true;
    }
    if (Destinations::rootReadsBackKey(currentPath()))
        return false;
    // At a root with nothing below it, a remote's Back is consumed without an exit prompt, while a
    // keyboard press shows one.
    backFromRoot(!request.fromRemote);
    return true;
}

// The prompt flag matters only where the root has no location below it; otherwise the router goes
// there whatever the flag says.
void GlobalShortcutScope::backFromRoot(bool prompt)
{
    const QString below = Destinations::rootBackLocation(currentPath());
    if (below.isEmpty()) {
        if (prompt && !m_exitPromptShowing)
            showExitPrompt();
        return;
    }
    // Deferred like a pop: the page that had the key is not replaced while
    // the key is being delivered to it.
    const quint64 revision = m_router.revision();
    // A changed revision means another navigation came first, and this one is dropped. The router
    // is also the context, so the callback with its bare pointer does not run once the router is
    // gone.
    m_router.frames().afterFrame(&m_router, [router = &m_router, revision, below] {
        if (router->revision() == revision)
            router->go(below);
    });
}

bool GlobalShortcutScope::handleUnhandledKey(const KeyInput &key)
{
    if (key.kind == KeyInput::Kind::Up)
        return false;
    const bool activate = key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_Select;
    // Alt+Enter is the full-screen shortcut in handleKey and must not activate the focused target
    // as well. Repeats do activate.
    if (!activate || key.modifiers.testFlag(Qt::AltModifier))
        return false;
    return m_hooks.activateFocusedTarget && m_hooks.activateFocusedTarget();
}

// Has no way to express a release, so it is to be called for presses and repeats only.
bool GlobalShortcutScope::handleUnhandledKey(int key, int modifiers, bool autoRepeat)
{
    KeyInput input;
    input.key = key;
    input.modifiers = Qt::KeyboardModifiers(modifiers);
    input.kind = autoRepeat ? KeyInput::Kind::Repeat : KeyInput::Kind::Down;
    return handleUnhandledKey(input);
}

// Returns true when the pop was used up here, and false when the caller is to carry it out. Unlike
// handleBackKey it never pops the router itself.
bool GlobalShortcutScope::handlePlatformPop()
{
    if (isTv() && m_hooks.screensaverDismissIfVisible && m_hooks.screensaverDismissIfVisible())
        return true;
    if (DialogBackSuppressor::consumeIfSuppressed())
        return true;
    BackRequest request;
    request.source = BackSource::PlatformPop;
    for (auto stage : {BackChain::Stage::OnScreenKeyboard, BackChain::Stage::OverlaySheet, BackChain::Stage::Inline}) {
        if (m_chain.run(stage, request) == BackAnswer::Handled)
            return true;
    }
    // Player routes leave before the popup stage, so that stage is not asked for them.
    if (Destinations::isPlayerRoute(currentPath()))
        return false;
    if (m_chain.run(BackChain::Stage::Popup, request) == BackAnswer::Handled)
        return true;
    if (m_router.canPop())
        return false;
    backFromRoot(true);
    return true;
}

void GlobalShortcutScope::handleMouseButtons(Qt::MouseButtons buttons)
{
    if (isTv() && m_hooks.screensaverNotifyInteraction)
        m_hooks.screensaverNotifyInteraction();
    const bool back = buttons.testFlag(Qt::BackButton);
    const bool forward = buttons.testFlag(Qt::ForwardButton);
    // Equal means neither thumb button or both at once; neither case names a direction.
    if (back == forward)
        return;
    if (m_history.hasPending())
        return;
    const qint64 now = m_clock->elapsedMs();
    if (m_lastThumbPress && now - *m_lastThumbPress < kThumbButtonGuardMs)
        return;
    // Only presses that pass the guard move its start, so a burst of ignored clicks does not
    // prolong it. A press on a player route still counts, as the time is stored before that check.
    m_lastThumbPress = now;
    if (Destinations::isPlayerRoute(currentPath()))
        return;

    // Skips the on-screen keyboard and inline stages that a Back key goes through, and pops at
    // once, since no key is being delivered to the page.
    if (back) {
        BackRequest request;
        request.source = BackSource::MouseButton;
        if (m_chain.run(BackChain::Stage::OverlaySheet, request) == BackAnswer::Handled)
            return;
        if (m_chain.run(BackChain::Stage::Popup, request) == BackAnswer::Handled)
            return;
        if (m_router.canPop())
            m_router.pop();
        else
            backFromRoot(true);
        return;
    }
    // Empty when there is nothing to go forward to. Otherwise the go() comes back through
    // onRouterChanged, which records the new location.
    const QString target = m_history.advance();
    if (!target.isEmpty())
        m_router.go(target);
}

void GlobalShortcutScope::handleApplicationState(Qt::ApplicationState state)
{
    // Called on each state change with a yes or no, so returning to the foreground reports false.
    // A merely inactive window also counts as not paused.
    if (m_hooks.screensaverActivityPaused)
        m_hooks.screensaverActivityPaused(state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended);
    if (isTv() && (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) && m_hooks.pauseForBackground)
        m_hooks.pauseForBackground();
}

bool GlobalShortcutScope::shouldFocusScopeOnWindowActivation() const
{
    const QString path = currentPath();
    return !Destinations::isPlayerRoute(path) && path != QLatin1String("/home");
}

void GlobalShortcutScope::setExitPromptShowing(bool showing)
{
    if (m_exitPromptShowing == showing)
        return;
    m_exitPromptShowing = showing;
    emit exitPromptShowingChanged();
}

void GlobalShortcutScope::setShortcutsShowing(bool showing)
{
    if (m_shortcutsShowing == showing)
        return;
    m_shortcutsShowing = showing;
    emit shortcutReferenceShowingChanged();
}

// The flag is raised before anything is asked, which keeps backFromRoot from opening a second
// prompt. An unset confirmExit hook means asking; one that answers false closes the app without a
// dialog.
void GlobalShortcutScope::showExitPrompt()
{
    setExitPromptShowing(true);
    if (m_hooks.confirmExit && !m_hooks.confirmExit()) {
        emit closeAppRequested();
        setExitPromptShowing(false);
        return;
    }
    if (!isSignalConnected(QMetaMethod::fromSignal(&GlobalShortcutScope::exitPromptRequested))) {
        // No dialog to show it in (the chrome is not up yet).
        qCDebug(lcNavigation) << "exit prompt requested with nothing to show it";
        // Left set, the flag would block later prompts, since no dialog exists to call
        // exitPromptClosed.
        setExitPromptShowing(false);
        return;
    }
    emit exitPromptRequested();
}

void GlobalShortcutScope::exitPromptClosed() { setExitPromptShowing(false); }

void GlobalShortcutScope::toggleShortcutReference()
{
    if (m_shortcutsShowing) {
        // Only asks for closing. The flag drops in shortcutReferenceClosed, so until then another
        // toggle asks again.
        emit shortcutReferenceCloseRequested();
        return;
    }
    if (!isSignalConnected(QMetaMethod::fromSignal(&GlobalShortcutScope::shortcutReferenceRequested)))
        return;
    const QString path = currentPath();
    ShortcutContext context = Browse;
    // Tested before the general player check, so a book path gets Reader whatever isPlayerRoute
    // answers for it.
    if (path.startsWith(QLatin1String("/player/book/")))
        context = Reader;
    else if (Destinations::isPlayerRoute(path))
        context = Player;
    // Set before the signal, so a receiver that closes the reference straight away leaves the flag
    // false.
    setShortcutsShowing(true);
    emit shortcutReferenceRequested(context);
}

void GlobalShortcutScope::shortcutReferenceClosed() { setShortcutsShowing(false); }

void GlobalShortcutScope::onRouterChanged() { m_history.record(m_router.location()); }

} // namespace tarvo
