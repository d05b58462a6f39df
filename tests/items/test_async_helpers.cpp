// The asynchronous item helpers: bounded fan-out, progressive batches, subtitle
// polling, HDR switching, and the helpers that ask a server (against a Jellyfin
// client whose transport answers in-process).
#include "fakes/fake_http_adapter.h"
#include "data/models/media_segment.h"
#include "data/downloads/download_helpers.h"
#include "data/catalogue/parental_filter.h"
#include "data/tracks/playback_labels.h"
#include "data/tracks/track_highlight.h"
#include "data/catalogue/trailer_helpers.h"
#include "preference/user_preferences.h"
#include "data/tracks/auto_hdr_switcher.h"
#include "data/async/bounded_concurrency.h"
#include "data/tracks/detail_playback_info.h"
#include "data/catalogue/latest_rows.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/tracks/remote_subtitles.h"
#include "preference/preference_enum_types.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/held_answers.h"

#include <server_core/http_adapter.h>
#include <server_core/http_client.h>
#include <server_core/http_client_exception.h>
#include <server_core/models/playback_info.h>
#include <server_core/slot_limited_adapter.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoroTimer>
#include <QTemporaryDir>
#include "test_registry.h"
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using tarvo::test::FakeClock;
using nlohmann::json;
using std::chrono::milliseconds;

// QCOMPARE trips over the JSON type's many conversions.
#define JSON_EQ(actual, expected)                                                                                      \
    do {                                                                                                               \
        const auto &a_ = (actual);                                                                                     \
        const auto &e_ = (expected);                                                                                   \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("%1 != %2").arg(QString::fromStdString(nlohmann::json(a_).dump()), \
                                                                  QString::fromStdString(nlohmann::json(e_).dump())))); \
    } while (false)

namespace {

// The parameters are taken by value because they have to live in the coroutine's own frame across
// the sleep.
QCoro::Task<int> delayed(int value, int ms)
{
    co_await QCoro::sleepFor(milliseconds(ms));
    co_return value;
}

// A Jellyfin client signed in as u1 whose requests the handler answers.
struct ServerFixture {
    // Held here as well as by the client's adapter, so a test can still read or clear the recorded
    // requests and steer the answers after the client has been set up.
    std::shared_ptr<FakeHttpAdapter> fake = std::make_shared<FakeHttpAdapter>();
    std::unique_ptr<JellyfinMediaServerClient> client;

    // The adapter, the token and the user id are all in place before the handler, and a test sends
    // its first request only after construction. The id u1 shows up again in the expected paths,
    // such as /Users/u1/Items.
    explicit ServerFixture(FakeHttpAdapter::Handler handler)
    {
        client = std::make_unique<JellyfinMediaServerClient>(
            QStringLiteral("http://127.0.0.1:8096"),
            DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV for Windows"), QStringLiteral("0.1.0")});
        // The fake sits behind the slot limiter, so the requests a test sees recorded are those
        // that got through the limiter.
        client->http().setAdapter(std::make_shared<SlotLimitedAdapter>(fake));
        client->setAccessToken(QStringLiteral("tok"));
        client->setUserId(QStringLiteral("u1"));
        fake->setHandler(std::move(handler));
    }
    // This hands out a reference to a list that grows with each request, so an element taken from
    // it must be read before the next request or clearRequests.
    const QList<RequestOptions> &requests() const { return fake->requests(); }
};

QString pathOf(const RequestOptions &o) { return o.uri().path(); }
// Full decoding lets a test compare a list such as "UserData,SeriesId" as plain text. A key that
// is not in the query gives an empty string, which the handlers use to tell one kind of request
// from another.
QString queryOf(const RequestOptions &o, const char *key)
{
    return QUrlQuery(o.uri()).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}
// The total is taken from the list itself, so the answer always looks like a complete page with
// nothing left to fetch.
json listAnswer(json items) { return {{"Items", items}, {"TotalRecordCount", items.size()}}; }

// Scripted answers of the display service; records every call.
class FakeHdrChannel final : public HdrDisplayChannel {
public:
    // Replaced between steps of a test. It is read afresh for each call, so a change takes effect
    // with the next getHdrState.
    json state = {{"supported", true}, {"enabled", false}};
    json switchAnswer = true;
    // Takes precedence over failing: with both set, the caller sees a missing service and not a
    // platform failure.
    bool missing = false;
    bool failing = false;
    QStringList calls;

