// The statistics, activity, leaderboard and recap pages' screen models: the
// statistics lines from the counters, the watch clock and the server's
// totals; the feed's times by the service's clock; the leaderboard and the
// recap shown from the hub's data until a tab is chosen, one tab request at a
// time, and the chosen tab kept when its read fails.
#include "ui/screens/achievements/stats_screen_models.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "await_task.h"
#include "l10n/app_localizations.h"
#include "signed_in_server.h"
#include "test_registry.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// The data table below carries whole AchievementStats values, and QTest handles column types
// through Qt's metatype system. The macro has to stand outside any namespace and ahead of the
// first use, hence the qualified name here.
Q_DECLARE_METATYPE(tarvo::AchievementStats)

namespace {

// Members are built in declaration order and lean on those above them: the plugin attaches to the
// server in h, the service takes the clock, the poller takes the service. Reordering them would
// hand over something not yet built. Pages receive a pointer to services, so a test declares the
// rig before its page and the page is destroyed first.
struct StatsRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    // Fixed at noon UTC so that relative times come out the same on each run: an activity entry
    // stamped 11:48 reads as 12 minutes ago.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{clock, {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};

    StatsRig()
    {
        plugin.seedDemo();
        plugin.seedSpendingAndStats();
        services.achievements = service;
        services.poller = poller;
        // The lambda captures this, so a copied or moved rig would still point at the old one. It
        // reads h.client when called, and a test can replace it to act signed out.
        services.activeClient = [this] { return h.client; };
    }
    // The route is a piece of a regular expression anchored at both ends, not literal text:
    // "server/stats" counts that one path, "leaderboard/.*" counts the reads of whichever metric,
    // and ".*" counts all requests under the plugin's prefix.
    int count(const QString &route) const { return h.count(QStringLiteral("^/Plugins/Plaudex/") + route + QLatin1Char('$')); }
};

// Flattens the lines into one string, so a wrong order, a stray header or a missing line shows up
// in a single comparison. No lines give an empty string. The clock becomes a bare marker, so its
// hours are not checked here but in statsPageAndForcedPrivacy.
QString describeLines(const QList<StatLine> &lines)
{
    QStringList out;
    for (const StatLine &l : lines) {
        switch (l.kind) {
        case StatsScreenModel::Header: out << QStringLiteral("# ") + l.title; break;
        case StatsScreenModel::Clock: out << QStringLiteral("[clock]"); break;
        default: out << l.title + QStringLiteral(": ") + l.valueText; break;
        }
    }
    return out.join(QStringLiteral(" | "));
}

// Reads one named value from each row in model order. A name the row lacks gives empty strings
// instead of an error, so a misspelt column shows as a list of blanks.
QStringList statsColumn(RecordListModelBase *model, const char *name)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->get(i).value(QLatin1String(name)).toString();
    return out;
}

LeaderboardEntry boardEntry(const char *name, std::int64_t score)
{
    LeaderboardEntry e;
    e.userName = QString::fromLatin1(name);
    e.score = score;
    return e;
}

} // namespace

