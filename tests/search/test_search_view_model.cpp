// The search page's view model against loopback fake servers, on the fake
// clock: the pause after typing, the sources a query reaches, the fixed
// groups, hits merged across two servers, partial failures and time limits.

#include "search_fixture.h"
#include "test_registry.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Two kinds of time run side by side here. Pauses and time limits move with rig.clock->advance(),
// while HTTP answers come in real time and are awaited with the QTRY macros. hold() keeps matching
// requests unanswered until releaseAll(), so a test can act while a source is still open, and
// addFault() replaces the normal answer.
class TestSearchViewModel : public QObject {
    Q_OBJECT

private slots:
    // Typing pauses 280 ms before anything is asked; only the last text counts.
    void debounce_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QStringList>("neverSearched");
        QTest::newRow("a then ab") << QStringList{"a", "ab"} << "ab" << QStringList{"a"};
        // Trailing space is not part of the term, so both texts mean the same search and "zephyr"
        // is what goes out.
        QTest::newRow("trailing space starts none") << QStringList{"zephyr", "zephyr "} << "zephyr" << QStringList{};
        // By the third text "ze" was already typed once, and 300 ms have passed in total after it.
        // A pause that was not restarted by each new text would have fired by then.
        QTest::newRow("retyped within the pause") << QStringList{"ze", "zep", "ze"} << "ze" << QStringList{"zep"};
    }
    void debounce()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, searched);
        QFETCH(QStringList, neverSearched);
        SearchRig rig;
        auto vm = rig.viewModel();
        for (const QString &text : typed) {
            vm->searchDebounced(text);
            // Each gap of 100 ms is shorter than the pause, so no search may start inside this
            // loop.
            rig.clock->advance(100);
        }
        QCOMPARE(rig.searchTerms(), QStringList{});
        // The state is already loading during the pause, before a request exists.
        QCOMPARE(vm->state(), SearchState::loading);
        // A full pause from here is enough for all rows, since the last text is already 100 ms
        // old.
        rig.clock->advance(280);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        const QStringList terms = rig.searchTerms();
        QVERIFY(!terms.isEmpty());
        // One search sends several item requests, so the term is checked on each of them.
        for (const QString &term : terms)
            QCOMPARE(term, searched);
        for (const QString &never : neverSearched)
            QVERIFY(!terms.contains(never));
    }

    // Clearing the field: idle, empty, and a late answer of the old text is dropped.
    void clearingDropsTheOldSearch()
    {
        SearchRig rig;
        auto hold = rig.server.http().hold("GET", QStringLiteral("/Items$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        // Clearing must hit a search that is really under way, so wait until a request has reached
        // the server.
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() >= 1, 20000);
        vm->searchDebounced(QString());
        // Empty text takes effect at once: the clock is not advanced between the call and this
        // check.
        QCOMPARE(vm->state(), SearchState::idle);
        QVERIFY(!vm->isSearching());
        hold->releaseAll();
        QTest::qWait(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.server.http().requests().size() > 0, 1000);
        // Let the held answers arrive; nothing of them is shown.
        QSignalSpy changes(vm.get(), &SearchViewModel::changed);
        // The absence of a signal can't be polled for, so the released answers get a fixed 300 ms
        // of real time to do harm.
        QTest::qWait(300);
        QCOMPARE(vm->state(), SearchState::idle);
        QVERIFY(vm->groups().isEmpty());
        QCOMPARE(changes.count(), 0);
    }

    // The groups come in their fixed order, at most 24 hits each, and a
    // library hit of a person or a channel type never shows.
    void groupsInFixedOrder()
    {
        SearchRig rig;
        json items = json::array();
        // 30 matching films, more than the 24 a group may hold.
        for (int i = 0; i < 30; ++i)
            items.push_back(rig.item(QStringLiteral("m%1").arg(i), QStringLiteral("Zephyr Movie %1").arg(i), "Movie", rig.movies()));
        items.push_back(rig.item("s1", "Zephyr Series", "Series", rig.shows()));
        items.push_back(rig.item("e1", "Zephyr Episode", "Episode", rig.shows()));
        // Matches the query but is a library item of type Person, so no "People" group may come of
        // it.
        items.push_back(rig.item("p1", "Zephyr Person", "Person", rig.movies()));
        rig.server.putItems(items);
        rig.server.setLiveTvChannels(json::array({rig.channel("c1", "Zephyr News", "4")}));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->state(), SearchState::ready);
        QStringList titles;
        for (const SearchResultGroup &group : vm->groups())
            titles << group.title;
        QCOMPARE(titles, (QStringList{"Movies", "Series", "Episodes", "Channels"}));
        QCOMPARE(int(vm->groups().first().items.size()), 24);
        // The channel comes from the Live TV list and not from the items put on the server above.
        QCOMPARE(vm->groups().last().items.front().id(), QStringLiteral("c1"));
        QVERIFY(vm->errorText().isEmpty());
    }

    // Which sources a query reaches, by the source selector and the query;
    // the local and VOD choices split the libraries by name.
    void sourcesAsked_data()
    {
        // "libraries" says which of the two film libraries may be asked: "vodlib" for vod, the
        // demo one for local, both or none. The last row shows that a "studio:" query leaves out
        // channels and people even with the source set to all.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("libraries");
        QTest::addColumn<bool>("channels");
        QTest::addColumn<bool>("people");
        QTest::newRow("all") << int(SearchSource::all) << "zephyr" << "both" << true << true;
        QTest::newRow("local") << int(SearchSource::local) << "zephyr" << "local" << false << false;
        QTest::newRow("vod") << int(SearchSource::vod) << "zephyr" << "vod" << false << false;
        QTest::newRow("live") << int(SearchSource::live) << "zephyr" << "none" << true << false;
        QTest::newRow("studio asks libraries only") << int(SearchSource::all) << "studio:Ghibli" << "both" << false << false;
    }
    void sourcesAsked()
    {
        QFETCH(int, source);
        QFETCH(QString, query);
        QFETCH(QString, libraries);
        QFETCH(bool, channels);
        QFETCH(bool, people);
        SearchRig rig;
        // A second film library beside the demo ones, with VOD in its name, so the local and VOD
        // choices have something to tell apart.
        rig.server.putItems(json::array({json{{"Id", "vodlib"}, {"Name", "Films VOD"}, {"Type", "CollectionFolder"},
                                              {"CollectionType", "movies"}, {"IsFolder", true}}}));
        rig.server.setLiveTvChannels(json::array({rig.channel("c1", "Zephyr News", "4")}));
        auto vm = rig.viewModel();
        vm->setSource(SearchSource(source));
        vm->searchImmediate(query);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // A set, because a library may be asked more than once and only whether it was asked
        // matters.
        QSet<QString> parents;
        for (const FakeRequest &r : rig.requests(QStringLiteral("/Items$")))
            parents.insert(r.queryValue(QStringLiteral("ParentId")).value_or(QString()));
        QCOMPARE(parents.contains(QStringLiteral("vodlib")), libraries == QLatin1String("vod") || libraries == QLatin1String("both"));
        QCOMPARE(parents.contains(rig.movies()), libraries == QLatin1String("local") || libraries == QLatin1String("both"));
        QCOMPARE(rig.count(QStringLiteral("/LiveTv/Channels$")) > 0, channels);
        QCOMPARE(rig.count(QStringLiteral("/Persons$")) > 0, people);
        if (query.startsWith(QLatin1String("studio:"))) {
            for (const FakeRequest &r : rig.requests(QStringLiteral("/Items$"))) {
                // The prefix is taken off and the rest goes out as the Studios filter, so there
                // must be no SearchTerm beside it.
                QVERIFY(!r.queryValue(QStringLiteral("SearchTerm")));
                QCOMPARE(r.queryValue(QStringLiteral("Studios")).value_or(QString()), QStringLiteral("Ghibli"));
            }
        }
    }

    // A changed source searches the same query again; the same source does nothing.
    void sourceChangeSearchesAgain()
    {
        SearchRig rig;
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // The counts below are compared with this one, as the first search has already sent item
        // requests.
        const int before = rig.count(QStringLiteral("/Items$"));
        vm->setSource(SearchSource::all);
        QCOMPARE(rig.count(QStringLiteral("/Items$")), before);
        vm->setSource(SearchSource::live);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // The new search asks for channels only, so the number of item requests stays the same.
        QCOMPARE(rig.count(QStringLiteral("/Items$")), before);
        QCOMPARE(vm->query(), QStringLiteral("zephyr"));
    }

    // One library failing leaves the other library's hits and says so.
    void oneFailingLibrary()
    {
        SearchRig rig;
        rig.server.putItems(json::array({rig.item("m1", "Zephyr Run", "Movie", rig.movies()),
                                         rig.item("s1", "Zephyr Tales", "Series", rig.shows())}));
        // The last argument limits the fault to one request, so one library fails and the other
        // answers. Which one it hits is left open, so the test checks the number of groups and not
        // their titles.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json::object(), 500), 1);
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->errorText(), QStringLiteral("Some sources could not be searched. Please retry."));
        QCOMPARE(vm->groups().size(), 1);
        QCOMPARE(vm->state(), SearchState::ready);
        // A new search clears the sentence.
        vm->searchImmediate(QStringLiteral("zephyr"));
        // Checked before any waiting: starting the search clears the text, not its result.
        QVERIFY(vm->errorText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // The fault is used up, so films and series are both there.
        QCOMPARE(vm->groups().size(), 2);
    }

    // Nothing found and a source failed: the search failed, in the catalogue's
    // words for the failure; a later search that works clears it.
    void aFailedSearchSaysWhy()
    {
        SearchRig rig;
        rig.server.putItems(json::array({rig.item("m1", "Zephyr Run", "Movie", rig.movies())}));
        // Without a count the fault lasts until clearFaults(), so all item requests fail. The
        // status 403 decides the wording after "Search failed:".
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json::object(), 403));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // Having no hits is what makes this a failed search, reported in failureText(). With hits
        // from another source the partial sentence in errorText() is used instead.
        QVERIFY(vm->groups().isEmpty());
        QCOMPARE(vm->failureText(), QStringLiteral("Search failed: You don't have permission to do this on the server."));
        rig.server.http().clearFaults();
        vm->searchImmediate(QStringLiteral("zephyr"));
        // Cleared when the new search starts, before an answer has arrived.
        QVERIFY(vm->failureText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->groups().size(), 1);
        QVERIFY(vm->failureText().isEmpty());
    }

    // Nothing found anywhere: loading while sources run, ready and empty at the end.
    void nothingFound()
    {
        SearchRig rig;
        // People stay open as the last source, which keeps the search unfinished for as long as
        // the test needs.
        auto hold = rig.server.http().hold("GET", QStringLiteral("/Persons$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("qqqqq"));
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.count(QStringLiteral("/LiveTv/Channels$")) == 1, 20000);
        // Gives the empty answers of the other sources time to arrive. Even then the state must
        // stay loading, since "nothing found" is not known until the held source ends.
        QTest::qWait(50);
        QCOMPARE(vm->state(), SearchState::loading);
        QVERIFY(vm->isSearching());
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // No hits and no failure is ready, not idle and not an error.
        QCOMPARE(vm->state(), SearchState::ready);
        QVERIFY(vm->groups().isEmpty());
        QVERIFY(vm->errorText().isEmpty());
    }

    // People get 10 s on the clock; a late answer fails that source only.
    void peopleTimeLimit()
    {
        SearchRig rig;
        rig.server.putItems(json::array({rig.item("m1", "Zephyr Run", "Movie", rig.movies())}));
        auto hold = rig.server.http().hold("GET", QStringLiteral("/Persons$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        // The people request must be out before the clock moves, so that its whole limit is
        // measured.
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->groups().isEmpty(), 20000);
        // 9999 ms is still inside the limit, and the one millisecond that follows reaches exactly
        // 10 s.
        rig.clock->advance(9999);
        QVERIFY(vm->isSearching());
        rig.clock->advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // A film was found, so the time-out is reported as a partial failure and not as a failed
        // search.
        QCOMPARE(vm->errorText(), SearchViewModel::partialFailureText());
        QCOMPARE(vm->groups().size(), 1); // the film stays
        hold->releaseAll();
    }

    // People come from the people search, not from library hits of type Person.
    void peopleFromTheirOwnSource()
    {
        SearchRig rig;
        // The title doesn't match the query but a name in the cast does. p1 matches by name but
        // has the type Person, so the one group that remains must come from the people search.
        json film = rig.item("m1", "Harbour Nights", "Movie", rig.movies());
        film["People"] = json::array({json{{"Name", "Zephyr Actor"}, {"Type", "Actor"}}});
        rig.server.putItems(json::array({film, rig.item("p1", "Zephyr Person", "Person", rig.movies())}));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->groups().size(), 1);
        QCOMPARE(vm->groups().first().title, QStringLiteral("People"));
        QCOMPARE(vm->groups().first().items.front().name(), QStringLiteral("Zephyr Actor"));
    }

    // The request service's blocklisted titles are dropped; a failing one gives nothing.
    void seerrHits_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("blocklisted dropped") << false << QStringList{"Zephyr Rising", "Zephyr Show"};
        QTest::newRow("failure gives nothing") << true << QStringList{};
    }
    void seerrHits()
    {
        QFETCH(bool, fails);
        QFETCH(QStringList, titles);
        SearchRig rig;
        FakeSeerrService service;
        service.authenticated = true;
        // The title with status 6 is the one expected to be dropped, while status 5 and a missing
        // mediaInfo both stay.
        const json results = json::array({
            json{{"id", 1}, {"mediaType", "movie"}, {"title", "Zephyr Rising"}, {"releaseDate", "2019-03-01"}},
            json{{"id", 2}, {"mediaType", "movie"}, {"title", "Zephyr Banned"}, {"mediaInfo", {{"status", 6}}}},
            json{{"id", 3}, {"mediaType", "tv"}, {"name", "Zephyr Show"}, {"mediaInfo", {{"status", 5}}}},
        });
        if (fails)
            service.failures["GET search"] = {500, json::object()};
        else
            service.answers["GET search"] = json{{"results", results}};
        auto vm = rig.viewModel();
        // Handed over before the search starts, so that the query reaches the service.
        vm->setSeerrRepository(rig.seerrRepository(service));
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        // Films carry a title and shows a name, so the name is used when the title is empty.
        QStringList shown;
        for (const SeerrSearchHit &hit : vm->seerrResults())
            shown << (hit.title.isEmpty() ? hit.name : hit.title);
        QCOMPARE(shown, titles);
        // A failing request service leaves no error text, unlike a failing library or people
        // search.
        QVERIFY(vm->errorText().isEmpty());
    }

    // Games of every plugin library are fetched once and filtered here, by
    // title or file name.
    void gamesFetchedOnce()
    {
        SearchRig rig;
        FakeGamesPlugin games(rig.server);
        // Not an error despite the call: it makes the library "other" answer with an empty list,
        // so all hits come from the other library.
        rig.server.http().addFault("GET", QStringLiteral("/Velkora/Games/other/Games$"), FakeResponse::json(json::array()));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("metal"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->gameResults().size(), 1);
        QCOMPARE(vm->gameResults().first().libraryId, QString::fromLatin1(FakeGamesPlugin::kLibraryId));
        QCOMPARE(vm->gameResults().first().game.title, QStringLiteral("Metal Alley"));
        // This is no part of the title "Metal Alley", so it can match only through the file name.
        // It is in capitals to show that case is ignored.
        vm->searchImmediate(QStringLiteral("METALLEY.Z"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->gameResults().size(), 1);
        // Two searches, one fetch of the library list: the second search filters the games already
        // held.
        QCOMPARE(rig.count(QStringLiteral("/Velkora/Games/Libraries$")), 1);
        QVERIFY(vm->errorText().isEmpty());
    }

    // A search scoped to one library asks it for books, then audiobooks.
    void scopedToOneLibrary()
    {
        SearchRig rig;
        json items = json::array();
        for (int i = 0; i < 30; ++i)
            items.push_back(rig.item(QStringLiteral("b%1").arg(i), QStringLiteral("Zephyr Book %1").arg(i), "Book", rig.movies()));
        items.push_back(rig.item("a1", "Zephyr Audio", "AudioBook", rig.movies()));
        rig.server.putItems(items);
        auto vm = rig.viewModel(rig.movies());
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QStringList titles;
        for (const SearchResultGroup &group : vm->groups())
            titles << group.title;
        QCOMPARE(titles, (QStringList{"Books", "Audiobooks"}));
        QCOMPARE(int(vm->groups().first().items.size()), 24);
        const QList<FakeRequest> asked = rig.requests(QStringLiteral("/Items$"));
        // One request for each type and no more, even though 30 books exceed the limit of 24.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()), QStringLiteral("Book"));
        QCOMPARE(asked[1].queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()), QStringLiteral("AudioBook"));
        // The pattern matches people or Live TV requests, so a scoped search sends neither.
        QCOMPARE(rig.count(QStringLiteral("/Persons$|/LiveTv/")), 0);
    }

    void interleave_data()
    {
        // One entry is taken from each list in turn, in the order of the lists: a1 and b1 in the
        // first round, then a2 and a3 once the second list has run out. Entries are not compared,
        // so equal ones all stay.
        QTest::addColumn<QList<QStringList>>("lists");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a1 a2 a3 and b1") << QList<QStringList>{{"a1", "a2", "a3"}, {"b1"}} << QStringList{"a1", "b1", "a2", "a3"};
        QTest::newRow("b reported first") << QList<QStringList>{{"b1"}, {"a1", "a2", "a3"}} << QStringList{"b1", "a1", "a2", "a3"};
        QTest::newRow("an empty list skipped") << QList<QStringList>{{}, {"b1", "b2"}, {"c1"}} << QStringList{"b1", "c1", "b2"};
        QTest::newRow("same titles all stay") << QList<QStringList>{{"x"}, {"x"}} << QStringList{"x", "x"};
    }
    void interleave()
    {
        QFETCH(QList<QStringList>, lists);
        QFETCH(QStringList, expected);
        // One inner list for each server, kept in the order in which the rows name them.
        QList<AggregatedItemList> items;
        for (const QStringList &ids : lists) {
            AggregatedItemList list;
            for (const QString &id : ids)
                list.push_back(AggregatedItem(id, QString(), json{{"Id", id.toStdString()}}));
            items.append(list);
        }
        QStringList got;
        for (const AggregatedItem &item : SearchViewModel::interleave(items))
            got << item.id();
        QCOMPARE(got, expected);
    }

    // Two signed-in servers: the hits are merged in the order the servers
    // first reported, and each hit names its server.
    void twoServers()
    {
        TwoServerRig rig;
        rig.fleet.servers[0]->putItems(json::array({
            SearchRig::item("a1", "Zephyr A1", "Movie", rig.moviesOf(0), 1),
            SearchRig::item("a2", "Zephyr A2", "Movie", rig.moviesOf(0), 2),
            SearchRig::item("a3", "Zephyr A3", "Movie", rig.moviesOf(0), 3),
        }));
        rig.fleet.servers[1]->putItems(json::array({SearchRig::item("b1", "Zephyr B1", "Movie", rig.moviesOf(1), 4)}));
        // Holding the second server makes the first one report first, which fixes the merge order;
        // without it the order would depend on timing.
        auto hold = rig.fleet.http(1).hold("GET", QStringLiteral("/Items$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        // Only when all three hits of the first server are shown may the second server answer.
        QTRY_VERIFY_WITH_TIMEOUT(!vm->groups().isEmpty() && vm->groups().first().items.size() == 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() >= 1, 20000);
        hold->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QStringList ids;
        for (const AggregatedItem &item : vm->groups().first().items)
            ids << item.id();
        // Merged in turns and not appended: b1 comes after a1 and pushes a2 and a3 back.
        QCOMPARE(ids, (QStringList{"a1", "b1", "a2", "a3"}));
        const AggregatedItem &b1 = vm->groups().first().items[1];
        QCOMPARE(vm->serverNameFor(b1).value_or(QString()), QStringLiteral("Server 2"));
        QVERIFY(vm->imageApiFor(b1));
    }

    // Each server gets 8 s on the clock: a slow one leaves the search finished
    // with the other's hits and no failure sentence (one server answered), and
    // what it reports later still shows.
    void slowServerOfTwo()
    {
        TwoServerRig rig;
        rig.fleet.servers[0]->putItems(json::array({SearchRig::item("a1", "Zephyr A1", "Movie", rig.moviesOf(0), 1)}));
        rig.fleet.servers[1]->putItems(json::array({SearchRig::item("b1", "Zephyr B1", "Movie", rig.moviesOf(1), 2)}));
        auto hold = rig.fleet.http(1).hold("GET", QStringLiteral("/Items$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() >= 1, 20000);
        // The first server's hit must be in before the clock moves, or its own limit could run out
        // as well.
        QTRY_VERIFY_WITH_TIMEOUT(!vm->groups().isEmpty(), 20000);
        // One millisecond short of 8 s the search still runs; the next step reaches the limit
        // exactly.
        rig.clock->advance(7999);
        QVERIFY(vm->isSearching());
        rig.clock->advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->state(), SearchState::ready);
        QVERIFY(vm->errorText().isEmpty());
        // Just a1, as the second server is still held.
        QCOMPARE(vm->groups().first().items.size(), std::size_t(1));
        hold->releaseAll();
        // The answer is merged although the search has already ended, unlike that of a search
        // which was cleared or replaced.
        QTRY_COMPARE_WITH_TIMEOUT(vm->groups().first().items.size(), std::size_t(2), 20000);
    }

    // One signed-in server in multi-server mode: no server names.
    void oneServerNamesNone()
    {
        // A single server, still searched through the multi-server repository.
        TwoServerRig rig(1);
        rig.fleet.servers[0]->putItems(json::array({SearchRig::item("a1", "Zephyr A1", "Movie", rig.moviesOf(0), 1)}));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        QCOMPARE(vm->groups().size(), 1);
        // An empty optional, not an empty name.
        QVERIFY(!vm->serverNameFor(vm->groups().first().items.front()));
    }

    // Bad input: blank texts search nothing; long or odd texts go out encoded.
    void badInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << QStringLiteral(" \t ") << false;
        // Checks that a long term reaches the server whole.
        QTest::newRow("1000 characters") << QString(1000, QLatin1Char('z')) << true;
        // Unencoded, the & and = would start a new parameter and the # would cut off the rest of
        // the URL. The control characters stand inside the text, where trimming doesn't reach
        // them.
        QTest::newRow("control characters") << QStringLiteral("ze\x01ph\nyr&a=b#c") << true;
    }
    void badInput()
    {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        SearchRig rig;
        auto vm = rig.viewModel();
        vm->searchImmediate(text);
        if (!searches) {
            // Blank text leaves the state idle at once, without a loading phase.
            QCOMPARE(vm->state(), SearchState::idle);
            // Gives a request sent by mistake time to reach the server before the count is taken.
            QTest::qWait(50);
            QCOMPARE(rig.count(QStringLiteral("/Items$")), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isSearching(), 20000);
        const QList<FakeRequest> asked = rig.requests(QStringLiteral("/Items$"));
        QVERIFY(!asked.isEmpty());
        // The server decodes the parameter, so the whole text must come back unchanged except for
        // blanks at its ends.
        for (const FakeRequest &r : asked)
            QCOMPARE(r.queryValue(QStringLiteral("SearchTerm")).value_or(QString()), text.trimmed());
        QCOMPARE(vm->state(), SearchState::ready);
    }

    // Disposed while sources run: nothing more is written or told.
    void disposeDropsRunningSteps()
    {
        SearchRig rig;
        rig.server.putItems(json::array({rig.item("m1", "Zephyr Run", "Movie", rig.movies())}));
        auto hold = rig.server.http().hold("GET", QStringLiteral("/Items$"));
        auto vm = rig.viewModel();
        vm->searchImmediate(QStringLiteral("zephyr"));
        // The disposal has to meet a running request, so wait until one is being held.
        QTRY_VERIFY_WITH_TIMEOUT(hold->arrived() >= 1, 20000);
        vm->dispose();
        // The spy is set after dispose(), so it counts only what is told afterwards.
        QSignalSpy changes(vm.get(), &SearchViewModel::changed);
        hold->releaseAll();
        // Real time for the released answers to arrive; none of them may change the groups or send
        // a signal.
        QTest::qWait(300);
        QCOMPARE(changes.count(), 0);
        QVERIFY(vm->groups().isEmpty());
        // A search on a disposed view model is ignored, so even the change to loading is not
        // announced.
        vm->searchImmediate(QStringLiteral("other"));
        QCOMPARE(changes.count(), 0);
    }
};

TARVO_TEST_MAIN(TestSearchViewModel)
#include "test_search_view_model.moc"
