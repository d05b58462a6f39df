// Random picks against a loopback fake server: what the requests ask, how
// candidates are collected and looked up by id, a server that refuses lookups
// by id, and the time limits on the fake clock.

#include "shuffle_fixture.h"

#include "await_task.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

// Checks ShufflePicker in two ways: its rule functions are called directly on table rows, while
// its fetching coroutines run against a ShuffleServer. A fetching slot first scripts the server's
// answers, then starts the pick, and last reads back the recorded requests, so it checks the
// traffic as well as the result. The class holds no state of its own; each fetching slot builds
// the server it needs. A slot whose name has a _data partner runs once for each row that partner
// adds.
class TestShufflePicker : public QObject {
    Q_OBJECT

private slots:
    void contentTypes_data()
    {
        // QFETCH finds a column by this name and needs exactly this type, so a renamed or retyped
        // column must change in contentTypes() too.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("limit");
        QTest::newRow("movie") << "Movie" << "movies" << QStringList{"Movie"} << 10;
        QTest::newRow("Series") << "Series" << "shows" << QStringList{"Series"} << 15;
        // Outer spaces are ignored, so this row expects the same as "Series".
        QTest::newRow("tvshows padded") << "  tvshows " << "shows" << QStringList{"Series"} << 15;
        // The inner space is kept: "tvshows" means shows with a limit of 15, but "tv shows" is not
        // recognised and falls back to both with 10.
        QTest::newRow("two words") << "tv shows" << "both" << QStringList{"Movie", "Series"} << 10;
        QTest::newRow("empty") << "" << "both" << QStringList{"Movie", "Series"} << 10;
    }
    void contentTypes()
    {
        QFETCH(QString, input);
        QFETCH(QString, normalized);
        QFETCH(QStringList, types);
        QFETCH(int, limit);
        // All three functions get the raw input, not the normalized word, so each has to cope with
        // padding and case by itself.
        QCOMPARE(ShufflePicker::normalizeContentType(input), normalized);
        QCOMPARE(ShufflePicker::includeItemTypes(input), types);
        QCOMPARE(ShufflePicker::requestLimit(input), limit);
    }

