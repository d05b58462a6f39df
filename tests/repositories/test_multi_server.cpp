// The multi-server fan-out over loopback fake servers (Jellyfin and Emby mixed):
// signed-in servers, merge and sort rules, the per-server time limit, shared
// loads, paging without repeats, and the stale-session stop.
#include "data/repositories/aggregated_sort.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/multi_server_catalogues.h"
#include "data/repositories/multi_server_home_rows.h"
#include "data/repositories/multi_server_paging.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/search_repository.h"
#include "di/modules/repository_module.h"
#include "fakes/fake_clock.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "repo_fixtures.h"

#include "server_core/api/image_api.h"

#include <QSet>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using std::chrono::milliseconds;

namespace {

// Builds an item without asking a server. The id is also written into the raw data, replacing any
// "Id" given there, so that id() and the raw record agree.
AggregatedItem item(const QString &id, json raw, const QString &server = QStringLiteral("s"))
{
    raw["Id"] = id.toStdString();
    return AggregatedItem(id, server, raw);
}

// Keeps order and repeats, so a comparison checks sorting and dropped duplicates at once.
QStringList ids(const AggregatedItemList &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id();
    return out;
}

// The date is passed on as text without a check, so tests can also hand in unreadable or empty
// ones.
json played(const QString &id, const QString &date)
{
    return itemJson(id, id, {{"UserData", {{"LastPlayedDate", date.toStdString()}, {"PlaybackPositionTicks", 10}}}});
}

// Preferences on a temporary store.
struct TempPreferences {
    // The preferences refer to the store and the store's file lies in the directory, so the three
    // are declared in that order and destroyed in reverse.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserPreferences> prefs;
    TempPreferences()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        prefs = std::make_unique<UserPreferences>(*store);
    }
};

} // namespace

// A test builds its servers with makeFleet, scripts their answers, awaits a call on the repository
// and then checks both the result and the requests the servers recorded. init and cleanup run
// around each test and each data row, so nothing is shared between them.
class TestMultiServer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempPreferences> prefs;
    std::unique_ptr<Fleet> fleet;
    std::shared_ptr<MultiServerRepository> repo;
    // Moves only when a test advances it. The repository uses it both for the age of its server
    // list and for the per-server time limit.
    std::shared_ptr<FakeClock> m_clock;

    // Servers are named from 1 but indexed from 0, so fleet->id(1) belongs to "Server 2". The
    // repository is built last, on the fleet's directory, the preferences from init and the fake
    // clock.
    void makeFleet(std::initializer_list<FakeFlavour> flavours)
    {
        fleet = std::make_unique<Fleet>();
        int i = 0;
        for (FakeFlavour f : flavours) {
            ++i;
            fleet->add(f, QStringLiteral("server%1").arg(i), QStringLiteral("Server %1").arg(i));
        }
        repo = std::make_shared<MultiServerRepository>(fleet->directory, *prefs->prefs, m_clock);
    }

