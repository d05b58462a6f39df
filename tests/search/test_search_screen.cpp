// The search page's screen model without a window: its tabs and their
// selection, kids mode, the grid arithmetic and where a card leads.

#include "search_fixture.h"
#include "test_registry.h"

#include "data/services/recent_searches_store.h"
#include "preference/user_preferences.h"
#include "ui/screens/search/search_screen_model.h"

#include "fakes/await_task.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Adds what a SearchScreenModel takes from its surroundings. The callbacks capture this and the
// screen gets a pointer to services, so the rig is declared before the screen and must not move.
struct ScreenRig : SearchRig {
    SearchServices services{nullptr};
    // Null unless a test sets it. services.seerr reads it when called, so it can still be set
    // after the rig is built, as long as that is before the screen starts.
    std::shared_ptr<SeerrRepository> seerr;

    ScreenRig()
    {
        services.preferences = preferences;
        services.recentSearches = std::make_shared<RecentSearchesStore>(*store);
        services.makeViewModel = [this](std::optional<QString> libraryId) { return viewModel(std::move(libraryId)); };
        services.seerr = [this]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return seerr; };
        // One film and one series that both match "zephyr"; the tab lists and the counts in the
        // tests rest on these two.
        server.putItems(json::array({item("m1", "Zephyr Run", "Movie", movies(), 2001),
                                     item("s1", "Zephyr Tales", "Series", shows(), 2002)}));
    }
    QStringList tabKeys(const SearchScreenModel &screen) const
    {
        QStringList keys;
        for (const SearchTabRow &tab : screen.tabModel()->rows())
            keys << tab.key;
        return keys;
    }
};

bool settled(const SearchScreenModel &screen)
{
    // Waits in real time, because the answers come over loopback HTTP through the event loop and
    // not from the fake clock. The view model is checked first since it may not exist yet, and a
    // timeout returns false for QVERIFY to report.
    return QTest::qWaitFor([&] { return screen.viewModel() && !screen.isSearching(); }, 20000);
}

} // namespace

class TestSearchScreen : public QObject {
    Q_OBJECT

private slots:
    void gridColumns_data()
    {
        // 904 / 108 is 8.37 and 904 / 150 is 6.03, yet 7 and 5 columns are expected, so plain
        // division doesn't give the count. The last two rows are the limits: 120 has room for one
        // poster but gives 3, and 6000 stops at 20.
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("columns");
        QTest::newRow("904 px of posters") << 904.0 << 108.0 << 7;
        QTest::newRow("904 px of albums") << 904.0 << 150.0 << 5;
        QTest::newRow("narrow keeps three") << 120.0 << 108.0 << 3;
        QTest::newRow("wide stops at twenty") << 6000.0 << 108.0 << 20;
    }
    void gridColumns()
    {
        QFETCH(double, available);
        QFETCH(double, target);
        QFETCH(int, columns);
        QCOMPARE(SearchScreenModel::gridColumns(available, target), columns);
    }

    // The route's query searches at once on "All"; a card opens its item on
    // its server, and the play key opens it playing.
    void routeQueryAndCardLocations()
    {
        ScreenRig rig;
        SearchScreenModel screen(&rig.services);
        screen.start({{QStringLiteral("query"), QStringLiteral("zephyr")}});
        QCOMPARE(screen.fieldText(), QStringLiteral("zephyr"));
        // The clock is not advanced before this wait, so the tabs can appear only if the route's
        // query skips the typing pause.
        QVERIFY(settled(screen));
        QCOMPARE(rig.tabKeys(screen), (QStringList{"all", "Movie", "Series"}));
        QVERIFY(screen.allTabSelected());
        // value(0) gives a default row when there is none, so a missing film fails the comparisons
        // below instead of crashing.
        const SearchCardRow film = screen.rowCardModel(QStringLiteral("Movie"))->rows().value(0);
        // The base URL travels inside a query value, so its colon and slashes must be
        // percent-encoded.
        const QString server = QString::fromUtf8(QUrl::toPercentEncoding(rig.client->baseUrl()));
        QCOMPARE(film.location, QStringLiteral("/item/m1?serverId=") + server);
        QCOMPARE(film.playLocation, QStringLiteral("/item/m1?serverId=") + server + QStringLiteral("&autoPlay=true"));
        QCOMPARE(film.subtitle, QStringLiteral("Local / 2001"));
        // With a single server the card carries no server name.
        QCOMPARE(film.serverName, QString());
        // The route's query is not kept as a recent search.
        QVERIFY(screen.recentSearches().isEmpty());
    }

