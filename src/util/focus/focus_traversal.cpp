#include "util/focus/focus_traversal.h"

#include "util/focus/focus_scroll.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo {

namespace {

FocusTraversalAttached *attachedOf(const QQuickItem *item)
{
    return qobject_cast<FocusTraversalAttached *>(
        qmlAttachedPropertiesObject<FocusTraversal>(const_cast<QQuickItem *>(item), false));
}

bool isOverlay(const QQuickItem *item)
{
    return item->inherits("QQuickOverlay");
}

// Remembered last move, so that reversing it returns to where it came from.
struct LastMove {
    QPointer<QQuickItem> from;
    QPointer<QQuickItem> to;
    FocusTraversal::Direction direction = FocusTraversal::Up;
};
LastMove g_lastMove;

FocusTraversal::Direction opposite(FocusTraversal::Direction direction)
{
    switch (direction) {
    case FocusTraversal::Up:
        return FocusTraversal::Down;
    case FocusTraversal::Down:
        return FocusTraversal::Up;
    case FocusTraversal::Left:
        return FocusTraversal::Right;
    case FocusTraversal::Right:
        break;
    }
    return FocusTraversal::Left;
}

// `withTextInputs`: a text input counts as a target too, though it is not
// in the tab chain (a form's field).
void collect(QQuickItem *item, QQuickItem *from, QList<QQuickItem *> &out, bool withTextInputs = false)
{
    // Positioners lay out in their polish step, which may not have run since
    // the last change (a popup opened within this event loop turn). Items out
    // of a window cannot take focus, and are not laid out for one.
    if (!item->window())
        return;
    item->ensurePolished();
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        // The page on top of a stack fades in from nothing: it has the keys
        // all the same.
        if (!child->isVisible() || !child->isEnabled()
            || (child->opacity() <= 0.0 && !FocusTraversal::isArrivingStackPage(child)))
            continue;
        if (isOverlay(child) || FocusTraversal::isPopupItem(child))
            continue; // popups are their own traversal roots
        // A page leaving in a stack transition still shows, but keys stay in
        // the page that comes.
        if (FocusTraversal::isCoveredStackPage(child))
            continue;
        const FocusTraversalAttached *attached = attachedOf(child);
        const bool focusable = child->activeFocusOnTab() || (attached && attached->focusable())
            || (withTextInputs && (child->flags() & QQuickItem::ItemAcceptsInputMethod));
        if (child != from && focusable && !(attached && attached->skip()) && child->width() > 0
            && child->height() > 0 && !child->isAncestorOf(from) && !(from && from->isAncestorOf(child)))
            out.append(child);
        if (attached && !attached->descendantsFocusable())
            continue;
        collect(child, from, out, withTextInputs);
    }
}

QQuickItem *traversalRoot(QQuickItem *from)
{
    for (QQuickItem *item = from; item; item = item->parentItem()) {
        const FocusTraversalAttached *attached = attachedOf(item);
        if (item != from && attached && attached->scope())
            return item;
        if (FocusTraversal::isPopupItem(item))
            return item;
    }
    return from && from->window() ? from->window()->contentItem() : nullptr;
}

double overlap(double a0, double a1, double b0, double b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

double gap(double a0, double a1, double b0, double b1)
{
    if (b0 >= a1)
        return b0 - a1;
    if (a0 >= b1)
        return a0 - b1;
    return 0.0;
}

} // namespace

QQuickItem *FocusTraversal::traversalRootOf(QQuickItem *from)
{
    return traversalRoot(from);
}

FocusTraversalAttached *FocusTraversal::settingsOf(const QQuickItem *item)
{
    return item ? attachedOf(item) : nullptr;
}

QRectF FocusTraversal::sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool FocusTraversal::isPopupItem(const QQuickItem *item)
{
    if (!item)
        return false;
    if (item->inherits("QQuickPopupItem"))
        return true;
    const FocusTraversalAttached *attached = attachedOf(item);
    return attached && attached->popup();
}

bool FocusTraversal::isInPopup(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (isOverlay(item) || isPopupItem(item))
            return true;
    }
    return false;
}