private slots:
    void init()
    {
        // A fixed start keeps the results independent of the real time.
        m_clock = std::make_shared<FakeClock>(QDateTime::fromMSecsSinceEpoch(1'000'000));
        prefs = std::make_unique<TempPreferences>();
    }
    void cleanup()
    {
        // The repository goes first, because it was built on the fleet's directory and on the
        // preferences.
        repo.reset();
        fleet.reset();
        prefs.reset();
    }

    // ---- ordering rules -------------------------------------------------------------------

    void sortRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("created asc, missing last") << "DateCreated" << "Ascending" << QStringList{"b", "a", "none"};
        // Descending is the full reverse of ascending, so the item without a date moves from the
        // end to the front.
        QTest::newRow("created desc, missing first") << "DateCreated" << "Descending" << QStringList{"none", "a", "b"};
        QTest::newRow("order in any case") << "DateCreated" << "DESCENDING" << QStringList{"none", "a", "b"};
        QTest::newRow("rating") << "CommunityRating" << "Ascending" << QStringList{"a", "b", "none"};
        // The key "Runtime" reads RunTimeTicks: 200 comes before 100, and the item without a value
        // leads as in the other descending rows.
        QTest::newRow("runtime ticks") << "Runtime" << "Descending" << QStringList{"none", "b", "a"};
        // Falls back to names compared without case: Alpha, beta, Gamma. A comparison by character
        // code would put Gamma before beta and give b, none, a.
        QTest::newRow("unknown key sorts by name") << "DatePlayed" << "Ascending" << QStringList{"b", "a", "none"};
    }
    void sortRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, order);
        QFETCH(QStringList, expected);
        // The given order a, none, b matches none of the expected ones, so a sort that does
        // nothing fails in each row.
        const AggregatedItemList items{
            item("a", {{"Name", "beta"}, {"DateCreated", "2024-05-01T00:00:00Z"}, {"CommunityRating", 6.5}, {"RunTimeTicks", 100}}),
            item("none", {{"Name", "Gamma"}}),
            item("b", {{"Name", "Alpha"}, {"DateCreated", "2023-01-01T00:00:00Z"}, {"CommunityRating", 8}, {"RunTimeTicks", 200}}),
        };
        QCOMPARE(ids(sortAggregatedItems(items, key, order)), expected);
        // The given list is left as it was.
        QCOMPARE(ids(items), (QStringList{"a", "none", "b"}));
    }

    void randomShufflesWhateverTheOrder()
    {
        AggregatedItemList items;
        for (int i = 0; i < 40; ++i)
            items.push_back(item(QString::number(i), {{"Name", QString::number(i).toStdString()}}));
        const QStringList shuffled = ids(sortAggregatedItems(items, QStringLiteral("Random"), QStringLiteral("Ascending")));
        // As a set the ids still number 40, so no item was lost in the shuffle.
        QCOMPARE(QSet<QString>(shuffled.begin(), shuffled.end()).size(), 40);
        // A shuffle may by chance return the given order, but with 40 items that is one case in 40
        // factorial.
        QVERIFY(shuffled != ids(items));
    }

    void lastPlayedFirstAndItemsWithoutIdKept()
    {
        // The second item has no user data at all; it must go last and not fail the sort.
        AggregatedItemList items{item("old", played("old", "2024-01-01T00:00:00Z")), item("never", json::object()),
                                 item("new", played("new", "2024-06-01T00:00:00Z"))};
        // Sorts the list in place, unlike sortAggregatedItems, which returns a new one.
        sortByLastPlayed(items);
        QCOMPARE(ids(items), (QStringList{"new", "old", "never"}));

        json answer{{"Items", json::array({json{{"Name", "no id"}}})}, {"TotalRecordCount", 1}};
        // The server id comes from the argument, as the item itself names none. An item without an
        // id is kept with an empty one.
        const AggregatedItemList parsed = MultiServerRepository::parseItems(answer, QStringLiteral("s1"), *ParentalFilter::empty());
        QCOMPARE(parsed.size(), std::size_t(1));
        QCOMPARE(parsed.front().id(), QString());
        QCOMPARE(parsed.front().serverId(), QStringLiteral("s1"));
        QCOMPARE(parsed.front().name(), QStringLiteral("no id"));
        // The item was moved into its record; the answer's other members stay.
        QCOMPARE(answer.value("TotalRecordCount", 0), 1);
        // An entry that is not an object fails the whole list instead of being skipped.
        json notObjects{{"Items", json::array({1})}};
        QVERIFY_THROWS_EXCEPTION(FormatError, MultiServerRepository::parseItems(notObjects, "s1", *ParentalFilter::empty()));
    }

    // ---- signed-in servers --------------------------------------------------------------------

    void signedInServersChooseUsersAndCacheForFiveSeconds()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby, FakeFlavour::jellyfin});
        auto &dir = *fleet->directory;
        // Server 2's current user has no token; its other stored user has one.
        PrivateUser current;
        // Put first in the list and also made the current user below, so it would be the choice by
        // either rule. Only its missing token makes the repository go on to the demo user.
        current.id = QStringLiteral("current-user");
        dir.entries[1].users.prepend(current);
        dir.currentServer = fleet->id(1);
        dir.currentUser = current.id;
        // Server 3 has no stored user.
        dir.entries[2].users.clear();

        const ServerUserSessions first = awaitTask(repo->getLoggedInServers());
        // The third server has no user and is left out; the other two keep the order of the
        // directory.
        QCOMPARE(first->size(), 2);
        QCOMPARE(first->at(0).server.id, fleet->id(0));
        QCOMPARE(first->at(1).client->userId(), std::optional<QString>(fleet->servers[1]->demoUserId()));
        QCOMPARE(first->at(1).client->accessToken(), std::optional<QString>(fleet->token(1)));

        m_clock->advance(4000);
        // The same pointer is expected, not just equal content: within five seconds callers share
        // one list.
        QCOMPARE(awaitTask(repo->getLoggedInServers()).get(), first.get());
        QCOMPARE(awaitTask(repo->getLoggedInServers()).get(), first.get());
        QCOMPARE(dir.serverReads, 1);
        // 6 s have now passed since the list was made, beyond the five seconds, so the directory
        // is read a second time and a new list is returned.
        m_clock->advance(2000);
        QVERIFY(awaitTask(repo->getLoggedInServers()).get() != first.get());
        QCOMPARE(dir.serverReads, 2);
    }

    void noSignedInServerGivesEmptyRowsWithoutFailing()
    {
        makeFleet({FakeFlavour::jellyfin});
        fleet->directory->entries[0].users.clear();
        QVERIFY(awaitTask(repo->getLoggedInServers())->isEmpty());
        // No server to ask is not the same as all servers failing: the row is empty and nothing is
        // thrown, whereas everyServerFailingNamesTheRow expects a StateError.
        const HomeRow row = awaitTask(repo->homeRows().getAggregatedResume());
        QVERIFY(row.items.empty());
        QCOMPARE(fleet->servers[0]->http().requests().size(), 0);
    }

    void unreadableServerIsLeftOutWithAWarning()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        fleet->directory->failingServers << fleet->id(0);
        // Must exist before the call, or the warning is written before anything captures it.
        LogCapture log;
        const ServerUserSessions sessions = awaitTask(repo->getLoggedInServers());
        QCOMPARE(sessions->size(), 1);
        // Positions in the list do not match those of the fleet once a server is left out: entry 0
        // is the second server here.
        QCOMPARE(sessions->at(0).server.id, fleet->id(1));
        QCOMPARE(log.count(QStringLiteral("MultiServer: Error checking server Server 1: store unreadable")), 1);
    }

    // Each server is asked with its own client and token; the application's
    // client of a server signed in as someone else is neither used nor
    // changed; a server without a client gets one registered for the
    // application, reused by the next listing.
    void fanOutNeverTouchesTheApplicationsClient()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        auto &dir = *fleet->directory;
        // Signed in as a guest, while the stored user of the first server is the demo user. The
        // repository must neither use this client nor sign it in as someone else.
        auto appClient = makeClient(ServerType::jellyfin, dir.entries[0].server.address);
        appClient->setUserId(QStringLiteral("guest"));
        appClient->setAccessToken(QStringLiteral("guest-token"));
        dir.registered[fleet->id(0)] = appClient;
        dir.active = appClient;
        // Server 2's registered client already holds the chosen user: it is reused.
        auto sameUser = makeClient(ServerType::emby, dir.entries[1].server.address);
        sameUser->setUserId(fleet->servers[1]->demoUserId());
        sameUser->setAccessToken(fleet->token(1));
        dir.registered[fleet->id(1)] = sameUser;

        awaitTask(repo->homeRows().getAggregatedResume());
        QCOMPARE(appClient->accessToken(), std::optional<QString>(QStringLiteral("guest-token")));
        QCOMPARE(appClient->userId(), std::optional<QString>(QStringLiteral("guest")));
        // One new client, for the first server only; the second server's registered client already
        // has the right user and token.
        QCOMPARE(dir.created, 1);
        const auto sessions = awaitTask(repo->getLoggedInServers());
        QVERIFY(sessions->at(0).client != appClient);
        QVERIFY(sessions->at(1).client == sameUser);
        // Looks at what the servers received: one request with the guest token, or with the other
        // server's token, would show up here.
        for (int i = 0; i < 2; ++i) {
            const auto requests = fleet->requestsMatching(i, QStringLiteral("Resume"));
            QVERIFY(!requests.isEmpty());
            for (const auto &r : requests)
                QCOMPARE(tokenOf(r), fleet->token(i));
        }
        // The image interface of an item's server is that server's.
        QVERIFY(repo->getImageApiForServer(fleet->id(1))->getPrimaryImageUrl(QStringLiteral("x")).startsWith(
            dir.entries[1].server.address));
        // The client made for the first server is not registered, since the application's own
        // client holds that place and must keep it.
        QCOMPARE(dir.registeredHere, 0);

        dir.registered.erase(fleet->id(1));
        // Passes the five seconds the list is kept; otherwise the cached list would hide that the
        // registered client is gone.
        m_clock->advance(6000);
        const auto again = awaitTask(repo->getLoggedInServers());
        QCOMPARE(dir.registeredHere, 1);
        // The client made for the second server is now registered, because its place was empty,
        // and it carries the chosen user and token.
        QVERIFY(again->at(1).client == dir.registered[fleet->id(1)]);
        QCOMPARE(again->at(1).client->accessToken(), std::optional<QString>(fleet->token(1)));
        QCOMPARE(again->at(1).client->userId(), std::optional<QString>(fleet->servers[1]->demoUserId()));
        // Registering a client must not make it the application's active one.
        QVERIFY(dir.active == appClient);
        // The list is made anew once more, and this time it finds the registered client instead of
        // making another.
        m_clock->advance(6000);
        QVERIFY(awaitTask(repo->getLoggedInServers())->at(1).client == again->at(1).client);
        QCOMPARE(dir.registeredHere, 1);
    }

    // ---- merged rows ----------------------------------------------------------------------------

    void continueWatchingKeepsTheFifteenMostRecentOfAllServers()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        for (int s = 0; s < 2; ++s) {
            json items = json::array();
            for (int d = 1; d <= 10; ++d) {
                // For d from 1 to 10 this gives 1, 3, up to 19 on the first server and 2, 4, up to
                // 20 on the second, so a correct merge takes from both in turn.
                const int day = d * 2 - (s == 0 ? 1 : 0); // server 1 odd days, server 2 even days
                items.push_back(played(QStringLiteral("s%1-%2").arg(s + 1).arg(day),
                                       QStringLiteral("2024-01-%1T10:00:00Z").arg(day, 2, 10, QLatin1Char('0'))));
            }
            // A fault replaces the server's normal answer with any response, not only a failing
            // one.
            fleet->http(s).addFault("GET", QStringLiteral("Items/Resume$"), FakeResponse::json(listAnswer(items)));
        }
        const HomeRow row = awaitTask(repo->homeRows().getAggregatedResume());
        QCOMPARE(row.id, QStringLiteral("resume"));
        QCOMPARE(row.title, QStringLiteral("Continue Watching"));
        QCOMPARE(row.rowType, HomeRowType::resume);
        QCOMPARE(row.items.size(), std::size_t(15));
        QCOMPARE(row.items.front().id(), QStringLiteral("s2-20"));
        QCOMPARE(row.items.front().serverId(), fleet->id(1));
        QCOMPARE(row.items[1].id(), QStringLiteral("s1-19"));
        QCOMPARE(row.items[1].serverId(), fleet->id(0));
        // The fifteen newest of days 1 to 20 are 20 down to 6, and day 6 is the second server's.
        QCOMPARE(row.items.back().id(), QStringLiteral("s2-6"));
        const auto request = fleet->requestsMatching(0, QStringLiteral("Items/Resume$")).front();
        // Each server is asked for 45 items, although the merged row keeps only 15.
        QCOMPARE(request.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("45")));
    }

    // The two servers write the moment each in its own form: the row is in
    // the order of the moments, not of the texts.
    void continueWatchingOrdersByMomentAcrossServers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("seven digits against three") << "2024-01-05T10:00:00.0000000Z" << "2024-01-05T10:00:00.500Z"
                                                    << QStringList{"s2", "s1"};
        // 12:00 at +02:00 is 10:00 in UTC, half an hour before the first server's time. Compared
        // as text, 12 would win over 10 and give the wrong order.
        QTest::newRow("offset against Z") << "2024-01-05T10:30:00Z" << "2024-01-05T12:00:00+02:00"
                                          << QStringList{"s1", "s2"};
        // The two moments are one millisecond apart, so the fraction has to be read and not cut
        // off or rounded.
        QTest::newRow("no fraction against fraction") << "2024-01-05T10:00:01Z" << "2024-01-05T10:00:00.9990000Z"
                                                      << QStringList{"s1", "s2"};
        // As text, "yesterday" would come out newest, since a letter sorts above a digit. A date
        // that cannot be read ranks below any real one.
        QTest::newRow("unreadable after a moment") << "yesterday" << "2023-01-01T00:00:00Z" << QStringList{"s2", "s1"};
        QTest::newRow("empty after a moment") << "" << "2023-01-01T00:00:00Z" << QStringList{"s2", "s1"};
    }
    void continueWatchingOrdersByMomentAcrossServers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        fleet->http(0).addFault("GET", QStringLiteral("Items/Resume$"),
                                FakeResponse::json(listAnswer(json::array({played(QStringLiteral("s1"), first)}))));
        fleet->http(1).addFault("GET", QStringLiteral("Items/Resume$"),
                                FakeResponse::json(listAnswer(json::array({played(QStringLiteral("s2"), second)}))));
        const HomeRow row = awaitTask(repo->homeRows().getAggregatedResume());
        QCOMPARE(ids(row.items), expected);
    }

    void slowServerIsDroppedNotWaitedFor()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby, FakeFlavour::jellyfin});
        for (int s = 0; s < 3; ++s) {
            FakeResponse answer = FakeResponse::json(listAnswer(json::array({played(QStringLiteral("i%1").arg(s), "2024-01-01T00:00:00Z")})));
            fleet->http(s).addFault("GET", QStringLiteral("Items/Resume$"), answer);
        }
        // The third server answers only after the row is done: once the other
        // two have answered, the clock runs out its 8 s.
        const auto held = fleet->http(2).hold("GET", QStringLiteral("Items/Resume$"));
        QCOMPARE(repo->serverTimeLimit(), milliseconds(8000));
        LogCapture log;
        QTimer limit;
        // Checked from a timer because the test itself is blocked in awaitTask. One arrived
        // request means the third server has been asked, and one pending timer means the other two
        // have answered and given up theirs. Advancing sooner could time out a healthy server.
        connect(&limit, &QTimer::timeout, this, [&] {
            if (held->arrived() == 1 && m_clock->pending() == 1) {
                // Stopped first, so that the clock is advanced only once.
                limit.stop();
                // At 7999 ms the limit must still be pending; the next millisecond reaches 8000
                // and drops the server.
                m_clock->advance(7999);
                QCOMPARE(m_clock->pending(), 1);
                m_clock->advance(1);
            }
        });
        limit.start(5);
        const HomeRow row = awaitTask(repo->homeRows().getAggregatedResume());
        QTRY_COMPARE(held->arrived(), 1);
        // The held request is released only after the row has come back, which shows that the row
        // did not wait for it.
        held->releaseAll();
        QCOMPARE(log.lines().filter(QStringLiteral("Timeout")), QStringList({QStringLiteral("MultiServer: Timeout resume from Server 3")}));
        QCOMPARE(row.items.size(), std::size_t(2));
        // Compared as a set because both items have the same play date, so the test sets no order
        // between them.
        QCOMPARE(QSet<QString>({row.items[0].serverId(), row.items[1].serverId()}),
                 QSet<QString>({fleet->id(0), fleet->id(1)}));
    }

    void everyServerFailingNamesTheRow()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        for (int s = 0; s < 2; ++s)
            fleet->http(s).addFault("", QStringLiteral(".*"), FakeResponse::text("down", 500));
        // Caught by hand because the message is checked too: it has to name the row that failed.
        try {
            awaitTask(repo->homeRows().getAggregatedNextUp());
            QFAIL("expected a failure");
        } catch (const StateError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("MultiServer: all servers failed to load next up"));
        }
    }

    void oneFailedServerFailsSortedRowsButNotContinueWatching()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby, FakeFlavour::jellyfin});
        fleet->http(1).addFault("", QStringLiteral(".*"), FakeResponse::text("broken", 500));
        for (int s : {0, 2})
            fleet->http(s).addFault("GET", QStringLiteral("Items/Resume$"),
                                    FakeResponse::json(listAnswer(json::array({played(QStringLiteral("r%1").arg(s), "2024-01-01T00:00:00Z")}))));
        // The resume row leaves the failed server out and keeps the two items of the others.
        QCOMPARE(awaitTask(repo->homeRows().getAggregatedResume()).items.size(), std::size_t(2));
        bool failed = false;
        try {
            // The sorted row does not return a partial result: one failed server fails it, and the
            // exception still carries that server's status 500.
            awaitTask(repo->homeRows().getAggregatedCollections(QStringLiteral("SortName"), QStringLiteral("Ascending")));
        } catch (const HttpClientException &e) {
            failed = e.statusCode() == 500;
        }
        QVERIFY(failed);
    }

    void sortedRowsMergeSortAndSumTotals()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        fleet->http(0).addFault("GET", QStringLiteral("/Items$"),
                                FakeResponse::json(listAnswer(json::array({itemJson("a1", "delta"), itemJson("a2", "Bravo")}), 40)));
        fleet->http(1).addFault("GET", QStringLiteral("/Items$"),
                                FakeResponse::json(listAnswer(json::array({itemJson("b1", "alpha"), itemJson("b2", "Charlie")}), 7)));
        // Names are merged without regard to case: alpha, Bravo, Charlie, delta. By character code
        // the two capitals would come first.
        const HomeRow row = awaitTask(repo->homeRows().getAggregatedAudioAlbums(QStringLiteral("SortName"), QStringLiteral("Ascending")));
        QCOMPARE(ids(row.items), (QStringList{"b1", "a2", "b2", "a1"}));
        // The servers report 40 and 7 items in all, though each sent only two; the row's total is
        // the sum of the reports, not the number of items.
        QCOMPARE(row.totalCount, 47);
        QVERIFY(row.isAudio);
        QCOMPARE(row.id, QStringLiteral("audioAlbums"));
        // Each server's own total is kept under the row's id, an underscore and the server's id.
        QCOMPARE(repo->rowTotal(QStringLiteral("audioAlbums_") + fleet->id(1)), std::optional<qint64>(7));
        const auto request = fleet->requestsMatching(0, QStringLiteral("/Items$")).front();
        QCOMPARE(request.queryValue(QStringLiteral("IncludeItemTypes")), std::optional<QString>(QStringLiteral("MusicAlbum")));
        QCOMPARE(request.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("45")));

        // Favourites without item types send no type restriction.
        awaitTask(repo->homeRows().getAggregatedFavorites(std::nullopt, QStringLiteral("favorites"), QStringLiteral("SortName"),
                                               QStringLiteral("Ascending"), QStringLiteral("Favourites")));
        // The last request is taken, because the album row above has already sent one to the same
        // path.
        const auto favourites = fleet->requestsMatching(0, QStringLiteral("/Items$")).back();
        QVERIFY(!favourites.queryValue(QStringLiteral("IncludeItemTypes")));
        QCOMPARE(favourites.queryValue(QStringLiteral("IsFavorite")), std::optional<QString>(QStringLiteral("true")));
    }

    // ---- libraries and recently added -----------------------------------------------------------

    void librariesCarryServerNamesAndShareOneLoad()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        // Both calls are made before either is awaited, so the second finds the first still
        // running and joins it.
        auto first = repo->catalogues().getAggregatedLibraries();
        auto second = repo->catalogues().getAggregatedLibraries();
        const auto a = awaitTask(std::move(first));
        const auto b = awaitTask(std::move(second));
        // Each fake server has two libraries, so two servers give four, grouped by server.
        QCOMPARE(a.size(), std::size_t(4));
        QCOMPARE(b.size(), a.size());
        QCOMPARE(a[0].name, QStringLiteral("Movies (Server 1)"));
        QCOMPARE(a[0].serverId, fleet->id(0));
        QCOMPARE(a[2].name, QStringLiteral("Movies (Server 2)"));
        QCOMPARE(a[2].serverId, fleet->id(1));
        // Two callers cost one request.
        QCOMPARE(fleet->requestsTo(0, QStringLiteral("Views$")), 1);
        // Only a running load is shared. Once it has ended the result is not reused, so this call
        // asks the server again.
        awaitTask(repo->catalogues().getAggregatedLibraries());
        QCOMPARE(fleet->requestsTo(0, QStringLiteral("Views$")), 2);

        const HomeRow tiles = awaitTask(repo->catalogues().getAggregatedLibraryTiles(HomeRowType::libraryTilesSmall));
        QCOMPARE(tiles.id, QStringLiteral("libraryTilesSmall"));
        QCOMPARE(tiles.items.size(), std::size_t(4));
        // Tiles carry a type in their raw data like items from a server, so they can be told apart
        // as libraries.
        QCOMPARE(QString::fromStdString(tiles.items[0].rawData().value("Type", "")), QStringLiteral("CollectionFolder"));
    }

    void recentlyAddedRowsPerLibrary()
    {
        makeFleet({FakeFlavour::jellyfin});
        // A box-set library gets no row and costs no request.
        json views = listAnswer(json::array({json{{"Id", "movies"}, {"Name", "Movies"}, {"CollectionType", "movies"}},
                                             json{{"Id", "sets"}, {"Name", "Sets"}, {"CollectionType", "BoxSets"}}}));
        fleet->http(0).addFault("GET", QStringLiteral("Views$"), FakeResponse::json(views));
        json films = json::array();
        // Fifteen films fill a whole page, which matters for the total checked below.
        for (int i = 0; i < 15; ++i)
            films.push_back(itemJson(QStringLiteral("m%1").arg(i), QStringLiteral("Film %1").arg(i)));
        fleet->http(0).addFault("GET", QStringLiteral("Items/Latest$"), FakeResponse::json(films));
        const std::vector<HomeRow> rows = awaitTask(repo->homeRows().getAggregatedLatestMediaRows());
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].id, QStringLiteral("latest_%1_movies").arg(fleet->id(0)));
        QCOMPARE(rows[0].title, QStringLiteral("Recently Added Movies"));
        QCOMPARE(rows[0].items.size(), std::size_t(15));
        // The answer is a bare list that names no total. With a full page the row reports 100
        // rather than 15, so there is room to load more.
        QCOMPARE(rows[0].totalCount, 100);
        const auto latest = fleet->requestsMatching(0, QStringLiteral("Items/Latest$"));
        // A second request here would mean that the box-set library was asked for as well.
        QCOMPARE(latest.size(), 1);
        QCOMPARE(latest[0].queryValue(QStringLiteral("ParentId")), std::optional<QString>(QStringLiteral("movies")));
    }

    void recentlyAddedMergedByTypeKeepsOneCopyOfAnId()
    {
        // Set before the rows are loaded; it turns one row per library into one row per type.
        awaitTask(prefs->prefs->set(PreferenceDeclarations::mergeRecentRowsByType, true));
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        for (int s = 0; s < 2; ++s) {
            fleet->http(s).addFault("GET", QStringLiteral("Views$"), FakeResponse::json(listAnswer(json::array(
                {json{{"Id", "lib"}, {"Name", "Films"}, {"CollectionType", "movies"}}}))));
            // Both servers have an item with the id "shared", dated January 1 on the first and
            // January 2 on the second, plus one item of their own.
            json films = json::array({itemJson("shared", "Shared", {{"DateCreated", "2024-01-0" + std::to_string(s + 1) + "T00:00:00Z"}}),
                                      itemJson(QStringLiteral("own%1").arg(s), "Own", {{"DateCreated", "2024-03-01T00:00:00Z"}})});
            fleet->http(s).addFault("GET", QStringLiteral("Items/Latest$"), FakeResponse::json(films));
        }
        const std::vector<HomeRow> rows = awaitTask(repo->homeRows().getAggregatedLatestMediaRows());
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].id, QStringLiteral("mergedtype_latest_movies"));
        QCOMPARE(rows[0].items.size(), std::size_t(3));
        // The copy of the first server stays although the second server's is newer: the order of
        // the servers decides, not the date.
        for (const auto &i : rows[0].items)
            if (i.id() == QLatin1String("shared"))
                QCOMPARE(i.serverId(), fleet->id(0));
        // Four items came in and one repeat was dropped, so the total counts what is left.
        QCOMPARE(rows[0].totalCount, 3);
    }

    // ---- studios --------------------------------------------------------------------------------

    void pickedStudiosArePagedUntilFound()
    {
        makeFleet({FakeFlavour::jellyfin});
        QList<int> starts;
        // Serves 450 studios in pages of at most 200, so the last page, from 400, holds only 50.
        // Each start index is recorded to show which pages were asked for.
        fleet->http(0).route("GET", QStringLiteral("/Studios"), [&starts](const FakeRequest &r) {
            const int start = r.queryValue(QStringLiteral("StartIndex")).value_or("0").toInt();
            starts << start;
            json page = json::array();
            for (int i = start; i < std::min(start + 200, 450); ++i)
                page.push_back(itemJson(QStringLiteral("st%1").arg(i), QStringLiteral("Studio %1").arg(i), {{"Type", "Studio"}}));
            return FakeResponse::json(listAnswer(page, 450));
        });
        // The list of picks has stray spaces, an empty entry and an id that no page contains.
        // Spaces are trimmed, and the other two yield no item and no failure.
        const HomeRow row = awaitTask(repo->catalogues().getAggregatedStudios(QStringLiteral(" st420 ,,st5, st999"),
                                                                 QStringLiteral("SortName"), QStringLiteral("Ascending"),
                                                                 QStringLiteral("Studios")));
        // st999 is never found, so the pages are read to the end. The third reaches 450, and no
        // fourth is asked for.
        QCOMPARE(starts, (QList<int>{0, 200, 400}));
        QCOMPARE(ids(row.items), (QStringList{"st420", "st5"}));
        // Counts the studios found, not the 450 the server reports.
        QCOMPARE(row.totalCount, 2);
    }

    // ---- paging ---------------------------------------------------------------------------------

    void pagingAsksEachServerFromItsOwnCountAndDropsRepeats()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        HomeRow row;
        row.id = QStringLiteral("favorites_movies");
        row.rowType = HomeRowType::favorites;
        row.totalCount = 40;
        // The row starts with nine items of the first server and six of the second, so the two
        // need different start indexes.
        for (int i = 0; i < 9; ++i)
            row.items.push_back(item(QStringLiteral("a%1").arg(i), {{"Name", "A"}}, fleet->id(0)));
        for (int i = 0; i < 6; ++i)
            row.items.push_back(item(QStringLiteral("b%1").arg(i), {{"Name", "B"}}, fleet->id(1)));
        // Server 1 returns one item the row already has.
        fleet->http(0).addFault("GET", QStringLiteral("/Items$"),
                                FakeResponse::json(listAnswer(json::array({itemJson("a3", "A"), itemJson("a20", "A")}), 25)));
        fleet->http(1).addFault("GET", QStringLiteral("/Items$"),
                                FakeResponse::json(listAnswer(json::array({itemJson("b20", "B")}), 12)));
        const auto [items, total] = awaitTask(repo->paging().loadMore(row));
        // The fifteen items already there plus a20 and b20; a3 was in the row before and is not
        // added again.
        QCOMPARE(items.size(), std::size_t(17));
        // The new totals, 25 and 12, replace the 40 the row came with.
        QCOMPARE(total, 37);
        QCOMPARE(ids(items).count(QStringLiteral("a3")), 1);
        // The start index is the number of items the row holds from that server, not the length of
        // the whole row.
        QCOMPARE(fleet->requestsMatching(0, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("StartIndex")),
                 std::optional<QString>(QStringLiteral("9")));
        QCOMPARE(fleet->requestsMatching(1, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("StartIndex")),
                 std::optional<QString>(QStringLiteral("6")));
        // The row stores no item type; it follows from the row's id, favorites_movies.
        QCOMPARE(fleet->requestsMatching(0, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("IncludeItemTypes")),
                 std::optional<QString>(QStringLiteral("Movie")));

        // The next page starts one page further on each server.
        awaitTask(repo->paging().loadMore(row));
        // Each offset moved by a full page of 15, from 9 to 24 and from 6 to 21, although the
        // servers sent only two items and one. The same unchanged row is passed in, so the offsets
        // are kept by the paging object.
        QCOMPARE(fleet->requestsMatching(0, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("StartIndex")),
                 std::optional<QString>(QStringLiteral("24")));
        QCOMPARE(fleet->requestsMatching(1, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("StartIndex")),
                 std::optional<QString>(QStringLiteral("21")));
    }

    void pagingLeavesFullRowsAlone()
    {
        makeFleet({FakeFlavour::jellyfin});
        HomeRow row;
        row.id = QStringLiteral("collections");
        row.rowType = HomeRowType::collections;
        for (int i = 0; i < 15; ++i)
            row.items.push_back(item(QString::number(i), {{"Name", "x"}}, fleet->id(0)));
        row.totalCount = 15;
        // The row holds as many items as its total, so there is nothing left to ask for.
        QCOMPARE(awaitTask(repo->paging().loadMore(row)).second, 15);
        while (row.items.size() < 100)
            row.items.push_back(item(QString::number(row.items.size()), {{"Name", "x"}}, fleet->id(0)));
        row.totalCount = 300;
        // At 100 items a row stops growing, even though the total says that 200 more exist.
        QCOMPARE(awaitTask(repo->paging().loadMore(row)).first.size(), std::size_t(100));
        QCOMPARE(fleet->servers[0]->http().requests().size(), 0);
    }

    void playlistPagesStartOnPageBoundaries()
    {
        makeFleet({FakeFlavour::jellyfin});
        HomeRow row;
        row.id = QStringLiteral("playlists");
        row.rowType = HomeRowType::playlists;
        row.totalCount = 50;
        for (int i = 0; i < 7; ++i)
            row.items.push_back(item(QString::number(i), {{"Name", "p"}, {"Type", "Playlist"}}, fleet->id(0)));
        // An empty page: the row's items and its total of 50 must come through unchanged.
        fleet->http(0).addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(listAnswer(json::array())));
        const auto [items, total] = awaitTask(repo->paging().loadMore(row));
        QCOMPARE(items.size(), std::size_t(7));
        QCOMPARE(total, 50);
        // The row holds seven items, but the request starts at 15: playlists round up to the next
        // page instead of starting at the count.
        QCOMPARE(fleet->requestsMatching(0, QStringLiteral("/Items$")).back().queryValue(QStringLiteral("StartIndex")),
                 std::optional<QString>(QStringLiteral("15")));
        // The offset moves on by another page even though nothing came back.
        QCOMPARE(repo->paging().rowOffset(QStringLiteral("playlists_") + fleet->id(0)), std::optional<qint64>(30));
        repo->clearOffsets();
        // After clearing there is no offset at all, which differs from an offset of zero.
        QVERIFY(!repo->paging().rowOffset(QStringLiteral("playlists_") + fleet->id(0)));
    }

    void recentlyAddedRowPagesOnlyItsOwnServer()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        HomeRow row;
        // The id names both the server and the library, and paging reads from it whom to ask and
        // for which parent.
        row.id = QStringLiteral("latest_%1_lib").arg(fleet->id(1));
        row.rowType = HomeRowType::latestMedia;
        row.totalCount = 100;
        for (int i = 0; i < 15; ++i)
            row.items.push_back(item(QStringLiteral("m%1").arg(i), {{"Name", "m"}}, fleet->id(1)));
        json films = json::array();
        // The first 15 films are the ones already in the row; only m15 to m17 are new.
        for (int i = 0; i < 18; ++i)
            films.push_back(itemJson(QStringLiteral("m%1").arg(i), "m"));
        fleet->http(1).addFault("GET", QStringLiteral("Items/Latest$"), FakeResponse::json(films));
        const auto [items, total] = awaitTask(repo->paging().loadMore(row));
        QCOMPARE(items.size(), std::size_t(18));
        QCOMPARE(ids(items).mid(0, 2), (QStringList{"m0", "m1"}));
        // 30 items were asked for and 18 came, so the list has ended and the real count replaces
        // the assumed 100.
        QCOMPARE(total, 18);
        QCOMPARE(fleet->servers[0]->http().requests().size(), 0);
        const auto latest = fleet->requestsMatching(1, QStringLiteral("Items/Latest$")).back();
        // The limit covers the 15 items already shown and the next 15. The answer repeats the old
        // ones, which are then dropped by id.
        QCOMPARE(latest.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("30")));
        QCOMPARE(latest.queryValue(QStringLiteral("ParentId")), std::optional<QString>(QStringLiteral("lib")));
    }

    // ---- search and the stale session -------------------------------------------------------

    void searchResultsCarryTheAnsweringServer()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        for (int s = 0; s < 2; ++s)
            fleet->http(s).addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(listAnswer(json::array(
                {itemJson("hit", "Hit", {{"ServerId", "somewhere-else"}})}))));
        // The function is called once per signed-in server, each time with a search repository for
        // that server, and the result lists follow the order of the servers.
        const auto lists = awaitTask(repo->searchEachServer(
            [](std::shared_ptr<SearchRepository> search) { return search->search(QStringLiteral("hit"), 10, std::nullopt); },
            QStringLiteral("search")));
        QCOMPARE(lists.size(), std::size_t(2));
        QCOMPARE(lists[0].front().serverId(), fleet->id(0));
        QCOMPARE(lists[1].front().serverId(), fleet->id(1));
    }

    void blockedRatingsOfThePreferencesLeaveRowsAndSearch()
    {
        makeFleet({FakeFlavour::jellyfin});
        // One film is rated R and one PG. The same answer serves the resume row and the search, so
        // both go through the same filter check.
        const FakeResponse answer = FakeResponse::json(listAnswer(json::array(
            {itemJson("adult", "Adult", {{"OfficialRating", "R"}}), itemJson("family", "Family", {{"OfficialRating", "PG"}})})));
        fleet->http(0).addFault("GET", QStringLiteral("Items/Resume$"), answer);
        fleet->http(0).addFault("GET", QStringLiteral("/Items$"), answer);
        auto search = [](std::shared_ptr<SearchRepository> s) { return s->search(QStringLiteral("a"), 10, std::nullopt); };
        // Nothing is blocked yet, so both films must appear; otherwise the later checks could pass
        // for the wrong reason.
        QCOMPARE(ids(awaitTask(repo->homeRows().getAggregatedResume()).items).size(), 2);

        // A setting changed after the repository was made applies to its next request.
        awaitTask(prefs->prefs->set(UserPreferences::blockedParentalRatings, QStringLiteral("R")));
        QCOMPARE(ids(awaitTask(repo->homeRows().getAggregatedResume()).items), QStringList{"family"});
        const auto found = awaitTask(repo->searchEachServer(search, QStringLiteral("search")));
        QCOMPARE(ids(found.at(0)), QStringList{"family"});
    }

    void staleRepositoryAsksNothingAndAnswersEmpty()
    {
        makeFleet({FakeFlavour::jellyfin, FakeFlavour::emby});
        // The list of servers is loaded while the repository is still current, so the empty rows
        // below do not come from a lack of signed-in servers.
        awaitTask(repo->getLoggedInServers());
        // From here on the repository is told that it has been replaced.
        repo->setCurrentCheck([] { return false; });
        QVERIFY(awaitTask(repo->homeRows().getAggregatedResume()).items.empty());
        QVERIFY(awaitTask(repo->homeRows().getAggregatedCollections(QStringLiteral("SortName"), QStringLiteral("Ascending"))).items.empty());
        QVERIFY(awaitTask(repo->homeRows().getAggregatedLatestMediaRows()).empty());
        // Empty answers alone could also come from empty servers; the count shows that no request
        // was sent at all.
        QCOMPARE(fleet->servers[0]->http().requests().size() + fleet->servers[1]->http().requests().size(), 0);

        // Through the registry: a replaced instance is stale.
        ServiceRegistry registry;
        registry.registerSingleton<MultiServerRepository>(repo);
        // The check compares the registered instance with this pointer, so it holds only while
        // this repository is the registered one.
        repo->setCurrentCheck(registeredInstanceCheck<MultiServerRepository>(registry, repo.get()));
        QVERIFY(repo->isCurrent());
        // Registering a second instance of the same type replaces the first. The test's own
        // pointer keeps the old one alive, so it can still be asked.
        registry.registerSingleton<MultiServerRepository>(
            std::make_shared<MultiServerRepository>(fleet->directory, *prefs->prefs));
        QVERIFY(!repo->isCurrent());
    }
};

// The moc output is included below because the class is declared in this source file and not in a
// header.
TARVO_TEST_GUILESS_MAIN(TestMultiServer)
#include "test_multi_server.moc"