    // The TV keyboard's names come from the server for the typed text (within
    // the page's library when it has one), answered under the asked ticket.
    void keyboardSuggestions_data()
    {
        QTest::addColumn<bool>("scoped");
        QTest::newRow("whole server") << false;
        QTest::newRow("this library") << true;
    }
    void keyboardSuggestions()
    {
        QFETCH(bool, scoped);
        ScreenRig rig;
        SearchScreenModel screen(&rig.services);
        QVariantMap args;
        // Without the key the page covers the whole server, and the request must then have no
        // ParentId at all.
        if (scoped)
            args.insert(QStringLiteral("libraryId"), rig.movies());
        screen.start(args);
        // Connected before the fetch, so the answer can't be missed.
        QSignalSpy answered(&screen, &SearchScreenModel::suggestionsFetched);
        const int ticket = screen.fetchSuggestions(QStringLiteral("zeph"));
        // Real tickets are positive; the idle page at the end returns -1 because it asks nothing.
        QVERIFY(ticket > 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 20000);
        // The signal carries the ticket, the names and a success flag, in that order.
        QCOMPARE(answered.at(0).at(0).toInt(), ticket);
        QVERIFY(answered.at(0).at(2).toBool());
        const QStringList names = answered.at(0).at(1).toStringList();
        QVERIFY2(names.contains(QStringLiteral("Zephyr Run")), qPrintable(names.join(u',')));
        // The last /Items request is the one for the suggestions, as the page was started without
        // a query.
        const FakeRequest asked = rig.requests(QStringLiteral("/Items$")).back();
        QCOMPARE(asked.queryValue(QStringLiteral("SearchTerm")), std::optional<QString>(QStringLiteral("zeph")));
        QCOMPARE(asked.queryValue(QStringLiteral("ParentId")), scoped ? std::optional<QString>(rig.movies()) : std::nullopt);
        // A page without a signed-in server asks nothing.
        SearchServices none(nullptr);
        SearchScreenModel idle(&none);
        idle.start({});
        QCOMPARE(idle.fetchSuggestions(QStringLiteral("zeph")), -1);
    }

    // A server hit's card opens the item menu for that item; the request
    // service's titles and the games have none.
    void contextMenuItemsOfCards()
    {
        ScreenRig rig;
        SearchScreenModel screen(&rig.services);
        screen.start({{QStringLiteral("query"), QStringLiteral("zephyr")}});
        QVERIFY(settled(screen));
        const QVariantMap film = screen.contextItem(QStringLiteral("Movie"), 0);
        QCOMPARE(film.value(QStringLiteral("id")).toString(), QStringLiteral("m1"));
        QCOMPARE(film.value(QStringLiteral("type")).toString(), QStringLiteral("Movie"));
        QCOMPARE(film.value(QStringLiteral("serverId")).toString(), rig.client->baseUrl());
        // There is one film, so index 1 is out of range and gives an empty map rather than an
        // error.
        QVERIFY(screen.contextItem(QStringLiteral("Movie"), 1).isEmpty());
        QVERIFY(screen.contextItem(QStringLiteral("seerr"), 0).isEmpty());
        // The grid of the selected tab: "All" has none, a group tab its hits.
        QVERIFY(screen.contextItem(QString(), 0).isEmpty());
        // The tabs are "all", "Movie" and "Series", so 1 selects the films. An empty key stands
        // for the selected tab, which is why the same call now finds m1.
        screen.selectTab(1);
        QCOMPARE(screen.contextItem(QString(), 0).value(QStringLiteral("id")).toString(), QStringLiteral("m1"));
    }

