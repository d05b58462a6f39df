// The minimalist detail layout without a window: the layout each style and
// type get, the page frame's figures, the dimming, the action count, the
// episode cards' size, the season tabs and which episodes show, and the page
// model over the fake server (branding, the series' episode load, asked
// again after a failure when the page is current again).

#include "detail_fixture.h"

#include "l10n/app_localizations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_action_row.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/minimalist/minimalist_detail_page.h"
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"

#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

Q_DECLARE_METATYPE(tarvo::DetailLayoutKind)
Q_DECLARE_METATYPE(tarvo::pref::DetailScreenStyle)

namespace {

AggregatedItem minimalistEpisode(const QString &id, std::optional<int> season, int number)
{
    json raw{{"Id", id.toStdString()}, {"Type", "Episode"}, {"Name", ("Episode " + id).toStdString()},
             {"IndexNumber", number}, {"SeriesId", "series"}};
    if (season)
        raw["ParentIndexNumber"] = *season;
    return detailItem(raw, id);
}

QList<AggregatedItem> threeSeasons()
{
    return {minimalistEpisode("a", 1, 1), minimalistEpisode("b", 1, 2), minimalistEpisode("c", 2, 1),
            minimalistEpisode("d", 0, 1), minimalistEpisode("e", 2, 2)};
}

QStringList minimalistIds(const QList<AggregatedItem> &items)
{
    QStringList ids;
    for (const AggregatedItem &item : items)
        ids << item.id();
    return ids;
}

// A page model over a screen model of the fake server's item.
struct MinimalistRig : DetailScreenRig {
    MinimalistDetailPage page;

    void open(const QString &itemId)
    {
        page.setScreenModel(openScreen(itemId));
    }
    ItemDetailViewModel *vm() const { return screen->viewModel(); }
    QStringList cardIds() const
    {
        QStringList ids;
        for (const MinimalistEpisodeCard &card : page.episodes()->cards().rows())
            ids << card.itemId;
        return ids;
    }
};

} // namespace

class DetailMinimalistTest : public QObject {
    Q_OBJECT

private slots:
    // The style's layout for a type: the minimalist layout keeps its six
    // types, hands a playlist to modern and every other type to spotlight.
    void layoutPerType_data()
    {
        using S = pref::DetailScreenStyle;
        using K = DetailLayoutKind;
        QTest::addColumn<S>("style");
        QTest::addColumn<QString>("type");
        QTest::addColumn<K>("kind");
        for (const char *type : {"Movie", "Series", "Season", "Episode", "Video", "MusicVideo"})
            QTest::addRow("minimalist %s", type) << S::minimalist << QString::fromLatin1(type) << K::Minimalist;
        QTest::newRow("minimalist box set") << S::minimalist << "BoxSet" << K::Spotlight;
        QTest::newRow("minimalist person") << S::minimalist << "Person" << K::Spotlight;
        QTest::newRow("minimalist album") << S::minimalist << "MusicAlbum" << K::Spotlight;
        QTest::newRow("minimalist without a type") << S::minimalist << QString() << K::Spotlight;
        QTest::newRow("minimalist playlist") << S::minimalist << "Playlist" << K::Modern;
        QTest::newRow("spotlight playlist") << S::spotlight << "Playlist" << K::Modern;
        QTest::newRow("spotlight film") << S::spotlight << "Movie" << K::Spotlight;
        QTest::newRow("classic playlist") << S::classic << "Playlist" << K::Classic;
        QTest::newRow("modern box set") << S::modern << "BoxSet" << K::Modern;
        QTest::newRow("nouveau series") << S::nouveau << "Series" << K::Nouveau;
        QTest::newRow("nouveau episode") << S::nouveau << "Episode" << K::Nouveau;
        QTest::newRow("nouveau box set") << S::nouveau << "BoxSet" << K::Nouveau;
        QTest::newRow("nouveau person") << S::nouveau << "Person" << K::Nouveau;
        // The nouveau layout takes every item.
        for (const char *type : {"MusicAlbum", "MusicArtist", "Book", "AudioBook", "Playlist", "Photo", "Folder"})
            QTest::addRow("nouveau %s", type) << S::nouveau << QString::fromLatin1(type) << K::Nouveau;
        QTest::newRow("nouveau without a type") << S::nouveau << QString() << K::Nouveau;
    }
    void layoutPerType()
    {
        QFETCH(pref::DetailScreenStyle, style);
        QFETCH(QString, type);
        QFETCH(DetailLayoutKind, kind);
        QCOMPARE(detailLayoutFor(style, type.isEmpty() ? std::nullopt : std::optional(type)), kind);
    }