    QCoro::Task<json> invokeMethod(QString method, json argument) override
    {
        // The call is recorded before anything can throw, so failed calls count too. A null
        // argument leaves the bare name, as in "getHdrState", and any other is appended as JSON,
        // as in "setHdrEnabled:true".
        calls << (argument.is_null() ? method : method + QLatin1Char(':') + QString::fromStdString(argument.dump()));
        if (missing)
            throw MissingNativeServiceError("missing");
        if (failing)
            throw std::runtime_error("platform failure");
        // The short sleep makes the answer arrive through the event loop, so the switcher really
        // is suspended between asking and being answered.
        co_await QCoro::sleepFor(milliseconds(1));
        // A named result: g++ 12 returns null for "co_return c ? a : b" over JSON lvalues.
        json answer = method == QLatin1String("getHdrState") ? state : switchAnswer;
        co_return answer;
    }
};

} // namespace

// Qt Test runs each private slot as a separate test. The class has no fields: every test builds
// its own fakes and local state, and the lambdas capture those locals by reference, so a coroutine
// must have ended before its test returns.
class TestAsyncHelpers : public QObject {
    Q_OBJECT

private slots:
    void mapBoundedKeepsOrderAndLimit()
    {
        int calls = 0;
        // Empty input has to finish without calling the function even once, which the counter
        // shows.
        auto none = awaitTask(mapBounded(std::vector<int>{}, 3, [&](const int &v) { ++calls; return delayed(v, 1); }));
        QVERIFY(none.empty());
        QCOMPARE(calls, 0);

        // Element 0 is the slowest; results still come back in input order.
        int inFlight = 0, peak = 0;
        QList<int> started;
        // With a limit of two, elements 0 and 1 start together. While element 0 sleeps for 60 ms,
        // the other worker gets through 1, 2, 3 and 4 in about 20 ms, so element 0 finishes last
        // and must still come first in the results.
        const std::vector<int> delays = {60, 5, 5, 5, 5};
        // This outer lambda is a plain function that returns a task, so the start order and the
        // peak are noted at the moment of the call.
        auto fn = [&](const int &index) -> QCoro::Task<int> {
            started << index;
            peak = std::max(peak, ++inFlight);
            // The inner coroutine captures nothing and receives all it needs as parameters, which
            // are copied into its frame. Captures would live in the temporary lambda object, which
            // is gone by the time the sleep ends.
            return [](int value, int ms, int *running) -> QCoro::Task<int> {
                co_await QCoro::sleepFor(milliseconds(ms));
                --*running;
                co_return value * 10;
            }(index, delays[std::size_t(index)], &inFlight);
        };
        const auto results = awaitTask(mapBounded(std::vector<int>{0, 1, 2, 3, 4}, 2, fn));
        QCOMPARE(results, (std::vector<int>{0, 10, 20, 30, 40}));
        // An exact comparison checks both sides: never more than two at once, and the second slot
        // really is used.
        QCOMPARE(peak, 2);
        QCOMPARE(started, (QList<int>{0, 1, 2, 3, 4}));

        // More workers than inputs: one per input, all at once.
        peak = 0;
        started.clear();
        // The limit of ten exceeds the three inputs. All three are running before the shortest
        // sleep of 5 ms ends, so the peak is 3. The running count needs no reset, as each earlier
        // task took itself off again.
        awaitTask(mapBounded(std::vector<int>{0, 1, 2}, 10, fn));
        QCOMPARE(peak, 3);
    }

