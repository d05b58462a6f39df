#pragma once

// Opening a library from home by keys, as a user does: down to the row of
// library tiles, along it to the library's tile, Select.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QGuiApplication>
#include <QTest>

namespace tarvo::test {

inline HomeScreenModel *homeScreenModelOf(QQuickWindow *window)
{
    QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("homeScreen"));
    return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
}

inline bool openLibraryTileByKeys(TarvoApplication &app, QQuickWindow *window, const QString &libraryId)
{
    AppRouter &router = app.navigation().router();
    const auto press = [window](Qt::Key key) { QTest::keyClick(window, key); };
    const auto focusedIndex = [window] {
        QQuickItem *item = window->activeFocusItem();
        return item ? item->property("focusedIndex").toInt() : -1;
    };
    router.go(QStringLiteral("/home"));
    if (!QTest::qWaitFor([&] { return homeScreenModelOf(window) != nullptr && router.path() == QLatin1String("/home"); },
                         10000)) {
        qWarning() << "home did not open";
        return false;
    }
    HomeScreenModel *m = homeScreenModelOf(window);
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
    // Home has loaded (on TV it has placed its first focus too), and the
    // focused row's cards have come; with the keys above the rows (the
    // toolbar, the media bar) there are no cards to wait for.
    const auto settled = [m, &cardsShown] {
        return !m->loading() && (!m->listLayout()->isTV() || m->placement()->initialFocusDone()) && (m->activeRow() < 0 || cardsShown());
    };
    // Each press waits until it moved the focus: on a loaded machine a press
    // may be handled after a fixed wait, and the next press then went past
    // the row of tiles.
    for (int i = 0; i < 12; ++i) {
        (void)QTest::qWaitFor(settled, 5000);
        if (rowHasTile() >= 0)
            break;
        const int row = m->activeRow();
        const QString focused = focusedItemName(window);
        press(Qt::Key_Down);
        (void)QTest::qWaitFor([&] { return m->activeRow() != row || focusedItemName(window) != focused; }, 5000);
    }
    const int at = rowHasTile();
    if (at < 0) {
        // What home held: each row's id and its cards' ids, the focused row marked.
        QStringList rows;
        const auto &entries = m->rows()->entries();
        for (size_t r = 0; r < entries.size(); ++r) {
            QStringList ids;
            for (const HomeCard &card : entries[r].cards)
                ids << card.itemId;
            rows << QStringLiteral("%1%2[%3]").arg(int(r) == m->activeRow() ? QStringLiteral("*") : QString(),
                                                   entries[r].id, ids.join(u','));
        }
        qWarning() << "no row with the tile of" << libraryId << "focused:" << focusedItemName(window)
                   << "rows:" << rows.join(QStringLiteral(" "));
        return false;
    }
    // A right-to-left row holds its later tiles to the left.
    const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < 20 && focusedIndex() != at; ++i) {
        const int before = focusedIndex();
        press((before < at) != mirrored ? Qt::Key_Right : Qt::Key_Left);
        (void)QTest::qWaitFor([&] { return focusedIndex() != before; }, 3000);
    }
    if (focusedIndex() != at) {
        qWarning() << "the tile's index" << at << "not reached:" << focusedIndex() << focusedItemName(window);
        return false;
    }
    press(Qt::Key_Return);
    return true;
}

} // namespace tarvo::test
