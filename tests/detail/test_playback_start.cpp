// The start path's own choices and waits: the series' remembered subtitles
// before the page's choice, the series' episode list waited for at most its
// limit, and the transcode question of a failed Dolby Vision start, which
// answers once, with false for a question that was replaced, dismissed or
// outlived its prompt.

#include "detail_fixture.h"

#include "data/async/bounded_concurrency.h"
#include "playback/services/detail_play_launcher.h"
#include "data/models/series_track_preference.h"
#include "ui/screens/detail/startup_fallback_prompt.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

class DetailPlaybackStartTest : public QObject {
    Q_OBJECT

private slots:
    void seriesSubtitlesComeFirst_data()
    {
        QTest::addColumn<QString>("series");  // the remembered language; "none", or empty for nothing
        QTest::addColumn<int>("page");        // the page's choice; -2: none
        QTest::addColumn<int>("subtitles");   // what the start asks for; -2: none
        QTest::addColumn<bool>("versions");   // the episode has three versions: a (fre 5), b (ger 7), c (no list)
        QTest::addColumn<QString>("version"); // the version chosen on the page; empty for none
        QTest::newRow("series none beats the page") << "none" << 3 << -1 << false << QString();
        QTest::newRow("series language picks its stream") << "fre" << 3 << 4 << false << QString();
        QTest::newRow("no match keeps the page's") << "ger" << 3 << 3 << false << QString();
        QTest::newRow("nothing remembered keeps the page's") << "" << 3 << 3 << false << QString();
        QTest::newRow("nothing at all leaves the default") << "" << -2 << -2 << false << QString();
        // Matched among the streams of the version that plays, as the page's
        // row remembers them: the chosen one, else the first; a version
        // without its own list has the item's.
        QTest::newRow("the chosen version's streams") << "ger" << 3 << 7 << true << "b";
        QTest::newRow("the first version without a choice") << "fre" << 3 << 5 << true << QString();
        QTest::newRow("an unknown version: the first") << "fre" << 3 << 5 << true << "zz";
        QTest::newRow("a version without a list: the item's") << "fre" << 3 << 4 << true << "c";
    }
    void seriesSubtitlesComeFirst()
    {
        QFETCH(QString, series);
        QFETCH(int, page);
        QFETCH(int, subtitles);
        QFETCH(bool, versions);
        QFETCH(QString, version);
        DetailRig rig;
        if (!series.isEmpty()) {
            const SeriesTrackPreference remembered =
                series == u"none" ? SeriesTrackPreference::none() : SeriesTrackPreference(series, QString());
            awaitTask(rig.preferences->setSeriesSubtitlePreference(QStringLiteral("show"), remembered.toRawString()));
        }
        const json streams = json::array({{{"Index", 1}, {"Type", "Audio"}, {"Language", "eng"}},
                                          {{"Index", 3}, {"Type", "Subtitle"}, {"Language", "eng"}},
                                          {{"Index", 4}, {"Type", "Subtitle"}, {"Language", "fre"}}});
        json fields = {{"Type", "Episode"}, {"MediaType", "Video"}, {"SeriesId", "show"}, {"MediaStreams", streams}};
        if (versions)
            fields["MediaSources"] =
                json::array({{{"Id", "a"}, {"MediaStreams", json::array({{{"Index", 5}, {"Type", "Subtitle"}, {"Language", "fre"}}})}},
                             {{"Id", "b"}, {"MediaStreams", json::array({{{"Index", 7}, {"Type", "Subtitle"}, {"Language", "ger"}}})}},
                             {{"Id", "c"}}});
        const AggregatedItem episode = detailItem(fields, QStringLiteral("ep"));
        DetailPlayRequest request;
        if (!version.isEmpty())
            request.mediaSourceId = version;
        if (page != -2)
            request.subtitleStreamIndex = page;
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        const PlayRequest plan = awaitTask(detail_start::buildPlan(episode, request, inputs));
        QCOMPARE(plan.subtitleStreamIndex.value_or(-2), subtitles);
        QCOMPARE(plan.subtitleSelectionExplicit, page != -2);
    }

