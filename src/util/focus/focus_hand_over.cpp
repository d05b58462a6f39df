#include "util/focus/focus_hand_over.h"

#include "util/focus/focus_scroll.h"
#include "util/focus/focus_traversal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarvo {

namespace {

// The nearest fallback named around `item`, with the settings naming it.
FocusTraversalAttached *fallbackAround(QQuickItem *item)
{
    for (QQuickItem *above = item ? item->parentItem() : nullptr; above; above = above->parentItem()) {
        FocusTraversalAttached *settings = FocusTraversal::settingsOf(above);
        if (settings && settings->fallback())
            return settings;
    }
    return nullptr;
}

// Nobody holds the keys but the scope `disabled` lost them to (or the
// window). A control around it that holds them now has them on purpose: a
// TV text field switches its input off to hold the keys itself.
bool keysAreStranded(QQuickItem *disabled)
{
    QQuickWindow *window = disabled->window();
    if (!window)
        return false;
    QQuickItem *focused = window->activeFocusItem();
    if (!focused || focused == window->contentItem())
        return true;
    if (!focused->isAncestorOf(disabled))
        return false;
    const FocusTraversalAttached *settings = FocusTraversal::settingsOf(focused);
    return !focused->activeFocusOnTab() && !(settings && settings->focusable());
}

// A field's own text input, which its field switches on and off.
bool isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

} // namespace

FocusHandOver::FocusHandOver(QObject *parent)
    : QObject(parent)
{
}

void FocusHandOver::installOn(QCoreApplication *application)
{
    if (application)
        application->installEventFilter(this);
}

bool FocusHandOver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    auto *item = qobject_cast<QQuickItem *>(watched);
    // Only a control that lost the keys by turning disabled; the move runs
    // once the focus change that took them has ended.
    if (item && !item->isEnabled() && item->window() && !isTextInput(item)) {
        QPointer<QQuickItem> disabled(item);
        QMetaObject::invokeMethod(this, [this, disabled] { handOver(disabled); }, Qt::QueuedConnection);
    }
    return false;
}

QQuickItem *FocusHandOver::successorOf(QQuickItem *disabled)
{
    if (!disabled || !disabled->window())
        return nullptr;
    // The page: the traversal scope or popup around it, else the item that
    // names a fallback.
    FocusTraversalAttached *named = fallbackAround(disabled);
    QQuickItem *root = FocusTraversal::traversalRootOf(disabled);
    if (!root || root == disabled->window()->contentItem())
        root = named ? qobject_cast<QQuickItem *>(named->parent()) : nullptr;
    if (!root)
        return nullptr;
    // Along its row first, then along the page, the way the keys read it.
    for (const bool sameRow : {true, false}) {
        for (const bool forward : {true, false}) {
            if (QQuickItem *next = FocusTraversal::nextInChain(disabled, forward, root, sameRow);
                next && FocusTraversal::canTakeFocus(next))
                return next;
        }
    }
    // Controls outside the tab chain, by where they stand.
    for (const FocusTraversal::Direction direction :
         {FocusTraversal::Right, FocusTraversal::Left, FocusTraversal::Down, FocusTraversal::Up}) {
        if (QQuickItem *next = FocusTraversal::findTarget(disabled, direction);
            next && root->isAncestorOf(next) && FocusTraversal::canTakeFocus(next))
            return next;
    }
    return named ? named->fallback() : nullptr;
}

void FocusHandOver::handOver(const QPointer<QQuickItem> &disabled)
{
    if (!disabled || disabled->isEnabled() || !keysAreStranded(disabled))
        return;
    QQuickItem *next = successorOf(disabled);
    if (!next)
        return;
    if (!FocusTraversal::canTakeFocus(next)) {
        // The page's fallback, not shown now: the page shows it and gives it the keys.
        if (FocusTraversalAttached *named = fallbackAround(disabled); named && named->fallback() == next) {
            emit named->fallbackRequested();
            if (next->hasActiveFocus())
                handedTo(disabled, next);
        }
        return;
    }
    next->forceActiveFocus(Qt::OtherFocusReason);
    FocusScroll::ensureVisible(next);
    handedTo(disabled, next);
}

void FocusHandOver::handedTo(QQuickItem *disabled, QQuickItem *target)
{
    disconnect(m_watch);
    m_from = disabled;
    m_to = target;
    // At once as it turns enabled, before what else listens acts on its focus.
    m_watch = connect(disabled, &QQuickItem::enabledChanged, this, &FocusHandOver::takeBack);
}

void FocusHandOver::takeBack()
{
    QQuickItem *from = m_from;
    if (!from || !from->isEnabled())
        return;
    disconnect(m_watch);
    QQuickItem *to = m_to;
    m_from = nullptr;
    m_to = nullptr;
    QQuickWindow *window = from->window();
    if (window && to && window->activeFocusItem() == to && FocusTraversal::canTakeFocus(from))
        from->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace tarvo
