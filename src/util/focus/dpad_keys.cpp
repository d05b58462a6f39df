/*
 * Sorts key events into directions, select, back and context-menu keys, and turns the matching
 * ones into callbacks. Qt events enter through DpadKeyInput::from and QML events through
 * inputFromQml; both yield the same plain struct, so the handlers below serve C++ and QML alike. A
 * one-shot select acts on key-down and leaves a count behind that swallows the key-up, and that
 * count is shared by all handlers in the process. Handlers answer Handled or Ignored, and an
 * ignored key is left for others to act on.
 */
#include "util/focus/dpad_keys.h"

#include "util/focus/global_key_filter.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarvo {

// Event types other than key press and key release give nullopt too, so a caller can pass in
// whatever QKeyEvent it gets and test the result once.
std::optional<DpadKeyInput> DpadKeyInput::from(const QKeyEvent *event)
{
    DpadKeyInput input;
    input.key = event->key();
    input.modifiers = event->modifiers();
    input.text = event->text();
    input.scanCode = event->nativeScanCode();
    if (event->type() == QEvent::KeyPress) {
        input.phase = event->isAutoRepeat() ? KeyPhase::Repeat : KeyPhase::Down;
        return input;
    }
    if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat()) {
        input.phase = KeyPhase::Up;
        return input;
    }
    return std::nullopt;
}

namespace DpadKeys {

bool isUpKey(int key)
{
    return key == Qt::Key_Up;
}

bool isDownKey(int key)
{
    return key == Qt::Key_Down;
}

bool isLeftKey(int key)
{
    return key == Qt::Key_Left;
}

bool isRightKey(int key)
{
    return key == Qt::Key_Right;
}

bool isDirectional(int key)
{
    return isUpKey(key) || isDownKey(key) || isLeftKey(key) || isRightKey(key);
}

// Return and Enter are separate Qt codes, the main key and the keypad one, so both have to be
// listed.
bool isSelectKey(int key)
{
    switch (key) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case TvKeyCodes::GameButtonA:
    case TvKeyCodes::Accept:
        return true;
    default:
        return false;
    }
}

bool isBackKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
    case Qt::Key_Backspace:
    case TvKeyCodes::GameButtonB:
        return true;
    default:
        return false;
    }
}

bool isContextMenuKey(int key)
{
    return key == Qt::Key_Menu || key == TvKeyCodes::GameButtonX;
}

// Repeats are excluded so that holding the key does not activate again and again.
bool isActivateKey(const DpadKeyInput &input)
{
    return input.phase == KeyPhase::Down && isSelectKey(input.key);
}

} // namespace DpadKeys

namespace {
// Raised on a handled select key-down, lowered on a swallowed key-up. It is a plain int without a
// lock, so its users have to stay on one thread.
int g_pendingSelectKeyUps = 0;
}

int SelectKeyUpSuppressor::pending()
{
    return g_pendingSelectKeyUps;
}

void SelectKeyUpSuppressor::raise()
{
    ++g_pendingSelectKeyUps;
}

// Takes one from the count for each select key-up it swallows and never goes below zero. The count
// does not record which select key raised it; any select key-up uses it up.
bool SelectKeyUpSuppressor::consumeIfSuppressed(const DpadKeyInput &input)
{
    if (input.phase != KeyPhase::Up || !DpadKeys::isSelectKey(input.key) || g_pendingSelectKeyUps <= 0)
        return false;
    --g_pendingSelectKeyUps;
    return true;
}

// After this the next select key-up is no longer swallowed and reaches the handlers as an ordinary
// key.
void SelectKeyUpSuppressor::reset()
{
    g_pendingSelectKeyUps = 0;
}

KeyResult handleOneShotSelect(const DpadKeyInput &input, const std::function<void()> &onSelect)
{
    if (input.phase == KeyPhase::Down && DpadKeys::isSelectKey(input.key)) {
        // Raised before the callback runs, since the callback may move the focus and the key-up
        // then arrives at another handler, which finds the count already set. A press takes the
        // count from 0 to 1, its release back to 0.
        SelectKeyUpSuppressor::raise();
        if (onSelect)
            onSelect();
        return KeyResult::Handled;
    }
    // A select repeat ends up here as well and is Ignored, because only an Up can be consumed.
    return SelectKeyUpSuppressor::consumeIfSuppressed(input) ? KeyResult::Handled : KeyResult::Ignored;
}

KeyResult dpadKeyHandler(const DpadCallbacks &callbacks, const DpadKeyInput &input)
{
    // Without onSelect, select keys are left alone entirely: no count is raised and no key-up
    // swallowed.
    if (callbacks.onSelect) {
        const KeyResult result = handleOneShotSelect(input, callbacks.onSelect);
        if (result != KeyResult::Ignored)
            return result;
    }
    if (!input.isDownOrRepeat())
        return KeyResult::Ignored;
    const std::function<void()> *callback = nullptr;
    if (DpadKeys::isUpKey(input.key))
        callback = &callbacks.onUp;
    else if (DpadKeys::isDownKey(input.key))
        callback = &callbacks.onDown;
    else if (DpadKeys::isLeftKey(input.key))
        callback = &callbacks.onLeft;
    else if (DpadKeys::isRightKey(input.key))
        callback = &callbacks.onRight;
    // Covers both a key that is no direction and a direction whose callback is empty.
    if (!callback || !*callback)
        return KeyResult::Ignored;
    (*callback)();
    return KeyResult::Handled;
}