    // A track chosen in a library row plays inside its album, in disc and
    // track order, from that track; alone without an album or when the
    // album's list fails.
    void aTrackStartsInsideItsAlbum_data()
    {
        QTest::addColumn<QByteArray>("links");   // the track's album and parent fields
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("start");
        QTest::newRow("its album, by disc and number") << QByteArray(R"({"AlbumId":"alb"})") << false
                                                       << QStringList{"d1t1", "t", "d2t1"} << 1;
        QTest::newRow("the parent without an album") << QByteArray(R"({"ParentId":"alb"})") << false
                                                     << QStringList{"d1t1", "t", "d2t1"} << 1;
        QTest::newRow("no album, no parent: alone") << QByteArray("{}") << false << QStringList{"t"} << 0;
        QTest::newRow("the album's list fails: alone") << QByteArray(R"({"AlbumId":"alb"})") << true << QStringList{"t"} << 0;
        QTest::newRow("not in its album: from the first") << QByteArray(R"({"AlbumId":"other"})") << false
                                                           << QStringList{"o1"} << 0;
    }
    void aTrackStartsInsideItsAlbum()
    {
        QFETCH(QByteArray, links);
        QFETCH(bool, listFails);
        QFETCH(QStringList, queue);
        QFETCH(int, start);
        DetailRig rig;
        const auto track = [](const char *id, const char *parent, int disc, int number) {
            return json{{"Id", id}, {"Name", id}, {"Type", "Audio"}, {"MediaType", "Audio"}, {"ParentId", parent},
                        {"AlbumId", parent}, {"ParentIndexNumber", disc}, {"IndexNumber", number}};
        };
        rig.server.putItems(json::array({{{"Id", "alb"}, {"Type", "MusicAlbum"}, {"Name", "Album"}, {"IsFolder", true}},
                                         {{"Id", "other"}, {"Type", "MusicAlbum"}, {"Name", "Other"}, {"IsFolder", true}},
                                         track("d2t1", "alb", 2, 1), track("t", "alb", 1, 2), track("d1t1", "alb", 1, 1),
                                         track("o1", "other", 1, 1)}));
        if (listFails)
            rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json(json::object(), 500));
        json fields = json::parse(links.toStdString());
        fields["Type"] = "Audio";
        fields["MediaType"] = "Audio";
        DetailPlayRequest request;
        request.withinAlbum = true;
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        const PlayRequest plan = awaitTask(detail_start::buildPlan(detailItem(fields, QStringLiteral("t")), request, inputs));
        QStringList ids;
        for (const AggregatedItem &entry : plan.queue)
            ids << entry.id();
        QCOMPARE(ids, queue);
        QCOMPARE(plan.startIndex, start);
    }

    void seriesEpisodesHaveALimit()
    {
        DetailRig rig;
        rig.server.putItems(json::array({{{"Id", "ser"}, {"Type", "Series"}, {"Name", "Series"}}}));
        const std::shared_ptr<FakeHold> hold = rig.server.http().hold("GET", QStringLiteral("/Shows/ser/Episodes"));
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        inputs.seriesEpisodesLimit = std::chrono::milliseconds(200);
        const AggregatedItem series = detailItem({{"Type", "Series"}}, QStringLiteral("ser"));
        QVERIFY_THROWS_EXCEPTION(OperationTimeout, awaitTask(detail_start::buildPlan(series, {}, inputs)));
        QCOMPARE(hold->arrived(), 1);
        hold->releaseAll();
    }

    void promptAnswersOnce()
    {
        StartupFallbackPrompt prompt(nullptr);
        QSignalSpy opened(&prompt, &StartupFallbackPrompt::openChanged);
        std::optional<bool> first;
        std::optional<bool> second;
        const auto run = [](StartupFallbackPrompt &p, std::optional<bool> &out) -> QCoro::Task<void> {
            out = co_await p.ask();
        };
        QCoro::Task<void> a = run(prompt, first);
        QVERIFY(prompt.isOpen());
        // A newer question takes the older one's place: the older gives up.
        QCoro::Task<void> b = run(prompt, second);
        QTRY_COMPARE(first, std::optional<bool>(false));
        QVERIFY(prompt.isOpen());
        prompt.answer(true);
        QTRY_COMPARE(second, std::optional<bool>(true));
        QVERIFY(!prompt.isOpen());
        // An answer with no question open changes nothing.
        prompt.answer(false);
        QCOMPARE(second, std::optional<bool>(true));

        // A prompt that goes away answers its open question with false.
        std::optional<bool> orphan;
        auto gone = std::make_unique<StartupFallbackPrompt>(nullptr);
        QCoro::Task<void> c = run(*gone, orphan);
        gone.reset();
        QTRY_COMPARE(orphan, std::optional<bool>(false));
    }
};

TARVO_TEST_MAIN(DetailPlaybackStartTest)
#include "test_playback_start.moc"
