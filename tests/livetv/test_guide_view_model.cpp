// The guide's view model against the loopback fake servers: the lineup in
// pages of 200 through the shared cache, programme batches of 12 with their
// retry, the window's moves, the filters and search, favourites and
// recording from the guide.

#include "livetv_fixture.h"

#include "fakes/await_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Gathers the channel ids of the programme requests seen so far, from the query of a GET and the
// JSON body of anything else. Repeats are kept on purpose: a size or list comparison then shows
// whether a channel was asked for twice.
QStringList programmeChannelIds(const LiveTvRig &rig)
{
    QStringList ids;
    for (const FakeRequest &r : rig.requests(QStringLiteral("^/LiveTv/Programs$"))) {
        if (r.method == "GET") {
            // A GET without ChannelIds adds one empty string, since splitting an empty string
            // still yields one part, so such a request shows up in the counts.
            ids << r.queryValue(QStringLiteral("ChannelIds")).value_or(QString()).split(u',');
        } else {
            // The body is const, so looking up ChannelIds cannot insert it: a body without that
            // key breaks the lookup's precondition.
            const json body = r.json();
            for (const json &id : body["ChannelIds"])
                ids << QString::fromStdString(id.get<std::string>());
        }
    }
    return ids;
}

// Builds channels c0, c1 and so on, numbered from 1. A positive idLength pads ids on the right
// with x, so "c1" at length 5 becomes "c1xxx". Padding never shortens an id, and ids stay distinct
// because x is not a digit.
json manyChannels(int n, int idLength = 0)
{
    json list = json::array();
    for (int i = 0; i < n; ++i) {
        QString id = QStringLiteral("c%1").arg(i);
        if (idLength > 0)
            id = id.leftJustified(idLength, u'x');
        list.push_back(LiveTvRig::channel(id, QStringLiteral("Channel %1").arg(i), QString::number(i + 1)));
    }
    return list;
}

} // namespace

