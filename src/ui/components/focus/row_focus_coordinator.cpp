/*
 * Walks the rows from a given one, up or down, until one really takes focus, then scrolls to that
 * entry's target if it has one; false means that the list ended first.
 */
#include "ui/components/focus/row_focus_coordinator.h"

#include "util/focus/focus_scroll.h"
#include "util/focus/focus_traversal.h"

#include <QQuickItem>

namespace tarvo {

bool RowFocusCoordinator::moveVertical(int fromIndex, bool up)
{
    const int step = up ? -1 : 1;
    // The starting row is not tried: from 2 going up come 1 and 0, and from -1 going down the
    // first is 0.
    for (int i = fromIndex + step; i >= 0 && i < m_rows.size(); i += step) {
        const QVariantMap entry = m_rows.at(i).toMap();
        bool moved = false;
        if (auto *item = entry.value(QStringLiteral("item")).value<QQuickItem *>()) {
            if (FocusTraversal::canTakeFocus(item)) {
                item->forceActiveFocus(Qt::OtherFocusReason);
                moved = item->hasActiveFocus();
            }
        } else if (auto *row = entry.value(QStringLiteral("row")).value<QObject *>()) {
            if (row->property("count").toInt() > 0) {
                QMetaObject::invokeMethod(row, "requestFocusFromMemory");
                // The call by name gives no result, so the row's own state tells whether it took
                // focus.
                moved = row->property("rowHasFocus").toBool()
                    || (qobject_cast<QQuickItem *>(row) && qobject_cast<QQuickItem *>(row)->hasActiveFocus());
            }
        }
        if (!moved)
            continue;
        if (auto *target = entry.value(QStringLiteral("scrollTarget")).value<QQuickItem *>())
            FocusScroll::ensureVisible(target, 0.25, FocusScroll::Policy::Explicit, 240, QEasingCurve::InOutQuad);
        return true;
    }
    return false;
}

} // namespace tarvo
