// The recommendation rows against both fake server flavours: the
// since-you-watched rows with the server's similar items and local scoring,
// the rewatch row, and the online mode against a loopback movie database.
#include "rows_fixture.h"
#include "data/services/recommendation_row_loader.h"
#include "data/services/row_paging.h"

#include "data/services/recommendation_cache.h"
#include "preference/preference_enums.h"

#include "fakes/fake_http_server.h"
#include "fakes/fake_seerr_service.h"
#include "data/repositories/seerr_repository.h"
#include "preference/seerr_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using D = PreferenceDeclarations;

// The date is a plain string, so callers can pass a full date or only a year such as "2025".
json played(const char *date)
{
    return json{{"Played", true}, {"LastPlayedDate", date}};
}

// Tells an absent parameter from one that was sent empty, as only the first has no value.
bool asks(const FakeRequest &r, const char *key)
{
    return r.queryValue(QString::fromLatin1(key)).has_value();
}

// Builds items with the ids prefix0, prefix1 and so on; numbered(20, "kept") ends with "kept19".
AggregatedItemList numbered(int count, const QString &prefix)
{
    AggregatedItemList out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(prefix + QString::number(i), QStringLiteral("srv"), json{{"Id", (prefix + QString::number(i)).toStdString()}});
    return out;
}

// Collects the debug lines written while it lives.
class DebugLines {
public:
    // The target list is set before the handler is installed, so no message finds it missing. Qt's
    // handler is a plain function pointer without a context argument, which is why the list is
    // reached through a static.
    DebugLines()
    {
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(&DebugLines::handle);
        m_wasEnabled = QLoggingCategory::defaultCategory()->isDebugEnabled(); // off under ctest
        // Without this the debug lines would be dropped before they reach the handler, and a check
        // that some text is absent would pass on an empty list.
        QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, true);
    }
    ~DebugLines()
    {
        // Undone in the reverse order. The list pointer is cleared last, once the handler that
        // uses it has been replaced.
        QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, m_wasEnabled);
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    QString joined() const { return m_lines.join(QLatin1Char('\n')); }

