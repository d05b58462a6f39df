#pragma once

// Finding an item of the interface by its object name.

#include <QQuickItem>
#include <QString>

namespace tarvo::bench {

// The first item below `root` (depth first) of that object name.
inline QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace tarvo::bench
