// The launcher's watch-next payloads from the resume and next-up rows, with
// picture addresses from a Jellyfin client of the loopback fake server.
#include "rows_fixture.h"

#include "data/services/watch_next_service.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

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
    void payloadsOfResumeAndNextUp()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        const json episode = item("e1", "Episode", {{"ParentIndexNumber", 2}, {"IndexNumber", 5}, {"RunTimeTicks", 36000000000},
                                                    {"UserData", {{"PlaybackPositionTicks", 6000000000},
                                                                  {"LastPlayedDate", "2026-01-02T03:04:05Z"}}},
                                                    {"ImageTags", {{"Primary", "p1"}}}});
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
        QCOMPARE(payloads[0]["lastEngagementMs"], QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate).toMSecsSinceEpoch());
        const QString poster = QString::fromStdString(payloads[0]["posterUri"].get<std::string>());
        QVERIFY(poster.contains(QLatin1String("/Items/e1/Images/Primary")));
        QVERIFY(poster.contains(QLatin1String("ApiKey=")));
        QCOMPARE(payloads[1]["id"], "m1");
        QCOMPARE(payloads[1]["title"], "m1");
        QVERIFY(QString::fromStdString(payloads[1]["posterUri"].get<std::string>()).contains(QLatin1String("/Images/Backdrop")));
        QCOMPARE(payloads[1]["lastEngagementMs"], 1000 - 1);
        QCOMPARE(payloads[2]["title"], "Show");
        QCOMPARE(payloads[2]["episodeTitle"], "e2");
        QVERIFY(!payloads[2].contains("posterUri"));
        QCOMPARE(payloads[0].begin().key(), "id");
    }

    void twentyAtMostAndNoLauncherHere()
    {
        RowsHarness h(FakeFlavour::emby);
        std::vector<json> many;
        for (int i = 0; i < 25; ++i)
            many.push_back(item(QStringLiteral("m%1").arg(i)));
        const std::vector<HomeRow> rows{rowOf(HomeRowType::resume, many)};
        QCOMPARE(WatchNextService::buildItems(rows, *h.client, 0).size(), std::size_t(20));
        WatchNextService service;
        service.update(rows);
        QVERIFY(!WatchNextService::hasLauncher());
        QVERIFY(!service.isPublishPending());
    }
};

TARVO_TEST_MAIN(TestWatchNext)
#include "test_watch_next.moc"