// Each test builds its own rig, so request counts start from that rig's server alone and tests do
// not depend on their order. A slot ending in _data supplies the rows for the slot of the same
// name. The 20000 ms waits are upper limits and end as soon as the condition holds.
class TestGuideViewModel : public QObject {
    Q_OBJECT
private slots:
    // Pages of 200 until a short page; a server that ignores the start index
    // repeats its first page and the paging stops there; repeated ids and
    // items that are no objects are dropped.
    void lineupPages_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("ignoresStartIndex");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("requests");
        // Pages of 200, 200 and 50: the third is short and ends the paging, so there are three
        // requests.
        QTest::newRow("450 channels") << 450 << false << 450 << 3;
        // A full page cannot tell that the list has ended, so a second request is needed, and its
        // empty page stops the paging.
        QTest::newRow("exactly 200") << 200 << false << 200 << 2;
        // The second answer repeats the 200 ids already held and adds nothing new. That has to end
        // the loop, or it would ask for ever.
        QTest::newRow("start index ignored") << 450 << true << 200 << 2;
    }
    void lineupPages()
    {
        QFETCH(int, channels);
        QFETCH(bool, ignoresStartIndex);
        QFETCH(int, shown);
        QFETCH(int, requests);
        LiveTvRig rig;
        json list = manyChannels(channels);
        rig.server.liveTv().channels = list;
        if (ignoresStartIndex) {
            json first = json::array();
            for (int i = 0; i < 200; ++i)
                first.push_back(list[std::size_t(i)]);
            // The total still says 450, so a paging loop that trusted the total alone would keep
            // asking. The same body has to answer both requests for this row to hold.
            rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Channels$"),
                                       FakeResponse::json({{"Items", first}, {"TotalRecordCount", 450}}));
        }
        auto vm = rig.guide();
        awaitTask(vm->load());
        // Waits rather than compares at once, because later pages may still be arriving when
        // load() returns.
        QTRY_COMPARE_WITH_TIMEOUT(int(vm->channels().size()), shown, 20000);
        QCOMPARE(vm->state(), GuideState::ready);
        // Needs a wait of its own: with exactly 200 channels the list is complete after the first
        // page, while the request for the empty second page may still be on its way.
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("^/LiveTv/Channels$")), requests, 20000);
        const FakeRequest firstRequest = rig.requests(QStringLiteral("^/LiveTv/Channels$")).first();
        QCOMPARE(firstRequest.queryValue(QStringLiteral("Limit")), std::optional<QString>(QStringLiteral("200")));
        QCOMPARE(firstRequest.queryValue(QStringLiteral("Fields")),
                 std::optional<QString>(QStringLiteral("ImageTags,UserData,Tags,Genres")));
    }

    void duplicateIdsKeepTheFirst()
    {
        LiveTvRig rig;
        // Four items go in and two channels come out: the string is skipped and the second "a"
        // loses to the first, which the name check below confirms.
        rig.server.liveTv().channels = json::array({LiveTvRig::channel("a", "First", "1"), json("not an object"),
                                                    LiveTvRig::channel("a", "Second", "2"), LiveTvRig::channel("b", "B", "3")});
        auto vm = rig.guide();
        awaitTask(vm->load());
        QTRY_COMPARE_WITH_TIMEOUT(int(vm->channels().size()), 2, 20000);
        QCOMPARE(vm->channelForId(QStringLiteral("a"))->name, QStringLiteral("First"));
    }

    // A second guide of the same client within 600 s shows the stored lineup
    // at once; it is asked again in the background only after 60 s.
    void lineupCacheReuse()
    {
        LiveTvRig rig;
        auto first = rig.guide();
        awaitTask(first->load());
        // The default lineup has 24 channels, a short page, so one fetch of the lineup is one
        // request. The counts below therefore go up by one per fetch.
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("^/LiveTv/Channels$")), 1, 20000);
        auto second = rig.guide();
        awaitTask(second->load());
        QCOMPARE(second->channels().size(), first->channels().size());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Channels$")), 1);
        // At 120 s the stored lineup is past 60 s but within 600 s: the third guide can show it
        // straight away, and the request count rises to 2 through the background refresh.
        rig.clock->advance(std::chrono::seconds(120));
        auto third = rig.guide();
        awaitTask(third->load());
        QCOMPARE(third->channels().size(), first->channels().size());
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("^/LiveTv/Channels$")), 2, 20000);
        // Another 601 s puts even the lineup refreshed at 120 s beyond the 600 s limit, so the
        // fourth load has to fetch before it can show channels. That is why the count is compared
        // without a wait.
        rig.clock->advance(std::chrono::seconds(601));
        auto fourth = rig.guide();
        awaitTask(fourth->load());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Channels$")), 3);
    }

    // The first batch holds 12 channels; asking for every channel fetches each
    // of the rest once, and asking again fetches nothing.
    void batchesOfTwelve()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        awaitTask(vm->load());
        QCOMPARE(programmeChannelIds(rig).size(), 12);
        QStringList all;
        for (const GuideChannel &c : vm->channels())
            all << c.id;
        // The list names all 24 channels, including the 12 that load() has already fetched. Those
        // must be left out of the new request, and the second call must find nothing left to ask.
        awaitTask(vm->ensureProgramsForChannels(all));
        awaitTask(vm->ensureProgramsForChannels(all));
        QStringList asked = programmeChannelIds(rig);
        QCOMPARE(asked.size(), 24);
        // Batches may reach the server in another order than the lineup's, so both lists are
        // sorted. Equal sorted lists mean that every id was asked for exactly once.
        asked.sort();
        all.sort();
        QCOMPARE(asked, all);
        for (const GuideChannel &c : vm->channels())
            QCOMPARE(vm->loadStateFor(c.id), GuideChannelLoadState::loaded);
        const FakeRequest r = rig.requests(QStringLiteral("^/LiveTv/Programs$")).first();
        QCOMPARE(r.queryValue(QStringLiteral("Fields")), std::optional<QString>(QStringLiteral("Overview")));
        QCOMPARE(r.queryValue(QStringLiteral("EnableImages")), std::optional<QString>(QStringLiteral("false")));
    }

    void twoAsksShareOneRequest()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        awaitTask(vm->load());
        // Indexes 13 and 14 lie past the first batch, which covers 0 to 11, so load() has not
        // fetched these two channels.
        const QStringList ids{vm->channels().at(13).id, vm->channels().at(14).id};
        const int before = rig.count(QStringLiteral("^/LiveTv/Programs$"));
        // Holding the answer keeps the first ask pending while the second is made. The tasks are
        // awaited only after the release, since waiting for them earlier would wait on an answer
        // that is being held back.
        auto hold = rig.server.http().hold("GET", QStringLiteral("^/LiveTv/Programs$"));
        QCoro::Task<void> a = vm->ensureProgramsForChannels(ids);
        QCoro::Task<void> b = vm->ensureProgramsForChannels(ids);
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        hold->releaseAll();
        awaitTask(std::move(a));
        awaitTask(std::move(b));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Programs$")), before + 1);
        QVERIFY(vm->hasProgramsFor(ids.first()));
    }

    void longIdsArePosted()
    {
        LiveTvRig rig;
        // Twelve ids of 200 characters make 2400 characters before the commas, too long for the
        // view model to put in a query. They still form one batch, hence a single POST and no GET.
        rig.server.liveTv().channels = manyChannels(12, 200);
        auto vm = rig.guide();
        awaitTask(vm->load());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Programs$"), "POST"), 1);
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Programs$"), "GET"), 0);
        QCOMPARE(programmeChannelIds(rig).size(), 12);
    }

    // One transient failure is retried at once; two mark the batch failed
    // without failing the load; a 404 fails the load without a retry.
    void batchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("requests");
        // The two enum columns travel as int and are cast back the same way when compared.
        QTest::addColumn<int>("guideState");
        QTest::addColumn<int>("channelState");
        QTest::newRow("one 500") << 500 << 1 << 2 << int(GuideState::ready) << int(GuideChannelLoadState::loaded);
        QTest::newRow("two 503") << 503 << 2 << 2 << int(GuideState::ready) << int(GuideChannelLoadState::failed);
        // The channel state stays at loading here: the 404 ends the load as a whole and does not
        // mark the batch as failed.
        QTest::newRow("404") << 404 << 1 << 1 << int(GuideState::error) << int(GuideChannelLoadState::loading);
    }
    void batchFailures()
    {
        QFETCH(int, status);
        QFETCH(int, failures);
        QFETCH(int, requests);
        QFETCH(int, guideState);
        QFETCH(int, channelState);
        LiveTvRig rig;
        // The fault answers only the given number of requests, after which the server replies
        // normally. With one failure the retry succeeds; with two, both the request and its retry
        // are used up.
        rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Programs$"), FakeResponse::text("no", status), failures);
        auto vm = rig.guide();
        awaitTask(vm->load());
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Programs$")), requests);
        QCOMPARE(int(vm->state()), guideState);
        if (vm->state() == GuideState::error)
            QVERIFY(vm->error());
        QCOMPARE(int(vm->loadStateFor(vm->channels().first().id)), channelState);
        // A failed channel is not treated as already asked: naming it again sends a new request,
        // which now succeeds because the fault is spent.
        if (channelState == int(GuideChannelLoadState::failed)) {
            const QStringList again{vm->channels().first().id};
            awaitTask(vm->ensureProgramsForChannels(again));
            QCOMPARE(vm->loadStateFor(vm->channels().first().id), GuideChannelLoadState::loaded);
        }
    }

    // Placeholder titles and programmes without both dates never enter the guide.
    void unusableProgrammesSkipped()
    {
        LiveTvRig rig;
        rig.server.liveTv().channels = json::array({LiveTvRig::channel("a", "A", "1")});
        const QDateTime now = QDateTime::currentDateTime();
        // Each item breaks one rule only: a placeholder name, an empty name, and a proper name
        // with no EndDate. Whichever one got through would point to the check that missed it.
        rig.server.liveTv().programs = json::array({
            {{"Id", "1"}, {"ChannelId", "a"}, {"Name", "tba"}, {"StartDate", fakeIsoDate(now)}, {"EndDate", fakeIsoDate(now.addSecs(600))}},
            {{"Id", "2"}, {"ChannelId", "a"}, {"Name", ""}, {"StartDate", fakeIsoDate(now)}, {"EndDate", fakeIsoDate(now.addSecs(600))}},
            {{"Id", "3"}, {"ChannelId", "a"}, {"Name", "Real"}, {"StartDate", fakeIsoDate(now)}},
        });
        auto vm = rig.guide();
        awaitTask(vm->load());
        // True with an empty list: it tells that the channel's programmes have been answered for,
        // not that there are any to show.
        QVERIFY(vm->hasProgramsFor(QStringLiteral("a")));
        QVERIFY(vm->programsForChannel(QStringLiteral("a")).isEmpty());
    }

    void setDateKeepsTheHour()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        const QDate today = QDate::currentDate();
        LiveTvGuideViewModel::LoadOptions options;
        // The half hour is there to be dropped: 20:30 ends up as 20:00 on the next day, and the
        // three-hour window then closes at 23:00.
        options.windowStart = QDateTime(today, QTime(20, 30));
        awaitTask(vm->load(options));
        awaitTask(vm->setDate(today.addDays(1)));
        QCOMPARE(vm->windowStart(), QDateTime(today.addDays(1), QTime(20, 0)));
        QCOMPARE(vm->windowEnd(), QDateTime(today.addDays(1), QTime(23, 0)));
    }

    // A programme that ended inside the dropped hour goes at once; one that
    // runs on stays while its channel is asked again.
    void shiftWindowKeepsWhatRunsOn()
    {
        LiveTvRig rig;
        rig.server.liveTv().channels = json::array({LiveTvRig::channel("a", "A", "1")});
        // A fixed 10:00 start keeps the result independent of the time of day. Early runs 10:00 to
        // 10:30 and Long 10:30 to 13:00, so a window moved to 11:00 has lost the first but still
        // overlaps the second.
        const QDateTime start(QDate::currentDate(), QTime(10, 0));
        rig.server.liveTv().programs = json::array({
            {{"Id", "early"}, {"ChannelId", "a"}, {"Name", "Early"}, {"StartDate", fakeIsoDate(start)}, {"EndDate", fakeIsoDate(start.addSecs(1800))}},
            {{"Id", "long"}, {"ChannelId", "a"}, {"Name", "Long"}, {"StartDate", fakeIsoDate(start.addSecs(1800))}, {"EndDate", fakeIsoDate(start.addSecs(3 * 3600))}},
        });
        auto vm = rig.guide();
        LiveTvGuideViewModel::LoadOptions options;
        options.windowStart = start;
        awaitTask(vm->load(options));
        QCOMPARE(vm->programsForChannel(QStringLiteral("a")).size(), 2);
        // Set up after load() so that only the shift's request is held. The list can then be
        // looked at between the drop and the new answer.
        auto hold = rig.server.http().hold("GET", QStringLiteral("^/LiveTv/Programs$"));
        QCoro::Task<void> shift = vm->shiftWindow(1);
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        const QList<GuideProgram> kept = vm->programsForChannel(QStringLiteral("a"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().id, QStringLiteral("long"));
        hold->releaseAll();
        awaitTask(std::move(shift));
        // The fresh answer must replace or merge with the kept programme: Long may not appear
        // twice, and Early may not come back.
        QCOMPARE(vm->programsForChannel(QStringLiteral("a")).size(), 1);
    }

    void filtersAndSearch()
    {
        LiveTvRig rig;
        rig.server.liveTv().channels = json::array({
            LiveTvRig::channel("c1", "Alpha News", "101"), LiveTvRig::channel("c2", "Beta", "2", true),
            [] { json c = LiveTvRig::channel("c3", "Gamma", "3"); c["Tags"] = json::array({"US | News"}); return c; }(),
        });
        auto vm = rig.guide();
        awaitTask(vm->load());
        // Reads the filtered list anew on each call, so every comparison below sees the filters as
        // they stand at that point.
        const auto ids = [&vm] {
            QStringList out;
            for (const GuideChannel &c : vm->filteredChannels())
                out << c.id;
            return out;
        };
        // The query is trimmed and case does not matter. The result order is not the server's: c3
        // comes before c1, which fits numeric channel order, 3 before 101, where a text sort would
        // put "101" first.
        vm->setChannelQuery(QStringLiteral("  NEW "));
        QCOMPARE(ids(), (QStringList{"c3", "c1"}));
        // Matches inside the number 101, not just at its start.
        vm->setChannelQuery(QStringLiteral("01"));
        QCOMPARE(ids(), QStringList{"c1"});
        vm->setChannelQuery(QString());
        // The filter's text differs from the tag "US | News" after the bar, so the match cannot
        // depend on the whole string being equal.
        vm->setChannelFilters(QStringLiteral("US | United States"), std::nullopt, std::nullopt);
        QCOMPARE(ids(), QStringList{"c3"});
        QCOMPARE(vm->activeChannelFilterCount(), 1);
        vm->clearChannelFilters();
        vm->setFilter(GuideFilter::favorites);
        QCOMPARE(ids(), QStringList{"c2"});
        // The id "gone" belongs to no channel and must be passed over without leaving a gap or an
        // error.
        vm->setRecentChannels({QStringLiteral("c3"), QStringLiteral("c1"), QStringLiteral("gone")});
        vm->setFilter(GuideFilter::recentlyWatched);
        QCOMPARE(ids(), (QStringList{"c3", "c1"}));
        QCOMPARE(vm->activeChannelFilterCount(), 1);
        QCOMPARE(vm->channelForNumber(QStringLiteral(" 3 "))->id, QStringLiteral("c3"));
        // Numbers are matched as trimmed text: " 3 " finds channel 3, but "3.0" does not, although
        // the two are equal as numbers.
        QVERIFY(!vm->channelForNumber(QStringLiteral("3.0")));
    }

    // Twice in quick succession sends one request; a refusal restores the flag.
    void favouriteToggle()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        awaitTask(vm->load());
        const QString id = vm->channels().first().id;
        const bool was = vm->channels().first().isFavorite;
        QCoro::Task<void> first = vm->toggleChannelFavorite(id);
        QCoro::Task<void> second = vm->toggleChannelFavorite(id);
        // The flag flips before the server has answered, and the second call must not flip it back
        // while the first is pending.
        QCOMPARE(vm->channelForId(id)->isFavorite, !was);
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QCOMPARE(rig.count(QStringLiteral("^/UserFavoriteItems/")), 1);
        // Which method the next toggle sends depends on the flag's current value, so both are made
        // to fail.
        rig.server.http().addFault("POST", QStringLiteral("^/UserFavoriteItems/"), FakeResponse::text("no", 500));
        rig.server.http().addFault("DELETE", QStringLiteral("^/UserFavoriteItems/"), FakeResponse::text("no", 500));
        // Created after the successful toggle, so it counts only the refused one: one signal for
        // the early flip and one for putting the flag back.
        QSignalSpy changes(vm.get(), &LiveTvGuideViewModel::changed);
        bool failed = false;
        try {
            awaitTask(vm->toggleChannelFavorite(id));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(vm->channelForId(id)->isFavorite, !was);
        QCOMPARE(changes.count(), 2);
    }

    // Record posts the server's defaults; cancel uses the programme's timer id;
    // a timer flag without its id and a refused defaults request send no timer.
    void recording()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        awaitTask(vm->load());
        const QString channel = vm->channels().first().id;
        GuideProgram p = vm->programsForChannel(channel).first();
        QVERIFY(!p.hasTimer);
        awaitTask(vm->toggleProgramRecording(p));
        const QList<FakeRequest> posts = rig.requests(QStringLiteral("^/LiveTv/Timers$"), "POST");
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.first().json()["ProgramId"] == json(p.id.toStdString()));
        QVERIFY(posts.first().json()["PrePaddingSeconds"] == json(60));
        // p is a copy taken before the recording, so it has to be read again to carry the timer
        // flag and the timer id the cancel needs.
        p = vm->programsForChannel(channel).first();
        QVERIFY(p.hasTimer);
        awaitTask(vm->toggleProgramRecording(p));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers/") + p.timerId() + QStringLiteral("$"), "DELETE"), 1);
        QVERIFY(!vm->programsForChannel(channel).first().hasTimer);

        json raw = *p.rawData;
        // Blanking the id leaves hasTimer true, so the toggle takes the cancel path and must stop
        // with an error instead of sending a request without an id.
        raw["TimerId"] = "";
        GuideProgram noId = *GuideProgram::fromRawItem(raw);
        QVERIFY(noId.hasTimer);
        try {
            awaitTask(vm->toggleProgramRecording(noId));
            QFAIL("a timer without its id was cancelled");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("TimerId missing for scheduled program ") + p.id);
        }
        rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Timers/Defaults$"), FakeResponse::text("denied", 401));
        bool failed = false;
        try {
            // The timer was cancelled above, so this toggle is a new recording and has to fetch
            // the defaults first. Their refusal must end it before any POST, which keeps the count
            // at the one from the start.
            const GuideProgram next = vm->programsForChannel(channel).first();
            awaitTask(vm->toggleProgramRecording(next));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers$"), "POST"), 1);
    }

    // "Now" pressed while a load waits: only the newest load's outcome stays.
    void newerLoadWins()
    {
        LiveTvRig rig;
        auto vm = rig.guide();
        // The limit of 1 holds only the first load's request; the newer load's request has to
        // pass, or the test would wait on itself.
        auto hold = rig.server.http().hold("GET", QStringLiteral("^/LiveTv/Programs$"), 1);
        QCoro::Task<void> first = vm->load();
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 20000);
        // Added once the first request has arrived and limited to one answer, so that it goes to
        // the newer load.
        rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Programs$"), FakeResponse::text("gone", 404), 1);
        LiveTvGuideViewModel::LoadOptions again;
        again.forceRefresh = true;
        awaitTask(vm->load(again));
        QCOMPARE(vm->state(), GuideState::error);
        // The older load now finishes last. If its outcome were still applied, the state would
        // leave error, so the second check guards against a late answer overwriting a newer one.
        hold->releaseAll();
        awaitTask(std::move(first));
        QCOMPARE(vm->state(), GuideState::error);
    }

    void sameRequestsOnEmby()
    {
        LiveTvRig rig(FakeFlavour::emby);
        auto vm = rig.guide();
        awaitTask(vm->load());
        // The default lineup of 24 must come through in full with the other server flavour, and
        // the first channel must have programmes.
        QCOMPARE(vm->channels().size(), 24);
        QVERIFY(!vm->programsForChannel(vm->channels().first().id).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class definition.
TARVO_TEST_MAIN(TestGuideViewModel)
#include "test_guide_view_model.moc"