class TestAchievementsStatsPages : public QObject {
    Q_OBJECT

private slots:
    void statLinesFromCounters_data()
    {
        QTest::addColumn<AchievementStats>("stats");
        QTest::addColumn<QString>("lines");
        AchievementStats longest;
        // One counter brings its own header and no other group's. The value stays in minutes, so
        // 201 is not turned into hours.
        longest.counters = {{QStringLiteral("LongestItemMinutes"), 201}};
        QTest::newRow("only the longest item") << longest << QStringLiteral("# Bests | Longest single item: 201 min");
        AchievementStats unknown;
        // A key the page has no title for is dropped, and it leaves no header behind.
        unknown.counters = {{QStringLiteral("SecretCounter"), 5}};
        QTest::newRow("a key outside the table") << unknown << QString();
        AchievementStats order;
        // The counters are handed over out of display order to show that the order comes from the
        // page. MoviesWatched is present with 0 and still gets a line, while counters that are
        // absent get none.
        order.counters = {{QStringLiteral("UniqueLanguagesWatched"), 3}, {QStringLiteral("DaysLoggedIn"), 40},
                          {QStringLiteral("TotalItemsWatched"), 1234567}, {QStringLiteral("MoviesWatched"), 0}};
        QTest::newRow("groups in table order, no grouping of digits")
            << order
            << QStringLiteral("# Watched | Items watched: 1234567 | Films watched: 0 | # Habits | Days signed in: 40 | "
                              "# Variety | Languages watched: 3");
        AchievementStats quiet;
        // Hours are listed, but their counts are all 0, so neither the header nor the clock
        // appears. In the row after next, a single hour with 4 is enough for both.
        quiet.watchClock = {{20, 0}, {21, 0}};
        QTest::newRow("a clock of empty hours") << quiet << QString();
        AchievementStats clock;
        clock.watchClock = {{21, 4}};
        QTest::newRow("a clock") << clock << QStringLiteral("# When you watch | [clock]");
        AchievementStats server;
        // Positional values: users, badges, items, films, series, score, then the common badge's
        // name. The numbers are all different, so two swapped fields would fail the comparison.
        // The empty name leaves its line out.
        server.serverStats = ServerStats{3, 27, 512, 120, 18, 4210, QString()};
        QTest::newRow("server totals without a common badge")
            << server
            << QStringLiteral("# This server | Users: 3 | Badges unlocked: 27 | Items watched: 512 | Films watched: 120 | "
                              "Series finished: 18 | Score earned: 4210");
        // Changing the same object is harmless to the row above, because the table took its own
        // copy of the value when it was streamed in.
        server.serverStats->mostCommonBadge = QStringLiteral("First Film");
        QTest::newRow("server totals with a common badge")
            << server
            << QStringLiteral("# This server | Users: 3 | Badges unlocked: 27 | Items watched: 512 | Films watched: 120 | "
                              "Series finished: 18 | Score earned: 4210 | Most common badge: First Film");
    }
    void statLinesFromCounters()
    {
        QFETCH(AchievementStats, stats);
        QFETCH(QString, lines);
        QCOMPARE(describeLines(statLines(stats, currentAppLocalizations())), lines);
    }

