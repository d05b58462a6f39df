// The home screen's model over the real home view model of a loopback fake
// server: a card focused within eight of its row's end asks the row for its
// next page, once; a card further from the end asks nothing.

#include "../rows/home_fixture.h"
#include "home_session_fake.h"
#include "test_registry.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using T = pref::HomeSectionType;

class TestHomePaging : public QObject {
    Q_OBJECT

private slots:
    void focusNearARowsEndAsksForMore()
    {
        HomeHarness h(FakeFlavour::jellyfin);
        h.configure({section(T::favoriteMovies, 0)});
        h.await(h.preferences->set(D::displayFavoritesRows, true));
        h.answer(QStringLiteral("items"), [](const FakeRequest &r) {
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
            json items = json::array();
            for (int i = start; i < std::min(start + 15, 40); ++i)
                items.push_back(item(QStringLiteral("f%1").arg(i)));
            return FakeResponse::json(listOf(items, 40));
        });
        HomeScreenServices services(nullptr);
        services.session = std::make_shared<FakeHomeSession>(h.home, h.preferences);
        HomeScreenModel screen(&services);
        QTRY_VERIFY_WITH_TIMEOUT(!h.home->isLoading() && screen.rows()->count() == 1, 15000);
        QCOMPARE(screen.rows()->entries().front().cards.size(), 15);
        h.clearRequests();

        screen.cardFocused(0, 6); // nine from the end
        // A request the same client sends afterwards has come back: a page
        // asked for before it would have reached the server by now.
        h.await(h.rows->loadResume(screen.rows()->entries().front().cards[0].serverId));
        QCOMPARE(h.count(QStringLiteral("/Resume$")), 1);
        QCOMPARE(h.count(QStringLiteral("/Items$")), 0);

        screen.cardFocused(0, 7); // eight from the end
        QTRY_COMPARE_WITH_TIMEOUT(screen.rows()->entries().front().cards.size(), 30, 15000);
        QCOMPARE(h.count(QStringLiteral("/Items$")), 1);
        QCOMPARE(screen.rows()->entries().front().cards[29].itemId, QStringLiteral("f29"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestHomePaging)
#include "test_home_paging.moc"
