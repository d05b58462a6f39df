/*
 * Reads focus settings from Qt Quick item trees and gathers the items that can take focus.
 * Attached traversal settings are looked up without creating them, so an item that has none counts
 * as not skipped and leaves its subtree open.
 */
#include "ui/components/chrome/chrome_focus_search.h"

#include "util/focus/focus_traversal.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace tarvo::chrome {

bool skippedByTraversal(QQuickItem *item)
{
    auto *attached = qobject_cast<FocusTraversalAttached *>(qmlAttachedPropertiesObject<FocusTraversal>(item, false));
    return attached && attached->skip();
}

bool isAncestorOf(QQuickItem *item, QQuickItem *node)
{
    for (QQuickItem *p = node; p; p = p->parentItem()) {
        if (p == item)
            return true;
    }
    return false;
}

void collectFocusables(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        auto *attached = qobject_cast<FocusTraversalAttached *>(qmlAttachedPropertiesObject<FocusTraversal>(child, false));
        if (attached && !attached->descendantsFocusable())
            continue;
        const bool focusable = child->activeFocusOnTab() || (attached && attached->focusable());
        if (focusable && !(attached && attached->skip()) && FocusTraversal::canTakeFocus(child) && child->width() > 0
            && child->height() > 0)
            out.append(child);
        // Descent goes on below a child that was skipped, has no size or can't take focus; only
        // the two checks above cut off a whole subtree.
        collectFocusables(child, out);
    }
}

} // namespace tarvo::chrome