namespace {

// The stack view whose page `item` is, or null.
QQuickItem *stackViewOfPage(const QQuickItem *item)
{
    // The pages are children of the view, or of its content item.
    QQuickItem *parent = item ? item->parentItem() : nullptr;
    if (!parent)
        return nullptr;
    QQuickItem *view = nullptr;
    if (parent->inherits("QQuickStackView"))
        view = parent;
    else if (QQuickItem *grand = parent->parentItem(); grand && grand->inherits("QQuickStackView")
             && grand->property("contentItem").value<QQuickItem *>() == parent)
        view = grand;
    if (!view || item == view->property("contentItem").value<QQuickItem *>())
        return nullptr;
    return view;
}

} // namespace

bool FocusTraversal::isCoveredStackPage(const QQuickItem *item)
{
    const QQuickItem *view = stackViewOfPage(item);
    const auto *current = view ? view->property("currentItem").value<QQuickItem *>() : nullptr;
    return current && current != item;
}

bool FocusTraversal::isArrivingStackPage(const QQuickItem *item)
{
    const QQuickItem *view = stackViewOfPage(item);
    return view && view->property("currentItem").value<QQuickItem *>() == item;
}

bool FocusTraversal::canTakeFocus(QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible() || !item->isEnabled())
        return false;
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        const FocusTraversalAttached *attached = attachedOf(ancestor);
        if (attached && !attached->descendantsFocusable())
            return false;
    }
    return true;
}

QList<QQuickItem *> FocusTraversal::candidates(QQuickItem *root, QQuickItem *from)
{
    QList<QQuickItem *> out;
    if (root)
        collect(root, from, out);
    return out;
}

QQuickItem *FocusTraversal::firstFocusable(QQuickItem *scope)
{
    QList<QQuickItem *> all = candidates(scope, nullptr);
    if (all.isEmpty())
        return nullptr;
    std::stable_sort(all.begin(), all.end(), [](QQuickItem *a, QQuickItem *b) {
        const QRectF ra = sceneRect(a);
        const QRectF rb = sceneRect(b);
        if (std::abs(ra.top() - rb.top()) > 0.5)
            return ra.top() < rb.top();
        return ra.left() < rb.left();
    });
    return all.first();
}

QQuickItem *FocusTraversal::findTarget(QQuickItem *from, Direction direction)
{
    if (!from || !from->window())
        return nullptr;
    QQuickItem *root = traversalRoot(from);
    const bool fromIsRoot = from == from->window()->contentItem();
    if (fromIsRoot)
        return firstFocusable(root);
    // A focus scope holding focus itself hands it to its first item.
    if ((from->flags() & QQuickItem::ItemIsFocusScope) && from->window()->activeFocusItem() == from) {
        if (QQuickItem *inside = firstFocusable(from))
            return inside;
    }
    const QList<QQuickItem *> all = candidates(root, from);

    if (g_lastMove.to == from && g_lastMove.from && direction == opposite(g_lastMove.direction)
        && all.contains(g_lastMove.from.data()))
        return g_lastMove.from;

    const QRectF r = sceneRect(from);
    const bool vertical = direction == Up || direction == Down;
    const bool forward = direction == Down || direction == Right;
    const auto along0 = [vertical](const QRectF &rect) { return vertical ? rect.top() : rect.left(); };
    const auto along1 = [vertical](const QRectF &rect) { return vertical ? rect.bottom() : rect.right(); };
    const auto across0 = [vertical](const QRectF &rect) { return vertical ? rect.left() : rect.top(); };
    const auto across1 = [vertical](const QRectF &rect) { return vertical ? rect.right() : rect.bottom(); };
    const auto centre = [&](const QRectF &rect) { return (along0(rect) + along1(rect)) / 2; };
    const auto centreAcross = [&](const QRectF &rect) { return (across0(rect) + across1(rect)) / 2; };

    QQuickItem *best = nullptr;
    bool bestInBand = false;
    double bestPrimary = std::numeric_limits<double>::max();
    double bestSecondary = std::numeric_limits<double>::max();
    for (QQuickItem *candidate : all) {
        const QRectF c = sceneRect(candidate);
        // Only items whose centre lies beyond the focused item's edge.
        if (forward ? centre(c) < along1(r) - 0.5 : centre(c) > along0(r) + 0.5)
            continue;
        const bool inBand = overlap(across0(r), across1(r), across0(c), across1(c)) > 0.5;
        // Distance along the move between the facing edges, then across it.
        const double primary = std::round(forward ? std::max(0.0, along0(c) - along1(r))
                                                  : std::max(0.0, along0(r) - along1(c)));
        const double secondary = inBand ? std::abs(centreAcross(c) - centreAcross(r))
                                        : gap(across0(r), across1(r), across0(c), across1(c));
        // Within half a pixel both count as equal, the earlier item winning:
        // a page growing into place (its items at fractions of pixels) leads
        // the keys where the page at rest does.
        const bool better = !best || (inBand && !bestInBand)
            || (inBand == bestInBand
                && (primary < bestPrimary - 0.5
                    || (std::abs(primary - bestPrimary) <= 0.5 && secondary < bestSecondary - 0.5)));
        if (better) {
            best = candidate;
            bestInBand = inBand;
            bestPrimary = primary;
            bestSecondary = secondary;
        }
    }
    return best;
}

