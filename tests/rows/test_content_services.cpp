// The content services around the home screen against the loopback fake
// server and a loopback movie database: the single-item parental gate, the
// upcoming-episode lookups and the recent searches.
#include "rows_fixture.h"

#include "data/services/blocked_content_gate.h"
#include "data/services/recent_searches_store.h"
#include "data/services/upcoming_episode_service.h"

#include "fakes/fake_http_server.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;

// For series "s1" the episode's id is "ep-s1". Without a rating the OfficialRating key is absent,
// which makes the gate turn to the series.
AggregatedItem episodeOf(const QString &seriesId, std::optional<QString> rating = std::nullopt)
{
    json raw = item(QStringLiteral("ep-") + seriesId, QStringLiteral("Episode"), {{"SeriesId", seriesId.toStdString()}});
    if (rating)
        raw["OfficialRating"] = rating->toStdString();
    return AggregatedItem(QStringLiteral("ep-") + seriesId, QStringLiteral("srv"), raw);
}

// The series answered by the fake server's item route, by id: its rating or none.
void answerSeries(RowsHarness &h, std::map<QString, std::optional<QString>> ratings)
{
    // `ratings` is captured by value because the handler is called long after this function has
    // returned.
    h.answer(QStringLiteral("item"), RowsHarness::Answer([ratings](const FakeRequest &r) {
        // The last path segment is the id: /Users/u/Items/s1 gives s1.
        const QString id = r.path.section(QLatin1Char('/'), -1);
        json series = item(id, QStringLiteral("Series"));
        // An id missing from the map and an id mapped to no rating get the same answer, a series
        // without OfficialRating, so an unknown series is not a failed lookup.
        const auto it = ratings.find(id);
        if (it != ratings.end() && it->second)
            series["OfficialRating"] = it->second->toStdString();
        return FakeResponse::json(series);
    }));
}

// Each call makes a new gate that shares the harness's preferences. What carries over from an
// earlier gate is what was stored there, such as the sticky series list, which is how a test plays
// a new session.
std::shared_ptr<BlockedContentGate> gateFor(RowsHarness &h)
{
    return BlockedContentGate::create({h.client, h.preferences, {}, BlockedContentGate::kLookupTimeout});
}

} // namespace