    // The page reads counters, clock and totals; with privacy forced by the
    // plugin it never asks for the server's totals and shows none.
    void statsPageAndForcedPrivacy_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::newRow("open") << false;
        QTest::newRow("privacy forced") << true;
    }
    void statsPageAndForcedPrivacy()
    {
        QFETCH(bool, privacy);
        StatsRig rig;
        rig.plugin.publicConfig = {{"ForcePrivacyMode", privacy}};
        // The service learns the plugin's settings from this read, so it has to finish before the
        // page gets its services; otherwise the page could load without knowing that privacy is
        // forced.
        QVERIFY(awaitTask(rig.service->refreshAvailability(rig.h.client)));
        StatsScreenModel page;
        // A page counts as loading from construction, before it has services. That keeps the wait
        // below from passing before the load has begun.
        QVERIFY(page.loading());
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.empty());
        QCOMPARE(rig.count(QStringLiteral("server/stats")), privacy ? 0 : 1);
        const QStringList titles = statsColumn(page.lines(), "title");
        QCOMPARE(titles.contains(QStringLiteral("This server")), !privacy);
        QVERIFY(titles.contains(QStringLiteral("When you watch")));
        // One slot for each hour of the day, indexed by the hour itself: slot 21 holds 15, and the
        // quiet hour 3 reads 0 instead of being left out.
        QCOMPARE(page.watchClock().size(), 24);
        QCOMPARE(page.watchClock().at(21).toInt(), 15);
        QCOMPARE(page.watchClock().at(3).toInt(), 0);
    }

    // Nothing answered: the empty form ("Nothing here yet.").
    void statsPageWithNothing()
    {
        StatsRig rig;
        rig.plugin.records = json::object();
        rig.plugin.watchClock = json::object();
        // Emptying the counters and the clock is not enough, since the server's totals alone would
        // make a group of lines. The failed read must also end the loading state, or the wait
        // below would time out.
        rig.h.server.http().addFault("GET", QStringLiteral("server/stats$"), FakeResponse::text("down", 500));
        StatsScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.empty());
        QCOMPARE(page.lines()->count(), 0);
    }

    // The feed in the server's order with times relative to the service's
    // clock; a feed the plugin turned off is not asked for.
    void activityFeed()
    {
        StatsRig rig;
        rig.plugin.activity = json::array({{{"UserName", "Ana"}, {"Title", "Critic"}, {"Rarity", "epic"}, {"Icon", "rate_review"},
                                            {"At", "2026-06-01T11:48:00Z"}},
                                           {{"UserName", "guest"}, {"Title", "Night Owl"}, {"Rarity", "rare"}}});
        ActivityScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(statsColumn(page.entries(), "userName"), (QStringList{QStringLiteral("Ana"), QStringLiteral("guest")}));
        // The second entry carries no "At", so its time text is empty and no made-up age is shown.
        QCOMPARE(statsColumn(page.entries(), "timeText"),
                 (QStringList{currentAppLocalizations().minutesAgo(12), QString()}));
        // The value_or fallback turns a missing pageSize into a failed comparison instead of an
        // access to an empty optional.
        QCOMPARE(rig.h.requests(QStringLiteral("activity-feed$")).first().queryValue(QStringLiteral("pageSize")).value_or(QString()),
                 QStringLiteral("30"));

        rig.plugin.publicConfig = {{"ActivityFeedEnabled", false}};
        QVERIFY(awaitTask(rig.service->refreshAvailability(rig.h.client)));
        ActivityScreenModel off;
        off.setServices(&rig.services);
        QTRY_VERIFY(!off.loading());
        QVERIFY(off.empty());
        // The one request counted is the first page's. The second page still leaves its loading
        // state, although it sent nothing.
        QCOMPARE(rig.count(QStringLiteral("activity-feed")), 1);
    }

    // The hub's top ten show without a request; a tab moves at once and
    // loads that metric, a second choice while it loads is refused, and the
    // positions follow the server's order from 1.
    void leaderboardTabs()
    {
        StatsRig rig;
        LeaderboardScreenModel page;
        page.setServices(&rig.services);
        AchievementsHubSeed seed;
        seed.leaderboard = {boardEntry("guest", 610), boardEntry("demo", 420)};
        page.setSeed(QVariant::fromValue(seed));
        QVERIFY(!page.tabLoading());
        QCOMPARE(page.selectedIndex(), 0);
        QCOMPARE(page.tabLabels().size(), 7);
        QCOMPARE(page.tabLabels().at(6), QStringLiteral("Badges"));
        QCOMPARE(statsColumn(page.entries(), "value"), (QStringList{QStringLiteral("610"), QStringLiteral("420")}));
        // Without a slash the pattern covers the bare leaderboard path as well as those of the
        // metrics, so this rules out both.
        QCOMPARE(rig.count(QStringLiteral("leaderboard.*")), 0);

        // The hold must be in place before the tab is chosen. It keeps the answer back, so the
        // loading state lasts long enough to be checked.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/leaderboard/"), 1);
        page.select(1);
        QCOMPARE(page.selectedIndex(), 1);
        QVERIFY(page.tabLoading());
        // Waits until the request has reached the server, so the second choice falls while a read
        // is really under way.
        QTRY_COMPARE(hold->arrived(), 1);
        page.select(3);
        QCOMPARE(page.selectedIndex(), 1);
        hold->releaseAll();
        QTRY_VERIFY(!page.tabLoading());
        // Still a single read after the release: the refused choice of tab 3 was dropped, not
        // queued for later.
        QCOMPARE(rig.count(QStringLiteral("leaderboard/.*")), 1);
        QCOMPARE(rig.h.requests(QStringLiteral("/leaderboard/movies$")).size(), 1);
        QCOMPARE(statsColumn(page.entries(), "position"),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(statsColumn(page.entries(), "userName"),
                 (QStringList{QStringLiteral("Ana"), QStringLiteral("demo"), QStringLiteral("guest")}));
        QCOMPARE(statsColumn(page.entries(), "value"), (QStringList{QStringLiteral("52"), QStringLiteral("37"), QStringLiteral("21")}));
        QCOMPARE(statsColumn(page.entries(), "subtitle").at(1), QStringLiteral("Archivist"));

        // A failed read empties the list and keeps the chosen tab.
        rig.h.server.http().addFault("GET", QStringLiteral("/leaderboard/streak$"), FakeResponse::text("down", 500));
        // Tab 4 reads the streak route that the fault covers. The list held three film rows until
        // now, so an empty page shows that they were cleared and not left under the new tab.
        page.select(4);
        QTRY_VERIFY(!page.tabLoading());
        QCOMPARE(page.selectedIndex(), 4);
        QVERIFY(page.empty());
    }

    // Opened with no monthly recap: "Nothing here yet." under Month until
    // another period is chosen; a period the plugin has none for shows none.
    void recapByPeriod()
    {
        StatsRig rig;
        RecapScreenModel page;
        page.setServices(&rig.services);
        // A default seed holds no recap, yet the page starts on index 1, Month, and sends no
        // request of its own.
        page.setSeed(QVariant::fromValue(AchievementsHubSeed{}));
        QCOMPARE(page.selectedIndex(), 1);
        QVERIFY(!page.hasRecap());
        QVERIFY(!page.tabLoading());
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/recap")), 0);

        page.select(0);
        QVERIFY(page.tabLoading());
        QTRY_VERIFY(!page.tabLoading());
        QVERIFY(page.hasRecap());
        QCOMPARE(rig.h.requests(QStringLiteral("/recap$")).first().queryValue(QStringLiteral("period")).value_or(QString()),
                 QStringLiteral("week"));
        QCOMPARE(page.moviesLabel(), QStringLiteral("2 Movies"));
        QCOMPARE(page.daysLabel(), QStringLiteral("3 days watched"));
        // The labels follow the count: 1 gives "badge" in the singular, while 2 and 3 above take
        // the plural.
        QCOMPARE(page.badgesLabel(), QStringLiteral("1 badge earned"));
        QCOMPARE(page.genreNames(), QStringList{QStringLiteral("Comedy")});
        QVERIFY(page.directorNames().isEmpty());

        // Month was empty when it came from the seed; choosing it now reads it from the server and
        // fills it.
        page.select(1);
        QTRY_VERIFY(!page.tabLoading());
        QCOMPARE(page.actorNames(), (QStringList{QStringLiteral("Tilda Swinton"), QStringLiteral("Song Kang-ho")}));
        // Runs parallel to the names, so the first actor has 3 and the second 2.
        QCOMPARE(page.actorCounts(), (QVariantList{3, 2}));

        page.select(2);
        QTRY_VERIFY(!page.tabLoading());
        QCOMPARE(page.selectedIndex(), 2);
        QVERIFY(!page.hasRecap());
        // The lists of the period shown before must go too, or they would stand under a period
        // that has no recap.
        QVERIFY(page.genreNames().isEmpty());
    }

    // Signed out, a tab choice does nothing at all.
    void tabsWithoutServerDoNothing()
    {
        StatsRig rig;
        // Replaced before the page gets its services, so the page never sees a client. The index
        // stays at 1 and the pattern ".*" finds no request at all.
        rig.services.activeClient = [] { return std::shared_ptr<MediaServerClient>(); };
        RecapScreenModel page;
        page.setServices(&rig.services);
        page.select(0);
        QCOMPARE(page.selectedIndex(), 1);
        QVERIFY(!page.tabLoading());
        QCOMPARE(rig.count(QStringLiteral(".*")), 0);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated moc file has to be included after the
// class definition.
TARVO_TEST_MAIN(TestAchievementsStatsPages)
#include "test_achievements_stats_pages.moc"