QQuickItem *FocusTraversal::nextInChain(QQuickItem *from, bool forward, QQuickItem *within, bool sameRow)
{
    if (!from)
        return nullptr;
    const QRectF r = sceneRect(from);
    QQuickItem *next = from;
    // The chain is a ring; a full turn ends the search.
    for (int guard = 0; guard < 10000; ++guard) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == from)
            return nullptr;
        if (within && !within->isAncestorOf(next))
            return nullptr;
        if (from->isAncestorOf(next) || next->isAncestorOf(from) || !next->isVisible() || !next->isEnabled())
            continue; // the field's own input, the scope around it, or nothing to focus
        const QRectF c = sceneRect(next);
        const bool beside = overlap(r.top(), r.bottom(), c.top(), c.bottom()) > 0.5;
        if (sameRow)
            return beside ? next : nullptr; // the chain left the row: nothing further along it
        if (!beside)
            return forward ? next : firstOfRow(next, within);
    }
    return nullptr;
}

QQuickItem *FocusTraversal::firstOfRow(QQuickItem *item, QQuickItem *within)
{
    // Back along the chain while the items stand beside it: a row is
    // entered at its start, whichever way the keys came.
    const QRectF r = sceneRect(item);
    QQuickItem *first = item;
    QQuickItem *previous = item;
    for (int guard = 0; guard < 10000; ++guard) {
        previous = previous->nextItemInFocusChain(false);
        if (!previous || previous == item || (within && !within->isAncestorOf(previous)))
            break;
        if (first->isAncestorOf(previous) || previous->isAncestorOf(first) || !previous->isVisible()
            || !previous->isEnabled())
            continue;
        const QRectF c = sceneRect(previous);
        if (overlap(r.top(), r.bottom(), c.top(), c.bottom()) <= 0.5)
            break;
        first = previous;
    }
    return first;
}

QQuickItem *FocusTraversalAttached::rowStep(QQuickItem *from, bool forward) const
{
    return FocusTraversal::nextInChain(from, forward, qobject_cast<QQuickItem *>(parent()), false);
}

QQuickItem *FocusTraversalAttached::rowNeighbour(QQuickItem *from, bool forward) const
{
    return FocusTraversal::nextInChain(from, forward, qobject_cast<QQuickItem *>(parent()), true);
}

bool FocusTraversal::moveFocusFrom(QQuickItem *from, Direction direction)
{
    QQuickItem *target = findTarget(from, direction);
    if (!target)
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    if (!target->hasActiveFocus())
        return false;
    g_lastMove.from = from;
    g_lastMove.to = target;
    g_lastMove.direction = direction;
    FocusScroll::ensureVisible(target);
    return true;
}

bool FocusTraversal::moveFocus(QQuickWindow *window, Direction direction)
{
    if (!window)
        return false;
    QQuickItem *from = window->activeFocusItem();
    if (!from)
        from = window->contentItem();
    return moveFocusFrom(from, direction);
}

} // namespace tarvo

namespace tarvo {

bool FocusTraversalAttached::enterAtFirst() const
{
    auto *scope = qobject_cast<QQuickItem *>(parent());
    QList<QQuickItem *> all;
    if (scope)
        collect(scope, nullptr, all, true);
    if (all.isEmpty())
        return false;
    // The top row's first item; a field counts, as the page's keys reach it.
    QQuickItem *first = *std::min_element(all.begin(), all.end(), [](QQuickItem *a, QQuickItem *b) {
        const QRectF ra = FocusTraversal::sceneRect(a);
        const QRectF rb = FocusTraversal::sceneRect(b);
        if (std::abs(ra.top() - rb.top()) > 0.5)
            return ra.top() < rb.top();
        return ra.left() < rb.left();
    });
    first->forceActiveFocus(Qt::TabFocusReason);
    FocusScroll::ensureVisible(first);
    return first->hasActiveFocus();
}

} // namespace tarvo
