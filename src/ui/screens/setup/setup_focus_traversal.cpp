/*
 * Turns key presses into focus moves over a tree of items. handleKey() gathers the controls below
 * the root afresh for each key it takes, pairs them with their focus numbers and rectangles, then
 * lets nextIndex() choose by number for Tab or nearestIndex() by geometry for a direction. Both
 * return list positions, so the candidates must keep the order of the controls. The root is the
 * only stored state; the current control is read from its window.
 */
#include "ui/screens/setup/setup_focus_traversal.h"

#include "util/focus/dpad_keys.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvo {

namespace {

// Walks depth first. A hidden or disabled item drops out with its whole subtree, and the walk goes
// on below a control already taken, so controls may nest.
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        const QVariant order = child->property("setupFocusOrder");
        if (order.isValid() && order.toInt() >= 0)
            out.append(child);
        collect(child, out);
    }
}

} // namespace

SetupFocusTraversal::SetupFocusTraversal(QObject *parent) : QObject(parent) {}

void SetupFocusTraversal::setRoot(QQuickItem *root)
{
    if (root == m_root)
        return;
    m_root = root;
    emit rootChanged();
}

// Sorts positions, not candidates, so the result still indexes the caller's list. With orders {91,
// 0, 90} the sorted positions are {1, 2, 0}: forward from 0 wraps to 1, backward from 1 wraps to
// 0.
int SetupFocusTraversal::nextIndex(const QList<Candidate> &candidates, int current, bool backward)
{
    if (candidates.isEmpty())
        return -1;
    QList<int> sorted(candidates.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return candidates[a].order < candidates[b].order; });
    const qsizetype at = sorted.indexOf(current);
    if (at < 0)
        return backward ? sorted.last() : sorted.first();
    const qsizetype n = sorted.size();
    // Stepping back adds n - 1 instead of subtracting 1, which keeps the left side of % from going
    // negative.
    return sorted[(at + (backward ? n - 1 : 1)) % n];
}

int SetupFocusTraversal::nearestIndex(const QList<Candidate> &candidates, int current, Direction direction)
{
    if (current < 0 || current >= candidates.size())
        return -1;
    const QRectF from = candidates[current].rect;
    const QPointF c0 = from.center();
    const bool horizontal = direction == Left || direction == Right;
    int best = -1;
    bool bestOverlaps = false;
    double bestScore = 0;
    for (int i = 0; i < candidates.size(); ++i) {
        if (i == current)
            continue;
        const QRectF r = candidates[i].rect;
        const QPointF c = r.center();
        // Lies that way: its centre beyond the current control's edge.
        double primary = 0;
        bool beyond = false;
        switch (direction) {
        case Left: primary = c0.x() - c.x(); beyond = c.x() < from.left(); break;
        case Right: primary = c.x() - c0.x(); beyond = c.x() > from.right(); break;
        case Up: primary = c0.y() - c.y(); beyond = c.y() < from.top(); break;
        case Down: primary = c.y() - c0.y(); beyond = c.y() > from.bottom(); break;
        }
        if (!beyond)
            continue;
        const double sideways = horizontal ? std::abs(c.y() - c0.y()) : std::abs(c.x() - c0.x());
        const bool overlaps = horizontal ? (r.top() < from.bottom() && r.bottom() > from.top())
                                         : (r.left() < from.right() && r.right() > from.left());
        // Without overlap, 50 away and 40 aside scores 130; an overlapping candidate 300 away and
        // 10 aside scores 300.1 but still wins, since overlap is compared before the score.
        const double score = overlaps ? primary + sideways * 0.01 : primary + 2 * sideways;
        if (best < 0 || (overlaps && !bestOverlaps) || (overlaps == bestOverlaps && score < bestScore)) {
            best = i;
            bestOverlaps = overlaps;
            bestScore = score;
        }
    }
    // best rises as the loop runs, so it ends on the highest number below the current control:
    // with 91 and 92 there, a hit on 91 becomes 92. The test of the current order exempts moves
    // that start on Skip or the action row.
    if (direction == Down && best >= 0 && candidates[current].order < kSkipOrder
        && candidates[best].order >= kFirstActionOrder) {
        for (int i = 0; i < candidates.size(); ++i) {
            if (candidates[i].order > candidates[best].order && candidates[i].rect.center().y() > from.bottom())
                best = i;
        }
    }
    return best;
}

QList<QQuickItem *> SetupFocusTraversal::controls() const
{
    QList<QQuickItem *> out;
    if (m_root)
        collect(m_root, out);
    return out;
}

int SetupFocusTraversal::currentIndex(const QList<QQuickItem *> &items) const
{
    QQuickWindow *window = m_root ? m_root->window() : nullptr;
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    // Climbs from the focused item, so focus on an inner part counts for its control, the
    // innermost one if they nest.
    for (QQuickItem *at = focused; at; at = at->parentItem())
        if (const qsizetype i = items.indexOf(at); i >= 0)
            return int(i);
    return -1;
}

bool SetupFocusTraversal::handleKey(int key, int modifiers)
{
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (!tab && !DpadKeys::isDirectional(key))
        return false;
    const QList<QQuickItem *> items = controls();
    if (items.isEmpty() || !m_root)
        return true;
    QList<Candidate> candidates;
    // Mapped into the root's coordinates, because controls under different parents could not be
    // compared otherwise.
    for (QQuickItem *item : items)
        candidates.append({item->property("setupFocusOrder").toInt(),
                           item->mapRectToItem(m_root, QRectF(0, 0, item->width(), item->height()))});
    const int current = currentIndex(items);
    int target = -1;
    if (tab) {
        target = nextIndex(candidates, current, key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
    } else if (current < 0) {
        // With no control focused there is nothing to measure from, so a direction key enters at
        // the lowest number.
        target = nextIndex(candidates, -1, false);
    } else {
        const Direction d = DpadKeys::isLeftKey(key)    ? Left
                            : DpadKeys::isRightKey(key) ? Right
                            : DpadKeys::isUpKey(key)    ? Up
                                                        : Down;
        target = nearestIndex(candidates, current, d);
    }
    if (target >= 0)
        items[target]->forceActiveFocus(tab ? Qt::TabFocusReason : Qt::OtherFocusReason);
    return true;
}

} // namespace tarvo