    void libraryRules_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("offered"); // for movies, shows, both
        // Read by position: a film library is offered for movies (y), not for shows (n), and for
        // both (y).
        QTest::newRow("films") << "movies" << "Films" << "yny";
        QTest::newRow("series") << "tvshows" << "TV" << "nyy";
        QTest::newRow("mixed") << "mixed" << "Mixed" << "yyy";
        QTest::newRow("no type") << "" << "Home videos" << "yyy";
        // The type is empty as in the row above, so the name alone, spaces around it ignored,
        // turns yyy into nnn.
        QTest::newRow("recordings by name") << "" << " Recordings " << "nnn";
        QTest::newRow("books") << "books" << "Books" << "nnn";
        QTest::newRow("playlists") << "playlists" << "Playlists" << "nnn";
        QTest::newRow("music") << "music" << "Music" << "nnn";
    }
    void libraryRules()
    {
        QFETCH(QString, collection);
        QFETCH(QString, name);
        QFETCH(QString, offered);
        AggregatedLibrary library;
        library.id = QStringLiteral("lib");
        library.name = name;
        library.collectionType = collection;
        const QStringList kinds{"movies", "shows", "both"};
        // The index ties kinds[i] to offered[i], so every flag string needs three characters in
        // the order of kinds.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ShufflePicker::supportsLibrary(library, kinds[i]), offered[i] == QLatin1Char('y'));
    }

    void genreRules_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("matches"); // movies, shows, both
        QTest::newRow("series only") << R"({"Name":"Drama","MovieCount":0,"SeriesCount":12})" << "nyy";
        // SeriesCount is absent here, not 0, and still counts as no series because MovieCount is
        // present. Only when both are missing, as in the next row, does the genre match
        // everything.
        QTest::newRow("films only") << R"({"Name":"Drama","MovieCount":3})" << "yny";
        QTest::newRow("no counts") << R"({"Name":"Drama"})" << "yyy";
    }
    void genreRules()
    {
        QFETCH(QString, genre);
        QFETCH(QString, matches);
        const json entry = json::parse(genre.toStdString());
        const QStringList kinds{"movies", "shows", "both"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ShufflePicker::genreMatches(entry, kinds[i]), matches[i] == QLatin1Char('y'));
    }

    // A scoped pick of "tvshows " asks for random series, 15 at a time, with
    // light fields, then looks the five chosen up by id with full fields; a
    // first answer of three asks again, repeats and excluded entries drop out.
    void scopedPickCollectsThenLooksUpById()
    {
        ShuffleServer s;
        // Counts the draws only, not the lookup by id; captured by reference so the number lasts
        // from one request to the next.
        int random = 0;
        s.scriptItems([&random](const FakeRequest &r, bool ids) {
            if (ids) {
                json items = json::array();
                // In another order, one left out: the answer keeps the asked order.
                for (const QString &id : queryOf(r, QStringLiteral("Ids")).split(QLatin1Char(','))) {
                    // Inserting at the front reverses the order: a,b,c,d,e is answered as e,d,b,a.
                    // Only a picker that sorts the answer back can return a,b,d,e.
                    if (id != QLatin1String("c"))
                        items.insert(items.begin(), shuffleMovie(id, QStringLiteral("Series")));
                }
                return FakeResponse::json(itemsAnswer(items));
            }
            ++random;
            // Three usable items are short of the five wanted, which forces the second draw.
            if (random == 1)
                return FakeResponse::json(itemsAnswer(json::array({shuffleMovie("a"), shuffleMovie("b"), shuffleMovie("c")})));
            // b is a repeat, x has an excluded type, the string is no object and one id is empty,
            // so all four drop out. d and e then fill the five and f is left over.
            return FakeResponse::json(itemsAnswer(json::array(
                {shuffleMovie("b"), shuffleMovie("x", "BoxSet"), json("not a map"), json{{"Id", ""}}, shuffleMovie("d"),
                 shuffleMovie("e"), shuffleMovie("f")})));
        });
        const AggregatedItemList items = awaitTask(s.picker()->fetchRandomItems(QStringLiteral("tvshows "), std::nullopt,
                                                                                  QStringLiteral("lib-tv")));
        const QList<FakeRequest> queries = s.itemQueries();
        // Two draws and one lookup. A wrong count returns here, before queries[2] is read below.
        QCOMPARE(queries.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(queryOf(queries[i], QStringLiteral("IncludeItemTypes")), QStringLiteral("Series"));
            QCOMPARE(queryOf(queries[i], QStringLiteral("Limit")), QStringLiteral("15"));
            QCOMPARE(queryOf(queries[i], QStringLiteral("SortBy")), QStringLiteral("Random"));
            QCOMPARE(queryOf(queries[i], QStringLiteral("Fields")), QStringLiteral("Type"));
            QCOMPARE(queryOf(queries[i], QStringLiteral("ParentId")), QStringLiteral("lib-tv"));
            // The request already excludes BoxSet, yet the scripted answer contains one, so the
            // picker has to filter by itself as well.
            QCOMPARE(queryOf(queries[i], QStringLiteral("ExcludeItemTypes")), QStringLiteral("BoxSet,CollectionFolder"));
        }
        // Ids stand in the order they were collected: a,b,c from the first draw, then d,e from the
        // second.
        QCOMPARE(queryOf(queries[2], QStringLiteral("Ids")), QStringLiteral("a,b,c,d,e"));
        QVERIFY(queryOf(queries[2], QStringLiteral("Fields")).startsWith(QLatin1String("Name,Type,UserData")));
        QStringList ids;
        for (const AggregatedItem &item : items) {
            ids << item.id();
            QCOMPARE(item.serverId(), s.baseUrl());
        }
        // c, missing from the lookup's answer, is simply skipped; f is not brought in to replace
        // it.
        QCOMPARE(ids, (QStringList{"a", "b", "d", "e"}));
    }

    // A server that answers the lookup by id with 404 gets a full-field draw
    // instead, and every later pick on it asks full fields at once.
    void refusedLookupByIdIsRemembered()
    {
        ShuffleServer s;
        s.scriptItems([](const FakeRequest &, bool ids) {
            if (ids)
                return FakeResponse::text("no", 404);
            // Each draw brings the same two items, so a second one adds nothing and the pick ends
            // with two instead of five.
            return FakeResponse::json(itemsAnswer(json::array({shuffleMovie("a"), shuffleMovie("b")})));
        });
        const auto picker = s.picker();
        AggregatedItemList items = awaitTask(picker->fetchRandomItems(QStringLiteral("movies"), QStringLiteral("Drama"), std::nullopt));
        QCOMPARE(items.size(), std::size_t(2));
        // The refusal is stored under the server's base URL in a set reached through the fixture,
        // which is how the second pick below can know of it.
        QVERIFY(s.refusals->contains(s.baseUrl()));
        const QList<FakeRequest> first = s.itemQueries();
        // Two light draws, the refused lookup, then two full-field draws (each answered with two).
        QCOMPARE(first.size(), 5);
        QCOMPARE(queryOf(first[0], QStringLiteral("Genres")), QStringLiteral("Drama"));
        // "Overview" tells a full-field draw from a light one, which asks for "Type" alone.
        QVERIFY(queryOf(first[4], QStringLiteral("Fields")).contains(QLatin1String("Overview")));

        // Drops the recorded requests so that the second pick is counted from zero; the remembered
        // refusal stays.
        s.fake.server.http().clearRequests();
        items = awaitTask(s.picker()->fetchRandomItems(QStringLiteral("movies"), QStringLiteral("Drama"), std::nullopt));
        QCOMPARE(items.size(), std::size_t(2));
        const QList<FakeRequest> later = s.itemQueries();
        // Two draws instead of five requests: no light draws and no lookup this time.
        QCOMPARE(later.size(), 2);
        for (const FakeRequest &r : later) {
            QVERIFY(!r.queryValue(QStringLiteral("Ids")));
            QVERIFY(queryOf(r, QStringLiteral("Fields")).contains(QLatin1String("Overview")));
        }
    }

    // A scoped pick's failing draw reaches the caller.
    void scopedFailureIsPassedOn()
    {
        ShuffleServer s;
        s.scriptItems([](const FakeRequest &, bool) { return FakeResponse::text("down", 500); });
        // awaitTask rethrows what the coroutine threw; only the base type std::exception is pinned
        // here.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(s.picker()->fetchRandomItems(QStringLiteral("both"), std::nullopt, QStringLiteral("lib"))));
    }

    // Without a scope every suitable library is asked in turn, each for at
    // most 8 s and all within 20 s: with every library silent the third gets
    // only 4 s, and the last step draws from one library for at most 8 s.
    void unscopedPickKeepsItsBudget()
    {
        ShuffleServer s;
        json views = json::array();
        for (const char *id : {"l1", "l2", "l3"})
            views.push_back(json{{"Id", id}, {"Name", id}, {"CollectionType", "movies"}, {"Type", "CollectionFolder"}});
        // Must be left out before the time is shared, otherwise it would be asked as a fourth
        // library.
        views.push_back(json{{"Id", "books"}, {"Name", "Books"}, {"CollectionType", "books"}, {"Type", "CollectionFolder"}});
        s.fake.server.http().route("GET", QStringLiteral("/UserViews"),
                                   [views](const FakeRequest &) { return FakeResponse::json(itemsAnswer(views)); });
        // The pattern covers the item draws but not /UserViews, so the library list is answered at
        // once while every draw hangs.
        const std::shared_ptr<FakeHold> silent = s.fake.server.http().hold("GET", QStringLiteral("^/Users/[^/]+/Items$"));
        // Only started, not awaited: awaitTask would block here, and the test has to move the
        // clock while the pick is running.
        const auto outcome = started(s.picker()->fetchRandomItems(QStringLiteral("movies"), std::nullopt, std::nullopt));
        // Wait for the request before moving the clock, so that the 8 s are measured from a draw
        // already under way.
        QTRY_COMPARE(silent->arrived(), 1);
        s.clock->advance(7999);
        // Real time, not the fake clock: it gives a request sent too early the chance to arrive
        // and fail the next check.
        QTest::qWait(50);
        QCOMPARE(silent->arrived(), 1);
        s.clock->advance(1);
        QTRY_COMPARE(silent->arrived(), 2);
        s.clock->advance(8000);
        QTRY_COMPARE(silent->arrived(), 3);
        // Two libraries used 16 s, which leaves 20 - 16 = 4 s; at 3999 ms the third must still be
        // waiting.
        s.clock->advance(3999);
        QTest::qWait(50);
        QCOMPARE(silent->arrived(), 3);
        s.clock->advance(1); // 20 s: no fourth library, the one-library draw instead
        QTRY_COMPARE(silent->arrived(), 4);
        QVERIFY(!outcome->done);
        // The last draw gets its own 8 s beyond the 20, so the pick ends at 28 s on the fake
        // clock.
        s.clock->advance(8000);
        QTRY_VERIFY(outcome->done);
        // Running out of time is no error: the caller gets an empty list.
        QVERIFY(!outcome->error);
        QVERIFY(outcome->value->empty());
        for (const FakeRequest &r : s.itemQueries())
            QVERIFY(queryOf(r, QStringLiteral("ParentId")) != QLatin1String("books"));
        silent->releaseAll();
    }

    // Only book and playlist libraries and no scope: nothing is asked.
    void noSuitableLibraryAsksNoItems()
    {
        ShuffleServer s;
        const json views = json::array({json{{"Id", "b"}, {"Name", "Books"}, {"CollectionType", "books"}},
                                        json{{"Id", "p"}, {"Name", "Lists"}, {"CollectionType", "playlists"}}});
        s.fake.server.http().route("GET", QStringLiteral("/UserViews"),
                                   [views](const FakeRequest &) { return FakeResponse::json(itemsAnswer(views)); });
        // "both" is the widest choice, so no library is refused merely for holding the other kind.
        const AggregatedItemList items = awaitTask(s.picker()->fetchRandomItems(QStringLiteral("both"), std::nullopt, std::nullopt));
        QVERIFY(items.empty());
        QCOMPARE(s.itemQueries().size(), 0);
    }

    // The libraries and genres the pickers offer, against the demo library.
    void pickerLists()
    {
        ShuffleServer s;
        const auto picker = s.picker();
        const std::vector<AggregatedLibrary> libraries = awaitTask(picker->fetchShuffleLibraries(QStringLiteral("shows")));
        QCOMPARE(libraries.size(), std::size_t(1));
        QCOMPARE(libraries.front().collectionType, QStringLiteral("tvshows"));
        // The last entry echoes the request's Fields as a genre name, so finding "ItemCounts" in
        // the result proves that the counts were asked for. Drama drops out with 0 series, the
        // empty name is skipped, and the echoed entry passes because it has no counts.
        s.fake.server.http().route("GET", QStringLiteral("/Genres"), [](const FakeRequest &r) {
            return FakeResponse::json(itemsAnswer(json::array(
                {json{{"Name", "Drama"}, {"MovieCount", 2}, {"SeriesCount", 0}},
                 json{{"Name", "Crime"}, {"MovieCount", 0}, {"SeriesCount", 3}}, json{{"Name", ""}},
                 json{{"Name", queryOf(r, QStringLiteral("Fields")).toStdString()}}})));
        });
        QCOMPARE(awaitTask(picker->fetchShuffleGenres(QStringLiteral("shows"))), (QStringList{"Crime", "ItemCounts"}));
        ShuffleServer failing;
        failing.fake.server.http().route("GET", QStringLiteral("/Genres"), [](const FakeRequest &) { return FakeResponse::text("x", 500); });
        // Unlike a scoped pick, a failing genre request does not throw but gives an empty list.
        QVERIFY(awaitTask(failing.picker()->fetchShuffleGenres(QStringLiteral("shows"))).isEmpty());
    }
};

// The .moc include after this line supplies the meta-object code that a Q_OBJECT class declared in
// a .cpp file needs.
TARVO_TEST_GUILESS_MAIN(TestShufflePicker)
#include "test_shuffle_picker.moc"
