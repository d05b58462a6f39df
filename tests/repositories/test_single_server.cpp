// The repositories of one server: search, user views and item changes, against a
// loopback fake server.
#include "data/repositories/item_mutation_repository.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/user_views_repository.h"
#include "data/services/user_data_sync.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "repo_fixtures.h"

#include "server_core/http_client_exception.h"
#include "server_core/models/server_user.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using std::chrono::milliseconds;

namespace {

// The repositories take a callable, not a filter, so one constant serves every test here. Each
// call yields an empty filter, so no expected hit should be missing on account of parental rules.
const ParentalFilterSource noFilter = [] { return ParentalFilter::empty(); };

// A running fake server and a client already signed in as its demo user. The server is declared
// before the client, so it is destroyed after this struct lets go of the client. Tests declare
// their repositories after this object for the same reason.
struct OneServer {
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;

    explicit OneServer(FakeFlavour flavour = FakeFlavour::jellyfin) : server(FakeMediaServerOptions{flavour})
    {
        // A QVERIFY here would only leave the constructor and let the test go on without a server,
        // so a failed start ends the whole run instead.
        if (!server.start())
            qFatal("fake server did not start");
        // Built only once the server has started, because the base URL is read from the running
        // server. Any flavour other than emby gets a jellyfin client.
        client = makeClient(flavour == FakeFlavour::emby ? ServerType::emby : ServerType::jellyfin, server.baseUrl());
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
    }
    FakeHttpServer &http() { return server.http(); }
    // Returns copies of the logged requests whose path matches, in log order, so back() is the
    // latest. The pattern is searched for anywhere in the path unless it is anchored: "/Items$"
    // finds "/Users/x/Items" but not "/Items/m1/Refresh". Paths are matched without their query,
    // which tests read through queryValue(). The const_cast is there because http() is not a const
    // method.
    QList<FakeRequest> matching(const QString &pattern) const
    {
        QList<FakeRequest> out;
        const QRegularExpression re(pattern);
        for (const auto &r : const_cast<FakeMediaServer &>(server).http().requests())
            if (re.match(r.path).hasMatch())
                out.append(r);
        return out;
    }
};

// One library entry as it appears in the "Items" of a /UserViews answer. A test passes the type
// only when the library must not count as a movie library.
json view(const QString &id, const QString &name, const QString &type = QStringLiteral("movies"))
{
    return json{{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"CollectionType", type.toStdString()}};
}

} // namespace

// Qt Test runs all the slots on one object, so userData is shared by them and lives as long as the
// class. Everything else a test needs is built inside its own slot.
class TestSingleServer : public QObject {
    Q_OBJECT

    UserDataSync userData;

private slots:
    // Qt Test calls this before each test function and each data row. Without it, a patch recorded
    // by one test could still be found by another that expects none.
    void init() { userData.reset(); }

    // ---- search ---------------------------------------------------------------------------

    void studioQueriesSearchByStudio()
    {
        OneServer one;
        SearchRepository repo(one.client, noFilter);
        // The prefix is written "Studio:" here and "studio:" further down, so its case must not
        // matter. The text after it goes out as the Studios parameter, and no SearchTerm may go
        // with it.
        awaitTask(repo.search(QStringLiteral("Studio:Pixar"), 10, std::nullopt));
        const FakeRequest request = one.matching(QStringLiteral("/Items$")).back();
        QCOMPARE(request.queryValue(QStringLiteral("Studios")), std::optional<QString>(QStringLiteral("Pixar")));
        QVERIFY(!request.queryValue(QStringLiteral("SearchTerm")));
        QCOMPARE(request.queryValue(QStringLiteral("Recursive")), std::optional<QString>(QStringLiteral("true")));
        // An empty result alone could also mean that the server found nothing. Comparing the
        // request count before and after shows that people search and suggestions ask nothing at
        // all for a studio query.
        const int asked = one.http().requests().size();
        QVERIFY(awaitTask(repo.searchPeople(QStringLiteral("studio:Pixar"), [] { return true; })).empty());
        QVERIFY(awaitTask(repo.suggest(QStringLiteral("Studio:Pixar"), std::nullopt)).isEmpty());
        QCOMPARE(one.http().requests().size(), asked);
    }

