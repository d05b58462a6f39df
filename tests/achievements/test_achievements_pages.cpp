// The achievements hub, badge and quest pages' models without a window: which
// hub entries show and with what counts, the rank header with only part of
// the overview, the badge list's grouping, filter and open sections, the
// chase's title, numbers and suggestions (also when the chase fails), the
// quest rerolls by outcome, and the unlock-notifications switch.
#include "ui/screens/achievements/achievements_badges_screen_model.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"
#include "ui/screens/achievements/achievements_quests_screen_model.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "await_task.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// An empty title falls back to the id, so a test that cares only about grouping can leave it out.
// Fields not set here keep their defaults, so a badge made this way carries no progress or
// description of its own.
AchievementBadge makeBadge(const QString &id, const QString &category, bool unlocked, const QString &title = QString())
{
    AchievementBadge b;
    b.id = id;
    b.title = title.isEmpty() ? id : title;
    b.category = category;
    b.unlocked = unlocked;
    return b;
}

// The id doubles as the title. Only the id and the completed flag matter to the tests, which count
// finished quests or look at which quest comes first.
AchievementQuest makeQuest(const QString &id, bool completed)
{
    AchievementQuest q;
    q.id = id;
    q.title = id;
    q.completed = completed;
    return q;
}

// Wires a fake server and plugin to a real service and poller, as the pages would get them.
// Members initialise in declaration order, and the later ones use the earlier: the plugin needs
// h.server, the poller needs service. Models are handed a pointer to services, so declare the rig
// before the model that uses it and it will be destroyed after it.
struct PagesRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{std::make_shared<FakeClock>(), {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};
    std::shared_ptr<MediaServerClient> client;

    // With signedIn false the client stays null, which is how a signed-out user looks to the
    // pages.
    explicit PagesRig(bool signedIn = true)
    {
        services.achievements = service;
        services.poller = poller;
        // Reads the member at each call, so a client assigned later is picked up. The lambda
        // captures this, so a copied or moved rig would still point at the old one.
        services.activeClient = [this] { return client; };
        if (signedIn)
            client = h.client;
    }
    // Loads through the service directly and waits for the result, for tests that hand the
    // overview, or a part of it, to a page themselves.
    std::optional<AchievementsOverview> overview() { return awaitTask(service->loadOverview(client)); }
    int count(const QString &pattern) { return h.count(pattern); }
};