class TestContentServices : public QObject {
    Q_OBJECT

private slots:
    void gateJudgesUnratedItemsByTheirSeries_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("seriesRating");
        QTest::addColumn<QString>("ownRating");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("stickyAfter");
        // The episode's own TV-Y wins although its series has the blocked rating; the next row
        // turns the two around.
        QTest::newRow("own rating decides") << "TV-MA" << "TV-MA" << "TV-Y" << false << "";
        QTest::newRow("own rating blocked") << "TV-MA" << "TV-Y" << "TV-MA" << true << "";
        // The one row that expects a stored series id: the block came from the series, so s1 is
        // remembered. A block by the episode's own rating stores nothing.
        QTest::newRow("unrated episode of a blocked series") << "TV-MA" << "TV-MA" << "" << true << "s1";
        QTest::newRow("unrated episode of an allowed series") << "TV-MA" << "TV-PG" << "" << false << "";
        // A lookup that succeeds without finding a rating lets the episode through.
        QTest::newRow("series without a rating") << "TV-MA" << "" << "" << false << "";
        QTest::newRow("nothing blocked") << "" << "TV-MA" << "" << false << "";
    }

    void gateJudgesUnratedItemsByTheirSeries()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, seriesRating);
        QFETCH(QString, ownRating);
        QFETCH(bool, expected);
        QFETCH(QString, stickyAfter);
        RowsHarness h(FakeFlavour::jellyfin);
        h.await(h.preferences->set(D::blockedParentalRatings, blocked));
        // An empty column means no rating: it is turned into nullopt so that the JSON lacks the
        // key instead of holding an empty text.
        answerSeries(h, {{QStringLiteral("s1"), seriesRating.isEmpty() ? std::nullopt : std::optional<QString>(seriesRating)}});
        const auto gate = gateFor(h);
        const AggregatedItem episode =
            episodeOf(QStringLiteral("s1"), ownRating.isEmpty() ? std::nullopt : std::optional<QString>(ownRating));
        QCOMPARE(h.await(gate->isBlocked(episode)), expected);
        // The sticky list has to be up to date as soon as the check has finished, without a
        // further wait.
        QCOMPARE(h.preferences->get(D::blockedSeriesIds), stickyAfter);
        // The series' answer is remembered: the quick check agrees, the server is asked once.
        QCOMPARE(gate->isBlockedNow(episode), expected);
        QCOMPARE(h.await(gate->isBlocked(episode)), expected);
        // The pattern ends in $, so it matches the request for the series itself. An own rating
        // needs no lookup; without one, two full checks and a quick one add up to a single
        // request, even in the row where nothing is blocked.
        QCOMPARE(h.count(QStringLiteral("/Items/s1$")), ownRating.isEmpty() ? 1 : 0);
    }

    void gateSharesOneLookupAndFallsBackOnTheStickyList()
    {
        RowsHarness h(FakeFlavour::emby);
        h.await(h.preferences->set(D::blockedParentalRatings, QStringLiteral("R")));
        answerSeries(h, {{QStringLiteral("s1"), QStringLiteral("R")}});
        const auto gate = gateFor(h);
        // The quick check does not wait for the server, so a series that is neither remembered nor
        // on the sticky list passes for now.
        QVERIFY(!gate->isBlockedNow(episodeOf(QStringLiteral("s1")))); // never looked up

        // All ten are started before the event loop runs again, so the later ones arrive while the
        // first lookup is still open.
        std::vector<std::shared_ptr<Started<bool>>> checks;
        for (int i = 0; i < 10; ++i)
            checks.push_back(start(gate->isBlocked(episodeOf(QStringLiteral("s1")))));
        // The macro spins the event loop while it waits, which is what lets the started checks go
        // on.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(checks.begin(), checks.end(), [](const auto &c) { return c->done; }), 20000);
        // Comparing with a filled optional also catches a check that ended in an exception, as its
        // value would be empty.
        for (const auto &check : checks)
            QCOMPARE(check->value, std::optional<bool>(true));
        QCOMPARE(h.count(QStringLiteral("/Items/s1$")), 1);

        // A new session with the server gone: the sticky list decides.
        h.await(h.preferences->set(D::blockedSeriesIds, QStringLiteral(" s1 ,, s2")));
        h.server.http().close();
        const auto later = gateFor(h);
        // " s1 ,, s2" splits into " s1 ", an empty piece and " s2": pieces are trimmed and the
        // empty one is dropped.
        QCOMPARE(later->stickySeriesIds(), (QStringList{"s1", "s2"}));
        // The lookup fails here, so membership in the list decides: s1 is on it and blocked, s3 is
        // not and passes.
        QCOMPARE(h.await(later->isBlocked(episodeOf(QStringLiteral("s1")))), true);
        QCOMPARE(h.await(later->isBlocked(episodeOf(QStringLiteral("s3")))), false);
        QVERIFY(later->isBlockedNow(episodeOf(QStringLiteral("s2"))));

        // A series item seen elsewhere teaches the quick check.
        later->observe(AggregatedItem(QStringLiteral("s4"), QStringLiteral("srv"),
                                      item(QStringLiteral("s4"), QStringLiteral("Series"), {{"OfficialRating", " R "}})));
        // The observed rating " R " matches the blocked R despite its spaces. The server is
        // closed, so this knowledge can only come from observe().
        QVERIFY(later->isBlockedNow(episodeOf(QStringLiteral("s4"))));
    }

    void gateLiftsASeriesWhoseRatingWasLowered()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        h.await(h.preferences->set(D::blockedParentalRatings, QStringLiteral("TV-MA")));
        h.await(h.preferences->set(D::blockedSeriesIds, QStringLiteral("s0,s1")));
        answerSeries(h, {{QStringLiteral("s1"), QStringLiteral("TV-14")}});
        // s1 starts out on the sticky list, but a lookup that succeeds outranks it: TV-14 is not
        // blocked, so s1 is allowed and removed while s0 stays. The temporary gate lives until the
        // whole expression ends, so it outlasts the awaited check.
        QCOMPARE(h.await(gateFor(h)->isBlocked(episodeOf(QStringLiteral("s1")))), false);
        QCOMPARE(h.preferences->get(D::blockedSeriesIds), QStringLiteral("s0"));
    }

    void upcomingEpisodesFromTheMovieDatabase()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        FakeHttpServer movieDatabase;
        // Has to listen before origin() is read below, since the service is given that address as
        // its root.
        QVERIFY(movieDatabase.listen());
        QDate airs = QDate(2026, 6, 10);
        int status = 200;
        // Captures by reference, so later assignments to `airs` and `status` change what the next
        // request gets.
        movieDatabase.route("GET", QStringLiteral("/3/tv/{id}"), [&](const FakeRequest &) {
            if (status != 200)
                return FakeResponse::json(json::object(), status);
            // The episode number is sent as 4.0 to check that a number written as a fraction is
            // still read as episode 4.
            return FakeResponse::json(json{{"next_episode_to_air",
                                            {{"air_date", airs.toString(Qt::ISODate).toStdString()},
                                             {"season_number", 3},
                                             {"episode_number", 4.0}}}});
        });
        // This answer carries no episode number; the result is expected to fall back to 1.
        h.server.contentPlugin().nextEpisodes.insert(
            QStringLiteral("1399"), json{{"success", true}, {"airDate", "2026-07-01T20:00:00Z"}, {"seasonNumber", 1}});
        const auto pluginRequests = [&h] { return h.requests(QStringLiteral("/Velkora/Tmdb/NextEpisode$")); };
        // Separate from the harness's own clock: advancing it ages this service's cache and
        // nothing else.
        const auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        UpcomingEpisodeService::Collaborators collaborators;
        collaborators.client = h.client;
        collaborators.preferences = h.preferences;
        collaborators.movieDatabaseRoot = movieDatabase.origin();
        collaborators.clock = clock;
        const auto service = UpcomingEpisodeService::create(collaborators);
        const QMap<QString, QString> ids{{QStringLiteral("Tmdb"), QStringLiteral("1399")}};

        // Without a key the companion plugin answers, with the short token header.
        const auto viaPlugin = h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("plugin-series")));
        // Asked under its own series key, "plugin-series", so the kept result cannot answer the
        // "s1" calls that follow.
        QVERIFY(viaPlugin);
        QCOMPARE(viaPlugin->seasonNumber, 1);
        QCOMPARE(viaPlugin->episodeNumber, 1);
        QCOMPARE(pluginRequests().size(), 1);
        QVERIFY(pluginRequests().first().header("authorization").startsWith("MediaBrowser Client=\""));
        QVERIFY(pluginRequests().first().header("authorization").contains(", Token=\""));

        // With a key: the movie database, and concurrent callers share one lookup.
        h.await(h.preferences->set(D::tmdbApiKey, QStringLiteral("the-key")));
        // Both calls are made before the event loop turns, so the second finds the first still
        // under way and joins it: one request, two results.
        auto first = start(service->resolveUpcomingEpisode(ids, QStringLiteral("s1")));
        auto second = start(service->resolveUpcomingEpisode(ids, QStringLiteral("s1")));
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
        QCOMPARE(movieDatabase.requests().size(), 1);
        QCOMPARE(movieDatabase.requests().first().path, QStringLiteral("/3/tv/1399"));
        QCOMPARE(movieDatabase.requests().first().queryValue(QStringLiteral("api_key")), std::optional<QString>("the-key"));
        // Two levels are checked: the outer optional says the task ended without throwing, the
        // inner one that an episode was found.
        QVERIFY(first->value && *first->value && second->value && *second->value);
        QCOMPARE((*first->value)->seasonNumber, 3);
        QCOMPARE((*first->value)->episodeNumber, 4);
        QCOMPARE((*second->value)->airDate.date(), airs);
        QVERIFY(service->getCached(QStringLiteral("s1")));

        // Held for 30 minutes, then asked again.
        clock->advance(std::chrono::minutes(29));
        h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("s1")));
        QCOMPARE(movieDatabase.requests().size(), 1);
        // 29 minutes plus 60 seconds is exactly 30 minutes, and the entry no longer counts: the
        // limit itself is already too old.
        clock->advance(std::chrono::seconds(60));
        QVERIFY(!service->getCached(QStringLiteral("s1")));
        h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("s1")));
        QCOMPARE(movieDatabase.requests().size(), 2);

        // An episode whose day has passed is not answered from the cache.
        airs = clock->now().date().addDays(-1);
        // The air date is now the day before the clock's date. Both calls reach the database,
        // taking the count from 2 to 4, although the second follows at once.
        h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("aired")));
        h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("aired")));
        QCOMPARE(movieDatabase.requests().size(), 4);

        // A failing movie database with a key never turns to the plugin; "nothing" is kept too.
        status = 500;
        // The first call asks and gets status 500; the second is answered from the kept empty
        // result, so the count rises by one, from 4 to 5.
        QVERIFY(!h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("failing"))));
        QVERIFY(!h.await(service->resolveUpcomingEpisode(ids, QStringLiteral("failing"))));
        QCOMPARE(movieDatabase.requests().size(), 5);
        QCOMPARE(pluginRequests().size(), 1);
        // Without any provider id there is nothing to ask for, so the result is empty and no
        // request goes out.
        QVERIFY(!h.await(service->resolveUpcomingEpisode({}, QStringLiteral("no ids"))));
        QCOMPARE(movieDatabase.requests().size(), 5);
    }

    void recentSearches_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("expected");
        QStringList fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen << QStringLiteral("search %1").arg(i);
        QTest::newRow("new text first") << QStringList{"b", "c"} << "a" << QStringList{"a", "b", "c"};
        // The new text is trimmed and compared without regard to case: "dUNE" removes "Dune" from
        // the middle and goes to the front in its new spelling.
        QTest::newRow("new spelling replaces the old") << QStringList{"x", "Dune", "y"} << "  dUNE " << QStringList{"dUNE", "x", "y"};
        QTest::newRow("blank changes nothing") << QStringList{"x"} << "   " << QStringList{"x"};
        // Nothing is added here: fifteen stored entries are cut to the first twelve on reading.
        QTest::newRow("stored list read as twelve") << fifteen << "" << fifteen.mid(0, 12);
        // The new text takes one of the twelve places, so "search 0" to "search 10" remain and
        // "search 11" drops out.
        QTest::newRow("twelve kept after an add") << fifteen << "new" << (QStringList{"new"} + fifteen.mid(0, 11));
        // " a " is trimmed, the empty entry dropped and "A" counted as a repeat of "a"; the
        // earlier spelling stays.
        QTest::newRow("stored blanks and repeats dropped") << QStringList{" a ", "", "A", "b"} << "" << QStringList{"a", "b"};
    }

    void recentSearches()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, added);
        QFETCH(QStringList, expected);
        // Declared before the store so that the folder is removed after the store is gone. Each
        // row gets a fresh one, so no searches carry over.
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        store.initBlocking();
        // Written straight to the preference, past RecentSearchesStore, so a row can start from a
        // list that add() would not have produced.
        awaitTask(store.setStringList(RecentSearchesStore::preferenceKey(), stored));
        RecentSearchesStore searches(store);
        // Rows with a blank text come through here too; for them add() must leave the list alone,
        // and the check below shows what reading makes of the stored one.
        awaitTask(searches.add(added));
        QCOMPARE(searches.recent(), expected);
    }

    void recentSearchesThatDoNotParseReadAsNone()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
        store.initBlocking();
        // Puts a plain text under the key where a list is expected, so reading has to cope with
        // the wrong kind of value.
        awaitTask(store.setString(RecentSearchesStore::preferenceKey(), QStringLiteral("not a list")));
        RecentSearchesStore searches(store);
        QVERIFY(searches.recent().isEmpty());
        // The unreadable value must not block later use: the add replaces it with a list of one.
        awaitTask(searches.add(QStringLiteral("dune")));
        QCOMPARE(searches.recent(), QStringList{"dune"});
    }
};

TARVO_TEST_MAIN(TestContentServices)
#include "test_content_services.moc"
