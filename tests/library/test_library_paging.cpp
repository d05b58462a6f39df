// The library grid's paging engine against a loopback fake server: page
// sizes and counters with and without a total, pages dropped on the client,
// generations that discard a stale page, letter jumps, the local search and
// the failures a grid keeps its loaded pages through.

#include "library_fixture.h"

#include "platform/load_metrics.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class LibraryPagingTest : public QObject {
    Q_OBJECT

private slots:
    // A page's answer becomes rows alike whether it is kept as its parsed
    // document or, holding numbers only the tree reads alike, built as a
    // tree: entries that are no item or have no id are left out, escapes and
    // repeated keys read as the tree reads them, and the total is counted.
    void pagesReadAsTheServerWroteThem_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray items = "[{\"Id\":\"a\",\"Name\":\"Caf\\u00e9 \\\"Noir\\\"\\n\",\"Type\":\"Movie\"},7,"
                                 "{\"Name\":\"no id\"},{\"Id\":\"\",\"Name\":\"empty\"},"
                                 "{\"Id\":\"b\",\"Name\":\"First\",\"Name\":\"Second\",\"UserData\":{\"Played\":true},"
                                 "\"Tags\":[[1,[2]],[]]},{\"Id\":3,\"Name\":\"numeric id\",\"UserData\":\"odd\"}]";
        QTest::newRow("kept document") << QByteArray("{\"Items\":" + items + ",\"TotalRecordCount\":5}");
        QTest::newRow("tree for a -0 number") << QByteArray("{\"Items\":" + items + ",\"TotalRecordCount\":5,\"Zero\":-0}");
        QTest::newRow("tree for an integer beyond 64 bits")
            << QByteArray("{\"Big\":18446744073709551616,\"Items\":" + items + ",\"TotalRecordCount\":5}");
    }

    void pagesReadAsTheServerWroteThem()
    {
        QFETCH(QByteArray, answer);
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 3));
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text(answer, 200, "application/json"), 1);
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        QStringList ids, names;
        for (const AggregatedItem &item : grid->loadedItems()) {
            ids << item.id();
            names << item.name();
        }
        QCOMPARE(ids, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("3")}));
        QCOMPARE(names, QStringList({QStringLiteral("Caf\u00e9 \"Noir\"\n"), QStringLiteral("Second"), QStringLiteral("numeric id")}));
        QCOMPARE(grid->totalCount(), 5);
        const AggregatedItem &second = grid->loadedItems()[1];
        QVERIFY(second.isPlayed());
        QCOMPARE(second.rawData(), json::parse("{\"Id\":\"b\",\"Name\":\"Second\",\"UserData\":{\"Played\":true},\"Tags\":[[1,[2]],[]]}"));
        QVERIFY_THROWS_EXCEPTION(ItemDataError, grid->loadedItems()[2].isPlayed());
    }

    void pagesAndCounters_data()
    {
        QTest::addColumn<bool>("withTotal");
        QTest::addColumn<int>("firstTotal");
        // A total of 100: 75, then 48 asked at 75 and 25 given.
        QTest::newRow("with total") << true << 100;
        // No total: a full page promises one more; a short page ends paging.
        QTest::newRow("without total") << false << 76;
    }

    void pagesAndCounters()
    {
        QFETCH(bool, withTotal);
        QFETCH(int, firstTotal);
        TarvoLoadMetrics::resetForTesting();
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        if (!withTotal) {
            // A server that never sends the total: its two pages (the fault added last answers first).
            for (const auto &[from, to] : {std::pair{75, 100}, std::pair{0, 75}}) {
                json page = json::array();
                for (int i = from; i < to; ++i)
                    page.push_back(rig.server.storedItem(QStringLiteral("lib-%1").arg(i, 5, 10, QLatin1Char('0'))));
                rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json{{"Items", page}}), 1);
            }
        }
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        QCOMPARE(grid->loadedCount(), 75);
        QCOMPARE(grid->totalCount(), firstTotal);
        QVERIFY(grid->hasMore());
        QCOMPARE(grid->libraryName(), QStringLiteral("Library lib"));
        QCOMPARE(grid->collectionType(), std::optional<QString>(QStringLiteral("movies")));

        // The further page is one new list, told once: every listener rebuilds its rows from it.
        QSignalSpy itemsTold(grid.get(), &LibraryBrowseViewModel::itemsChanged);
        QSignalSpy countTold(grid.get(), &LibraryBrowseViewModel::loadedCountChanged);
        awaitTask(grid->loadMore());
        QCOMPARE(itemsTold.count(), 1);
        QCOMPARE(countTold.count(), 1);
        const QList<FakeRequest> pages = rig.pageRequests();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("75")));
        QCOMPARE(pages[1].queryValue(QStringLiteral("StartIndex")), std::optional<QString>(QStringLiteral("75")));
        QCOMPARE(pages[1].queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("48")));
        QCOMPARE(grid->loadedCount(), 100);
        QCOMPARE(grid->totalCount(), 100);
        QVERIFY(!grid->hasMore());
        QVERIFY(!grid->isLoadingMore());

        // Each page is timed with the number of items the server sent.
        const QStringList metrics = TarvoLoadMetrics::samples();
        QCOMPARE(metrics.size(), 2);
        const QRegularExpression line(QStringLiteral("^library-page ms=\\d+ count=(\\d+) imageBytes=0 liveImages=0$"));
        QCOMPARE(line.match(metrics[0]).captured(1), QStringLiteral("75"));
        QCOMPARE(line.match(metrics[1]).captured(1), QStringLiteral("25"));

        awaitTask(grid->loadMore()); // nothing more to be had: no request
        QCOMPARE(rig.pageRequests().size(), 2);
    }

    // With the letter bar's setting on, the whole library is fetched only
    // where the bar shows: an order by name (music always); otherwise the
    // grid pages as the user scrolls.
    void wholeLibraryOnlyForTheLetterBar_data()
    {
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QString>("itemType");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<bool>("letters");
        QTest::addColumn<bool>("whole");
        QTest::newRow("films by name") << "movies" << "Movie" << false << true << true;
        QTest::newRow("films by date added") << "movies" << "Movie" << true << true << false;
        QTest::newRow("films by name, letters off") << "movies" << "Movie" << false << false << false;
    }
    void wholeLibraryOnlyForTheLetterBar()
    {
        QFETCH(QString, collectionType);
        QFETCH(QString, itemType);
        QFETCH(bool, byDate);
        QFETCH(bool, letters);
        QFETCH(bool, whole);
        LibraryRig rig;
        awaitTask(rig.preferences->set(PreferenceDeclarations::showAlphabeticalFilters, letters));
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), collectionType, itemType, 300));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        if (byDate) {
            QTRY_VERIFY_WITH_TIMEOUT(!grid->isLoadingMore(), 20000);
            awaitTask(grid->reloadAfter(grid->choices()->setSortBy(pref::LibrarySortBy::dateAdded)));
            rig.forget();
            awaitTask(grid->load());
        }
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        if (whole) {
            QTRY_COMPARE_WITH_TIMEOUT(grid->loadedCount(), 300, 20000);
            QTRY_VERIFY(!grid->isLoadingMore());
            return;
        }
        // A full load would have asked for its next page at once.
        QVERIFY(!grid->isLoadingMore());
        QCoreApplication::processEvents();
        QCOMPARE(rig.pageRequests().size(), 1);
        QVERIFY(grid->loadedCount() < 300);
    }

    void blockedPagesAreCountedAndSkipped_data()
    {
        QTest::addColumn<int>("blockedPages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("loaded");
        // Two whole pages blocked: the third page of the same call brings items.
        QTest::newRow("two pages") << 2 << 3 << 75 + 10;
        // Six whole pages blocked: one call stops after five pages.
        QTest::newRow("six pages") << 6 << 5 << 75;
    }

    void blockedPagesAreCountedAndSkipped()
    {
        QFETCH(int, blockedPages);
        QFETCH(int, requests);
        QFETCH(int, loaded);
        LibraryRig rig;
        const int blocked = blockedPages * 48;
        const int count = 75 + blocked + 10;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), count,
                                             [blocked](json &item, int i) {
                                                 item["OfficialRating"] = i >= 75 && i < 75 + blocked ? "R" : "PG";
                                             }));
        rig.parental = ParentalFilter::fromRatings({QStringLiteral("R")});
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        rig.forget();
        awaitTask(grid->loadMore());
        QCOMPARE(rig.pageRequests().size(), requests);
        QCOMPARE(grid->loadedCount(), loaded);
        QCOMPARE(grid->droppedCount(), std::min(blocked, 5 * 48));
        QCOMPARE(grid->totalCount(), count - grid->droppedCount());
    }

    void emptyPageDespiteTotalEndsPaging()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 80));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        // The server still counts 80 but the next page comes back empty.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"),
                                   FakeResponse::json(json{{"Items", json::array()}, {"TotalRecordCount", 80}}), 1);
        awaitTask(grid->loadMore());
        QCOMPARE(grid->totalCount(), 75);
        QVERIFY(!grid->hasMore());
    }

    void repeatedIdsAreShownOnce()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        const json first = rig.server.storedItem(grid->loadedItems().front().id());
        json page = json::array({first});
        for (int i = 75; i < 80; ++i)
            page.push_back(rig.server.storedItem(QStringLiteral("lib-%1").arg(i, 5, 10, QLatin1Char('0'))));
        rig.server.http().addFault("GET", QStringLiteral("/Items$"),
                                   FakeResponse::json(json{{"Items", page}, {"TotalRecordCount", 100}}), 1);
        awaitTask(grid->loadMore());
        QCOMPARE(grid->loadedCount(), 80);
        QCOMPARE(idsOf(grid->loadedItems()).removeDuplicates(), 0);
    }

    void letterJumpDiscardsTheStalePage()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 700,
                                             [](json &item, int i) {
                                                 if (i == 650)
                                                     item["SortName"] = item["Name"] = "Zulu";
                                             }));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        rig.forget();
        const auto held = rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        grid->loadMore(); // scroll-triggered page, held by the server
        QTRY_COMPARE(held->arrived(), 1);
        QVERIFY(grid->isLoadingMore());
        QCoro::Task<bool> jump = grid->ensureItemsLoadedForPrefix(QStringLiteral("Z"));
        held->releaseAll();
        // The jump waits for the page in flight, asking again at each poll.
        QTRY_VERIFY(!grid->isLoadingMore());
        QCOMPARE(rig.pageRequests().size(), 1);
        rig.clock->advance(std::chrono::milliseconds(30));
        QVERIFY(awaitTask(std::move(jump)));
        const QList<FakeRequest> pages = rig.pageRequests();
        // The held page of 48 was not applied: the jump went on from 75 in pages of 300
        // until "Zulu", last by its sort name, arrived.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages[1].queryValue(QStringLiteral("StartIndex")), std::optional<QString>(QStringLiteral("75")));
        QCOMPARE(pages[1].queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("300")));
        QCOMPARE(pages[3].queryValue(QStringLiteral("StartIndex")), std::optional<QString>(QStringLiteral("675")));
        QCOMPARE(grid->loadedCount(), 700);
        QCOMPARE(idsOf(grid->loadedItems()).removeDuplicates(), 0);
    }

    void letterJumpSupersededOrMissing()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 400));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        // "#": no name begins outside A-Z, so every page is loaded and the answer is false.
        QVERIFY(!awaitTask(grid->ensureItemsLoadedForPrefix(QStringLiteral("#"))));
        QCOMPARE(grid->loadedCount(), 400);
        QVERIFY(awaitTask(grid->ensureItemsLoadedForPrefix(QStringLiteral("T"))));
        QVERIFY(awaitTask(grid->ensureItemsLoadedForPrefix(QStringLiteral("ALL"))));

        auto again = rig.library(QStringLiteral("lib"));
        awaitTask(again->load());
        const auto held = rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        QCoro::Task<bool> jump = again->ensureItemsLoadedForPrefix(QStringLiteral("Q"));
        QTRY_COMPARE(held->arrived(), 1);
        QCoro::Task<void> reload = again->load();
        held->releaseAll();
        QVERIFY(!awaitTask(std::move(jump)));
        awaitTask(std::move(reload));
        QCOMPARE(again->loadedCount(), 75);
    }

    void loadStopsABackgroundLoad()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 1000));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        const auto held = rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        QCoro::Task<void> all = grid->ensureAllItemsLoaded();
        QTRY_COMPARE(held->arrived(), 1);
        QCoro::Task<void> reload = grid->load();
        held->releaseAll();
        awaitTask(std::move(all));
        awaitTask(std::move(reload));
        QCOMPARE(grid->loadedCount(), 75);
        QCOMPARE(grid->loadedItems().front().id(), QStringLiteral("lib-00000"));
    }

    void localSearch()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100,
                                             [](json &item, int i) {
                                                 if (i == 3)
                                                     item["SortName"] = item["Name"] = "Title 00003 Élan";
                                             }));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        const auto all = grid->items();
        QSignalSpy changes(grid.get(), &LibraryBrowseViewModel::searchQueryChanged);
        grid->setSearchQuery(QStringLiteral("   "));
        QVERIFY(grid->items() == all); // blanks filter nothing, the same list
        QCOMPARE(grid->loadedCount(), 75);
        grid->setSearchQuery(QStringLiteral("elan"));
        QCOMPARE(idsOf(*grid->items()), QStringList{QStringLiteral("lib-00003")});
        QVERIFY(grid->items() == grid->items()); // cached
        grid->setSearchQuery(QStringLiteral("elan"));
        QCOMPARE(changes.count(), 2);
        // The rest of the list loads in the background for the search, once
        // the typing has rested.
        const qsizetype pages = rig.pageRequests().size();
        rig.clock->advance(std::chrono::milliseconds(299));
        QCoreApplication::processEvents();
        QCOMPARE(rig.pageRequests().size(), pages);
        QCOMPARE(grid->loadedCount(), 75);
        rig.clock->advance(std::chrono::milliseconds(1));
        QTRY_COMPARE_WITH_TIMEOUT(grid->loadedCount(), 100, 10000);
    }

    // A user-data change made anywhere shows on the loaded items at once; the
    // grid then asks the server once for its items' user data when it is
    // shown again (every loaded item in one request; none more while it is
    // under way), and not again until another change.
    void userDataOverlayAndResync()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        auto grid = rig.library(QStringLiteral("lib"));
        awaitTask(grid->load());
        const QString first = grid->loadedItems().front().id();
        const auto refreshes = [&rig] {
            int n = 0;
            for (const FakeRequest &r : rig.pageRequests())
                n += r.queryValue(QStringLiteral("Ids")).has_value();
            return n;
        };
        awaitTask(grid->syncUserDataIfStale()); // nothing changed yet: nothing asked
        QCOMPARE(refreshes(), 0);

        QSignalSpy itemsTold(grid.get(), &LibraryBrowseViewModel::itemsChanged);
        rig.userData.publish(first, json{{"IsFavorite", true}});
        QVERIFY(grid->loadedItems().front().isFavorite());
        QCOMPARE(itemsTold.count(), 1);

        const auto held = rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        QCoro::Task<void> sync = grid->syncUserDataIfStale();
        QTRY_COMPARE(held->arrived(), 1);
        QCOMPARE(rig.pageRequests().last().queryValue(QStringLiteral("Ids")).value_or(QString()).split(',').size(),
                 grid->loadedCount());
        awaitTask(grid->syncUserDataIfStale()); // one under way: nothing more asked
        QCOMPARE(refreshes(), 1);
        held->releaseAll();
        awaitTask(std::move(sync));
        QCOMPARE(refreshes(), 1);
        awaitTask(grid->syncUserDataIfStale());
        QCOMPARE(refreshes(), 1);

        rig.userData.publish(first, json{{"IsFavorite", true}}); // the server's answer said otherwise
        awaitTask(grid->syncUserDataIfStale());
        QCOMPARE(refreshes(), 2);
    }

    void failures()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        // A library the server does not know: its answer is the error, and no page is asked for.
        auto unknown = rig.library(QStringLiteral("nope"));
        awaitTask(unknown->load());
        QCOMPARE(unknown->state(), LibraryBrowseState::error);
        QCOMPARE(unknown->errorText(), QStringLiteral("Item not found"));
        QVERIFY(!unknown->isNetworkError());
        QCOMPARE(rig.pageRequests().size(), 0);

        // The library's own item failing otherwise is passed over: the grid loads.
        rig.server.http().addFault("GET", QStringLiteral("/Items/lib$"), FakeResponse::text("busy", 503), 1);
        auto passed = rig.library(QStringLiteral("lib"));
        awaitTask(passed->load());
        QCOMPARE(passed->state(), LibraryBrowseState::ready);
        QCOMPARE(passed->loadedCount(), 75);
        QVERIFY(passed->libraryName().isEmpty());

        // A first page failing twice: the error state with its text.
        auto grid = rig.library(QStringLiteral("lib"));
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("broken", 503), 2);
        awaitTask(grid->load());
        QCOMPARE(grid->state(), LibraryBrowseState::error);
        QVERIFY(!grid->errorText().isEmpty());
        QVERIFY(!grid->isNetworkError());
        awaitTask(grid->load()); // retry
        QCOMPARE(grid->state(), LibraryBrowseState::ready);

        // A further page failing twice keeps what is loaded; the next scroll tries again.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("broken", 500), 2);
        awaitTask(grid->loadMore());
        QCOMPARE(grid->loadedCount(), 75);
        QCOMPARE(grid->state(), LibraryBrowseState::ready);
        QVERIFY(!grid->isLoadingMore());
        awaitTask(grid->loadMore());
        QCOMPARE(grid->loadedCount(), 100);
    }

    void disposedGridStaysSilent()
    {
        LibraryRig rig;
        rig.server.putItems(generatedLibrary(QStringLiteral("lib"), QStringLiteral("movies"), QStringLiteral("Movie"), 100));
        auto grid = rig.library(QStringLiteral("lib"));
        const auto held = rig.server.http().hold("GET", QStringLiteral("/Items$"), 1);
        QCoro::Task<void> load = grid->load();
        QTRY_COMPARE(held->arrived(), 1);
        QSignalSpy items(grid.get(), &LibraryBrowseViewModel::itemsChanged);
        QSignalSpy state(grid.get(), &LibraryBrowseViewModel::stateChanged);
        grid->dispose();
        held->releaseAll();
        awaitTask(std::move(load));
        QCOMPARE(items.count(), 0);
        QCOMPARE(state.count(), 0);
        QCOMPARE(grid->loadedCount(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(LibraryPagingTest)
#include "test_library_paging.moc"