    void peopleAndChannelsGetTheirType()
    {
        OneServer one;
        // The first person has no Type and the second has one. The repository must fill in
        // "Person" only where the type is missing, so "Actor" has to survive.
        one.http().addFault("GET", QStringLiteral("/Persons$"), FakeResponse::json(listAnswer(json::array(
            {json{{"Id", "p1"}, {"Name", "Ann"}}, json{{"Id", "p2"}, {"Name", "Bo"}, {"Type", "Actor"}}}))));
        // The third argument is the server id that the found items carry, checked below through
        // serverId().
        SearchRepository repo(one.client, noFilter, QStringLiteral("srv"));
        // The blanks around the query must be gone from the request, which carries "an". The
        // caller gives no limit, so the 24 checked below is the repository's own.
        const AggregatedItemList people = awaitTask(repo.searchPeople(QStringLiteral("  an "), [] { return true; }));
        QCOMPARE(people.size(), std::size_t(2));
        QCOMPARE(people[0].rawType(), std::string_view("Person"));
        QCOMPARE(people[1].rawType(), std::string_view("Actor"));
        QCOMPARE(people[0].serverId(), QStringLiteral("srv"));
        const FakeRequest request = one.matching(QStringLiteral("/Persons$")).back();
        QCOMPARE(request.queryValue(QStringLiteral("SearchTerm")), std::optional<QString>(QStringLiteral("an")));
        QCOMPARE(request.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("24")));
    }

    void librarySearchOrdersAndTagsSources_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("searched");
        // The enum travels as an int, which QFETCH can read without a registered meta type, and is
        // cast back at the call. Each list has ordinary libraries before VOD ones, and within each
        // group the order in which the server lists them. The live TV library is in none of the
        // rows.
        QTest::newRow("all") << int(SearchSource::all)
                             << QStringList{"movies", "vodka", "dvod", "vod", "myvod", "vodtv"};
        QTest::newRow("local") << int(SearchSource::local) << QStringList{"movies", "vodka", "dvod"};
        QTest::newRow("vod") << int(SearchSource::vod) << QStringList{"vod", "myvod", "vodtv"};
    }
    void librarySearchOrdersAndTagsSources()
    {
        QFETCH(int, source);
        QFETCH(QStringList, searched);
        OneServer one;
        // The names try out the VOD rule: "vod" counts in either case when it stands as a word of
        // its own, with a blank or an underscore beside it. "My VOD movies" and "vod_tv" are
        // therefore VOD, while "Vodka documentaries" and "DVOD" are ordinary libraries. VOD is
        // listed first so that the server's own order differs from the expected one.
        one.http().addFault("GET", QStringLiteral("/UserViews$"), FakeResponse::json(listAnswer(json::array(
            {view("vod", "VOD"), view("movies", "Movies"), view("myvod", "My VOD movies"), view("live", "Live TV", "livetv"),
             view("vodtv", "vod_tv"), view("vodka", "Vodka documentaries"), view("dvod", "DVOD")}))));
        // Each library answers with one item named after its ParentId, such as "hit-movies", so
        // the id of a hit tells which library it came from.
        one.http().route("GET", QStringLiteral("/Users/{userId}/Items"), [](const FakeRequest &r) {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            return FakeResponse::json(listAnswer(json::array({itemJson(QStringLiteral("hit-") + parent, QStringLiteral("Hit ") + parent)})));
        });
        SearchRepository repo(one.client, noFilter);
        int partials = 0;
        const AggregatedItemList found = awaitTask(repo.searchLibraries(
            QStringLiteral("hit"), [] { return true; }, [&partials](const AggregatedItemList &) { ++partials; },
            SearchSource(source)));
        // Up to three libraries are searched at once, so their requests reach the server
        // in no fixed order; the rest start only as answers come back, so the first
        // request to arrive is one of the first three (ordinary libraries lead).
        QStringList parents;
        for (const auto &r : one.matching(QStringLiteral("/Users/[^/]+/Items$")))
            parents << r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        // Checked first because first() must not be called on an empty list.
        QVERIFY(!parents.isEmpty());
        QVERIFY2(searched.mid(0, 3).contains(parents.first()), qPrintable(parents.first()));
        QStringList expectedIds;
        for (const QString &parent : searched)
            expectedIds << QStringLiteral("hit-") + parent;
        QStringList foundIds;
        for (const auto &item : found)
            foundIds << item.id();
        // Both sides are sorted, since only the set of libraries is fixed. Comparing whole lists
        // still catches a library that is skipped or searched twice.
        QStringList searchedSorted = searched;
        parents.sort();
        searchedSorted.sort();
        foundIds.sort();
        expectedIds.sort();
        QCOMPARE(parents, searchedSorted);
        QCOMPARE(foundIds, expectedIds);
        // The callback runs once for each library searched, the last one included: six times for
        // "all" and three times for the other two rows.
        QCOMPARE(partials, searched.size());
        // The expected tag is worked out from the id. "hit-vodka" and "hit-dvod" contain "vod" as
        // well, so they are ruled out by name. The default in value() equals neither tag, so an
        // item without a tag fails the comparison.
        for (const auto &item : found) {
            const bool vod = item.id().contains(QLatin1String("vod")) && !item.id().contains(QLatin1String("vodka"))
                             && !item.id().contains(QLatin1String("dvod"));
            QCOMPARE(QString::fromStdString(item.rawData().value("TarvoSource", "")), vod ? QStringLiteral("vod") : QStringLiteral("local"));
        }
    }

    void transientFailuresAreRetriedOnceAndOthersFailTheSearch()
    {
        OneServer one;
        one.http().addFault("GET", QStringLiteral("/UserViews$"), FakeResponse::json(listAnswer(json::array(
            {view("a", "A"), view("b", "B")}))));
        // Only one request gets the 503. Two libraries plus one repeat make the three requests
        // counted below, and the search then ends normally.
        one.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::text("busy", 503), 1);
        SearchRepository repo(one.client, noFilter);
        // Shortens the wait before the repeat, which runs in real time here because no fake clock
        // is passed.
        repo.setRetryDelay(milliseconds(20));
        const AggregatedItemList found = awaitTask(repo.searchLibraries(QStringLiteral("Train"), [] { return true; }, {},
                                                                        SearchSource::all));
        QCOMPARE(one.matching(QStringLiteral("/Users/[^/]+/Items$")).size(), 3);
        QVERIFY(found.empty());

        // A 500 is not retried; the library counts as failed after partial results.
        one.http().clearRequests();
        // One of the two libraries fails for good and the other answers. That gives one partial
        // result, two requests with no repeat, and then a StateError, so a caller never takes the
        // incomplete result for a full one.
        one.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::text("broken", 500), 1);
        int partials = 0;
        bool failed = false;
        try {
            awaitTask(repo.searchLibraries(QStringLiteral("Train"), [] { return true; },
                                           [&partials](const AggregatedItemList &) { ++partials; }, SearchSource::all));
        } catch (const StateError &e) {
            failed = QString::fromUtf8(e.what()) == QLatin1String("Some libraries could not be searched. Retry the search.");
        }
        QVERIFY(failed);
        QCOMPARE(partials, 1);
        QCOMPARE(one.matching(QStringLiteral("/Users/[^/]+/Items$")).size(), 2);
        // The library list was kept: asked once for both searches.
        QCOMPARE(one.matching(QStringLiteral("/UserViews$")).size(), 0);

        // Every library failing: the server's own failure, whose status says why.
        one.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::text("broken", 403), 2);
        // Stays empty if nothing is thrown, so a search that wrongly succeeds fails the comparison
        // as well. With both libraries refused, the HttpClientException itself must come through
        // in place of the general StateError.
        std::optional<int> status;
        try {
            awaitTask(repo.searchLibraries(QStringLiteral("Train"), [] { return true; }, {}, SearchSource::all));
        } catch (const HttpClientException &e) {
            status = e.statusCode();
        }
        QCOMPARE(status, std::optional(403));
    }

    // The user's library list is kept for two minutes of the clock, and a
    // transient failure is asked again after the retry delay on that clock.
    void libraryListAndRetryDelayOnTheClock()
    {
        OneServer one;
        auto clock = std::make_shared<FakeClock>();
        // With this clock the age of the library list and the retry delay move only when the test
        // calls advance(), so both limits can be checked to the millisecond.
        SearchRepository repo(one.client, noFilter, QString(), clock);
        const auto search = [&repo] {
            return awaitTask(repo.searchLibraries(QStringLiteral("Train"), [] { return true; }, {}, SearchSource::all));
        };
        search();
        // At an age of exactly 120000 ms the list is still used, and one millisecond later it is
        // read again. The second search must not renew the age: if it did, the list would be 1 ms
        // old at the third search and the count would stay at one.
        clock->advance(milliseconds(120000));
        search();
        QCOMPARE(one.matching(QStringLiteral("/UserViews$")).size(), 1);
        clock->advance(1);
        search();
        QCOMPARE(one.matching(QStringLiteral("/UserViews$")).size(), 2);

        one.http().addFault("GET", QStringLiteral("/Persons$"), FakeResponse::text("busy", 503), 1);
        // The search below waits on the fake clock, so something has to advance it while awaitTask
        // is still waiting. This timer polls for that moment.
        QTimer retry;
        connect(&retry, &QTimer::timeout, this, [&] {
            // The logged request alone is not enough, because its 503 may still be on the way.
            // Only once something is pending on the clock has the retry wait begun, and advancing
            // earlier would not count towards it.
            if (one.matching(QStringLiteral("/Persons$")).size() == 1 && clock->pending() == 1) {
                // Stopped first so that this block runs only once.
                retry.stop();
                // Goes to 1 ms before the delay ends, where there must still be one request, and
                // then adds the last millisecond to let the repeat go out.
                clock->advance(repo.kRetryDelay - milliseconds(1));
                QCOMPARE(one.matching(QStringLiteral("/Persons$")).size(), 1);
                clock->advance(1);
            }
        });
        retry.start(5);
        awaitTask(repo.searchPeople(QStringLiteral("ann"), [] { return true; }));
        QCOMPARE(one.matching(QStringLiteral("/Persons$")).size(), 2);
    }

    void searchThatStopsBeingCurrentIsNotRetried()
    {
        OneServer one;
        one.http().addFault("GET", QStringLiteral("/Persons$"), FakeResponse::text("busy", 503));
        SearchRepository repo(one.client, noFilter);
        // The 503 arrives almost at once, the search stops being current at 30 ms, and the repeat
        // would be due at 100 ms. The flag therefore changes during the wait, which shows that it
        // is asked again after the delay and not only before it.
        repo.setRetryDelay(milliseconds(100));
        bool current = true;
        QTimer::singleShot(30, [&current] { current = false; });
        bool failed = false;
        try {
            awaitTask(repo.searchPeople(QStringLiteral("ann"), [&current] { return current; }));
        } catch (const HttpClientException &e) {
            // The first failure must still reach the caller. Giving up the repeat does not turn it
            // into an empty result.
            failed = e.statusCode() == 503;
        }
        QVERIFY(failed);
        QCOMPARE(one.matching(QStringLiteral("/Persons$")).size(), 1);
    }

    void emptyLibraryListNeverCallsBack()
    {
        OneServer one;
        // Replaces the demo server's own libraries with an empty list. The search then ends with
        // an empty result and no partial results, so a caller cannot rely on the callback to learn
        // that a search is over.
        one.http().addFault("GET", QStringLiteral("/UserViews$"), FakeResponse::json(listAnswer(json::array())));
        SearchRepository repo(one.client, noFilter);
        int partials = 0;
        QVERIFY(awaitTask(repo.searchLibraries(QStringLiteral("x"), [] { return true; },
                                               [&partials](const AggregatedItemList &) { ++partials; }, SearchSource::all))
                    .empty());
        QCOMPARE(partials, 0);
    }

    void localCopyWinsOverVod()
    {
        OneServer one;
        one.http().addFault("GET", QStringLiteral("/UserViews$"), FakeResponse::json(listAnswer(json::array(
            {view("vod", "VOD"), view("movies", "Movies")}))));
        // Both libraries return the same title with the same Tmdb id, which makes the two items
        // copies of one film. Only the item id, "movies-copy" or "vod-copy", tells them apart.
        one.http().route("GET", QStringLiteral("/Users/{userId}/Items"), [](const FakeRequest &r) {
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            FakeResponse answer = FakeResponse::json(listAnswer(json::array(
                {itemJson(parent + QStringLiteral("-copy"), "Matrix", {{"ProviderIds", {{"Tmdb", "603"}}}})})));
            // With the VOD copy in first, keeping whichever copy comes first would give the wrong
            // item. The later local copy has to replace it.
            answer.delayMs = parent == QLatin1String("movies") ? 80 : 0; // the VOD copy arrives first
            return answer;
        });
        SearchRepository repo(one.client, noFilter, QStringLiteral("srv"));
        const AggregatedItemList found =
            awaitTask(repo.searchLibraries(QStringLiteral("Matrix"), [] { return true; }, {}, SearchSource::all));
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found.front().id(), QStringLiteral("movies-copy"));
    }

    void suggestionsSkipRepeatsAndTheQueryItself()
    {
        OneServer one;
        // Only the first title may remain: the second differs from it in case alone, the third
        // equals the query once that is trimmed, and the fourth is blank.
        one.http().addFault("GET", QStringLiteral("/Users/[^/]+/Items$"), FakeResponse::json(listAnswer(json::array(
            {itemJson("1", "The Matrix"), itemJson("2", "the matrix"), itemJson("3", "Matrix"), itemJson("4", " ")}))));
        SearchRepository repo(one.client, noFilter);
        QCOMPARE(awaitTask(repo.suggest(QStringLiteral("  Matrix "), std::nullopt)), QStringList{"The Matrix"});
        const FakeRequest request = one.matching(QStringLiteral("/Users/[^/]+/Items$")).back();
        QCOMPARE(request.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("5")));
        QCOMPARE(request.queryValue(QStringLiteral("SearchTerm")), std::optional<QString>(QStringLiteral("Matrix")));
    }

    // ---- user views -----------------------------------------------------------------------------

    void hiddenLibrariesAreLeftOut()
    {
        OneServer one;
        auto repo = std::make_shared<UserViewsRepository>(one.client);
        QCOMPARE(awaitTask(repo->getUserViews()).size(), std::size_t(2));
        UserConfiguration configuration = awaitTask(repo->cachedUserConfiguration());
        const QString moviesId = one.server.itemIds(QStringLiteral("CollectionFolder")).front();
        // The second id belongs to no library. It hides nothing but must stay in the stored list,
        // so two excludes are read back below while only one library disappears.
        configuration.myMediaExcludes = QStringList{moviesId, QStringLiteral("no-such-library")};
        QSignalSpy changed(repo.get(), &UserViewsRepository::changed);
        // Taken before the update. The count must be the same after the next getUserViews(), so
        // the repository goes on with the configuration it was just given and does not read it
        // again.
        const int configReads = one.matching(QStringLiteral("/Users/Me$")).size();
        awaitTask(repo->updateUserConfiguration(configuration));
        QCOMPARE(changed.count(), 1);
        const auto visible = awaitTask(repo->getUserViews());
        QCOMPARE(visible.size(), std::size_t(1));
        QCOMPARE(visible.front().name, QStringLiteral("Shows"));
        QCOMPARE(one.matching(QStringLiteral("/Users/Me$")).size(), configReads);
        QCOMPARE(awaitTask(repo->getMyMediaExcludes()).size(), 2);
        // This call passes over the excludes and still returns both libraries, while the visible
        // views and their JSON response hold one.
        QCOMPARE(awaitTask(repo->getAllViewsIncludingHidden()).size(), std::size_t(2));
        const json response = awaitTask(repo->getVisibleViewsResponse());
        QCOMPARE(response["Items"].size(), std::size_t(1));
    }

    void unreadableConfigurationFallsBackToTheServersList()
    {
        OneServer one;
        // Only the first read of the configuration fails. The views must load all the same, from a
        // request without includeHidden, as the repository has no exclude list of its own to
        // apply.
        one.http().addFault("GET", QStringLiteral("/Users/Me$"), FakeResponse::text("no", 500), 1);
        auto repo = std::make_shared<UserViewsRepository>(one.client);
        QCOMPARE(awaitTask(repo->getUserViews()).size(), std::size_t(2));
        const auto plain = one.matching(QStringLiteral("/UserViews$"));
        QCOMPARE(plain.size(), 1);
        QVERIFY(!plain.front().queryValue(QStringLiteral("includeHidden")));
        QVERIFY(awaitTask(repo->getMyMediaExcludes()).isEmpty());
        // A failed read is not remembered, so asking for the excludes sends a second request. That
        // one succeeds and is kept, and the count stays at two after the next call.
        QCOMPARE(one.matching(QStringLiteral("/Users/Me$")).size(), 2);
        QVERIFY(awaitTask(repo->getMyMediaExcludes()).isEmpty());
        QCOMPARE(one.matching(QStringLiteral("/Users/Me$")).size(), 2);
    }

    void concurrentCallersShareTheirReads()
    {
        OneServer one;
        auto repo = std::make_shared<UserViewsRepository>(one.client);
        // Both calls are made before either is awaited, so the second one finds the reads of the
        // first still under way and joins them.
        auto first = repo->getUserViews();
        auto second = repo->getUserViews();
        QCOMPARE(awaitTask(std::move(first)).size(), std::size_t(2));
        QCOMPARE(awaitTask(std::move(second)).size(), std::size_t(2));
        QCOMPARE(one.matching(QStringLiteral("/Users/Me$")).size(), 1);
        QCOMPARE(one.matching(QStringLiteral("/UserViews$")).size(), 1);
        // After completion a new read goes out (only the configuration is kept).
        awaitTask(repo->getUserViews());
        QCOMPARE(one.matching(QStringLiteral("/UserViews$")).size(), 2);
        QCOMPARE(one.matching(QStringLiteral("/Users/Me$")).size(), 1);
    }

    void endedSessionAsksAndChangesNothing()
    {
        OneServer one;
        auto views = std::make_shared<UserViewsRepository>(one.client);
        ItemMutationRepository changes(one.client, userData);
        // After dispose() the two kinds of call differ: reads give empty results, while a change
        // throws StateError so that the caller does not believe it was saved.
        views->dispose();
        changes.dispose();
        QVERIFY(awaitTask(views->getUserViews()).empty());
        QVERIFY(awaitTask(views->getVisibleViewsResponse())["Items"].empty());
        QVERIFY(awaitTask(views->getMyMediaExcludes()).isEmpty());
        bool refused = false;
        try {
            awaitTask(changes.setFavorite(one.server.itemIds(QStringLiteral("Movie")).front(), true));
        } catch (const StateError &) {
            refused = true;
        }
        QVERIFY(refused);
        // Counts the whole log. Signing in and itemIds() work on the fake server directly and
        // leave no requests in it, so zero means that neither repository sent anything.
        QCOMPARE(one.http().requests().size(), 0);
    }

    void filterKeepsOtherKeys()
    {
        const json answer = {{"Items", json::array({view("a", "A"), view("b", "B"), json{{"Name", "no id"}}})},
                             {"TotalRecordCount", 3}};
        // With nothing to exclude, the answer comes back equal to the input, including the entry
        // that has no id.
        QVERIFY(filterExcludedViews(answer, {}) == answer);
        // "a" is removed by its id, and the entry without an id goes with the empty exclude, which
        // leaves only "b". TotalRecordCount stays at 3 because the filter touches nothing but
        // "Items".
        const json filtered = filterExcludedViews(answer, {QStringLiteral("a"), QString()});
        QCOMPARE(filtered["Items"].size(), std::size_t(1));
        QVERIFY(filtered["TotalRecordCount"] == json(3));
        const auto libraries = parseUserViews(answer);
        // Parsing keeps the entry without an id and gives it an empty one, so code that uses these
        // libraries has to allow for that.
        QCOMPARE(libraries.size(), std::size_t(3));
        QCOMPARE(libraries[2].id, QString());
    }

    // ---- item changes --------------------------------------------------------------------------

    void playedChangesResetProgressAndForgetTracks()
    {
        OneServer one;
        // Holds the preference file for this test. It is declared before the store so that the
        // directory is removed only after the store is gone.
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        store.initBlocking();
        UserPreferences prefs(store);
        const QString m1 = one.server.itemIds(QStringLiteral("Movie")).front();
        awaitTask(prefs.setItemAudioStreamIndex(m1, 2));
        awaitTask(prefs.setItemSubtitleStreamIndex(m1, 3));
        // The preferences are an optional third argument, left out in the other tests. They are
        // what lets setPlayed() forget the chosen tracks.
        ItemMutationRepository repo(one.client, userData, &prefs);

        // Marking as unplayed clears the progress but keeps the track choice, so the audio index
        // is still 2 afterwards.
        awaitTask(repo.setPlayed(m1, false));
        const json reset = {{"Played", false}, {"PlayedPercentage", nullptr}, {"PlaybackPositionTicks", 0}};
        QVERIFY(*userData.patchFor(m1) == reset);
        QCOMPARE(prefs.getItemAudioStreamIndex(m1), 2);

        // Marking as played also drops the remembered tracks: both indexes then read -2 in place
        // of the stored 2 and 3.
        awaitTask(repo.setPlayed(m1, true));
        QVERIFY((*userData.patchFor(m1))["Played"] == json(true));
        QVERIFY((*userData.patchFor(m1))["PlaybackPositionTicks"] == json(0));
        QCOMPARE(prefs.getItemAudioStreamIndex(m1), -2);
        QCOMPARE(prefs.getItemSubtitleStreamIndex(m1), -2);
        // Both changes go to the same path for this item, so the pattern counts two requests.
        QCOMPARE(one.matching(QStringLiteral("^/UserPlayedItems/") + m1 + QLatin1Char('$')).size(), 2);
    }

    void ratingsAndFavourites()
    {
        OneServer one;
        ItemMutationRepository repo(one.client, userData);
        const QStringList movies = one.server.itemIds(QStringLiteral("Movie"));
        const QString r1 = movies.at(0), f1 = movies.at(1), f2 = movies.at(2);
        // Listens to an object shared by the whole process, so it has to be created before the
        // changes it counts.
        QSignalSpy members(&MemberListChanges::events(), &MemberListChanges::changed);
        awaitTask(repo.setNumericRating(r1, 7.5));
        awaitTask(repo.clearRating(r1));
        // Clearing sets both Rating and Likes to null, and the exact comparison shows that nothing
        // of the earlier 7.5 is left in the patch.
        QVERIFY(*userData.patchFor(r1) == (json{{"Rating", nullptr}, {"Likes", nullptr}}));

        awaitTask(repo.setFavorite(f1, true));
        // The count of one covers the rating calls above as well: they announce no change of
        // members, and the favourite does.
        QCOMPARE(members.count(), 1);
        QVERIFY((*userData.patchFor(f1))["IsFavorite"] == json(true));

        one.http().addFault("", QStringLiteral("FavoriteItems"), FakeResponse::text("no", 500));
        bool failed = false;
        try {
            awaitTask(repo.setFavorite(f2, true));
        } catch (const HttpClientException &) {
            failed = true;
        }
        QVERIFY(failed);
        // The patch and the member event must come only after the server has accepted the change.
        // After a refusal there is no patch for this item, and the event count is still one.
        QVERIFY(!userData.patchFor(f2));
        QCOMPARE(members.count(), 1);
    }

    void collectionsAndRefresh()
    {
        OneServer one;
        // The answer carries a field besides Id, and createCollection() returns just the id.
        one.http().addFault("POST", QStringLiteral("^/Collections$"), FakeResponse::json({{"Id", "new-set"}, {"Extra", 1}}));
        one.http().addFault("POST", QStringLiteral("^/Items/[^/]+/Refresh$"), FakeResponse::empty(204));
        ItemMutationRepository repo(one.client, userData);
        QCOMPARE(awaitTask(repo.createCollection(QStringLiteral("Set"))), std::optional<QString>(QStringLiteral("new-set")));
        // Called with the item id alone. Both refresh modes are then sent as "Default", while the
        // two optional flags are left out of the query altogether.
        awaitTask(repo.refreshMetadata(QStringLiteral("m1")));
        const FakeRequest refresh = one.matching(QStringLiteral("^/Items/m1/Refresh$")).back();
        QCOMPARE(refresh.method, QByteArray("POST"));
        QCOMPARE(refresh.queryValue(QStringLiteral("MetadataRefreshMode")), std::optional<QString>(QStringLiteral("Default")));
        QCOMPARE(refresh.queryValue(QStringLiteral("ImageRefreshMode")), std::optional<QString>(QStringLiteral("Default")));
        QVERIFY(!refresh.queryValue(QStringLiteral("ReplaceAllMetadata")));
        QVERIFY(!refresh.queryValue(QStringLiteral("Recursive")));
        QVERIFY(one.client->capabilities().metadataRefresh);

        // Emby has no administration interface: refused before any request.
        OneServer emby(FakeFlavour::emby);
        QVERIFY(!emby.client->capabilities().metadataRefresh);
        ItemMutationRepository onEmby(emby.client, userData);
        // The exception alone would not show when the call was refused. The empty request list at
        // the end proves that nothing had been sent by then.
        bool refused = false;
        try {
            awaitTask(onEmby.refreshMetadata(QStringLiteral("m1")));
        } catch (const UnsupportedOperationError &error) {
            refused = QString::fromUtf8(error.what()) == QLatin1String("Admin not supported on Emby yet");
        }
        QVERIFY(refused);
        QVERIFY(emby.matching(QStringLiteral("/Refresh")).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestSingleServer)
#include "test_single_server.moc"
