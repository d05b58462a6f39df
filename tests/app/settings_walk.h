#pragma once

// Steps of a walk through the settings pages of the running application:
// a tap on a shown item, a tap repeated until a page shows, and Down until
// an item holds the focus.

#include "application_start.h"
#include "quick_items.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

// Taps the middle of a shown item once it is there, in the window, and holds
// still (a page sliding in moves it), its page stack done moving pages.
inline bool tapShownItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = nullptr;
    const QRectF area(QPointF(0, 0), window->size());
    if (!QTest::qWaitFor([&] {
            item = findVisibleNamedItem(window->contentItem(), name);
            return item && area.contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
        }, 5000)) {
        qWarning() << "not shown:" << name;
        return false;
    }
    // A page sliding in: the tap once the item holds still.
    const auto centre = [&] {
        item = findVisibleNamedItem(window->contentItem(), name);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
    };
    if (!waitUntilHeldStill(window, centre, [&] { return item != nullptr && !inMovingPageStack(item); })) {
        qWarning() << "never held still:" << name;
        return false;
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, centre());
    return true;
}

// A page still sliding in may take a tap for a flick: once more then.
inline bool tapUntilPageShown(QQuickWindow *window, const QString &name, const QString &page)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!tapShownItem(window, name))
            return false;
        if (QTest::qWaitFor([&] { return findVisibleNamedItem(window->contentItem(), page) != nullptr; }, 3000))
            return true;
    }
    return false;
}

inline bool pressDownUntilFocused(QQuickWindow *window, const QString &name, int limit = 30)
{
    return pressUntilFocused(window, Qt::Key_Down, name, limit);
}

} // namespace tarvo::test