    // One failing element must neither stop the remaining ones nor get lost: the error is thrown
    // to the caller once all the work is done.
    void mapBoundedFailsAfterTheOthersFinish()
    {
        int calls = 0;
        auto fn = [&](const int &v) -> QCoro::Task<int> {
            ++calls;
            return [](int value) -> QCoro::Task<int> {
                co_await QCoro::sleepFor(milliseconds(2));
                if (value == 1)
                    throw std::runtime_error("element 1 failed");
                co_return value;
            }(v);
        };
        try {
            awaitTask(mapBounded(std::vector<int>{0, 1, 2, 3, 4, 5}, 2, fn));
            // Reached only if the await returned normally, that is, if the failure of element 1
            // was swallowed.
            QFAIL("expected the failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("element 1 failed"));
        }
        // Element 1 fails in the first pair, yet elements 2 to 5 are still started, which makes
        // six calls.
        QCOMPARE(calls, 6);
    }

    // The first half runs on a fake clock and on answers released by hand, so the edge of the time
    // budget can be hit to the millisecond. The second half uses the system clock with short
    // sleeps.
    void progressiveBatchesWithinBudget()
    {
        // Three batches in a budget, two at once: the first two answer, the
        // third does not before the budget runs out and is dropped.
        QList<int> delivered;
        // Each ask() gives a task that stays pending until answer() is called with its position,
        // counted from 0 in the order of asking.
        HeldAnswers<std::vector<int>> batches;
        QList<int> asked;
        auto fetch = [&](const int &key) -> QCoro::Task<std::vector<int>> {
            asked << key;
            return batches.ask();
        };
        const auto clock = std::make_shared<FakeClock>();
        auto collecting = collectProgressiveBatches(
            std::vector<int>{1, 2, 3}, fetch, [&](const std::vector<int> &batch) { delivered << batch.front(); },
            clock, milliseconds(1000));
        // The macro keeps the event loop running until the list matches. Key 3 is not asked for
        // yet because both slots are taken.
        QTRY_COMPARE(asked, QList<int>({1, 2}));
        clock->advance(400);
        // Answering the first two batches at 400 ms frees the slots, and only then is key 3
        // fetched, with 600 ms of the budget left.
        batches.answer(0, {1, 101});
        batches.answer(1, {2, 102});
        QTRY_COMPARE(asked, QList<int>({1, 2, 3}));
        QVERIFY(!collecting.isReady());
        // The budget runs out on the clock, counted from the start.
        clock->advance(599);
        // Gives anything the clock may have woken a chance to run, so an end at 999 ms instead of
        // 1000 ms would be noticed by the next check.
        QCoreApplication::processEvents();
        QVERIFY(!collecting.isReady());
        clock->advance(1);
        const auto all = awaitTask(std::move(collecting));
        // The four elements are 1, 101, 2 and 102: whole batches are joined in the result, while
        // the callback noted just the first element of each.
        QCOMPARE(all.size(), 4u);
        QCOMPARE(delivered, QList<int>({1, 2}));
        // The dropped batch still runs; let it end while its state exists.
        batches.answer(2, {3, 103});
        QTRY_COMPARE(batches.answered(), 3);
        // The late answer to key 3 must not reach the callback after the collection has already
        // returned.
        QCOMPARE(delivered, QList<int>({1, 2}));

        // A failing batch is skipped and the next key is still fetched; a failing callback costs nothing else.
        delivered.clear();
        auto flaky = [](const int &key) -> QCoro::Task<std::vector<int>> {
            return [](int k) -> QCoro::Task<std::vector<int>> {
                co_await QCoro::sleepFor(milliseconds(5));
                if (k == 2)
                    throw std::runtime_error("batch failed");
                co_return std::vector<int>{k};
            }(key);
        };
        // Batch 2 throws and is left out, so three elements remain. The sleeps of 5 ms are far
        // below the budget of 2000 ms, so time plays no part in the outcome.
        const auto some = awaitTask(collectProgressiveBatches(
            std::vector<int>{1, 2, 3, 4}, flaky,
            [&](const std::vector<int> &batch) {
                // The value is noted before the throw, so 3 appears among the delivered ones, and
                // its batch also stays in the result although the callback failed.
                delivered << batch.front();
                if (batch.front() == 3)
                    throw std::runtime_error("callback failed");
            },
            Clock::system(), milliseconds(2000)));
        QCOMPARE(some.size(), 3u);
        // Batches overlap, so the order of delivery is not fixed; sorting keeps the check to which
        // batches arrived.
        std::sort(delivered.begin(), delivered.end());
        QCOMPARE(delivered, (QList<int>{1, 3, 4}));
        QVERIFY(awaitTask(collectProgressiveBatches(std::vector<int>{}, flaky, {}, Clock::system())).empty());
    }

    void subtitlePolling()
    {
        // Twelve pauses like the standard schedule, but 2 ms each, so that a full round of polling
        // takes no noticeable time.
        const std::vector<milliseconds> quick(12, milliseconds(2));
        int runs = 0;
        // Run 1 throws, run 2 finds nothing and run 3 finds stream 9, so a single probe covers an
        // error, a "not yet" and a success. Setting runs back to 0 starts the script again.
        SubtitleProbe thirdTime = [&]() -> QCoro::Task<std::optional<MediaStream>> {
            ++runs;
            const int run = runs;
            return [](int r) -> QCoro::Task<std::optional<MediaStream>> {
                co_await QCoro::sleepFor(milliseconds(1));
                if (r == 1)
                    throw std::runtime_error("fetch failed");
                if (r < 3)
                    co_return std::nullopt;
                MediaStream found;
                found.index = 9;
                co_return found;
            }(run);
        };
        const auto appeared = awaitTask(pollForSubtitleAppearance(thirdTime, [] { return true; }, quick));
        QVERIFY(appeared);
        QCOMPARE(appeared->index, std::optional<int>(9));
        // Polling went on after the error and after the empty answer, and stopped at the first
        // stream found although pauses were left.
        QCOMPARE(runs, 3);

        runs = 0;
        // The condition is checked before the first probe too: if it is false from the start, the
        // probe is not run at all.
        QVERIFY(!awaitTask(pollForSubtitleAppearance(thirdTime, [] { return false; }, quick)));
        QCOMPARE(runs, 0);

        // The screen goes away during the third run: its result is dropped.
        runs = 0;
        // The counter reaches 3 as the third run starts, which turns the condition false while
        // that run is still waiting. Stream 9 is found but no longer wanted, so the caller gets
        // nothing.
        QVERIFY(!awaitTask(pollForSubtitleAppearance(thirdTime, [&] { return runs < 3; }, quick)));
        QCOMPARE(runs, 3);

        // Thirteen runs at most with the standard schedule's length.
        runs = 0;
        SubtitleProbe never = [&]() -> QCoro::Task<std::optional<MediaStream>> {
            ++runs;
            return []() -> QCoro::Task<std::optional<MediaStream>> { co_return std::nullopt; }();
        };
        // An empty condition counts as "carry on". Twelve pauses give thirteen runs, because the
        // first run does not use up a pause.
        QVERIFY(!awaitTask(pollForSubtitleAppearance(never, {}, quick)));
        QCOMPARE(runs, 13);
        QCOMPARE(subtitlePollDelays().size(), 12u);
        milliseconds total{0};
        for (auto d : subtitlePollDelays())
            total += d;
        // The real schedule waits 19.3 seconds in total, not counting the time the probes
        // themselves take.
        QCOMPARE(total.count(), 19300);
    }

    // The switcher keeps its state from step to step, so the order of the steps matters. The
    // return value of sync says whether this call switched the display, on or off, which is not
    // the same as being engaged.
    void hdrSwitching()
    {
        using B = pref::AutoHdrSwitchingBehavior;
        auto channel = std::make_shared<FakeHdrChannel>();
        AutoHdrSwitcher switcher(channel);
        // The second argument decides the outcome for whenFullscreen: with false nothing is asked
        // of the display, with true it is switched. For always, false does not prevent switching.
        QVERIFY(!awaitTask(switcher.sync(B::whenFullscreen, false, true)));
        QVERIFY(channel->calls.isEmpty());
        QVERIFY(awaitTask(switcher.sync(B::whenFullscreen, true, true)));
        QCOMPARE(channel->calls, (QStringList{"getHdrState", "setHdrEnabled:true"}));
        QVERIFY(!awaitTask(switcher.sync(B::always, true, true)));   // engaged already: no call
        QCOMPARE(channel->calls.size(), 2);
        // The switcher turned HDR on itself earlier, so it turns it off again once the condition
        // no longer holds, and reports true for that as well.
        QVERIFY(awaitTask(switcher.sync(B::whenFullscreen, false, true)));
        QCOMPARE(channel->calls.last(), QStringLiteral("setHdrEnabled:false"));
        QVERIFY(!switcher.isEngaged());

        // Already in HDR: engaged without switching, and never switched off.
        channel->calls.clear();
        channel->state = {{"supported", true}, {"enabled", true}};
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        QVERIFY(switcher.isEngaged());
        // Restoring undoes only what the switcher did. HDR was on beforehand, so no setHdrEnabled
        // call is made and the state query stays the only entry.
        QVERIFY(!awaitTask(switcher.restore()));
        QCOMPARE(channel->calls, QStringList{"getHdrState"});

        // Not supported: stays idle and asks again next time.
        channel->state = {{"supported", "yes"}, {"enabled", false}};
        // The field holds the text "yes" and not the boolean true, and that does not count as
        // supported.
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        // One query is left from the step before and each of the two syncs adds one. A negative
        // answer is therefore not remembered, unlike a missing service.
        QCOMPARE(channel->calls.count(QStringLiteral("getHdrState")), 3);
        QVERIFY(!switcher.isEngaged());

        // The display refuses to switch: idle again.
        channel->state = {{"supported", true}, {"enabled", false}};
        channel->switchAnswer = false;
        // The state query goes well but setHdrEnabled answers false, so the switcher must not
        // believe it is engaged; otherwise a later restore would switch off something that was
        // never on.
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        QVERIFY(!switcher.isEngaged());

        // A missing display service is remembered.
        channel->missing = true;
        channel->calls.clear();
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        QVERIFY(switcher.channelMissing());
        QVERIFY(!awaitTask(switcher.sync(B::always, false, true)));
        // The first sync reaches the channel, which records the call and then throws. The second
        // one returns without asking, so the count stays at one.
        QCOMPARE(channel->calls.size(), 1);

        // The static queries.
        auto queries = std::make_shared<FakeHdrChannel>();
        queries->state = json();
        // A null answer means the state is unknown, which is kept apart from "off" by an empty
        // optional. The plain yes-or-no query below turns unknown into no.
        QCOMPARE(awaitTask(AutoHdrSwitcher::displayHdrState(queries)), std::optional<bool>());
        QVERIFY(!awaitTask(AutoHdrSwitcher::isDisplayHdrEnabled(queries)));
        queries->state = {{"enabled", true}};
        QCOMPARE(awaitTask(AutoHdrSwitcher::displayHdrState(queries)), std::optional<bool>(true));
        queries->failing = true;
        // An ordinary failure also counts as unknown. A missing service, by contrast, gives a
        // definite false in the next check, even though failing is still set.
        QCOMPARE(awaitTask(AutoHdrSwitcher::displayHdrState(queries)), std::optional<bool>());
        queries->missing = true;
        QCOMPARE(awaitTask(AutoHdrSwitcher::displayHdrState(queries)), std::optional<bool>(false));
        // Without a native helper the channel is missing.
        QCOMPARE(awaitTask(AutoHdrSwitcher::displayHdrState(HdrDisplayChannel::absent())), std::optional<bool>(false));
    }

    // Next-up items get a last played date from one of three sources: the play history of their
    // series, a request for the series itself, or their own creation date.
    void seriesHistoryAndNextUpEnrichment()
    {
        bool failHistory = false, failById = false;
        ServerFixture server([&](const RequestOptions &o) {
            // Only the history request carries this filter; every other request is taken to be the
            // lookup of series by id. The two flags are captured by reference, so the test can
            // make either one fail later on.
            if (queryOf(o, "Filters") == QLatin1String("IsPlayed")) {
                if (failHistory)
                    return FakeHttpAdapter::json({{"message", "boom"}}, 500);
                // Series A appears twice, newest first, and the 2024 date must win over the one
                // from 2023. Series C has a blank date and must not get an entry at all.
                return FakeHttpAdapter::json(listAnswer(json::array(
                    {{{"Id", "e1"}, {"SeriesId", "A"}, {"UserData", {{"LastPlayedDate", "2024-05-01T10:00:00.0000000Z"}}}},
                     {{"Id", "e2"}, {"SeriesId", "A"}, {"UserData", {{"LastPlayedDate", "2023-01-01T00:00:00Z"}}}},
                     {{"Id", "e3"}, {"SeriesId", "C"}, {"UserData", {{"LastPlayedDate", ""}}}}})));
            }
            if (failById)
                return FakeHttpAdapter::json({{"message", "boom"}}, 500);
            return FakeHttpAdapter::json(
                listAnswer(json::array({{{"Id", "B"}, {"UserData", {{"LastPlayedDate", "2022-02-02T02:02:02Z"}}}}})));
        });
        ItemsApi &api = server.client->itemsApi();

        const auto history = awaitTask(fetchSeriesLastPlayed(*server.client));
        QVERIFY(history);
        // The history keeps the server's text as it is, with seven decimals. Only enrichment
        // brings dates to three, so the same moment later reads "10:00:00.000Z".
        QCOMPARE(history->value("A"), QStringLiteral("2024-05-01T10:00:00.0000000Z"));
        QVERIFY(!history->contains("C"));
        const RequestOptions &asked = server.requests().last();
        QCOMPARE(pathOf(asked), QStringLiteral("/Users/u1/Items"));
        const std::pair<const char *, const char *> expected[] = {
            {"IncludeItemTypes", "Episode"}, {"Recursive", "true"}, {"SortBy", "DatePlayed"}, {"SortOrder", "Descending"},
            {"Limit", "100"}, {"Fields", "UserData,SeriesId"}};
        for (const auto &[key, value] : expected)
            QCOMPARE(queryOf(asked, key), QString::fromLatin1(value));

        // n1 finds series A in the history, which goes before its own creation date. n2 belongs to
        // B, which the history lacks, so B is requested. n3 has no series and falls back to its
        // creation date.
        const AggregatedItemList nextUp = {
            AggregatedItem::fromServer("s", {{"Id", "n1"}, {"SeriesId", "A"}, {"DateCreated", "2020-01-01T00:00:00Z"}}),
            AggregatedItem::fromServer("s", {{"Id", "n2"}, {"SeriesId", "B"}}),
            AggregatedItem::fromServer("s", {{"Id", "n3"}, {"DateCreated", "2021-03-03T03:03:03Z"}}),
        };
        server.fake->clearRequests();
        auto enriched = awaitTask(enrichNextUpItemsWithSeriesLastPlayed(nextUp, api, fetchSeriesLastPlayed(api)));
        // One request for the history and one for the missing series. Series A is already known,
        // so only B is asked for, with a limit of 1.
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(queryOf(server.requests().last(), "Ids"), QStringLiteral("B"));
        QCOMPARE(queryOf(server.requests().last(), "Fields"), QStringLiteral("UserData"));
        QCOMPARE(queryOf(server.requests().last(), "Limit"), QStringLiteral("1"));
        JSON_EQ(enriched[0].rawData()["UserData"]["LastPlayedDate"], json("2024-05-01T10:00:00.000Z"));
        JSON_EQ(enriched[1].rawData()["UserData"]["LastPlayedDate"], json("2022-02-02T02:02:02.000Z"));
        JSON_EQ(enriched[2].rawData()["UserData"]["LastPlayedDate"], json("2021-03-03T03:03:03.000Z"));

        // Without series ids nothing is asked and the history is not waited for.
        server.fake->clearRequests();
        const AggregatedItemList noSeries = {nextUp[2]};
        // The history never answers while the items are enriched.
        HeldAnswers<std::optional<SeriesLastPlayed>> lateHistory;
        auto same = awaitTask(enrichNextUpItemsWithSeriesLastPlayed(noSeries, api, lateHistory.ask()));
        QCOMPARE(lateHistory.answered(), 0);
        // The item comes back as it was, even without the creation date that the same item
        // received above: with no series id in the whole list, enrichment does not start.
        JSON_EQ(same[0].rawData(), noSeries[0].rawData());
        // The held coroutine is answered and run to its end here, before the local objects go
        // away.
        lateHistory.answer(0, SeriesLastPlayed{});
        QTRY_COMPARE(lateHistory.answered(), 1);

        // A failing history or by-id request leaves the items untouched.
        failHistory = true;
        // A server error gives an empty optional and does not throw, which differs from a history
        // that loaded but has no entries.
        QVERIFY(!awaitTask(fetchSeriesLastPlayed(api)));
        auto untouched = awaitTask(enrichNextUpItemsWithSeriesLastPlayed(nextUp, api, fetchSeriesLastPlayed(api)));
        JSON_EQ(untouched[0].rawData(), nextUp[0].rawData());
        failHistory = false;
        failById = true;
        untouched = awaitTask(enrichNextUpItemsWithSeriesLastPlayed(nextUp, api, fetchSeriesLastPlayed(api)));
        JSON_EQ(untouched[1].rawData(), nextUp[1].rawData());
    }

    // A playlist's category comes from the types of its entries. The handler looks entries up by
    // playlist id, and the map may be filled after the handler is made because it is captured by
    // reference.
    void playlistCategories()
    {
        QMap<QString, json> entries;
        ServerFixture server([&](const RequestOptions &o) {
            // A path beginning "/Playlists/video/" splits at the slashes into an empty part,
            // "Playlists" and "video", so part 2 is the id.
            const QString id = pathOf(o).section(QLatin1Char('/'), 2, 2);
            if (!pathOf(o).startsWith(QLatin1String("/Playlists/")) || !entries.contains(id))
                return FakeHttpAdapter::json({{"message", "no such playlist"}}, 404);
            return FakeHttpAdapter::json(listAnswer(entries.value(id)));
        });
        ItemsApi &api = server.client->itemsApi();
        const json movie = {{"Type", "Movie"}}, ep = {{"Type", "Episode"}}, song = {{"Type", "Audio"}},
                   mv = {{"Type", "MusicVideo"}}, book = {{"Type", "AudioBook"}}, odd = {{"Type", "Thing"}, {"MediaType", "?"}};
        entries = {{"video", json::array({movie, ep})}, {"mixed", json::array({movie, song})}, {"songs", json::array({song, song})},
                   {"clips", json::array({mv, song})}, {"books", json::array({book})}, {"odd", json::array({odd, odd})},
                   {"empty", json::array()}, {"declared", json::array({song})}};
        // Three children are claimed by default whatever the map holds, so "empty" is a playlist
        // that promises entries and has none. Extra fields overwrite the defaults, which is how a
        // child count of 0 gets in.
        const auto playlist = [](const char *id, json extra = json::object()) {
            json raw = {{"Id", id}, {"Type", "Playlist"}, {"ChildCount", 3}};
            raw.update(extra);
            return AggregatedItem::fromServer("s", raw);
        };
        // Movie and episode both count as video. Music videos with songs stay MusicVideo, but a
        // movie with a song is Mixed, and so are unknown types and an empty list.
        const std::pair<const char *, const char *> cases[] = {
            {"video", "Video"}, {"mixed", "Mixed"}, {"songs", "Audio"}, {"clips", "MusicVideo"}, {"books", "AudioBook"},
            {"odd", "Mixed"}, {"empty", "Mixed"}, {"declared", "Audio"}};
        for (const auto &[id, category] : cases)
            QCOMPARE(awaitTask(resolvePlaylistCategory(api, playlist(id), false)), QString::fromLatin1(category));

        server.fake->clearRequests();
        QCOMPARE(awaitTask(resolvePlaylistCategory(api, playlist("x", {{"MediaType", "Book"}}), false)), QStringLiteral("Book"));
        QCOMPARE(awaitTask(resolvePlaylistCategory(api, playlist("x", {{"ChildCount", 0}}), true)), QStringLiteral("Mixed"));
        // Neither answer needed the server: one playlist declares Book as its media type, the
        // other has a child count of 0 and is asked with the last argument true. The id "x" would
        // have given a 404.
        QVERIFY(server.requests().isEmpty());
        // A failing entries request falls back to the declared type.
        QCOMPARE(awaitTask(resolvePlaylistCategory(api, playlist("gone", {{"MediaType", "Audio"}}), false)), QStringLiteral("Audio"));
        QCOMPARE(awaitTask(resolvePlaylistCategory(api, playlist("gone"), false)), QStringLiteral("Mixed"));
        QCOMPARE(queryOf(server.requests().last(), "Limit"), QStringLiteral("200"));
        QCOMPARE(awaitTask(resolvePlaylistCategory(api, AggregatedItem::fromServer("s", {{"Id", "m"}, {"Type", "Movie"}}), false)),
                 QStringLiteral("Video"));

        // The id "video" occurs twice on purpose: first with a child count of 0, and at the end
        // with no child count at all. Their places on either side of "m" tell them apart in the
        // results.
        const AggregatedItemList row = {playlist("mixed"), playlist("songs"), playlist("books"), playlist("video", {{"ChildCount", 0}}),
                                        AggregatedItem::fromServer("s", {{"Id", "m"}, {"Type", "Movie"}}),
                                        AggregatedItem::fromServer("s", {{"Id", "video"}, {"Type", "Playlist"}})};
        QStringList kept;
        for (const auto &i : awaitTask(filterBrowsablePlaylists(*server.client, row)))
            kept << i.id();
        // By default the audio and audiobook playlists go, and so do the empty one and the one
        // without a child count. The movie is not a playlist and passes through.
        QCOMPARE(kept, (QStringList{"mixed", "m"}));
        kept.clear();
        for (const auto &i : awaitTask(filterBrowsablePlaylists(api, row, QStringLiteral("Audio"))))
            kept << i.id();
        // Asking for Audio keeps just the playlist of that category; the movie still passes, since
        // the category applies to playlists alone.
        QCOMPARE(kept, (QStringList{"songs", "m"}));
        kept.clear();
        for (const auto &i : awaitTask(filterBrowsablePlaylists(api, row, std::nullopt, true)))
            kept << i.id();
        // "video" stands after "m", so it is the playlist without a child count that the last
        // argument lets in. The one with a count of 0 is still dropped.
        QCOMPARE(kept, (QStringList{"mixed", "m", "video"}));
        // A type that is a number and not text makes the whole call fail; such an item is not
        // skipped quietly.
        QVERIFY_THROWS_EXCEPTION(ItemDataError,
                                 awaitTask(filterBrowsablePlaylists(api, {AggregatedItem::fromServer("s", {{"Id", "p"}, {"Type", 4}})})));
    }

    void chaptersAndNewSubtitles()
    {
        // The counter is also the script: answer 2 is an error and the new subtitle is there from
        // answer 3 on. Setting it to 0 replays the sequence.
        int fetches = 0;
        bool failing = false;
        ServerFixture server([&](const RequestOptions &o) {
            ++fetches;
            if (failing || fetches == 2)
                return FakeHttpAdapter::json({{"message", "down"}}, 503);
            json streams = json::array({{{"Type", "Audio"}, {"Index", 1}}, {{"Type", "Subtitle"}, {"Index", 2}}});
            if (fetches >= 3)
                streams.push_back({{"Type", "Subtitle"}, {"Index", 7}, {"DisplayTitle", "English"}});
            return FakeHttpAdapter::json({{"Id", "i1"}, {"MediaStreams", streams},
                                          {"Chapters", json::array({{{"Name", "Opening"}}, "junk", {{"Name", "End"}}})}});
        });
        ItemsApi &api = server.client->itemsApi();
        const auto chapters = awaitTask(fetchChapters(*server.client, QStringLiteral("i1")));
        // The entry "junk" is text and not an object, so it is skipped and the two real chapters
        // remain.
        QCOMPARE(chapters.size(), 2u);
        QCOMPARE(pathOf(server.requests().last()), QStringLiteral("/Users/u1/Items/i1"));
        failing = true;
        // A failed request gives an empty list, so the caller cannot tell it from an item without
        // chapters.
        QVERIFY(awaitTask(fetchChapters(api, QStringLiteral("i1"))).empty());

        // The new stream shows up on the third fetch; a failed fetch counts as not yet.
        fetches = 0;
        failing = false;
        const AggregatedItem item = AggregatedItem::fromServer("s", {{"Id", "i1"}});
        const std::vector<milliseconds> quick(12, milliseconds(2));
        // Index 2 is already known and index 1 is audio, so the first answer holds nothing new.
        // The second fails, and the third brings subtitle 7. Without a reader function the streams
        // come from the fetched item itself.
        const auto found = awaitTask(awaitNewSubtitleStream(api, {2}, item, [] { return true; }, {}, quick));
        QVERIFY(found);
        QCOMPARE(found->index, std::optional<int>(7));
        QCOMPARE(queryOf(server.requests().last(), "Fields"), QStringLiteral("MediaSources,MediaStreams"));
        fetches = 0;
        // The reader function replaces the item's own streams with an empty list, so nothing can
        // ever be found and polling uses up its schedule: one fetch at once and one after each of
        // the twelve pauses.
        QVERIFY(!awaitTask(awaitNewSubtitleStream(api, {2, 7}, item, [] { return true; },
                                                  [](const AggregatedItem &) { return MediaStreamList{}; }, quick)));
        QCOMPARE(fetches, 13);
    }

    void detailPlaybackInformation()
    {
        ServerFixture server([](const RequestOptions &o) {
            // The answer depends on the body that was sent, so one handler serves both the success
            // and the refusal.
            if (json::parse(o.body->toStdString())["MediaSourceId"] == "forbidden")
                return FakeHttpAdapter::json({{"message", "no"}}, 403);
            return FakeHttpAdapter::json({{"MediaSources", json::array({{{"Id", "ms1"}, {"SupportsDirectPlay", true}}})},
                                          {"PlaySessionId", "ps"}});
        });
        // The fraction .7 tells cutting off from rounding: the request must carry 20000000, where
        // rounding would give 20000001.
        const json profile = {{"MaxStreamingBitrate", 20000000.7}, {"Name", "TarvoTV"}};
        const auto result = awaitTask(fetchDetailPlaybackInfo(*server.client, profile, 1, QStringLiteral("i1"), QStringLiteral("ms1"), -1));
        QCOMPARE(result.mediaSources.size(), 1u);
        QCOMPARE(result.playSessionId, std::optional<QString>(QStringLiteral("ps")));
        const RequestOptions &sent = server.requests().last();
        QCOMPARE(pathOf(sent), QStringLiteral("/Items/i1/PlaybackInfo"));
        // The plain JSON type sorts its keys by name. The ordered one keeps them as sent, which
        // the comparison of the key list relies on.
        const auto body = nlohmann::ordered_json::parse(sent.body->toStdString());
        QStringList keys;
        for (const auto &[key, value] : body.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, (QStringList{"UserId", "MediaSourceId", "AudioStreamIndex", "SubtitleStreamIndex", "MaxStreamingBitrate",
                                    "DeviceProfile", "EnableDirectPlay", "EnableDirectStream", "EnableTranscoding",
                                    "AllowVideoStreamCopy", "AllowAudioStreamCopy", "AutoOpenLiveStream"}));
        JSON_EQ(body["MaxStreamingBitrate"], nlohmann::ordered_json(20000000));
        // The value -1 has to reach the server as it is and must not be treated like an index that
        // was not given.
        JSON_EQ(body["SubtitleStreamIndex"], nlohmann::ordered_json(-1));
        // Unlike the chapter and history helpers, this one lets the server's refusal through to
        // the caller as an exception.
        QVERIFY_THROWS_EXCEPTION(HttpClientException,
                                 awaitTask(fetchDetailPlaybackInfo(*server.client, profile, 1, QStringLiteral("i1"),
                                                                   QStringLiteral("forbidden"), std::nullopt)));
    }

    void helpersReadingThePreferences()
    {
        // Declared before the store and so destroyed after it: the directory must exist for as
        // long as the store may write its file.
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        // The stored file is loaded before the preferences object is built on top of the store.
        store.initBlocking();
        auto prefs = std::make_shared<UserPreferences>(store);
        using P = UserPreferences;
        awaitTask(prefs->set(P::blockedParentalRatings, QStringLiteral("PG-13")));
        awaitTask(prefs->set(P::nextUpMaxDays, qint64(0)));
        awaitTask(prefs->set(P::defaultSubtitleLanguage, QStringLiteral("FRE")));
        awaitTask(prefs->set(P::audioPassthroughMode, pref::AudioPassthroughMode::manual));
        awaitTask(prefs->set(P::assDirectPlay, false));
        awaitTask(prefs->set(P::subtitleMode, pref::SubtitleMode::always));
        awaitTask(prefs->set(P::detailTrailersExternal, true));
        awaitTask(prefs->setSeriesAudioPreference(QStringLiteral("ser"), QStringLiteral("jpn")));

        const auto filter = parentalFilterOf(*prefs);
        QVERIFY(filter->isBlockedRating(QStringLiteral("R")));
        QVERIFY(filter->isBlockedRating(QStringLiteral("TV-MA")));
        // As long as the setting is unchanged, the same filter object is handed out again and not
        // built anew.
        QCOMPARE(parentalFilterOf(*prefs).get(), filter.get());
        const AggregatedItemList items = {AggregatedItem::fromServer("s", {{"Id", "r"}, {"OfficialRating", "R"}}),
                                          AggregatedItem::fromServer("s", {{"Id", "pg"}, {"OfficialRating", "PG"}}),
                                          AggregatedItem::fromServer("s", {{"Id", "none"}})};
        // R lies above the limit of PG-13 and goes, while PG and the unrated item stay. The
        // stricter function below also drops the unrated one, which leaves PG alone.
        QCOMPARE(withoutBlockedItems(items, *filter).size(), 2u);
        QCOMPARE(withoutUnratedOrBlockedItems(items, *filter).size(), 1u);
        awaitTask(prefs->set(P::blockedParentalRatings, QString()));
        // After a change of the setting, the filter handed out earlier is no longer returned; the
        // new one blocks nothing.
        QVERIFY(!parentalFilterOf(*prefs)->isActive());

        // With no streams to go by, the preferred language "FRE" is used, in lower case. The
        // highlight context further down keeps it as it was entered.
        QCOMPARE(remoteSubtitleLanguage(*prefs, MediaStreamList{}, MediaStreamList{}), QStringLiteral("fre"));
        const auto reasons = directPlayReasonPreferences(*prefs);
        QVERIFY(reasons.audioPassthroughMode == AudioPassthroughMode::manual);
        QVERIFY(!reasons.assDirectPlay);
        // This preference was not set above, so the check covers its default, next to the ASS
        // setting that was turned off.
        QVERIFY(reasons.pgsDirectPlay);

        const TrackHighlightContext context = trackHighlightContextFrom(*prefs, PlaybackTrackMemory{QStringLiteral("ger")});
        QVERIFY(context.subtitleMode == SubtitleMode::always);
        QCOMPARE(context.subtitleLanguage, QStringLiteral("FRE"));
        QCOMPARE(context.memory.audioLanguage, std::optional<QString>(QStringLiteral("ger")));
        // The context carries a lookup by series id and not one fixed value, so the series
        // preference is fetched through it.
        QCOMPARE(context.seriesAudioPreference(QStringLiteral("ser")).language(),
                 QStringLiteral("jpn"));
        QVERIFY(!context.assDirectPlay);

        QVERIFY(opensTrailersExternally(QStringLiteral("https://example.org/trailer.mp4"), *prefs));
        QVERIFY(canAutoFallbackToYouTube(*prefs));
        awaitTask(prefs->set(P::kidsModeEnabled, true));
        // Kids mode outranks the trailer setting, which is still on, and it also rules out the
        // fallback to YouTube.
        QVERIFY(!opensTrailersExternally(QStringLiteral("https://example.org/trailer.mp4"), *prefs));
        QVERIFY(!canAutoFallbackToYouTube(*prefs));

        // Off the TV layout downloads follow the user's permission alone.
        QVERIFY(showsTvDownloadActions(*prefs));
        // A permission that is not known counts as refused; only an explicit true allows
        // downloads.
        QVERIFY(!userCanDownload(*prefs, std::nullopt));
        QVERIFY(userCanDownload(*prefs, true));
        // Changes still waiting to be written go to disk here, while the temporary directory
        // exists.
        awaitTask(prefs->flushPendingWrites());
    }
};

// The test class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included
// after it; without that include its meta-object would be undefined at link time.
TARVO_TEST_GUILESS_MAIN(TestAsyncHelpers)
#include "test_async_helpers.moc"