// Flattens the mixed list into strings: a header becomes "[Night 1 of 2 badges]", a badge row just
// its id. One comparison then checks the order, the counts and which sections are open.
QStringList rowNames(const RecordListModel<BadgeListRow> &rows)
{
    QStringList out;
    for (int i = 0; i < rows.count(); ++i) {
        const QVariantMap row = rows.get(i);
        out.append(row.value(QStringLiteral("header")).toBool()
                       ? QStringLiteral("[%1 %2]").arg(row.value(QStringLiteral("category")).toString(),
                                                       row.value(QStringLiteral("countLine")).toString())
                       : row.value(QStringLiteral("badgeId")).toString());
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields: every test builds its own rig or models, so a
// row can be run alone. The QTRY_ macros keep the event loop turning until the condition holds or
// time runs out, which is what lets the fake server answer.
class TestAchievementsPages : public QObject {
    Q_OBJECT

private slots:
    void hubEntriesFollowTheOverview_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("expected");

        // expected: shown 1/0, or a count.
        QTest::newRow("badges counted from the list: 1 of 3") << "" << "badges" << 103;
        QTest::newRow("no badges: zero of zero") << "no badges" << "badges" << 0;
        // d1 and w1 are completed and d2 is not, so the two lists together give 2.
        QTest::newRow("quests done: daily and weekly") << "" << "questsDone" << 2;
        QTest::newRow("quests shown") << "" << "quests" << 1;
        // Here the quests are present but both lists are empty, whereas "no quests" below has no
        // quests value at all. Both must hide the entry.
        QTest::newRow("quests on, both lists empty") << "empty quests" << "quests" << 0;
        QTest::newRow("quests off on the server") << "quests off" << "quests" << 0;
        QTest::newRow("no quests at all") << "no quests" << "quests" << 0;
        QTest::newRow("activity follows its flag") << "activity off" << "activity" << 0;
        QTest::newRow("leaderboard follows its flag") << "leaderboard off" << "leaderboard" << 0;
        QTest::newRow("appearance with a catalogue") << "" << "appearance" << 1;
        // A loadout that arrived with nothing in it hides the entry just as a missing one does;
        // the single avatar in the base data is enough to show it.
        QTest::newRow("appearance: empty catalogues") << "empty loadout" << "appearance" << 0;
        QTest::newRow("appearance: no loadout") << "no loadout" << "appearance" << 0;
        QTest::newRow("library completion counted") << "" << "libraries" << 2;
        QTest::newRow("no library completion") << "no libraries" << "libraryCompletion" << 0;
        QTest::newRow("unlock switch: available, toasts on") << "" << "unlockToasts" << 1;
        QTest::newRow("unlock switch: toasts off") << "toasts off" << "unlockToasts" << 0;
        QTest::newRow("unlock switch: plugin not available") << "unavailable" << "unlockToasts" << 0;
        QTest::newRow("friends: social available") << "" << "friends" << 1;
        QTest::newRow("friends: social off") << "social off" << "friends" << 0;
    }
    void hubEntriesFollowTheOverview()
    {
        QFETCH(QString, change);
        QFETCH(QString, entry);
        QFETCH(int, expected);
        // Starts from an overview in which every entry shows. Each row then alters at most one
        // thing, so a different result can be put down to that change; an empty change matches
        // none of the conditions and tests the base itself.
        AchievementsOverview o;
        // The badge without a category still counts towards the total, which makes it 1 unlocked
        // of 3.
        o.badges = {makeBadge("a", "X", true), makeBadge("b", "X", false), makeBadge("c", "", false)};
        AchievementQuests quests;
        quests.daily = {makeQuest("d1", true), makeQuest("d2", false)};
        quests.weekly = {makeQuest("w1", true)};
        o.quests = quests;
        CosmeticLoadout loadout;
        Cosmetic owl;
        owl.id = QStringLiteral("owl");
        loadout.avatars = {owl};
        o.loadout = loadout;
        o.libraryCompletion = {{QStringLiteral("Films"), 42}, {QStringLiteral("Shows"), 12}};
        HubFlags flags{true, true, true};

        if (change == "no badges") o.badges.clear();
        if (change == "empty quests") o.quests = AchievementQuests{};
        if (change == "quests off") o.questsEnabled = false;
        if (change == "no quests") o.quests.reset();
        if (change == "activity off") o.activityFeedEnabled = false;
        if (change == "leaderboard off") o.leaderboardEnabled = false;
        if (change == "empty loadout") o.loadout = CosmeticLoadout{};
        if (change == "no loadout") o.loadout.reset();
        if (change == "no libraries") o.libraryCompletion.clear();
        if (change == "toasts off") flags.unlockToastsEnabled = false;
        // The second flag stays on, so the 0 this row expects comes from the flags that are
        // cleared.
        if (change == "unavailable") flags = HubFlags{false, true, false};
        if (change == "social off") flags.socialAvailable = false;

        const HubEntries e = hubEntries(o, flags);
        // Both badge counts are packed into one number so that a row needs only one expected
        // value: 1 unlocked of 3 gives 1 * 100 + 3 = 103. This stays readable only while the total
        // is below 100. The yes/no entries turn into 1 or 0.
        const QMap<QString, int> values{
            {"badges", e.badgesUnlocked * 100 + e.badgesTotal},
            {"questsDone", e.questsDone},
            {"quests", e.quests},
            {"activity", e.activity},
            {"leaderboard", e.leaderboard},
            {"appearance", e.appearance},
            {"libraries", e.libraries},
            {"libraryCompletion", e.libraryCompletion},
            {"unlockToasts", e.unlockToasts},
            {"friends", e.friends}};
        // The fallback of -1 is expected by no row, so a misspelt entry name fails instead of
        // passing as a hidden entry.
        QCOMPARE(values.value(entry, -1), expected);
    }

    // The header shows what came: a rank without a summary shows the rank
    // part only; neither (nor a badge) is a failed load.
    void rankHeaderFromPartOfTheOverview_data()
    {
        QTest::addColumn<bool>("withRank");
        QTest::addColumn<bool>("withSummary");
        QTest::addColumn<bool>("withBadges");
        QTest::addColumn<bool>("failed");
        QTest::newRow("all") << true << true << true << false;
        QTest::newRow("rank, no summary") << true << false << true << false;
        QTest::newRow("summary, no rank") << false << true << true << false;
        QTest::newRow("badges only") << false << false << true << false;
        QTest::newRow("nothing") << false << false << false << true;
    }
    void rankHeaderFromPartOfTheOverview()
    {
        QFETCH(bool, withRank);
        QFETCH(bool, withSummary);
        QFETCH(bool, withBadges);
        QFETCH(bool, failed);
        PagesRig rig;
        // Seeding comes before the hub's first load on purpose. The shop catalogue is kept once
        // read, and a hub that had read it empty would show the tier's name instead of the custom
        // title.
        rig.plugin.seedDemo();
        // The parts are removed from the plugin before setServices, because that call starts the
        // load.
        if (!withRank)
            rig.plugin.rank = nullptr;
        if (!withSummary)
            rig.plugin.summary = nullptr;
        if (!withBadges)
            rig.plugin.badges = json::array();
        AchievementsHubScreenModel hub;
        hub.setServices(&rig.services);
        QTRY_VERIFY(!hub.loading());
        QCOMPARE(hub.failed(), failed);
        QCOMPARE(hub.hasRank(), withRank);
        QCOMPARE(hub.hasSummary(), withSummary);
        QCOMPARE(hub.overview() != nullptr, !failed);
        if (withRank) {
            // The equipped custom title stands for the tier's name.
            QCOMPARE(hub.rankTitle(), QStringLiteral("Archivist"));
            QCOMPARE(hub.score(), 420);
            QVERIFY(hub.rankNextLine().contains(QLatin1String("Gold Reel")));
        }
        // The summary has its own unlocked count, apart from the one taken from the badge list; in
        // the demo data both are 4.
        if (withSummary) {
            QCOMPARE(hub.summaryUnlocked(), 4);
            QCOMPARE(hub.bestStreak(), 8);
        }
        // Each row that does not fail has badges, and these values must hold in all of them. The
        // counts of 4 and 9 are therefore expected even without a summary, so they cannot depend
        // on it.
        if (!failed) {
            QCOMPARE(hub.showcaseTitles(), (QStringList{QStringLiteral("First Film"), QStringLiteral("Critic")}));
            QCOMPARE(hub.badgesUnlocked(), 4);
            QCOMPARE(hub.badgesTotal(), 9);
            QVERIFY(hub.showsQuests());
            QCOMPARE(hub.questsDone(), 1);
            QCOMPARE(hub.libraryCount(), 2);
        }
    }

    void badgesGroupByCategory_data()
    {
        // The filter travels as an int and is turned back into a BadgeFilter in the test. Each
        // expected group is written as its name, a colon and its badge ids in order.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("groups");
        // "Other" (the empty category) sorts among the names; "night" and
        // "Night" are two groups, upper case first.
        QTest::newRow("all") << int(BadgeFilter::all)
                             << QStringList{"Night:n1,n2", "Other:o1", "Zoo:z1", "night:l1"};
        // A group with no badge left after filtering disappears: "Other" and "night" hold only
        // locked badges, so neither is listed here.
        QTest::newRow("unlocked") << int(BadgeFilter::unlocked) << QStringList{"Night:n1", "Zoo:z1"};
        QTest::newRow("locked") << int(BadgeFilter::locked) << QStringList{"Night:n2", "Other:o1", "night:l1"};
    }
    void badgesGroupByCategory()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, groups);
        // The input is deliberately out of order, with n1 and n2 apart. Grouping has to gather
        // badges that are not neighbours, sort the groups by name and still keep n1 before n2, as
        // they were given.
        const std::vector<AchievementBadge> badges{makeBadge("z1", "Zoo", true), makeBadge("n1", "Night", true),
                                                   makeBadge("o1", "", false), makeBadge("l1", "night", false),
                                                   makeBadge("n2", "Night", false)};
        QStringList got;
        // The last argument is the name shown for badges whose category is empty, here o1.
        for (const BadgeGroup &g : badgeGroups(badges, BadgeFilter(filter), QStringLiteral("Other"))) {
            QStringList ids;
            for (const AchievementBadge &b : g.badges)
                ids.append(b.id);
            got.append(g.name + ':' + ids.join(','));
        }
        QCOMPARE(got, groups);
    }

    // Sections open on their header, stay open across filters while their
    // category still has badges, and count only the filtered badges.
    void badgeSectionsOpenAndFilter()
    {
        AchievementsBadgesScreenModel page;
        page.setBadges({makeBadge("n1", "Night", true), makeBadge("n2", "Night", false), makeBadge("z1", "Zoo", true)});
        // Sections start closed, so only headers are listed. The noun follows the total, not the
        // unlocked count: "1 of 2 badges" but "1 of 1 badge".
        QCOMPARE(rowNames(page.rowList()), (QStringList{"[Night 1 of 2 badges]", "[Zoo 1 of 1 badge]"}));
        page.toggle(QStringLiteral("Night"));
        QCOMPARE(rowNames(page.rowList()), (QStringList{"[Night 1 of 2 badges]", "n1", "n2", "[Zoo 1 of 1 badge]"}));
        // Zoo has no locked badge, so its header goes too. Night now covers only n2, which is
        // locked, hence 0 of 1.
        page.setFilter(int(BadgeFilter::locked));
        QCOMPARE(rowNames(page.rowList()), (QStringList{"[Night 0 of 1 badge]", "n2"}));
        QVERIFY(!page.empty());
        // Night is still open from the toggle made under the first filter, while Zoo comes back
        // closed because it was never opened.
        page.setFilter(int(BadgeFilter::unlocked));
        QCOMPARE(rowNames(page.rowList()), (QStringList{"[Night 1 of 1 badge]", "n1", "[Zoo 1 of 1 badge]"}));
        page.toggle(QStringLiteral("Night"));
        QCOMPARE(rowNames(page.rowList()), (QStringList{"[Night 1 of 1 badge]", "[Zoo 1 of 1 badge]"}));
        // The unlocked filter is still set and the only badge is locked, so the page counts as
        // empty although it was given a badge. Empty refers to what is shown.
        page.setBadges({makeBadge("n2", "Night", false)});
        QVERIFY(page.empty());
    }

    void chaseItemLines_data()
    {
        // An empty type, year 0 and 0 minutes each mean the value is absent. That part is dropped
        // together with its separator, so no row starts or ends with a dot, and nothing at all
        // gives an empty line.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("line");
        QTest::newRow("all parts") << "Movie" << 2008 << 10 << "Movie · 2008 · 10 min";
        QTest::newRow("no type") << "" << 2010 << 0 << "2010";
        QTest::newRow("run time only") << "" << 0 << 95 << "95 min";
        QTest::newRow("nothing: empty") << "" << 0 << 0 << "";
    }
    void chaseItemLines()
    {
        QFETCH(QString, type);
        QFETCH(int, year);
        QFETCH(int, minutes);
        QFETCH(QString, line);
        ChaseItem item;
        item.type = type;
        item.year = year;
        item.runTimeMinutes = minutes;
        QCOMPARE(chaseItemLine(item), line);
    }

    // The chase of the badge it was opened for: a hidden badge's title, the
    // chase's fresher numbers over the badge's own, the suggestions; a
    // failed chase keeps the badge's numbers and suggests nothing.
    void badgeChase_data()
    {
        QTest::addColumn<QString>("badgeId");
        QTest::addColumn<bool>("chaseFails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("items");
        // The badge itself stands at 7 of 10 and the chase answers with 8. The text follows the
        // chase, while the bar still reads 7 / 10 = 0.7.
        QTest::newRow("chase arrives") << "marathon" << false << "Marathon" << true << "8 / 10" << 3;
        QTest::newRow("chase fails") << "marathon" << true << "Marathon" << true << "7 / 10" << 0;
        // The chase fails here as well, so the hidden badge has only its own numbers, 0 / 0, to
        // fall back on. The title is replaced and the description withheld.
        QTest::newRow("hidden badge") << "secret-1" << true << "Hidden achievement" << false << "0 / 0" << 0;
    }
    void badgeChase()
    {
        QFETCH(QString, badgeId);
        QFETCH(bool, chaseFails);
        QFETCH(QString, title);
        QFETCH(bool, description);
        QFETCH(QString, progress);
        QFETCH(int, items);
        PagesRig rig;
        rig.plugin.seedDemo();
        // The fault covers only the chase request, so the overview loaded next still succeeds and
        // the badge's own numbers are there to fall back on.
        if (chaseFails)
            rig.h.server.http().addFault("GET", QStringLiteral("/chase/"), FakeResponse::text("down", 500));
        const std::optional<AchievementsOverview> overview = rig.overview();
        QVERIFY(overview);
        // The chase model is given a pointer to this object, so it is declared first and outlives
        // the model.
        AchievementsOverviewData data(*overview);
        AchievementsBadgeChaseScreenModel chase;
        // The overview and the badge id are set before the services, since setServices starts the
        // load and the request carries the id. The count checked below allows exactly one chase
        // request for this badge.
        chase.setOverview(&data);
        chase.setBadgeId(badgeId);
        chase.setServices(&rig.services);
        QTRY_VERIFY(!chase.loading());
        QCOMPARE(chase.title(), title);
        QCOMPARE(chase.showsDescription(), description);
        QCOMPARE(chase.progressText(), progress);
        QCOMPARE(chase.itemList().count(), items);
        // One request is expected whether the chase succeeds or fails: a failure is not asked
        // again on its own.
        QCOMPARE(rig.count(QStringLiteral("/chase/%1$").arg(badgeId)), 1);
        if (items) {
            QCOMPARE(chase.itemList().get(0).value(QStringLiteral("itemId")).toString(), QStringLiteral("chase-film"));
            QCOMPARE(chase.itemList().get(0).value(QStringLiteral("line")).toString(),
                     QStringLiteral("Movie · 2008 · 10 min"));
            // The bar shows the badge's stored progress, not the chase's.
            QCOMPARE(chase.progress(), 0.7);
        }
    }

    void rerollByOutcome_data()
    {
        // The column "left" is the number of rerolls remaining for the chosen set afterwards, and
        // "notices" how many messages the user gets. An expected first quest of "d1" means the set
        // was kept.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<QString>("firstQuest");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("notices");
        QTest::newRow("daily rerolled") << "rerolled" << false << "fresh" << 0 << 0;
        QTest::newRow("weekly rerolled") << "rerolled" << true << "fresh" << 0 << 0;
        QTest::newRow("already used: count 0, set kept, no notice") << "used" << false << "d1" << 0 << 0;
        QTest::newRow("failed: nothing changes, a notice") << "failed" << false << "d1" << 1 << 1;
    }
    void rerollByOutcome()
    {
        QFETCH(QString, answer);
        QFETCH(bool, weekly);
        QFETCH(QString, firstQuest);
        QFETCH(int, left);
        QFETCH(int, notices);
        PagesRig rig;
        rig.plugin.seedDemo();
        const char *set = weekly ? "Weekly" : "Daily";
        if (answer == "rerolled")
            rig.plugin.quests[set] = json::array({{{"Id", "fresh"}, {"Title", "Something new"}, {"Target", 2}}});
        // The plugin already has no rerolls left while the page still believes it has one, as when
        // the reroll was spent elsewhere. The page has to take over the count of 0 without
        // treating it as an error.
        if (answer == "used")
            rig.plugin.quests[weekly ? "WeeklyRerollsRemaining" : "DailyRerollsRemaining"] = 0;
        if (answer == "failed")
            rig.h.server.http().addFault("POST", QStringLiteral("/reroll$"), FakeResponse::text("down", 500));
        const std::optional<AchievementsOverview> overview = rig.overview();
        QVERIFY(overview && overview->quests);
        // A copy, so that the reroll counts can be changed without touching the loaded overview.
        AchievementQuests shown = *overview->quests;
        // In the "used" row the overview carries a count of 0, and canReroll needs at least one.
        // Without this line the page would not allow the reroll and the plugin's answer would
        // never be tested. Giving the other set 1 as well makes it possible to check that it stays
        // unchanged.
        shown.dailyRerollsLeft = shown.weeklyRerollsLeft = 1; // as the page was given them
        AchievementsQuestsScreenModel page;
        page.setServices(&rig.services);
        page.setQuests(shown);
        QSignalSpy notice(&page, &AchievementsPageModel::noticeRequested);
        QVERIFY(page.canReroll(weekly));
        page.reroll(weekly);
        // Busy is set within the reroll call itself, before any answer can arrive, so a second
        // press has no gap to slip through.
        QVERIFY(page.busy());
        QVERIFY(!page.canReroll(!weekly)); // one reroll at a time
        QTRY_VERIFY(!page.busy());
        const std::vector<AchievementQuest> &list = weekly ? page.quests().weekly : page.quests().daily;
        // "d1" stands for the first quest of an unchanged set; for the weekly set that is w1.
        QCOMPARE(list.front().id, weekly && firstQuest == "d1" ? QStringLiteral("w1") : firstQuest);
        QCOMPARE(weekly ? page.weeklyRerollsLeft() : page.dailyRerollsLeft(), left);
        // The other set is untouched.
        QCOMPARE(weekly ? page.dailyRerollsLeft() : page.weeklyRerollsLeft(), 1);
        // Whether another reroll is offered follows from the count alone once the page is idle:
        // after a failure the 1 is still there, so the user may try again.
        QCOMPARE(page.canReroll(weekly), left >= 1);
        QCOMPARE(notice.count(), notices);
        if (notices)
            QCOMPARE(notice.first().first().toString(), QStringLiteral("Could not reroll those quests."));
        QCOMPARE(rig.count(QStringLiteral("/reroll$")), 1);
    }

    // The page has a quest and one reroll left, so the missing client is the only thing that stops
    // the request. The checks need no waiting because the page must not even become busy.
    void rerollWithoutClientAsksNothing()
    {
        PagesRig rig(false);
        AchievementsQuestsScreenModel page;
        page.setServices(&rig.services);
        AchievementQuests quests;
        quests.daily = {makeQuest("d1", false)};
        quests.dailyRerollsLeft = 1;
        page.setQuests(quests);
        page.reroll(false);
        QVERIFY(!page.busy());
        QCOMPARE(rig.count(QStringLiteral("/reroll$")), 0);
    }

    // Unknown (off, not interactive) until read; an absent flag counts as on;
    // a failed save puts the value back and says so.
    void unlockToastsSwitch_data()
    {
        // "read" is the value shown once the preferences arrive. The test then sets the opposite,
        // and "afterToggle" is where the switch must end up: normally the opposite of "read", but
        // the same again when the save fails.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("afterToggle");
        QTest::newRow("on, turned off") << "on" << false << true << false;
        QTest::newRow("off, turned on") << "off" << false << false << true;
        QTest::newRow("absent counts as on") << "absent" << false << true << false;
        QTest::newRow("save fails: back to on") << "on" << true << true << true;
    }
    void unlockToastsSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(bool, saveFails);
        QFETCH(bool, read);
        QFETCH(bool, afterToggle);
        PagesRig rig;
        rig.plugin.seedDemo();
        // The stored preference is changed before the model gets its services, so the first read
        // already sees it. Erasing the key differs from storing false: it tests the default used
        // when the plugin says nothing.
        if (stored == "off")
            rig.plugin.preferences["EnableUnlockToasts"] = false;
        if (stored == "absent")
            rig.plugin.preferences.erase("EnableUnlockToasts");
        // Only the POST fails. Reading uses the same path with GET and must still work, or the
        // switch would never become known.
        if (saveFails)
            rig.h.server.http().addFault("POST", QStringLiteral("/preferences$"), FakeResponse::text("down", 500));
        // Holding the first read keeps the switch in its unknown state for as long as the checks
        // below need. Without it the answer could arrive before they run.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/preferences$"), 1);
        AchievementsUnlockToastsModel toggle;
        QSignalSpy notice(&toggle, &AchievementsUnlockToastsModel::noticeRequested);
        toggle.setServices(&rig.services);
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(!toggle.known());
        QVERIFY(!toggle.enabled());
        toggle.set(true); // not interactive while unknown
        hold->releaseAll();
        QTRY_VERIFY(toggle.known());
        QCOMPARE(toggle.enabled(), read);
        // Reads and saves share one path, so the method has to be checked too. A request counts
        // only once it has been answered, so waiting on this number waits for the server's reply
        // and not just for the request to go out.
        const auto answeredSaves = [&rig] {
            int n = 0;
            for (const FakeRequest &r : rig.h.requests(QStringLiteral("/preferences$")))
                n += r.method == "POST" && r.answeredStatus != 0;
            return n;
        };
        // No save has been answered up to here, so the one awaited below belongs to the set that
        // follows.
        QCOMPARE(answeredSaves(), 0);
        toggle.set(!read);
        QCOMPARE(toggle.enabled(), !read); // shown at once
        QTRY_COMPARE(answeredSaves(), 1);
        // When the save fails, the switch goes from on to off at once and back to on only after
        // the model has handled the error, so this has to wait. In the other rows the value is
        // already right.
        QTRY_COMPARE(toggle.enabled(), afterToggle);
        QCOMPARE(notice.count(), saveFails ? 1 : 0);
        // After a successful save the plugin's own stored value is checked as well. The fallback
        // is the opposite of what is expected, so a key that was never written fails the test;
        // this matters most in the "absent" row, which starts without the key.
        if (saveFails)
            QCOMPARE(notice.first().first().toString(), QStringLiteral("Could not save your settings."));
        else
            QCOMPARE(rig.plugin.preferences.value("EnableUnlockToasts", !afterToggle), afterToggle);
    }
};

// The moc include after this line has to stay: a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there, and without it the slots could not be found and run.
TARVO_TEST_MAIN(TestAchievementsPages)
#include "test_achievements_pages.moc"