    // A new query starts on "All"; later answers of the same query keep the tab.
    void newQuerySelectsAll()
    {
        ScreenRig rig;
        // Holding the people request keeps the search running after the film and the series have
        // arrived, which gives time to change tabs in the middle of it.
        auto people = rig.server.http().hold("GET", QStringLiteral("/Persons$"), 1);
        SearchScreenModel screen(&rig.services);
        screen.start({});
        screen.submit(QStringLiteral("zephyr"));
        QTRY_COMPARE_WITH_TIMEOUT(screen.tabModel()->rowCount(), 3, 20000);
        QVERIFY(screen.isSearching());
        screen.selectTab(2);
        QCOMPARE(screen.selectedTab(), 2);
        QVERIFY(!screen.allTabSelected());
        // Tab 2 is "Series", with its single hit.
        QCOMPARE(screen.gridModel()->rows().size(), 1);
        people->releaseAll();
        QVERIFY(settled(screen));
        QCOMPARE(screen.selectedTab(), 2);
        screen.textEdited(QStringLiteral("zephyr t"));
        // Typed text waits 280 ms on the fake clock before it is searched, unlike the submitted
        // text above.
        rig.clock->advance(280);
        QVERIFY(settled(screen));
        QTRY_VERIFY_WITH_TIMEOUT(screen.allTabSelected(), 5000);
        // The submitted text is kept as a recent search, while "zephyr t", which was only typed,
        // is not.
        QTRY_COMPARE_WITH_TIMEOUT(screen.recentSearches(), QStringList{"zephyr"}, 5000);
    }

    // Kids mode hides the request service's tab, row and count.
    void kidsModeHidesTheRequestService_data()
    {
        QTest::addColumn<bool>("kids");
        QTest::newRow("kids mode off") << false;
        QTest::newRow("kids mode on") << true;
    }
    void kidsModeHidesTheRequestService()
    {
        QFETCH(bool, kids);
        ScreenRig rig;
        FakeSeerrService service;
        service.authenticated = true;
        // One title that matches the query, so the service adds exactly one to the total when it
        // is shown.
        service.answers["GET search"] = json{{"results", json::array({json{{"id", 9}, {"mediaType", "movie"}, {"title", "Zephyr Rising"},
                                                                         {"posterPath", "/p.jpg"}}})}};
        rig.seerr = rig.seerrRepository(service);
        awaitTask(rig.preferences->set(PreferenceDeclarations::kidsModeEnabled, kids));
        SearchScreenModel screen(&rig.services);
        screen.start({});
        // The repository arrives through a coroutine after start(). A query submitted before that
        // could run without the service and give no title in either row.
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->hasSeerr(), 20000);
        screen.submit(QStringLiteral("zephyr"));
        QVERIFY(settled(screen));
        // The view model holds the title in both modes, so the hiding is done by the screen model.
        QCOMPARE(screen.viewModel()->seerrResults().size(), 1);
        QCOMPARE(rig.tabKeys(screen).contains(QStringLiteral("seerr")), !kids);
        // A missing row model and an empty one both count as hidden.
        QCOMPARE(screen.rowCardModel(QStringLiteral("seerr")) && !screen.rowCardModel(QStringLiteral("seerr"))->rows().isEmpty(), !kids);
        // With kids mode off the request service's tab stands before "All", which moves "All" to
        // index 1 and raises its total from 2 to 3.
        QCOMPARE(screen.tabModel()->rows().value(kids ? 0 : 1).label, kids ? QStringLiteral("All: 2") : QStringLiteral("All: 3"));
        if (!kids) {
            const SearchCardRow title = screen.rowCardModel(QStringLiteral("seerr"))->rows().value(0);
            QCOMPARE(title.location, QStringLiteral("/seerr/media/9?mediaType=movie"));
            // Only the end is compared: the size segment w342 followed by the poster path from the
            // answer.
            QVERIFY(title.imageUrl.endsWith(QStringLiteral("/t/p/w342/p.jpg")));
        }
    }
};

TARVO_TEST_MAIN(TestSearchScreen)
#include "test_search_screen.moc"
