#pragma once

// From home, by keys: down to the row of library tiles, along it to the
// tile of a library, Select. Shared by the library end-to-end tests.

#include "ui/navigation/app_router.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include "home_screen_items.h"
#include "quick_items.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

// True once the tile was selected.
inline bool openHomeLibraryTile(AppRouter &router, QQuickWindow *window, const QString &libraryId)
{
    const auto press = [window](Qt::Key key) { QTest::keyClick(window, key); };
    const auto focusedIndex = [window] {
        QQuickItem *item = window->activeFocusItem();
        return item ? item->property("focusedIndex").toInt() : -1;
    };
    router.go(QStringLiteral("/home"));
    if (!QTest::qWaitFor([&] { return homeScreenModel(window) != nullptr && router.path() == QLatin1String("/home"); },
                         10000)) {
        qWarning() << "home did not open";
        return false;
    }
    HomeScreenModel *m = homeScreenModel(window);
    const auto rowHasTile = [m, &libraryId]() -> int {
        if (m->activeRow() < 0)
            return -1;
        const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
        for (int i = 0; i < entry.cards.size(); ++i) {
            if (entry.cards[i].itemId == libraryId)
                return i;
        }
        return -1;
    };
    const auto cardsShown = [m]() {
        return m->activeRow() >= 0 && !m->rows()->entries()[size_t(m->activeRow())].cards.isEmpty();
    };
    for (int i = 0; i < 12; ++i) {
        (void)QTest::qWaitFor(cardsShown, 5000);
        if (rowHasTile() >= 0)
            break;
        press(Qt::Key_Down);
        QTest::qWait(200);
    }
    const int at = rowHasTile();
    if (at < 0) {
        qWarning() << "no row with the tile of" << libraryId << "focused:" << focusedItemName(window);
        return false;
    }
    for (int i = 0; i < 20 && focusedIndex() != at; ++i) {
        press(focusedIndex() < at ? Qt::Key_Right : Qt::Key_Left);
        QTest::qWait(60);
    }
    if (focusedIndex() != at) {
        qWarning() << "the tile's index" << at << "not reached:" << focusedIndex() << focusedItemName(window);
        return false;
    }
    press(Qt::Key_Return);
    return true;
}

} // namespace tarvo::test