private:
    // Takes messages of each type, not only debug ones, and does not pass them to the previous
    // handler. While an instance lives they are missing from the test log, so a failing check
    // should print joined() itself.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (s_lines)
            s_lines->append(text);
    }
    QStringList m_lines;
    bool m_wasEnabled = false;
    // Both statics belong to whichever instance lives at the moment, so there may be just one at a
    // time: a second would redirect the lines of the first and clear the pointer when it goes.
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// Most tests use the row source that the harness owns; the online ones build their own, because
// they need collaborators that point at a fake host.
class TestRecommendationRows : public QObject {
    Q_OBJECT

private slots:
    void sinceYouWatchedWithoutTheNthSource_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        forBothFlavours([](FakeFlavour f, const QString &p) { QTest::newRow(qPrintable(p + "two sources, row 3")) << f; });
    }

    void sinceYouWatchedWithoutTheNthSource()
    {
        QFETCH(FakeFlavour, flavour);
        RowsHarness h(flavour);
        // Two watched films give sources for rows 1 and 2, so row 3 has nothing to start from.
        h.answer(QStringLiteral("items"), listOf({item("m1"), item("m2")}));
        // Stands for a list that an earlier load left under the same row id.
        h.rows->setRecommendationList(QStringLiteral("sinceYouWatched3"), numbered(20, QStringLiteral("kept")));

        const HomeRow row = h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 3));
        QCOMPARE(row.id, QStringLiteral("sinceYouWatched3"));
        QCOMPARE(row.title, QStringLiteral("Since you watched"));
        // The row is reported empty, with the plain title, and is not filled from the list stored
        // above.
        QVERIFY(row.items.empty());
        QCOMPARE(row.totalCount, 0);
        QCOMPARE(row.rowType, HomeRowType::latestMedia);
        // With no third source there is nothing to score, so the first search is the one for
        // watched items.
        const FakeRequest search = h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(search, QStringLiteral("Filters")), QStringLiteral("IsPlayed"));
        QCOMPARE(query(search, QStringLiteral("SortBy")), QStringLiteral("DatePlayed"));
        QCOMPARE(query(search, QStringLiteral("Limit")), QStringLiteral("30"));

        // The earlier list of that row still pages.
        HomeRow shown = row;
        // The loaded row says 0, so the total is set by hand to act as a row that is still on
        // screen with its earlier list.
        shown.totalCount = 20;
        const auto page = h.await(h.rows->paging().loadMore(0, shown, QStringLiteral("srv")));
        // A total of 20 shows that the empty load did not overwrite the stored list.
        QCOMPARE(page.second, 20);
    }

    void sinceYouWatchedFromTheServersSimilarItems_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        forBothFlavours([](FakeFlavour f, const QString &p) { QTest::newRow(qPrintable(p + "server source")) << f; });
    }

    void sinceYouWatchedFromTheServersSimilarItems()
    {
        QFETCH(FakeFlavour, flavour);
        RowsHarness h(flavour);
        // Chooses the server's similar items; the next test covers scoring on the client.
        h.await(h.preferences->set(D::sinceYouWatchedSource, pref::SinceYouWatchedSource::server));
        // Row 2 is asked for, so "heat" is the source, and its PG-13 rating is the limit for what
        // may be suggested.
        h.answer(QStringLiteral("items"), listOf({item("first"), item("heat", "Movie", {{"Name", "Heat"}, {"OfficialRating", "PG-13"}})}));
        json similar = json::array();
        for (int i = 0; i < 40; ++i)
            similar.push_back(item(QStringLiteral("s%1").arg(i), "Movie", {{"OfficialRating", "PG"}}));
        // Three of the 40 candidates are spoiled, each for a different reason: s1 is already
        // played, s2 is rated above the source, and s3 has no rating to compare.
        similar[1]["UserData"] = played("2026-01-01");
        similar[2]["OfficialRating"] = "R";
        similar[3].erase("OfficialRating");
        h.answer(QStringLiteral("similar"), listOf(similar));

        const HomeRow row = h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 2));
        QCOMPARE(row.title, QStringLiteral("Since you watched \"Heat\""));
        // The row shows the first 15 while totalCount gives the length of the whole filtered list,
        // 40 - 3 = 37.
        QCOMPARE(row.items.size(), std::size_t(15));
        QCOMPARE(row.totalCount, 37); // the played, the R-rated and the unrated one left out
        QCOMPARE(row.items.front().id(), QStringLiteral("s0"));
        // s1 to s3 are the ones left out, so s4 moves up to second place and the server's order is
        // otherwise kept.
        QCOMPARE(row.items[1].id(), QStringLiteral("s4"));
        QCOMPARE(row.items.front().serverId(), QStringLiteral("srv"));

        const QList<FakeRequest> asked = h.requests(QStringLiteral("/Items/heat/Similar$"));
        // The similar items are asked for once and for the second source only, not for "first" as
        // well.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(query(asked.first(), QStringLiteral("Limit")), QStringLiteral("100"));
        QCOMPARE(query(asked.first(), QStringLiteral("bypass")), QStringLiteral("velkora"));

        const auto page = h.await(h.rows->paging().loadMore(15, row, QStringLiteral("srv")));
        // The row already holds 15 of the 37 titles, which leaves 22 new ones. A size of 30
        // therefore means that the returned list also includes titles already shown.
        QCOMPARE(page.first.size(), std::size_t(30));
        QCOMPARE(page.second, 37);
        QCOMPARE(h.count(QStringLiteral("/Similar$")), 1); // paging asks nothing
    }

    void sinceYouWatchedScoresLocallyAndCollapsesSeries()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        // Films and series both count as sources, which the mixed watch history below needs.
        h.await(h.preferences->set(D::sinceYouWatchedSourceType, pref::SinceYouWatchedSourceType::both));
        // Genre and year are the two facts that the scoring can use here.
        const json source = {{"Genres", {"Sci-Fi"}}, {"ProductionYear", 1999}};
        // A request may carry several of these parameters and gets the answer of the first branch
        // that fits, so the order of the tests matters. The handler captures by reference and
        // relies on source outliving the requests.
        h.answer(QStringLiteral("items"), RowsHarness::Answer([&](const FakeRequest &r) {
            if (asks(r, "Ids")) // the series of the watched episodes
                return FakeResponse::json(listOf({item("seriesA", "Series", source), item("seriesB", "Series", source)}));
            // The candidates include the source series itself and a watched one. The other two
            // share its genre, but only c-close also shares its year, 1999.
            if (asks(r, "Genres")) {
                json matrix = item("c-reloaded", "Movie", {{"Name", "The Matrix Reloaded"}, {"Genres", {"Sci-Fi"}}});
                return FakeResponse::json(listOf({item("seriesA", "Series", source),
                                                  item("c-plain", "Series", {{"Genres", {"Sci-Fi"}}}),
                                                  item("c-watched", "Series", {{"Genres", {"Sci-Fi"}}, {"UserData", played("2025")}}),
                                                  item("c-close", "Series", {{"Genres", {"Sci-Fi"}}, {"ProductionYear", 1999}})}));
            }
            // The five entries make three sources: e1 and e2 collapse into seriesA, the film is
            // second, and e3 brings seriesB. e4 names no series and yields none.
            if (asks(r, "Filters")) // the watched sources, newest first
                return FakeResponse::json(listOf({item("e1", "Episode", {{"SeriesId", "seriesA"}}),
                                                  item("e2", "Episode", {{"SeriesId", "seriesA"}}),
                                                  item("film", "Movie"),
                                                  item("e3", "Episode", {{"SeriesId", "seriesB"}}),
                                                  item("e4", "Episode")}));
            // The fallback search with a genre never gets here, as the branch above has answered
            // it; the rest get an empty list.
            return FakeResponse::json(listOf(json::array(), 0));
        }));

        const HomeRow first = h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 1));
        // The title carries the series, not the episode that was watched.
        QCOMPARE(first.title, QStringLiteral("Since you watched \"seriesA\""));
        // The source itself and the watched candidate are left out; the year breaks the tie.
        QCOMPARE(ids(first.items), (QStringList{"c-close", "c-plain"}));
        // If e1 and e2 counted separately, the third source would be the film and not seriesB.
        const HomeRow third = h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 3));
        QCOMPARE(third.title, QStringLiteral("Since you watched \"seriesB\""));
        // There are only three sources, so row 4 has the plain title.
        const HomeRow fourth = h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 4));
        QCOMPARE(fourth.title, QStringLiteral("Since you watched"));

        // The third search in order: first the watched items, then their series by id, then the
        // candidates. A new search ahead of these would shift the index.
        const FakeRequest candidates = h.requests(QStringLiteral("/Items$")).at(2);
        QCOMPARE(query(candidates, QStringLiteral("Genres")), QStringLiteral("Sci-Fi"));
        QCOMPARE(query(candidates, QStringLiteral("IncludeItemTypes")), QStringLiteral("Movie,Series"));
        QCOMPARE(query(candidates, QStringLiteral("Limit")), QStringLiteral("40"));
        // Rows 1 and 3 have sources with the same genres: one genre search and one
        // fallback (two candidates are fewer than 30), then the cache.
        int genreSearches = 0;
        // The requests are not cleared in this test, so each count covers everything asked since
        // it began.
        for (const FakeRequest &r : h.requests(QStringLiteral("/Items$")))
            genreSearches += asks(r, "Genres") ? 1 : 0;
        QCOMPARE(genreSearches, 2);
        h.rows->clearRecommendationCache();
        // With the cache cleared the same row has to search again: two more requests with a genre,
        // 2 + 2 = 4.
        h.await(h.rows->recommendations().loadSinceYouWatchedRow(QStringLiteral("srv"), 1));
        genreSearches = 0;
        for (const FakeRequest &r : h.requests(QStringLiteral("/Items$")))
            genreSearches += asks(r, "Genres") ? 1 : 0;
        QCOMPARE(genreSearches, 4);
    }

    void localScoringFallsBackToNewestItems()
    {
        RowsHarness h(FakeFlavour::emby);
        // Only the search sorted by newest year finds anything, so results can come from the
        // fallback alone. The handler ignores the limit it is sent and returns 40 items.
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            if (query(r, QStringLiteral("SortBy")) == QLatin1String("ProductionYear,SortName")) {
                json list = json::array();
                for (int i = 0; i < 40; ++i)
                    list.push_back(item(QStringLiteral("n%1").arg(i)));
                return FakeResponse::json(listOf(list));
            }
            return FakeResponse::json(listOf(json::array(), 0));
        }));
        // The source has no genres, tags or people, so there is nothing to search by except the
        // fallback.
        const AggregatedItem bare(QStringLiteral("src"), QStringLiteral("srv"), item("src"));
        // The second argument selects local scoring; the online tests pass false. Asking for 100
        // still gives 30, although the server sent 40, so the list is also cut on the client.
        const AggregatedItemList many = h.await(h.rows->recommendations().getRecommendations(bare, true, 100, QStringLiteral("srv")));
        QCOMPARE(many.size(), std::size_t(30));
        const FakeRequest fallback = h.requests(QStringLiteral("/Items$")).first();
        QCOMPARE(query(fallback, QStringLiteral("Genres")), QStringLiteral("<none>"));
        QCOMPARE(query(fallback, QStringLiteral("Limit")), QStringLiteral("30"));
        QCOMPARE(h.count(QStringLiteral("/Items$")), 1); // no genre, tag or people search

        h.clearRequests();
        // A limit of 0 is settled before any request is made.
        const AggregatedItemList none = h.await(h.rows->recommendations().getRecommendations(bare, true, 0, QStringLiteral("srv")));
        QVERIFY(none.empty());
        QCOMPARE(h.count(QStringLiteral("/Items$")), 0);
    }

    void rewatchRow()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            const QString types = query(r, QStringLiteral("IncludeItemTypes"));
            const QString parent = query(r, QStringLiteral("ParentId"));
            // The films carry their own dates, 5 January 2026 and 1 January 2025, and are the
            // fixed points for the order of the others.
            if (types == QLatin1String("Movie"))
                return FakeResponse::json(listOf({item("film", "Movie", {{"UserData", played("2026-01-05")}}),
                                                  item("old-film", "Movie", {{"UserData", played("2025-01-01")}})}));
            // "done" was watched on 3 and 9 January, and the later date counts. "open" and
            // "counted" have later dates still, so they would lead the row if they were not left
            // out.
            if (types == QLatin1String("Episode") && parent == QLatin1String("<none>"))
                return FakeResponse::json(listOf({item("e1", "Episode", {{"SeriesId", "done"}, {"UserData", played("2026-01-03")}}),
                                                  item("e2", "Episode", {{"SeriesId", "done"}, {"UserData", played("2026-01-09")}}),
                                                  item("e3", "Episode", {{"SeriesId", "open"}, {"UserData", played("2026-01-10")}}),
                                                  item("e4", "Episode", {{"SeriesId", "counted"}, {"UserData", played("2026-01-11")}})}));
            // The series' own date from 2020 is a decoy: used for sorting, it would put "done"
            // last. "open" gives its unplayed episode on the record, while "counted" gives no
            // number there and has to be asked about.
            if (asks(r, "Ids"))
                return FakeResponse::json(listOf({item("done", "Series", {{"UserData", played("2020-01-01")}}),
                                                  item("open", "Series", {{"UserData", {{"Played", true}, {"UnplayedItemCount", 1}}}}),
                                                  item("counted", "Series", {{"UserData", played("2020-01-01")}})}));
            // Must stand before the episode branch below, or a search for unplayed episodes of
            // "done" could be answered with its first episode. For "counted" the list is empty but
            // the total is 2, so the decision rests on the total.
            if (query(r, QStringLiteral("Filters")) == QLatin1String("IsUnplayed"))
                return FakeResponse::json(listOf(json::array(), parent == QLatin1String("counted") ? 2 : 0));
            if (types == QLatin1String("Episode") && parent == QLatin1String("done"))
                return FakeResponse::json(listOf(json::array({item("done-s1e1", "Episode")})));
            // "empty-set" has no branch of its own and falls through to the empty answer at the
            // end.
            if (types == QLatin1String("BoxSet"))
                return FakeResponse::json(listOf({item("empty-set", "BoxSet"), item("half-set", "BoxSet"), item("full-set", "BoxSet")}));
            // The film "b" is unplayed, which rules out the set, although the other film has the
            // latest date of all.
            if (parent == QLatin1String("half-set"))
                return FakeResponse::json(listOf({item("a", "Movie", {{"UserData", played("2026-02-01")}}), item("b")}));
            // Both films are played, and the later date, 7 January, places the set between the
            // series at 9 January and the single film at 5 January.
            if (parent == QLatin1String("full-set"))
                return FakeResponse::json(listOf({item("a", "Movie", {{"UserData", played("2026-01-07")}}),
                                                  item("b", "Movie", {{"UserData", played("2025-06-01")}})}));
            return FakeResponse::json(listOf(json::array(), 0));
        }));

        // The entries of three kinds come from separate searches and are merged by date: 9, 7 and
        // 5 January 2026, then 2025.
        const HomeRow row = h.await(h.rows->recommendations().loadRewatchRow(QStringLiteral("srv")));
        QCOMPARE(row.id, QStringLiteral("rewatch"));
        QCOMPARE(row.title, QStringLiteral("Rewatch"));
        // The total stays 0 although the row has items, so it must not be read as their number.
        QCOMPARE(row.totalCount, 0);
        // The series by its latest episode, shown as its first episode; the open
        // and partly unplayed series, the empty and half-played sets left out.
        QCOMPARE(ids(row.items), (QStringList{"done-s1e1", "full-set", "film", "old-film"}));

        // With all three kinds switched off the row is empty, and the check below makes sure that
        // the server is not even asked.
        h.await(h.preferences->set(D::rewatchIncludeMovies, false));
        h.await(h.preferences->set(D::rewatchIncludeShows, false));
        h.await(h.preferences->set(D::rewatchIncludeCollections, false));
        h.clearRequests();
        const HomeRow none = h.await(h.rows->recommendations().loadRewatchRow(QStringLiteral("srv")));
        QVERIFY(none.items.empty());
        QCOMPARE(h.count(QStringLiteral("/Items$")), 0);
    }

    void onlineRecommendationsFromTheMovieDatabase()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        FakeHttpServer movieDatabase;
        // The port is only known once the server listens, so this has to come before origin() is
        // read.
        QVERIFY(movieDatabase.listen());
        // The route captures this by reference, so changing it later turns the same host into a
        // failing one.
        int status = 200;
        movieDatabase.route("GET", QStringLiteral("/3/{kind}/{id}/recommendations"), [&status](const FakeRequest &) {
            if (status != 200)
                return FakeResponse::json(json{{"status_message", "nope"}}, status);
            // The second result has no media type, and the third has neither title nor name and a
            // date too short to hold a year.
            return FakeResponse::json(json{{"results",
                                            {json{{"id", 11}, {"title", "Film"}, {"release_date", "1999"}, {"media_type", "movie"}},
                                             json{{"id", 12}, {"name", "Show"}, {"first_air_date", "2004-03-01"}},
                                             json{{"id", 13}, {"release_date", "19"}}}}});
        });
        RowDataSource::Collaborators collaborators{h.client, h.preferences, h.views, h.scope, h.clock};
        // Sends the direct queries to the loopback host instead of the public service.
        collaborators.movieDatabaseRoot = movieDatabase.origin();
        const auto rows = RowDataSource::create(std::move(collaborators));
        // A series, so that the path and the missing media type can be checked against something
        // other than a film.
        const AggregatedItem series(QStringLiteral("s1"), QStringLiteral("srv"),
                                    item("s1", "Series", {{"ProviderIds", {{"Tmdb", "1399"}}}}));

        // Without a key nothing is asked.
        QVERIFY(h.await(rows->recommendations().getRecommendations(series, false, 20, QStringLiteral("srv"))).empty());
        // The source has a usable id, so only the missing key can have stopped the request.
        QCOMPARE(movieDatabase.requests().size(), 0);

        h.await(h.preferences->set(D::tmdbApiKey, QStringLiteral("secret-key-123")));
        // Three results come back and the limit is 2, so the odd third one is cut here and looked
        // at further down.
        const AggregatedItemList found = h.await(rows->recommendations().getRecommendations(series, false, 2, QStringLiteral("srv")));
        QCOMPARE(ids(found), (QStringList{"11", "12"}));
        // The items are marked with the server "seerr" even though they came straight from the
        // movie database, which keeps them apart from titles on "srv".
        QCOMPARE(found[0].serverId(), QStringLiteral("seerr"));
        QCOMPARE(found[0].rawData()["Type"], json("Movie"));
        // A release date of just "1999" is enough for a year, and it is stored as a number.
        QCOMPARE(found[0].rawData()["ProductionYear"], json(1999));
        QCOMPARE(found[1].rawData()["Type"], json("Series")); // no media type: the source's
        QCOMPARE(found[1].rawData()["SeerrMediaType"], json("tv"));
        QCOMPARE(found[1].rawData()["ProductionYear"], json(2004));
        const FakeRequest asked = movieDatabase.requests().first();
        // The Series type becomes "tv" in the path, followed by the id from the source's provider
        // ids.
        QCOMPARE(asked.path, QStringLiteral("/3/tv/1399/recommendations"));
        QCOMPARE(query(asked, QStringLiteral("api_key")), QStringLiteral("secret-key-123"));
        QCOMPARE(query(asked, QStringLiteral("language")), QStringLiteral("en-US"));
        QCOMPARE(query(asked, QStringLiteral("page")), QStringLiteral("1"));

        const AggregatedItemList all = h.await(rows->recommendations().getRecommendations(series, false, 20, QStringLiteral("srv")));
        QCOMPARE(all.size(), std::size_t(3));
        // An entry without a title or name is kept under a substitute name instead of being
        // dropped.
        QCOMPARE(all[2].rawData()["Name"], json("Unknown"));
        // "19" is no full year, so the field is left out and not set to 19 or 0.
        QVERIFY(!all[2].rawData().contains("ProductionYear"));

        // A failing host gives nothing, and its line carries neither key nor address.
        status = 500;
        // Started only now, so that the collected lines come from the failing query alone.
        DebugLines lines;
        // The error does not reach the caller, who gets an empty list; the log line is the only
        // trace of it.
        QVERIFY(h.await(rows->recommendations().getRecommendations(series, false, 20, QStringLiteral("srv"))).empty());
        QVERIFY2(lines.joined().contains(QLatin1String("Direct TMDB recommendation query failed")), qPrintable(lines.joined()));
        // The key travels in the query string, so logging the request's address would give it
        // away. That is why the key and the host are both checked.
        QVERIFY(!lines.joined().contains(QLatin1String("secret-key-123")));
        QVERIFY(!lines.joined().contains(QLatin1String("127.0.0.1")));
    }

    // The request service answers first: its blocklisted and adult titles are
    // left out, and an item known only by its IMDb id is found through its search.
    void onlineRecommendationsFromSeerr_data()
    {
        QTest::addColumn<json>("providerIds");
        // How many searches the service should receive: none if the id is known, one to turn an
        // IMDb id into a movie database id.
        QTest::addColumn<int>("searches");
        QTest::newRow("movie database id") << json{{"Tmdb", "603"}} << 0;
        QTest::newRow("imdb id only") << json{{"Imdb", "tt0133093"}} << 1;
    }
    void onlineRecommendationsFromSeerr()
    {
        QFETCH(json, providerIds);
        QFETCH(int, searches);
        RowsHarness h(FakeFlavour::jellyfin);
        FakeSeerrService service;
        service.authenticated = true;
        // The search leads to 603, the id the first row has from the start, so both rows end at
        // the same recommendations.
        service.answers[QStringLiteral("GET search")] = json{{"results", {json{{"id", 603}, {"mediaType", "movie"}}}}};
        // Two titles are adult in different ways: one is flagged, while the other has no flag and
        // is recognised by a capitalised word in its overview.
        service.answers[QStringLiteral("GET movie/603/recommendations")] = json{
            {"results",
             {json{{"id", 1}, {"title", "Kept"}, {"mediaType", "movie"}, {"releaseDate", "2001-02-03"}},
              json{{"id", 2}, {"title", "Blocklisted"}, {"mediaInfo", {{"status", 6}}}},
              json{{"id", 3}, {"title", "Marked adult"}, {"adult", true}},
              json{{"id", 4}, {"title", "Quiet"}, {"overview", "An EROTIC thriller"}},
              json{{"id", 5}, {"name", "Also kept"}, {"mediaType", "tv"}}}}};
        const json source = item("m1", "Movie", {{"ProviderIds", providerIds}});
        // The media server knows the provider ids, which the second row needs because its listed
        // item is bare.
        h.answer(QStringLiteral("item"), source);
        // This client is pointed at the request service and not at the media server. It needs a
        // token and a user id of its own.
        auto seerrClient = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        seerrClient->setAccessToken(service.token);
        seerrClient->setUserId(h.server.demoUserId());
        const QString user = h.server.demoUserId();
        // The user id is captured by value, but the repository is built on the harness's store, so
        // h has to outlive it.
        auto seerr = std::make_shared<SeerrRepository>(*h.store, [user] { return std::optional<QString>(user); },
                                                       seerrClient);
        RowDataSource::Collaborators collaborators{h.client, h.preferences, h.views, h.scope, h.clock};
        // The repository is supplied through a coroutine; here it is ready at once. No
        // seerrPreferences are given, so the filter for adult titles works with its default, which
        // is on.
        collaborators.seerr = [seerr]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return seerr; };
        const auto rows = RowDataSource::create(std::move(collaborators));

        // Known by its movie database id the source is not looked up on the server.
        const AggregatedItem known(QStringLiteral("m1"), QStringLiteral("srv"), providerIds.contains("Tmdb") ? source : item("m1"));
        const AggregatedItemList found = h.await(rows->recommendations().getRecommendations(known, false, 20, QStringLiteral("srv")));
        QCOMPARE(ids(found), (QStringList{"1", "5"}));
        QCOMPARE(found[0].serverId(), QStringLiteral("seerr"));
        QCOMPARE(found[0].rawData()["SeerrMediaType"], json("movie"));
        QCOMPARE(found[1].rawData()["SeerrMediaType"], json("tv"));
        QCOMPARE(service.count(QStringLiteral("/Api/search$")), searches);
        // Counted before the second half of the test, which asks for the same recommendations
        // again.
        QCOMPARE(service.count(QStringLiteral("/Api/movie/603/recommendations$")), 1);

        // With adult titles allowed only the blocklisted one stays out.
        auto seerrPreferences = std::make_shared<SeerrPreferences>(*h.store, [user] { return user; });
        // Stored before the second row source is built, so the setting is in place for its first
        // query.
        h.await(seerrPreferences->setBlockNsfw(false));
        // The first set of collaborators was moved away, so a second is filled from the harness.
        // It differs only in the added preferences.
        RowDataSource::Collaborators open{h.client, h.preferences, h.views, h.scope, h.clock};
        open.seerr = [seerr]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return seerr; };
        open.seerrPreferences = seerrPreferences;
        // The temporary row source lives until the end of this full expression, so it is still
        // there while await() runs.
        const AggregatedItemList all = h.await(RowDataSource::create(std::move(open))->recommendations().getRecommendations(known, false, 20, QStringLiteral("srv")));
        QCOMPARE(ids(all), (QStringList{"1", "3", "4", "5"}));
    }

    void onlineRecommendationsNeedANumericId_data()
    {
        QTest::addColumn<json>("providerIds");
        QTest::addColumn<int>("movieDatabaseRequests");
        // "tt12ab" is present but not a number, so it must not be put into the path.
        QTest::newRow("letters") << json{{"Tmdb", "tt12ab"}} << 0;
        QTest::newRow("none, nor on the server") << json::object() << 0;
        // The key is written in lower case here and has to be found all the same.
        QTest::newRow("number") << json{{"tmdb", "603"}} << 1;
    }

    void onlineRecommendationsNeedANumericId()
    {
        QFETCH(json, providerIds);
        QFETCH(int, movieDatabaseRequests);
        RowsHarness h(FakeFlavour::emby);
        FakeHttpServer movieDatabase;
        QVERIFY(movieDatabase.listen());
        movieDatabase.route("GET", QStringLiteral("/3/movie/{id}/recommendations"),
                            [](const FakeRequest &) { return FakeResponse::json(json{{"results", json::array()}}); });
        // The server's own record has no provider ids either, so a lookup there cannot rescue the
        // second row.
        h.answer(QStringLiteral("item"), item("m", "Movie", {{"ProviderIds", json::object()}}));
        RowDataSource::Collaborators collaborators{h.client, h.preferences, h.views, h.scope, h.clock};
        // This root ends in a slash, unlike the bare origin used in the test further up.
        collaborators.movieDatabaseRoot = movieDatabase.origin() + QStringLiteral("/");
        const auto rows = RowDataSource::create(std::move(collaborators));
        // A key is set, so a count of 0 can only be due to the id.
        h.await(h.preferences->set(D::tmdbApiKey, QStringLiteral("k")));
        const AggregatedItem film(QStringLiteral("m"), QStringLiteral("srv"), item("m", "Movie", {{"ProviderIds", providerIds}}));
        // The list is empty in each row, because the host has no results even for a valid id. The
        // request count below is what tells the rows apart.
        QVERIFY(h.await(rows->recommendations().getRecommendations(film, false, 20, QStringLiteral("srv"))).empty());
        QCOMPARE(int(movieDatabase.requests().size()), movieDatabaseRequests);
    }
};

TARVO_TEST_MAIN(TestRecommendationRows)
#include "test_recommendation_rows.moc"