    // Kids mode makes every page minimalist: a box set then shows the
    // spotlight layout (the classic content until it is drawn), a playlist
    // the modern one, a film the minimalist one.
    void kidsModeChoosesMinimalist()
    {
        MinimalistRig m;
        awaitTask(m.rig.preferences->set(UserPreferences::kidsModeEnabled, true));
        m.open(m.rig.first(QStringLiteral("Movie")));
        QTRY_VERIFY_WITH_TIMEOUT(m.vm()->item(), 10000);
        QCOMPARE(m.screen->layoutKind(), DetailLayoutKind::Minimalist);
        QSignalSpy moved(m.screen.get(), &ItemDetailScreenModel::layoutKindChanged);
        awaitTask(m.rig.preferences->set(UserPreferences::kidsModeEnabled, false));
        QCOMPARE(m.screen->layoutKind(), DetailLayoutKind::Modern);
        QCOMPARE(moved.count(), 1);
    }

    // The landscape frame: compact below 640 of height after the bottom
    // inset, with the rail's height budget what is left times 0.46.
    void landscapeFrame_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("inset");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("railGap");
        QTest::addColumn<double>("ratingsGap");
        QTest::addColumn<double>("actionsGap");
        QTest::addColumn<double>("railMax");
        QTest::newRow("1080 high") << 1080.0 << 0.0 << false << 40.0 << 44.0 << 34.0 << 14.0 << 26.0 << 442.52;
        QTest::newRow("700 high") << 700.0 << 0.0 << false << 40.0 << 44.0 << 34.0 << 14.0 << 26.0 << (616 - 34) * 0.46;
        QTest::newRow("600 high") << 600.0 << 0.0 << true << 24.0 << 44.0 << 20.0 << 10.0 << 16.0 << (532 - 20) * 0.46;
        QTest::newRow("700 high with an inset of 80") << 700.0 << 80.0 << true << 24.0 << 124.0 << 20.0 << 10.0 << 16.0
                                                      << (552 - 20) * 0.46;
    }
    void landscapeFrame()
    {
        QFETCH(double, height);
        QFETCH(double, inset);
        QFETCH(bool, compact);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, railGap);
        QFETCH(double, ratingsGap);
        QFETCH(double, actionsGap);
        QFETCH(double, railMax);
        const MinimalistLandscapeFrame f = minimalistLandscapeFrame(height, inset);
        QCOMPARE(f.compact, compact);
        QCOMPARE(f.left, 56.0);
        QCOMPARE(f.top, top);
        QCOMPARE(f.bottom, bottom);
        QCOMPARE(f.railGap, railGap);
        QCOMPARE(f.ratingsGap, ratingsGap);
        QCOMPARE(f.actionsGap, actionsGap);
        QVERIFY2(qAbs(f.railMaxHeight - railMax) < 1e-9, qPrintable(QString::number(f.railMaxHeight, 'f', 4)));
    }

    void portraitFrame()
    {
        QCOMPARE(minimalistPortraitFrame(true, 0), (MinimalistPortraitFrame{20, 24, 24, 10, 20}));
        QCOMPARE(minimalistPortraitFrame(false, 56), (MinimalistPortraitFrame{36, 24, 92, 14, 28}));
    }

    void dimming_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<double>("alpha");
        QTest::newRow("default") << qint64(10) << 0.55;
        QTest::newRow("above the range") << qint64(40) << 0.85;
        QTest::newRow("below the range") << qint64(-5) << 0.35;
    }
    void dimming()
    {
        QFETCH(qint64, amount);
        QFETCH(double, alpha);
        QCOMPARE(minimalistDimmingAlpha(amount), alpha);
    }

    void actionCount_data()
    {
        QTest::addColumn<bool>("kids");
        QTest::addColumn<qint64>("preference");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("kids over all") << true << qint64(-1) << true << 4;
        QTest::newRow("kids over eight") << true << qint64(8) << true << 4;
        QTest::newRow("all") << false << qint64(-1) << true << -1;
        QTest::newRow("automatic landscape") << false << qint64(0) << true << 5;
        QTest::newRow("automatic portrait") << false << qint64(0) << false << 4;
        QTest::newRow("three and more") << false << qint64(3) << true << 4;
    }
    void actionCount()
    {
        QFETCH(bool, kids);
        QFETCH(qint64, preference);
        QFETCH(bool, landscape);
        QFETCH(int, count);
        QCOMPARE(minimalistActionCount(kids, preference, landscape).value_or(-1), count);
    }

    // The card's width for the rail's width and height budget, and the rail's height.
    void cardSize_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("maxHeight"); // 0: unbounded
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("titleBlock");
        QTest::addColumn<double>("rail");
        QTest::newRow("landscape 1600") << true << 1600.0 << 0.0 << false << 280.0 << 53.0 << 210.5;
        QTest::newRow("portrait 400") << false << 400.0 << 0.0 << false << 162.0 << 45.5 << 162 * 9.0 / 16 + 45.5;
        QTest::newRow("a budget of 300 with tabs") << true << 1600.0 << 300.0 << true << 280.0 << 53.0 << 210.5;
        QTest::newRow("a budget of 200 with tabs") << true << 1600.0 << 200.0 << true << 151.0 << 45.5 << 151 * 9.0 / 16 + 45.5;
    }
    void cardSize()
    {
        QFETCH(bool, landscape);
        QFETCH(double, width);
        QFETCH(double, maxHeight);
        QFETCH(bool, tabs);
        QFETCH(double, card);
        QFETCH(double, titleBlock);
        QFETCH(double, rail);
        const double w = minimalistSectionCardWidth(landscape, width, maxHeight > 0 ? std::optional(maxHeight) : std::nullopt,
                                                    tabs, 1.0, 1.0);
        QCOMPARE(w, card);
        QCOMPARE(minimalistTitleBlockHeight(w, 1.0), titleBlock);
        QCOMPARE(minimalistRailHeight(w, 1.0), rail);
    }

    // Seasons 0, 1 and 2: the series page opens on the specials, an
    // episode's page on its own season, a pick wins while it is a season;
    // one season shows no tabs; episodes without a season number show only
    // when none has one.
    void railChoice_data()
    {
        QTest::addColumn<QList<AggregatedItem>>("episodes");
        QTest::addColumn<AggregatedItem>("page");
        QTest::addColumn<int>("picked"); // -1: none
        QTest::addColumn<int>("current"); // -1: none
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("tabs");
        const AggregatedItem series = detailItem({{"Id", "series"}, {"Type", "Series"}}, QStringLiteral("series"));
        QTest::newRow("series page") << threeSeasons() << series << -1 << 0 << QStringList{"d"} << true;
        QTest::newRow("episode of season 2") << threeSeasons() << minimalistEpisode("c", 2, 1) << -1 << 2
                                             << QStringList{"c", "e"} << true;
        QTest::newRow("season 1 picked") << threeSeasons() << minimalistEpisode("c", 2, 1) << 1 << 1
                                         << QStringList{"a", "b"} << true;
        QTest::newRow("a pick that is no season") << threeSeasons() << series << 7 << 0 << QStringList{"d"} << true;
        QTest::newRow("one season") << QList<AggregatedItem>{minimalistEpisode("a", 3, 1), minimalistEpisode("b", 3, 2)}
                                    << series << -1 << 3 << QStringList{"a", "b"} << false;
        QTest::newRow("a number missing") << QList<AggregatedItem>{minimalistEpisode("a", 1, 1), minimalistEpisode("x", std::nullopt, 2)}
                                          << series << -1 << 1 << QStringList{"a"} << false;
        QTest::newRow("no numbers") << QList<AggregatedItem>{minimalistEpisode("x", std::nullopt, 1), minimalistEpisode("y", std::nullopt, 2)}
                                    << series << -1 << -1 << QStringList{"x", "y"} << false;
    }
    void railChoice()
    {
        QFETCH(QList<AggregatedItem>, episodes);
        QFETCH(AggregatedItem, page);
        QFETCH(int, picked);
        QFETCH(int, current);
        QFETCH(QStringList, shown);
        QFETCH(bool, tabs);
        const MinimalistRailChoice choice =
            minimalistRailChoice(episodes, page, picked >= 0 ? std::optional(picked) : std::nullopt);
        QCOMPARE(choice.current.value_or(-1), current);
        QCOMPARE(minimalistIds(choice.shown), shown);
        QCOMPARE(choice.tabsShown, tabs);
    }

    // The rail object: the tab labels in English, the episode's season
    // selected, a pick asking for a rebuild and a scroll back to the start.
    void railTabs()
    {
        MinimalistEpisodeRail rail(nullptr);
        MinimalistRailInputs inputs;
        inputs.episodes = threeSeasons();
        inputs.page = minimalistEpisode("c", 2, 1);
        rail.update(inputs);
        QCOMPARE(rail.seasonLabels(), (QStringList{"Specials", "Season 1", "Season 2"}));
        QCOMPARE(rail.selectedTab(), 2);
        QCOMPARE(rail.cards().rowCount(), 2);
        QCOMPARE(rail.cards().at(0).key, QStringLiteral("s|c"));
        QCOMPARE(rail.cards().at(0).number, 1);
        QCOMPARE(rail.memoryKey(), QStringLiteral("minimalist-episodes-c-2"));
        QSignalSpy refresh(&rail, &MinimalistEpisodeRail::refreshRequested);
        QSignalSpy scroll(&rail, &MinimalistEpisodeRail::scrollToStartRequested);
        rail.pickTab(0);
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(scroll.count(), 1);
        rail.update(inputs);
        QCOMPARE(rail.selectedTab(), 0);
        QCOMPARE(rail.memoryKey(), QStringLiteral("minimalist-episodes-c-0"));
        // The same tab again changes nothing; another page forgets the pick.
        rail.pickTab(0);
        QCOMPARE(refresh.count(), 1);
        inputs.page = minimalistEpisode("e", 2, 2);
        rail.update(inputs);
        QCOMPARE(rail.selectedTab(), 2);
    }

    // A series' page: the series' episodes load once, the specials come
    // first, the branding is the series' name, kids mode caps the row at four.
    void seriesPage()
    {
        MinimalistRig m;
        awaitTask(m.rig.preferences->set(UserPreferences::kidsModeEnabled, true));
        const QString series = QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48");
        m.open(series);
        QTRY_VERIFY_WITH_TIMEOUT(m.vm()->item() && m.vm()->series().allSeriesEpisodesLoaded(), 10000);
        QTRY_VERIFY(m.page.episodes()->cards().rowCount() > 0);
        QCOMPARE(m.page.brandingTitle(), QStringLiteral("Deep Field"));
        QVERIFY(m.page.episodeName().isEmpty());
        QCOMPARE(m.page.maxActions(), 4);
        QVERIFY(m.page.hasEpisodes());
        QCOMPARE(m.page.episodes()->seasonLabels(), (QStringList{"Specials", "Season 1", "Season 2"}));
        QCOMPARE(m.page.episodes()->selectedTab(), 0);
        QCOMPARE(m.cardIds(), QStringList{"5e1ec1a1e0e0e0e0e0e0e0e0e0e0d0e1"});
        QVERIFY(!m.page.itemBackdropUrl().isEmpty());
        QCOMPARE(m.page.dimAlpha(), 0.55);

        DetailActionRowModel row;
        row.setForcedCount(m.page.maxActions());
        row.setScreenModel(m.screen.get());
        QTRY_VERIFY(row.firstRow()->count() > 0);
        QVERIFY2(row.firstRow()->count() + (row.hasMore() ? 1 : 0) <= 4, qPrintable(QString::number(row.firstRow()->count())));

        // A pick shows that season's episodes, each opening its page.
        m.page.episodes()->pickTab(2);
        QCOMPARE(m.page.episodes()->selectedTab(), 2);
        QCOMPARE(m.page.episodes()->cards().rowCount(), 3);
        QVERIFY(m.page.episodes()->cards().at(0).route.startsWith(QStringLiteral("/item/")));
        const QStringList asked = m.rig.asked({{"episodes", "/Shows/.*/Episodes"}});
        QCOMPARE(asked.count(QStringLiteral("episodes")), 1);
    }

    // An episode's page: the series' name above the episode's own, its
    // season's tab selected, its still beside the text in landscape.
    void episodePage()
    {
        MinimalistRig m;
        const QString episode = QStringLiteral("6e6ba1be38232675e132fb75fe4f9db0"); // Deep Field S02E03
        m.page.setScreenWidth(1920);
        m.open(episode);
        QTRY_VERIFY_WITH_TIMEOUT(m.vm()->item() && m.vm()->series().allSeriesEpisodesLoaded(), 10000);
        QTRY_COMPARE(m.page.episodes()->selectedTab(), 2);
        QCOMPARE(m.page.brandingTitle(), QStringLiteral("Deep Field"));
        QCOMPARE(m.page.episodeName(), QStringLiteral("Episode 3"));
        QCOMPARE(m.page.episodeStillWidth(), 440.0);
        QVERIFY(m.page.episodeStillUrl().contains(QStringLiteral("/Items/6e6ba1be38232675e132fb75fe4f9db0/Images/Primary")));
        // Portrait: no still.
        m.page.setLandscape(false);
        QVERIFY(m.page.episodeStillUrl().isEmpty());
        QCOMPARE(m.page.frame()->logoHeight(), 110.0);
    }

    // A failed series episode load leaves the rail empty until the page is
    // current again, when it is asked once more.
    void failedLoadAskedAgain()
    {
        MinimalistRig m;
        m.rig.server.http().addFault("GET", QStringLiteral("/Shows/.*/Episodes"), FakeResponse::text("boom", 500), 1);
        m.open(QStringLiteral("f2ba00456a61250f2471f6ffd9cc2b48"));
        QTRY_VERIFY_WITH_TIMEOUT(m.vm()->item(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m.rig.asked({{"episodes", "/Shows/.*/Episodes"}}).count(QStringLiteral("episodes")), 1, 10000);
        // The failed answer has come back, not only the question gone out.
        QTRY_VERIFY_WITH_TIMEOUT(!m.vm()->series().loadingAllSeriesEpisodes(), 10000);
        QCOMPARE(m.page.episodes()->cards().rowCount(), 0);
        QVERIFY(!m.page.episodes()->shown());
        // Another page went over it and left.
        m.page.setRouteActive(false);
        m.page.setRouteActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(m.page.episodes()->cards().rowCount() > 0, 10000);
        QCOMPARE(m.rig.asked({{"episodes", "/Shows/.*/Episodes"}}).count(QStringLiteral("episodes")), 2);
        // Once loaded, coming back asks nothing more.
        m.page.setRouteActive(false);
        m.page.setRouteActive(true);
        QCOMPARE(m.rig.asked({{"episodes", "/Shows/.*/Episodes"}}).count(QStringLiteral("episodes")), 2);
    }
};

TARVO_TEST_GUILESS_MAIN(DetailMinimalistTest)
#include "test_detail_minimalist.moc"
