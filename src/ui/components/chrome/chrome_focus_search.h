#pragma once

#include <QList>

class QQuickItem;

namespace tarvo::chrome {

// Whether the item's focus traversal says to pass over it.
bool skippedByTraversal(QQuickItem *item);
// Whether `item` is `node` or one of its ancestors.
bool isAncestorOf(QQuickItem *item, QQuickItem *node);
// The visible, sized items under `item` that take focus, in tree order; the
// subtrees whose traversal keeps focus out are left out.
void collectFocusables(QQuickItem *item, QList<QQuickItem *> &out);

} // namespace tarvo::chrome
