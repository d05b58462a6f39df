// The launcher's watch-next payloads from the resume and next-up rows, with
// picture addresses from a Jellyfin client of the loopback fake server.
#include "rows_fixture.h"

#include "data/services/tv_channels_service.h"
#include "data/services/watch_next_service.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Wraps raw server items into a row of the given type, all under the server id "srv". Each raw
// needs a string "Id"; without one the conversion throws and the test stops here.
HomeRow rowOf(HomeRowType type, std::vector<json> raws)
{
    HomeRow row;
    row.rowType = type;
    for (json &raw : raws)
        row.items.emplace_back(QString::fromStdString(raw["Id"].get<std::string>()), QStringLiteral("srv"), raw);
    return row;
}

} // namespace

class TestWatchNext : public QObject {
    Q_OBJECT

private slots:
    // Six items go in and three payloads come out, in row order: e1, m1, e2. The latest-media row
    // is not used, the audio item is dropped, and m1 appears in both rows but is kept once, at its
    // first place.
    void payloadsOfResumeAndNextUp()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        // The server counts in ticks, 10000 to the millisecond: a position of 6000000000 becomes
        // 600000 ms and a run time of 36000000000 becomes 3600000 ms.
        const json episode = item("e1", "Episode", {{"ParentIndexNumber", 2}, {"IndexNumber", 5}, {"RunTimeTicks", 36000000000},
                                                    {"UserData", {{"PlaybackPositionTicks", 6000000000},
                                                                  {"LastPlayedDate", "2026-01-02T03:04:05Z"}}},
                                                    {"ImageTags", {{"Primary", "p1"}}}});
        // A film carrying a SeriesName checks that only episodes take their title from the series.
        // It has a backdrop tag and no primary tag, so its poster has to come from the backdrop.
        const json film = item("m1", "Movie", {{"SeriesName", "ignored"}, {"BackdropImageTags", {"b1"}}});
        const std::vector<HomeRow> rows{rowOf(HomeRowType::latestMedia, {item("latest")}),
                                        rowOf(HomeRowType::resume, {episode, item("song", "Audio"), film}),
                                        rowOf(HomeRowType::nextUp, {film, item("e2", "Episode", {{"SeriesName", "Show"}})})};
        const auto payloads = WatchNextService::buildItems(rows, *h.client, 1000);
        QCOMPARE(payloads.size(), std::size_t(3));
        QCOMPARE(payloads[0]["kind"], "episode");
        QCOMPARE(payloads[0]["title"], "e1"); // no series name: its own
        QCOMPARE(payloads[0]["seasonNumber"], 2);
        QCOMPARE(payloads[0]["resumePositionMs"], 600000);
        QCOMPARE(payloads[0]["durationMs"], 3600000);
        // An item that was played uses its own LastPlayedDate; the time passed to buildItems
        // matters only for items without one.
        QCOMPARE(payloads[0]["lastEngagementMs"], QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate).toMSecsSinceEpoch());
        const QString poster = QString::fromStdString(payloads[0]["posterUri"].get<std::string>());
        QVERIFY(poster.contains(QLatin1String("/Items/e1/Images/Primary")));
        // The address leaves the app inside a payload for the launcher, so neither spelling of the
        // key parameter may appear in it.
        QVERIFY(!poster.contains(QLatin1String("ApiKey="), Qt::CaseInsensitive));
        QVERIFY(!poster.contains(QLatin1String("api_key="), Qt::CaseInsensitive));
        QCOMPARE(payloads[1]["id"], "m1");
        QCOMPARE(payloads[1]["title"], "m1");
        QVERIFY(QString::fromStdString(payloads[1]["posterUri"].get<std::string>()).contains(QLatin1String("/Images/Backdrop")));
        // m1 has no play date, so it gets the passed time less its position among the kept
        // payloads: 1000 - 1 = 999. In the resume row it stands at index 2, so the dropped song
        // does not count.
        QCOMPARE(payloads[1]["lastEngagementMs"], 1000 - 1);
        QCOMPARE(payloads[2]["title"], "Show");
        QCOMPARE(payloads[2]["episodeTitle"], "e2");
        // An item without a picture has no posterUri key at all, rather than an empty one.
        QVERIFY(!payloads[2].contains("posterUri"));
        // With sorted keys durationMs would come first, so id in front shows that the payload
        // keeps the order of insertion.
        QCOMPARE(payloads[0].begin().key(), "id");
    }

    void twentyAtMostAndNoLauncherHere()
    {
        RowsHarness h(FakeFlavour::emby);
        std::vector<json> many;
        // The 25 ids all differ, so the drop to 20 comes from the limit and not from the removal
        // of duplicates.
        for (int i = 0; i < 25; ++i)
            many.push_back(item(QStringLiteral("m%1").arg(i)));
        const std::vector<HomeRow> rows{rowOf(HomeRowType::resume, many)};
        QCOMPARE(WatchNextService::buildItems(rows, *h.client, 0).size(), std::size_t(20));
        WatchNextService service;
        // Without a launcher, update must leave no publish pending. The channel calls below have
        // no result to compare; they only have to return.
        service.update(rows);
        QVERIFY(!WatchNextService::hasLauncher());
        QVERIFY(!service.isPublishPending());
        TvChannelsService channels;
        channels.update();
        channels.publish();
        QVERIFY(!TvChannelsService::hasLauncher());
    }

    void channels_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("libraries");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "the user's libraries")) << f << true;
            QTest::newRow(qPrintable(n + "no film or show library")) << f << false;
        });
    }

    // One build is run against scripted answers, which must be in place before buildChannels asks
    // for them. The music-only row checks the fallback to queries that name no library.
    void channels()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, libraries);
        RowsHarness h(flavour);
        // The preference is a JSON object from series id to a time. Its key matches the SeriesId
        // of e2 below, which must therefore be missing from the Next Up channel.
        h.await(h.preferences->set(PreferenceDeclarations::hiddenNextUpSeries,
                                   QStringLiteral("{\"hidden\":\"2026-03-01T10:00:00.000Z\"}")));
        // Three episodes leave one: e2 belongs to the hidden series and the second e1 is a
        // duplicate.
        h.answer(QStringLiteral("nextUp"), listOf(json::array({item("e1", "Episode", {{"SeriesId", "s1"}}),
                                                               item("e2", "Episode", {{"SeriesId", "hidden"}}),
                                                               item("e1", "Episode", {{"SeriesId", "s1"}})})));
        h.answer(QStringLiteral("latest"), RowsHarness::Answer([](const FakeRequest &r) {
            // Films and shows are asked for separately, so the failure can be limited to shows.
            // The latest_shows channel must then stay in the list with no items, and the other
            // four must be unaffected.
            if (query(r, QStringLiteral("IncludeItemTypes")).contains(QLatin1String("Series")))
                return FakeResponse::json(json::object(), 404); // this channel fails
            return FakeResponse::json(json::array({item("m1"), item("song", "Audio"), item("m2")}));
        }));
        h.answer(QStringLiteral("views"),
                 listOf(libraries ? json::array({json{{"Id", "L1"}, {"Name", "Films"}, {"CollectionType", "movies"}},
                                                 json{{"Id", "L2"}, {"Name", "Shows"}, {"CollectionType", "tvshows"}}})
                                  : json::array({json{{"Id", "MU"}, {"Name", "Music"}, {"CollectionType", "music"}}})));
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            const QString parent = query(r, QStringLiteral("ParentId"));
            const QString types = query(r, QStringLiteral("IncludeItemTypes"));
            // The films come back unsorted whatever order was asked for. The expected r2, r1, r3
            // is thus the service's own sorting: 2024, then 2020, then the one without a date.
            if (parent == QLatin1String("L1"))
                return FakeResponse::json(listOf(json::array({item("r1", "Movie", {{"PremiereDate", "2020-01-01T00:00:00Z"}}),
                                                              item("r3", "Movie"),
                                                              item("r2", "Movie", {{"PremiereDate", "2024-01-01T00:00:00Z"}})})));
            if (parent == QLatin1String("L2"))
                return FakeResponse::json(listOf(json::array({item("show", "Series")})));
            // Reached when the request names neither library, as in the music-only row; only the
            // item type then tells the two channels apart.
            if (types == QLatin1String("Movie"))
                return FakeResponse::json(listOf(json::array({item("all-films")})));
            return FakeResponse::json(listOf(json::array({item("all-shows", "Series")})));
        }));

        TvChannelsService service({h.preferences});
        const auto channels = h.await(service.buildChannels(h.client, QStringLiteral("srv"), 5000));
        QCOMPARE(channels.size(), std::size_t(5));
        QStringList keys;
        QList<QStringList> items;
        for (const auto &channel : channels) {
            keys << QString::fromStdString(channel["key"].get<std::string>());
            QStringList ids;
            // channel is const, and operator[] on a const json needs the key to exist, so even the
            // failed channel must carry an items array.
            for (const auto &payload : channel["items"])
                ids << QString::fromStdString(payload["id"].get<std::string>());
            items << ids;
        }
        QCOMPARE(keys, (QStringList{"next_up", "latest_movies", "latest_shows", "recently_released_movies",
                                    "recently_released_shows"}));
        QCOMPARE(channels[0]["title"], "Next Up");
        QCOMPARE(channels[3]["title"], "Recently Released Movies");
        QCOMPARE(channels[2]["title"], "Recently Added TV Shows");
        QCOMPARE(items[0], QStringList{"e1"});
        QCOMPARE(items[1], (QStringList{"m1", "m2"}));
        QCOMPARE(items[2], QStringList{});
        QCOMPARE(items[3], libraries ? (QStringList{"r2", "r1", "r3"}) : QStringList{"all-films"});
        QCOMPARE(items[4], libraries ? QStringList{"show"} : QStringList{"all-shows"});
        // Sorted keys would put items before key, so this checks the order of insertion here as
        // well.
        QCOMPARE(channels[0].begin().key(), "key");
    }
};

TARVO_TEST_MAIN(TestWatchNext)
#include "test_watch_next.moc"
