/*
 * Brings focus into a screen's content by repeated attempts, and keeps the flags that say whether
 * the navigation chrome holds it. Completion, a new window, a new target and retry() lead to
 * scheduleFrameCheck(), which queues attempt(0); an attempt without success arms a timer for the
 * next. The series ends on success, when the user moves on, or after the last attempt. Once m_done
 * is set, just a new target clears it.
 */
#include "ui/components/focus/request_initial_focus.h"

#include "util/focus/focus_traversal.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>
#include <QQuickWindow>

namespace tarvo {

InitialFocusGate::InitialFocusGate(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system())
{
}

InitialFocusGate::~InitialFocusGate() = default;

InitialFocusGate *InitialFocusGate::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<InitialFocusGate>(engine, [] { return new InitialFocusGate(Clock::system(), nullptr); });
}

void InitialFocusGate::setSidebarFocused(bool focused)
{
    if (sidebarFocused == focused)
        return;
    sidebarFocused = focused;
    emit sidebarFocusedChanged();
}

void InitialFocusGate::setToolbarFocused(bool focused)
{
    if (toolbarFocused == focused)
        return;
    toolbarFocused = focused;
    emit toolbarFocusedChanged();
}

RequestInitialFocus::RequestInitialFocus(QQuickItem *parent)
    : TakesEngineParts(parent)
{
    setFlag(ItemIsFocusScope, true);
}

RequestInitialFocus::~RequestInitialFocus() = default;

bool RequestInitialFocus::retryPending() const { return m_retry && m_retry->isActive(); }

RequestInitialFocus::RequestInitialFocus(InitialFocusGate &gate, QQuickItem *parent)
    : RequestInitialFocus(parent)
{
    keepPart(&gate);
}

bool RequestInitialFocus::canClaimInitialFocus(QQuickItem *item)
{
    // Starts at the item itself and goes up to the root; one covered ancestor is enough to refuse.
    for (QQuickItem *child = item; child; child = child->parentItem()) {
        if (child->property("focusRouteCovered").toBool() || FocusTraversal::isCoveredStackPage(child))
            return false;
    }
    return true;
}

void RequestInitialFocus::setFocusTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    QPointer<QQuickItem> old = m_target;
    m_target = target;
    emit focusTargetChanged();
    if (!target || !isComponentComplete())
        return;
    if (!canClaimInitialFocus(this))
        return;
    const InitialFocusGate *gate = part<InitialFocusGate>();
    // Focus on a real control inside stays there. Focus on a holder does not count as placed, and
    // a chrome flag lets the new target claim it.
    if (scopeHasFocus() && !focusOnHolder() && !(gate && (gate->sidebarFocused || gate->toolbarFocused)))
        return; // the user is already inside the content
    // A timer left running would go on with the old series' attempt number beside the new one.
    if (m_retry)
        m_retry->stop();
    setDone(false);
    scheduleFrameCheck();
}

void RequestInitialFocus::componentComplete()
{
    QQuickItem::componentComplete();
    scheduleFrameCheck();
}

void RequestInitialFocus::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // attempt() gives up without a window and arms no timer, so entering a scene has to start the
    // series again.
    if (change == ItemSceneChange && value.window)
        retry();
}

void RequestInitialFocus::retry()
{
    if (!m_done && !retryPending())
        scheduleFrameCheck();
}

void RequestInitialFocus::scheduleFrameCheck()
{
    if (m_done || m_checkPending)
        return;
    m_checkPending = true;
    // Queued, so the attempt runs once control is back in the event loop; m_checkPending folds
    // several requests made before then into one.
    QMetaObject::invokeMethod(this, [this] {
        m_checkPending = false;
        attempt(0);
    }, Qt::QueuedConnection);
}

bool RequestInitialFocus::scopeHasFocus() const
{
    QQuickWindow *w = window();
    QQuickItem *focused = w ? w->activeFocusItem() : nullptr;
    return focused && (focused == this || isAncestorOf(focused));
}

bool RequestInitialFocus::focusOnHolder() const
{
    QQuickWindow *w = window();
    QQuickItem *focused = w ? w->activeFocusItem() : nullptr;
    if (!focused)
        return false;
    if (focused == this)
        return true;
    // A container inside that keeps itself out of traversal (a layout's
    // content holder): no frame shows on it.
    const FocusTraversalAttached *settings = FocusTraversal::settingsOf(focused);
    return isAncestorOf(focused) && settings && settings->skip();
}

bool RequestInitialFocus::focusFirstDescendant()
{
    QQuickItem *first = FocusTraversal::firstFocusable(this);
    if (!first)
        return false;
    first->forceActiveFocus(Qt::OtherFocusReason);
    // Asking for focus does not guarantee it, so the result is read back.
    return first->hasActiveFocus();
}

void RequestInitialFocus::attempt(int n)
{
    if (m_done || !window())
        return;
    // Returns without arming the timer: under a covered page the series stops, and retry() can
    // start a new one later.
    if (!canClaimInitialFocus(this))
        return;
    ++m_attempts;
    bool success = false;
    if (m_target) {
        if (m_target->hasActiveFocus()) {
            success = true;
        } else if (FocusTraversal::canTakeFocus(m_target)) {
            m_target->forceActiveFocus(Qt::OtherFocusReason);
            success = m_target->hasActiveFocus();
        }
    } else if (focusOnHolder()) {
        // Held by this item or a container inside: its first control takes
        // the keys once there is one.
        m_held = true;
        success = focusFirstDescendant();
    } else if (scopeHasFocus()) {
        success = true;
    } else if (m_held) {
        // The keys left after this item held them: the user moved on.
        setDone(true);
        return;
    } else if (focusFirstDescendant()) {
        success = true;
    } else {
        // Nothing to take them yet: this item holds the keys meanwhile.
        forceActiveFocus(Qt::OtherFocusReason);
        // Not a success: the attempts go on looking for a control, and m_held lets a later one
        // notice that the keys have left.
        m_held = hasActiveFocus();
    }
    if (success) {
        setDone(true);
        return;
    }
    // n counts from 0, so n = 59 is the last attempt (59 + 1 < 60 fails), after 59 waits of 50 ms,
    // or 2950 ms.
    if (n + 1 < kMaxAttempts) {
        m_nextAttempt = n + 1;
        if (!m_retry) {
            const InitialFocusGate *gate = part<InitialFocusGate>();
            m_retry = (gate ? gate->timers() : *Clock::system()).createTimer();
        }
        m_retry->start(std::chrono::milliseconds(kRetryMs), false, [this] { attempt(m_nextAttempt); });
    }
}

void RequestInitialFocus::setDone(bool done)
{
    if (m_done == done)
        return;
    m_done = done;
    emit doneChanged();
}

} // namespace tarvo