KeyResult consumeIfEdge(const DpadKeyInput &input, bool atLeftEdge, bool atRightEdge)
{
    if (!input.isDownOrRepeat())
        return KeyResult::Ignored;
    if ((DpadKeys::isLeftKey(input.key) && atLeftEdge) || (DpadKeys::isRightKey(input.key) && atRightEdge))
        return KeyResult::Handled;
    return KeyResult::Ignored;
}

KeyResult activateFocusedTarget(QQuickWindow *window)
{
    if (!window)
        return KeyResult::Ignored;
    // The focus item may be an inner part of a control, so the walk goes up through the parents
    // until one offers an action.
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        const QMetaObject *meta = item->metaObject();
        // On one item `activate()` wins over `click()`, but a nearer `click()` wins over an
        // `activate()` further out.
        for (const char *name : {"activate()", "click()"}) {
            if (meta->indexOfMethod(name) < 0)
                continue;
            // A disabled control ends the search; otherwise the key would trigger some enabled
            // control around it.
            if (!item->isEnabled())
                return KeyResult::Ignored;
            // indexOfMethod wants the signature, invokeMethod the bare name, so the two characters
            // of "()" are cut: "activate()" has 10, leaving 8.
            const QByteArray method(name, int(qstrlen(name)) - 2);
            if (method == "click")
                return QMetaObject::invokeMethod(item, "click") ? KeyResult::Handled : KeyResult::Ignored;
            // Focus widgets answer whether they had an action to run.
            QVariant ran;
            // The call succeeds only if the method returns a QVariant, as untyped QML functions
            // do; with another return type the key is Ignored.
            if (!QMetaObject::invokeMethod(item, "activate", Q_RETURN_ARG(QVariant, ran)))
                return KeyResult::Ignored;
            return ran.toBool() ? KeyResult::Handled : KeyResult::Ignored;
        }
    }
    return KeyResult::Ignored;
}

namespace {

// Reads the QML KeyEvent through its property names. Mirrors DpadKeyInput::from, with `released`
// standing in for the event type.
std::optional<DpadKeyInput> inputFromQml(QObject *event, bool released)
{
    if (!event)
        return std::nullopt;
    const bool autoRepeat = event->property("isAutoRepeat").toBool();
    if (released && autoRepeat)
        return std::nullopt;
    DpadKeyInput input;
    input.key = event->property("key").toInt();
    input.modifiers = Qt::KeyboardModifiers(event->property("modifiers").toInt());
    input.text = event->property("text").toString();
    input.scanCode = event->property("nativeScanCode").toUInt();
    input.phase = released ? KeyPhase::Up : (autoRepeat ? KeyPhase::Repeat : KeyPhase::Down);
    return input;
}

} // namespace

int DpadKeysQml::phaseOf(QObject *keyEvent, bool released) const
{
    const auto input = inputFromQml(keyEvent, released);
    return input ? int(input->phase) : -1;
}

// Treats the event as a press, so it belongs in a Keys.onPressed handler.
bool DpadKeysQml::isActivateKey(QObject *keyEvent) const
{
    const auto input = inputFromQml(keyEvent, false);
    return input && DpadKeys::isActivateKey(*input);
}

bool DpadKeysQml::oneShotSelect(QObject *keyEvent, bool released, const QJSValue &onSelect) const
{
    const auto input = inputFromQml(keyEvent, released);
    if (!input)
        return false;
    QJSValue callback = onSelect;
    // Capturing the local by reference works because handleOneShotSelect calls the function before
    // it returns and does not keep it.
    return handleOneShotSelect(*input, [&callback] {
               if (callback.isCallable())
                   callback.call();
           })
        == KeyResult::Handled;
}

bool DpadKeysQml::consumeIfEdge(QObject *keyEvent, bool released, bool atLeftEdge, bool atRightEdge) const
{
    const auto input = inputFromQml(keyEvent, released);
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    return input && tarvo::consumeIfEdge(*input, atLeftEdge, atRightEdge) == KeyResult::Handled;
}

// The new object holds a reference to the engine's filter, so the filter has to outlive it.
DpadKeysQml *DpadKeysQml::create(QQmlEngine *engine, QJSEngine *)
{
    return new DpadKeysQml(*GlobalKeyFilter::of(engine));
}

void DpadKeysQml::runAfterBackKeyUp(const QJSValue &action) const
{
    QJSValue callback = action;
    // Captured by value, as the callback may run only at a later key-up, when `action` is gone.
    m_keys.runAfterBackKeyUp([callback]() mutable {
        if (callback.isCallable())
            callback.call();
    });
}

} // namespace tarvo
