// Companion-plugin look-ups (anime markers, external ratings, episode ratings,
// production companies) against a loopback fake of the plugin's routes: batching,
// shared requests, caches, and failures that become empty answers with back-off.
#include "data/repositories/anime_marker_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/tmdb_repository.h"

#include "await_task.h"

#include <QElapsedTimer>
#include "fakes/fake_clock.h"
#include "repo_fixtures.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// One fake server with a signed-in client and a hand-moved clock. Tests hand `clock()` to a
// repository and then move `fakeClock` themselves, so back-offs of minutes pass without real
// waiting. The start value of 5,000,000 ms is just a fixed, non-zero moment.
struct PluginHost {
    FakeHttpServer http;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakeClock> fakeClock = std::make_shared<FakeClock>(QDateTime::fromMSecsSinceEpoch(5'000'000));

    // The order matters: the server has to be listening before `origin()` can supply the address
    // the client is built on. The token and user id make the client count as signed in. "tok"
    // turns up again in the expected Authorization headers and logo addresses.
    explicit PluginHost(ServerType type = ServerType::jellyfin)
    {
        if (!http.listen())
            qFatal("plugin host did not start");
        client = makeClient(type, http.origin());
        client->setAccessToken(QStringLiteral("tok"));
        client->setUserId(QStringLiteral("u1"));
    }
    std::shared_ptr<FakeClock> clock() const { return fakeClock; }
    // Counts requests whose path equals `path` exactly; query parameters take no part, so calls
    // for different titles or series add up. Tests compare this number before and after a call to
    // tell a cached or suppressed answer from a real request.
    int count(const QString &path) const
    {
        int n = 0;
        for (const auto &r : http.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    // Returns copies in the order the server recorded them, so `front()` is the first call to that
    // path and `back()` the latest. Both need at least one match, since the list is empty when the
    // path was not asked for.
    QList<FakeRequest> to(const QString &path) const
    {
        QList<FakeRequest> out;
        for (const auto &r : http.requests())
            if (r.path == path)
                out.append(r);
        return out;
    }
};

// These constants serve both to register a route and to count its requests, so the two cannot
// drift apart in spelling.
const QString kSeries = QStringLiteral("/Velkora/AnimeMarkers/Series");
const QString kItems = QStringLiteral("/Velkora/AnimeMarkers/Items");
const QString kRatings = QStringLiteral("/Velkora/MdbList/Ratings");
const QString kEpisode = QStringLiteral("/Velkora/Tmdb/EpisodeRating");
const QString kCompanies = QStringLiteral("/Velkora/Tmdb/ProductionCompanies");

// Awaits a question whose batch waits on the host's clock: the clock moves on
// whenever a batch is due to go, and the answers come from the loopback fake.
template <class T>
T awaitAsked(PluginHost &host, QCoro::Task<T> task)
{
    // This timer runs on real time on purpose. Fake time moves only when told to, so it could not
    // end the loop if an answer failed to arrive.
    QElapsedTimer limit;
    limit.start();
    // Use this instead of plain `awaitTask` for item questions: their batch leaves only when fake
    // time passes, and `awaitTask` is not given the host to move it. Series and rating questions
    // need no such push.
    while (!task.isReady() && limit.elapsed() < 20000) {
        // Fake time moves only while something is scheduled on it; otherwise the event loop runs
        // in slices of up to 50 ms so the socket traffic can finish. Each step also counts towards
        // back-offs measured on the same clock, which matters when adding time-sensitive checks
        // around this helper.
        if (host.fakeClock->pending() > 0)
            host.fakeClock->advance(AnimeMarkerRepository::kBatchDelay);
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Normally the task is ready here and this just takes out its result. After the 20-second
    // limit an unfinished task is passed on as it is.
    return awaitTask(std::move(task));
}

// The tasks are already running when they arrive, because a QCoro task starts as soon as it is
// called. Waiting for them one after another therefore does not put the requests in sequence:
// moving the clock for the first also releases the batch the others sit in. Answers keep the order
// of the questions.
template <class T>
std::vector<T> awaitAll(PluginHost &host, std::vector<QCoro::Task<T>> tasks)
{
    std::vector<T> out;
    for (auto &t : tasks)
        out.push_back(awaitAsked(host, std::move(t)));
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with `_data` supplies the rows for
// the slot of the same name. Every test builds its own PluginHost and repositories, so caches,
// back-offs and clock positions do not carry over from one to the next.
class TestPluginLookups : public QObject {
    Q_OBJECT

private slots:
    // ---- anime markers ----------------------------------------------------------------------

    void itemQuestionsAreBatched_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QList<int>>("batches");
        QTest::newRow("30 in one request") << 30 << QList<int>{30};
        // A request carries at most 100 ids here, so 150 questions leave as 100 and then 50.
        QTest::newRow("150 in two") << 150 << QList<int>{100, 50};
    }
    void itemQuestionsAreBatched()
    {
        QFETCH(int, asked);
        QFETCH(QList<int>, batches);
        PluginHost host;
        host.http.route("GET", kItems, [](const FakeRequest &r) {
            // The reply is keyed by the ids exactly as they arrived in the query. The repository
            // must match its normalised ids back to the questions that were asked as "ITEM-0",
            // "ITEM-1" and so on.
            json items = json::object();
            for (const QString &id : r.queryValue(QStringLiteral("ids")).value_or(QString()).split(QLatin1Char(',')))
                items[id.toStdString()] = {{"audio", "Dubbed"}};
            return FakeResponse::json({{"placement", "thumbnail"}, {"items", items}});
        });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        std::vector<QCoro::Task<std::optional<AnimeAudioKind>>> tasks;
        for (int i = 0; i < asked; ++i)
            tasks.push_back(repo.getForItem(QStringLiteral("ITEM-%1").arg(i)));
        const auto answers = awaitAll(host, std::move(tasks));
        // Records the number of ids per request in sending order, so the comparison covers both
        // how many requests went out and how full each one was.
        QList<int> sizes;
        for (const auto &r : host.to(kItems))
            sizes << r.queryValue(QStringLiteral("ids"))->split(QLatin1Char(',')).size();
        QCOMPARE(sizes, batches);
        QCOMPARE(answers.front(), std::optional<AnimeAudioKind>(AnimeAudioKind::dubbed));
        // "ITEM-0" was asked but "item0" is sent: ids are lower-cased and lose their dashes. This
        // is why "item-7" further down finds the answer fetched for "ITEM-7".
        QCOMPARE(host.to(kItems).front().queryValue(QStringLiteral("ids"))->section(QLatin1Char(','), 0, 0),
                 QStringLiteral("item0"));
        QCOMPARE(host.to(kItems).front().header("Authorization"),
                 QByteArray("MediaBrowser Client=\"TarvoTV\", Device=\"Test PC\", DeviceId=\"dev-1\", Version=\"0.1.0\", Token=\"tok\""));
        QCOMPARE(repo.placement(), AnimeMarkerPlacement::thumbnail);
        // Answered ids are resolved: the next question asks nothing.
        QCOMPARE(awaitAsked(host, repo.getForItem(QStringLiteral("item-7"))), std::optional<AnimeAudioKind>(AnimeAudioKind::dubbed));
        QCOMPARE(host.count(kItems), batches.size());
    }

    void itemsLeftOutOfTheReplyAreResolvedAsNone()
    {
        PluginHost host;
        host.http.route("GET", kItems, [](const FakeRequest &) { return FakeResponse::json({{"items", json::object()}}); });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        // An id missing from the reply is an answer too. If it were not remembered, an item
        // without a marker would cause a new request each time it was shown.
        QCOMPARE(awaitAsked(host, repo.getForItem(QStringLiteral("x"))), std::nullopt);
        // Asked as "x" and checked as "X", because the resolved state uses the same case-blind id
        // as the look-up.
        QVERIFY(repo.isItemResolved(QStringLiteral("X")));
        QCOMPARE(awaitAsked(host, repo.getForItem(QStringLiteral("x"))), std::nullopt);
        QCOMPARE(host.count(kItems), 1);
    }

    void seriesMarkersAreReadAndNormalised()
    {
        PluginHost host;
        // The reply mixes usable and unusable entries. "AB-CD-EF" tests id normalising,
        // "lowercase" has a kind in the wrong letter case, "recap-only" has no kind at all, and
        // season "s2" has an audio value that means no marker.
        host.http.route("GET", kSeries, [](const FakeRequest &) {
            return FakeResponse::json({{"enabled", true},
                                       {"placement", "Beside"},
                                       {"episodes",
                                        {{"AB-CD-EF", {{"kind", "Filler"}, {"recap", false}}},
                                         {"lowercase", {{"kind", "filler"}}},
                                         {"recap-only", {{"recap", true}}},
                                         {"dub", {{"audio", "SubbedAndDubbed"}, {"kind", "MangaCanon"}}}}},
                                       {"seasons", {{"SEASON-1", {{"audio", "Subbed"}}}, {"s2", {{"audio", "none"}}}}}});
        });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        const auto markers = awaitTask(repo.getForSeries(QStringLiteral("Series-A")));
        QVERIFY(markers);
        // Four episodes are sent and three kept. "filler" in lower case is not accepted as a kind,
        // which leaves "lowercase" with nothing to show, whereas "recap-only" stays because its
        // recap flag is enough by itself.
        QCOMPARE(markers->size(), 3);
        // `peek` reads what `getForSeries` has already stored and sends nothing, so the series has
        // to be fetched first. The episode id is normalised: "AB-CD-EF" is found as "abcdef".
        QCOMPARE(repo.peek(QStringLiteral("abcdef"), QStringLiteral("Series-A"))->kind,
                 std::optional<AnimeEpisodeKind>(AnimeEpisodeKind::filler));
        QVERIFY(!repo.peek(QStringLiteral("lowercase"), QStringLiteral("Series-A")));
        QVERIFY(repo.peek(QStringLiteral("RECAP-ONLY"), QStringLiteral("Series-A"))->recap);
        QCOMPARE(repo.peekSeason(QStringLiteral("season1"), QStringLiteral("Series-A")),
                 std::optional<AnimeAudioKind>(AnimeAudioKind::subbed));
        QVERIFY(!repo.peekSeason(QStringLiteral("s2"), QStringLiteral("Series-A")));
        // The series id is used as given.
        QVERIFY(!repo.peek(QStringLiteral("abcdef"), QStringLiteral("series-a")));
        // The reply said "Beside", and it reads back as `below`.
        QCOMPARE(repo.placement(), AnimeMarkerPlacement::below);
        QCOMPARE(host.to(kSeries).front().queryValue(QStringLiteral("seriesId")), std::optional<QString>(QStringLiteral("Series-A")));
    }

    void concurrentSeriesQuestionsShareOneRequestAndPendingBacksOff()
    {
        PluginHost host;
        // The 50 ms delay keeps the reply outstanding, so the second question arrives while the
        // first is still in flight and has to join it. A pending reply carries no markers yet.
        host.http.route("GET", kSeries, [](const FakeRequest &) {
            FakeResponse r = FakeResponse::json({{"enabled", true}, {"pending", true}});
            r.delayMs = 50;
            return r;
        });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        std::vector<QCoro::Task<std::optional<AnimeSeriesMarkers>>> tasks;
        tasks.push_back(repo.getForSeries(QStringLiteral("s")));
        tasks.push_back(repo.getForSeries(QStringLiteral("s")));
        for (const auto &answer : awaitAll(host, std::move(tasks)))
            QVERIFY(!answer);
        QCOMPARE(host.count(kSeries), 1);
        QVERIFY(repo.isPending(QStringLiteral("s")));
        // A pending series counts as resolved as well: there is nothing to gain from asking again
        // until the back-off ends. `isPending` is what tells this state from a final answer.
        QVERIFY(repo.isResolved(QStringLiteral("s")));
        // The back-off lasts three minutes, or 180,000 ms. At 179,000 ms the question is still
        // answered without a request; the further 2,000 ms bring it to 181,000 and the second
        // request goes out.
        host.fakeClock->advance(179'000);
        awaitTask(repo.getForSeries(QStringLiteral("s")));
        QCOMPARE(host.count(kSeries), 1);
        host.fakeClock->advance(2'000);
        awaitTask(repo.getForSeries(QStringLiteral("s")));
        QCOMPARE(host.count(kSeries), 2);
    }

    void missingRouteTurnsTheFeatureOffForTenMinutes()
    {
        PluginHost host;
        // Two kinds of 404 are told apart by their body. JSON with an error means the plugin is
        // there but does not know the series; plain text means the route itself is absent.
        host.http.route("GET", kSeries, [](const FakeRequest &r) {
            if (r.queryValue(QStringLiteral("seriesId")) == QLatin1String("json-error"))
                return FakeResponse::json({{"error", "no such series"}}, 404);
            return FakeResponse::text("Not Found", 404);
        });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        // A 404 with a JSON error only backs off that series.
        QVERIFY(!awaitTask(repo.getForSeries(QStringLiteral("json-error"))));
        QVERIFY(repo.isResolved(QStringLiteral("json-error")));
        // Checked before "other" is asked, to show that the JSON 404 left other series open to
        // questions.
        QVERIFY(!repo.isResolved(QStringLiteral("other")));

        QVERIFY(!awaitTask(repo.getForSeries(QStringLiteral("other"))));
        // Two requests have been made by now, one for "json-error" and one for "other". The second
        // got the plain 404, so "third" and the item question must leave the total unchanged, even
        // though items use a different route.
        const int asked = host.http.requests().size();
        QVERIFY(!awaitTask(repo.getForSeries(QStringLiteral("third"))));
        QVERIFY(!awaitAsked(host, repo.getForItem(QStringLiteral("item"))));
        QCOMPARE(host.http.requests().size(), asked);
        // One millisecond past ten minutes. "third" then makes exactly one new request, which also
        // shows that its earlier empty answer was not stored as a result.
        host.fakeClock->advance(600'001);
        QVERIFY(!awaitTask(repo.getForSeries(QStringLiteral("third"))));
        QCOMPARE(host.http.requests().size(), asked + 1);
    }

    void seriesCacheKeepsThirtyTwo()
    {
        PluginHost host;
        host.http.route("GET", kSeries, [](const FakeRequest &) {
            return FakeResponse::json({{"enabled", true},
                                       {"episodes", {{"e1", {{"kind", "Mixed"}}}}},
                                       {"seasons", {{"x", {{"audio", "Dubbed"}}}}}});
        });
        AnimeMarkerRepository repo(host.client, {}, host.clock());
        // Fills the cache with s0 to s32, one more than it holds, so the oldest entry, s0, has to
        // go. Its episodes, seasons and resolved state must go together, or the series would look
        // answered while having no markers.
        for (int i = 0; i < 33; ++i)
            awaitTask(repo.getForSeries(QStringLiteral("s%1").arg(i)));
        QVERIFY(!repo.peek(QStringLiteral("e1"), QStringLiteral("s0")));
        QVERIFY(!repo.peekSeason(QStringLiteral("x"), QStringLiteral("s0")));
        QVERIFY(!repo.isResolved(QStringLiteral("s0")));
        QVERIFY(repo.peek(QStringLiteral("e1"), QStringLiteral("s32")));
        // Disposing releases what waits and cancels the timer.
        auto waiting = repo.getForItem(QStringLiteral("late"));
        // The question for "late" is held by a batch timer on the fake clock, which nothing moves
        // here. Only `dispose` can complete it, so plain `awaitTask` is enough and no item request
        // may appear.
        repo.dispose();
        QCOMPARE(awaitTask(std::move(waiting)), std::nullopt);
        QCOMPARE(host.count(kItems), 0);
    }

    // ---- external ratings -----------------------------------------------------------------------

    void ratingsMapTheSources()
    {
        PluginHost host;
        host.http.route("GET", kRatings, [](const FakeRequest &) {
            // One entry per rule: "Popcorn" is stored under another name, an imdb value of 0
            // counts as no rating, `score` wins over `value` when both are present (7.9, not 79),
            // and an entry without a source is dropped.
            return FakeResponse::json({{"success", true},
                                       {"ratings", json::array({{{"source", "Popcorn"}, {"value", 91}},
                                                                {{"source", "imdb"}, {"value", 0}},
                                                                {{"source", "metacriticuser"}, {"score", 7.9}, {"value", 79}},
                                                                {{"value", 5}}})}});
        });
        auto tmdb = std::make_shared<TmdbRepository>(host.client);
        MdbListRepository repo(host.client, tmdb, {}, host.clock());
        // Unsupported types are turned away before any request. "series" in lower case is among
        // them, while "Series" below is accepted and sent as "show".
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Episode"), QStringLiteral("1"))));
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("series"), QStringLiteral("1"))));
        QCOMPARE(host.count(kRatings), 0);

        const auto ratings = awaitTask(repo.getRatings(QStringLiteral("Series"), QStringLiteral("42")));
        QVERIFY(ratings);
        // The extra parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        QCOMPARE(*ratings, (RatingMap{{QStringLiteral("tomatoes_audience"), 91}, {QStringLiteral("metacriticuser"), 7.9}}));
        const FakeRequest request = host.to(kRatings).front();
        QCOMPARE(request.queryValue(QStringLiteral("type")), std::optional<QString>(QStringLiteral("show")));
        QCOMPARE(request.queryValue(QStringLiteral("tmdbId")), std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(request.queryValue(QStringLiteral("profile")), std::optional<QString>(QStringLiteral("desktop")));
        QCOMPARE(request.header("Authorization"),
                 QByteArray("MediaBrowser Client=\"TarvoTV\", Device=\"Test PC\", DeviceId=\"dev-1\", Version=\"0.1.0\", Token=\"tok\""));
        // Cached: the next call asks nothing.
        awaitTask(repo.getRatings(QStringLiteral("show"), QStringLiteral("42")));
        // The second call said "show" where the first said "Series". Both lead to the same cache
        // entry for id 42, so the count stays at one.
        QCOMPARE(host.count(kRatings), 1);
    }

    void emptyRatingsAreCachedAndConcurrentCallsShare()
    {
        PluginHost host;
        host.http.route("GET", kRatings, [](const FakeRequest &) {
            // `json::array()` is spelled out because empty braces would become null, which is not
            // the empty list this test is about.
            FakeResponse r = FakeResponse::json({{"success", true}, {"ratings", json::array()}});
            r.delayMs = 30;
            return r;
        });
        MdbListRepository repo(host.client, std::make_shared<TmdbRepository>(host.client), {}, host.clock());
        std::vector<QCoro::Task<std::optional<RatingMap>>> tasks;
        tasks.push_back(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("7")));
        tasks.push_back(repo.getRatings(QStringLiteral("movie"), QStringLiteral("7")));
        // An empty map differs from no answer: it says the title has no ratings and can be cached,
        // while `std::nullopt` stands for a failed or refused look-up. "Movie" and "movie" share
        // one request and one entry.
        for (const auto &answer : awaitAll(host, std::move(tasks)))
            QCOMPARE(answer, std::optional<RatingMap>(RatingMap{}));
        QCOMPARE(awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("7"))), std::optional<RatingMap>(RatingMap{}));
        QCOMPARE(host.count(kRatings), 1);
    }

    void ratingFailuresBackOff()
    {
        PluginHost host;
        // Captured by reference, so the same route can switch from 500 to 404 halfway through the
        // test.
        int status = 500;
        host.http.route("GET", kRatings, [&status](const FakeRequest &) { return FakeResponse::text("nope", status); });
        MdbListRepository repo(host.client, std::make_shared<TmdbRepository>(host.client), {}, host.clock());
        // 500: only that title is suppressed, for three minutes.
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("1"))));
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("1"))));
        QCOMPARE(host.count(kRatings), 1);
        // A different title still gets through, which shows that the back-off after a 500 belongs
        // to the title and not to the route.
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("2"))));
        QCOMPARE(host.count(kRatings), 2);
        // Just past 180,000 ms, so title 1 may be asked again and the count goes from 2 to 3.
        host.fakeClock->advance(180'001);
        awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("1")));
        QCOMPARE(host.count(kRatings), 3);
        // 404: the whole route for five minutes.
        status = 404;
        // This 404 is the fourth request. The series question after it has not been asked before,
        // yet sends nothing, because the route as a whole is now paused. Past 300,000 ms it goes
        // out as the fifth.
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Movie"), QStringLiteral("3"))));
        QVERIFY(!awaitTask(repo.getRatings(QStringLiteral("Series"), QStringLiteral("4"))));
        QCOMPARE(host.count(kRatings), 4);
        host.fakeClock->advance(300'001);
        awaitTask(repo.getRatings(QStringLiteral("Series"), QStringLiteral("4")));
        QCOMPARE(host.count(kRatings), 5);
    }

    void tmdbIdsResolvePerServer()
    {
        PluginHost host;
        int reads = 0;
        host.http.route("GET", QStringLiteral("/Users/{userId}/Items/{itemId}"), [&reads](const FakeRequest &r) {
            ++reads;
            // Argument 1 is the second placeholder of the route, `{itemId}`; argument 0 is the
            // user id.
            return FakeResponse::json({{"Id", r.args.value(1).toStdString()}, {"ProviderIds", {{"Tmdb", "603"}}}});
        });
        MdbListRepository repo(host.client, std::make_shared<TmdbRepository>(host.client), {}, host.clock());
        // An id the caller already knows is returned as it is, without reading the item, so
        // `reads` is still 0 afterwards.
        QCOMPARE(awaitTask(repo.resolveTmdbId(QStringLiteral("i1"), QStringLiteral("99"), QStringLiteral("a"))),
                 std::optional<QString>(QStringLiteral("99")));
        QCOMPARE(reads, 0);
        QCOMPARE(awaitTask(repo.resolveTmdbId(QStringLiteral("i1"), std::nullopt, QStringLiteral("a"))),
                 std::optional<QString>(QStringLiteral("603")));
        // Same item id but server "b", so the value kept for "a" must not be used: two servers can
        // give the same id to different items. That makes two reads, and the last call for "a"
        // comes from the cache.
        QCOMPARE(awaitTask(repo.resolveTmdbId(QStringLiteral("i1"), std::nullopt, QStringLiteral("b"))),
                 std::optional<QString>(QStringLiteral("603")));
        awaitTask(repo.resolveTmdbId(QStringLiteral("i1"), std::nullopt, QStringLiteral("a")));
        QCOMPARE(reads, 2);
    }

    void episodeRatingsComeFromTheSeries()
    {
        PluginHost host;
        // Read by the route at the time of each reply, so changing it between calls changes what
        // the plugin answers.
        double vote = 0;
        host.http.route("GET", kEpisode, [&vote](const FakeRequest &) {
            return FakeResponse::json({{"success", true}, {"voteAverage", vote}});
        });
        host.http.route("GET", QStringLiteral("/Users/{userId}/Items/{itemId}"), [](const FakeRequest &) {
            return FakeResponse::json({{"ProviderIds", {{"Tmdb", "1399"}}}});
        });
        auto tmdb = std::make_shared<TmdbRepository>(host.client);
        MdbListRepository repo(host.client, tmdb, {}, host.clock());
        // The season number is a JSON number and the episode number a string, and both must reach
        // the query as "2" and "5". The episode has no provider ids of its own, only a series id
        // to look one up by.
        const AggregatedItem episode(QStringLiteral("ep"), QStringLiteral("srv"),
                                     json{{"Id", "ep"}, {"Type", "Episode"}, {"SeriesId", "series"},
                                          {"ParentIndexNumber", 2}, {"IndexNumber", "5"}});
        // With the second argument false an episode gets no rating and the plugin is not asked.
        QVERIFY(!awaitTask(repo.getRatingsForItem(episode, false)));
        QCOMPARE(host.count(kEpisode), 0);
        // A vote of 0 gives none and is asked again next time.
        QVERIFY(!awaitTask(repo.getRatingsForItem(episode, true)));
        vote = 8.4;
        const auto rating = awaitTask(repo.getRatingsForItem(episode, true));
        QCOMPARE(rating, std::optional<RatingMap>(RatingMap{{QStringLiteral("tmdb_episode"), 8.4}}));
        const FakeRequest request = host.to(kEpisode).back();
        QCOMPARE(request.queryValue(QStringLiteral("tmdbId")), std::optional<QString>(QStringLiteral("1399")));
        QCOMPARE(request.queryValue(QStringLiteral("season")), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(request.queryValue(QStringLiteral("episode")), std::optional<QString>(QStringLiteral("5")));
        awaitTask(repo.getRatingsForItem(episode, true));
        // Two requests for three calls with the flag set: the vote of 0 was not cached, so the
        // second call asked again and got 8.4, which the third call took from the cache.
        QCOMPARE(host.count(kEpisode), 2);
    }

    void productionCompanies_data()
    {
        // The row decides the server type, and with it the name of the query parameter that
        // carries the token in logo addresses.
        QTest::addColumn<bool>("emby");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("jellyfin") << false << "ApiKey";
        QTest::newRow("emby") << true << "api_key";
    }
    void productionCompanies()
    {
        QFETCH(bool, emby);
        QFETCH(QString, parameter);
        PluginHost host(emby ? ServerType::emby : ServerType::jellyfin);
        host.http.route("GET", kCompanies, [](const FakeRequest &) {
            // Four companies go in and two come out: id 5 has no name and the last one has a null
            // id. "Plain" is kept although it has no logo.
            return FakeResponse::json({{"success", true},
                                       {"companies", json::array({{{"id", 3}, {"name", "Pixel"}, {"hasLogo", true}},
                                                                  {{"id", 4}, {"name", "Plain"}, {"hasLogo", false}},
                                                                  {{"id", 5}},
                                                                  {{"id", nullptr}, {"name", "No id"}}})}});
        });
        TmdbRepository repo(host.client);
        const auto companies = awaitTask(repo.getProductionCompanies(QStringLiteral("603"), QStringLiteral("movie")));
        QVERIFY(companies);
        QCOMPARE(companies->size(), 2);
        QCOMPARE(companies->at(0).name, QStringLiteral("Pixel"));
        // A logo address is built from the company id and includes the token as a query parameter.
        // `arg` applies only to the literal, not to the base address before it.
        QCOMPARE(*companies->at(0).imageUrl,
                 host.client->baseUrl() + QStringLiteral("/Velkora/Tmdb/StudioImage/3?%1=tok").arg(parameter));
        // Without a logo the address stays unset, so no one requests an image that does not exist.
        QVERIFY(!companies->at(1).imageUrl);
        awaitTask(repo.getProductionCompanies(QStringLiteral("603"), QStringLiteral("movie")));
        QCOMPARE(host.count(kCompanies), 1);
    }

    void unansweredOrUnsignedLookupsGiveNone()
    {
        PluginHost host;
        host.http.route("GET", kCompanies, [](const FakeRequest &) {
            // An error text outweighs `success` being true, and the caller gets no answer instead
            // of an empty list.
            return FakeResponse::json({{"success", true}, {"error", "plugin says no"}});
        });
        TmdbRepository repo(host.client);
        QVERIFY(!awaitTask(repo.getProductionCompanies(QStringLiteral("1"), QStringLiteral("tv"))));
        // Signing out comes before the second look-up, which uses a new id so that nothing
        // remembered about "1" can explain the missing request. The count stays at one, and the
        // ratings repository likewise asks nothing without a token.
        host.client->setAccessToken(std::nullopt);
        QVERIFY(!awaitTask(repo.getProductionCompanies(QStringLiteral("2"), QStringLiteral("tv"))));
        QCOMPARE(host.count(kCompanies), 1);
        MdbListRepository ratings(host.client, std::make_shared<TmdbRepository>(host.client), {}, host.clock());
        QVERIFY(!awaitTask(ratings.getRatings(QStringLiteral("Movie"), QStringLiteral("1"))));
        QCOMPARE(host.count(kRatings), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the full class definition, for the test to link.
TARVO_TEST_GUILESS_MAIN(TestPluginLookups)
#include "test_plugin_lookups.moc"
