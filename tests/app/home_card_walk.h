#pragma once

// From home to an item's page by keys, as a viewer goes: down to the first
// card row, row by row to the row holding the item's card, along it to the
// card, and Select, until the item's route is on top.

#include "ui/navigation/app_router.h"
#include "ui/screens/home/home_focus_placement.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <utility>

namespace tarvo::test {

// The home page holding the focus; before the focus is on one, the first
// found. A home page left for a new one can stay in the tree until its
// transition ends, with the rows and the row it had: the walk reads the one
// the keys go to.
inline HomeScreenModel *homeModelOf(QQuickWindow *window)
{
    QQuickItem *page = nullptr;
    for (QQuickItem *item = window->activeFocusItem(); item && !page; item = item->parentItem()) {
        if (item->objectName() == QLatin1String("homeScreen"))
            page = item;
    }
    if (!page)
        page = findNamedItem(window->contentItem(), QStringLiteral("homeScreen"));
    return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
}

// The home row holding a card of `itemId`, and that card's place; -1 for none.
inline std::pair<int, int> homeCardOf(QQuickWindow *window, const QString &itemId)
{
    HomeScreenModel *m = homeModelOf(window);
    if (!m)
        return {-1, -1};
    const auto &entries = m->rows()->entries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        for (int card = 0; card < entries[row].cards.size(); ++card) {
            if (entries[row].cards[card].itemId == itemId)
                return {int(row), card};
        }
    }
    return {-1, -1};
}

// The item of the focused home card; empty when no card has the focus.
inline QString focusedHomeCardItemId(QQuickWindow *window)
{
    HomeScreenModel *m = homeModelOf(window);
    QQuickItem *item = window->activeFocusItem();
    if (!m || m->activeRow() < 0 || !item)
        return {};
    const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
    const int index = item->property("focusedIndex").toInt();
    return index >= 0 && index < entry.cards.size() ? entry.cards[index].itemId : QString();
}

// Walks home to the card of `itemId` and opens it; a failed step fails the test.
inline void walkHomeToCard(QQuickWindow *window, AppRouter &router, const QString &itemId)
{
    const auto key = [window](int k) { QTest::keyClick(window, Qt::Key(k)); };
    router.go(QStringLiteral("/home"));
    QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(homeCardOf(window, itemId).first >= 0, 30000);
    // On TV home places its first focus once its media bar or rows are in:
    // the keys start after that, so that the placement does not take the
    // focus back from where they moved it.
    QTRY_VERIFY_WITH_TIMEOUT(homeModelOf(window) && (!homeModelOf(window)->listLayout()->isTV()
                                                     || homeModelOf(window)->placement()->initialFocusDone()),
                             30000);
    const auto rowFocused = [window] { return focusedItemName(window).startsWith(QLatin1String("LockedFocusRow:")); };
    for (int i = 0; i < 4 && !rowFocused(); ++i) {
        if (!QTest::qWaitFor(rowFocused, 1500))
            key(Qt::Key_Down);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(rowFocused(), qPrintable(focusedItemName(window)), 10000);
    // Guarded: read again at each step, the page the focus is on.
    const auto home = [window] { return homeModelOf(window); };
    QVERIFY(home());
    QTRY_VERIFY_WITH_TIMEOUT(homeCardOf(window, itemId).first >= 0, 30000);
    const int target = homeCardOf(window, itemId).first;
    for (int i = 0; i < 20 && home()->activeRow() != target; ++i) {
        const QString from = focusedItemName(window);
        key(home()->activeRow() > target ? Qt::Key_Up : Qt::Key_Down);
        (void)QTest::qWaitFor([&] { return focusedItemName(window) != from; }, 1000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(home()->activeRow(), target, 5000);
    // The row may take the focus at any card (it keeps the column the
    // focus came down in), so the walk goes either way along it.
    for (int i = 0; i < 20 && focusedHomeCardItemId(window) != itemId; ++i) {
        const QString from = focusedHomeCardItemId(window);
        const int focused = window->activeFocusItem()->property("focusedIndex").toInt();
        key(focused > homeCardOf(window, itemId).second ? Qt::Key_Left : Qt::Key_Right);
        (void)QTest::qWaitFor([&] { return focusedHomeCardItemId(window) != from; }, 1000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(focusedHomeCardItemId(window), itemId, 5000);
    // A press swallowed while home still moves is pressed again, only while
    // the card still has the focus (a page come late must not take it).
    for (int i = 0; i < 3 && router.path() == QLatin1String("/home") && focusedHomeCardItemId(window) == itemId; ++i) {
        key(Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return router.path() != QLatin1String("/home"); }, 8000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/item/") + itemId, 20000);
}

} // namespace tarvo::test
