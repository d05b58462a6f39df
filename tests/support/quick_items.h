#pragma once

// Finding items of a running window by object name, for the tests that drive
// the whole application.

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace tarvo::test {

// The first item named `name` below `root` (itself included), depth first.
inline QQuickItem *findNamedItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamedItem(child, name))
            return found;
    }
    return nullptr;
}

// The first visible item named `name` below `root`, depth first: screens
// that build one control per layout name each the same.
inline QQuickItem *findVisibleNamedItem(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisibleNamedItem(child, name))
            return found;
    }
    return nullptr;
}

// The first visible text item below `root` whose text is `text` (with
// `prefix`, starts with it), depth first.
inline QQuickItem *findVisibleText(QQuickItem *root, const QString &text, bool prefix = false)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickText")) {
        const QString shown = root->property("text").toString();
        if (prefix ? shown.startsWith(text) : shown == text)
            return root;
    }
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisibleText(child, text, prefix))
            return found;
    }
    return nullptr;
}

// The first text item below `root` (or `root` itself) with a text, depth first.
inline QQuickItem *findFirstText(QQuickItem *root)
{
    if (!root)
        return nullptr;
    if (root->inherits("QQuickText") && !root->property("text").toString().isEmpty())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findFirstText(child))
            return found;
    }
    return nullptr;
}

// True while a page stack holding `item` runs a transition: until it ends
// the stack takes every press and touch over its pages for itself, also over
// a page pushed at once above the one still sliding in.
inline bool inStackTransition(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickStackView") && item->property("busy").toBool())
            return true;
    }
    return false;
}

// The name of the focused item or of its nearest named ancestor.
inline QString focusedItemName(const QQuickWindow *window)
{
    QQuickItem *focused = window->activeFocusItem();
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentItem();
    return focused ? focused->objectName() : QString();
}

} // namespace tarvo::test
