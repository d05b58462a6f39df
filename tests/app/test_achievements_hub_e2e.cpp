// The achievements hub and the pages it opens, as main composes the
// application against the loopback server with the plugin: keys open the
// hub from the settings panel (Integrations › the plugin entry › the hub
// entry) with the entries the plugin's data calls for, walk the badge list
// into a category and a badge's chase, open the quests and reroll the daily
// set after confirming, turn the unlock notifications off, see the library
// completion, retry a hub the plugin did not answer, and leave the panel for
// a chase's suggested item. Run in the
// desktop, TV and phone forms (TARVO_ACHIEVEMENTS_HUB_FORM); with
// TARVO_ACHIEVEMENTS_SHOTS naming a folder each page is saved there.
#include "achievements_walk.h"
#include "application_start.h"
#include "settings_keys.h"

#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <QQuickItem>

#include <functional>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class AchievementsHubEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    bool tv() const { return m_form == QLatin1String("tv"); }
    QString text(const QString &item, const char *property) const
    {
        QQuickItem *found = named(item);
        return found ? found->property(property).toString() : QString();
    }
    void shot(const QString &page) { saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", page + '_' + m_form); }
    // Keys on TV; a tap elsewhere, where list rows take taps, not keys,
    // once the row holds still and the press would reach it (the list may
    // still scroll to the focused row, its page still slide in), again
    // while `opened` has not come.
    bool activate(const QString &name, const std::function<bool()> &opened)
    {
        if (tv()) {
            if (!pressUntilFocused(window(), Qt::Key_Down, name, 16))
                return false;
            press(Qt::Key_Return);
            return QTest::qWaitFor(opened, 10000);
        }
        // The unlock notices the walk brings show above the panel, where a
        // tap would meet them first.
        m_guest.registry().get<ChromeSystem>()->notifications().clear();
        for (int attempt = 0; attempt < 3; ++attempt) {
            QQuickItem *row = nullptr;
            if (!QTest::qWaitFor([&] { return (row = named(name)); }, 5000) || !tapWhenStill(window(), row))
                return false;
            if (QTest::qWaitFor(opened, 4000))
                return true;
            qWarning() << "the tap on" << name << "opened nothing; again";
        }
        return false;
    }
    bool backTo(const QString &page, const QString &focus)
    {
        press(Qt::Key_Escape);
        return QTest::qWaitFor([&] { return named(page) && focused() == focus; }, 5000);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_ACHIEVEMENTS_HUB_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
    }

    void cleanupTestCase() { m_guest.stop(); }

    void hubOpensByKeysWithItsEntries()
    {
        std::shared_ptr<AchievementsService> achievements = m_guest.registry().get<AchievementsService>();
        QTRY_VERIFY_WITH_TIMEOUT(achievements->available(), 15000);
        QTest::qWait(500); // home settles its first focus
        SettingsKeys keys(*m_guest.app, window(), m_form);
        QVERIFY2(keys.openCategory(int(SettingsPanelModel::Integrations)), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("integrationsScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsEntry")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focused() != QLatin1String("settingsCategory_4"), 5000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsEntry")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsHubScreen")), 5000);
        // The Badges entry takes the keys once the overview is in.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsBadgesEntry"), 10000);
        QCOMPARE(text(QStringLiteral("achievementsBadgesEntry"), "subtitle"), QStringLiteral("4 of 9 badges"));
        QCOMPARE(text(QStringLiteral("achievementsRankHeader"), "titleText"), QStringLiteral("Archivist"));
        QCOMPARE(text(QStringLiteral("achievementsQuestsEntry"), "subtitle"), QStringLiteral("1 completed"));
        QCOMPARE(text(QStringLiteral("achievementsLibraryCompletionEntry"), "subtitle"), QStringLiteral("2 libraries"));
        for (const char *entry : {"achievementsUnlockToastsTile", "achievementsShowcase", "achievementsActivityEntry",
                                  "achievementsFriendsEntry", "achievementsLeaderboardEntry", "achievementsStatsEntry",
                                  "achievementsRecapEntry", "achievementsLoadoutEntry", "achievementsAppearanceEntry"})
            QTRY_VERIFY2_WITH_TIMEOUT(named(QString::fromLatin1(entry)), entry, 5000);
        // Arrow keys stay on the page.
        for (int i = 0; i < 3; ++i)
            press(tv() ? Qt::Key_Left : Qt::Key_Right);
        QTRY_VERIFY(named(QStringLiteral("achievementsHubScreen")));
        QVERIFY2(focused().startsWith(QLatin1String("achievements")), qPrintable(focused()));
        QVERIFY(pressUntilFocused(window(), Qt::Key_Up, QStringLiteral("achievementsUnlockToastsTile")));
        QVERIFY(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsBadgesEntry")));
        shot(QStringLiteral("achievements_hub"));
    }

    void badgesWalkIntoAChase()
    {
        QCOMPARE(focused(), QStringLiteral("achievementsBadgesEntry"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsBadgesScreen")), 5000);
        // Categories by name, the one without as "Other"; all closed.
        // The list lays its later rows out in a later frame.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsCategory_Night")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsCategory_Other")), 5000);
        QCOMPARE(text(QStringLiteral("achievementsCategory_Night"), "subtitle"), QStringLiteral("1 of 2 badges"));
        QVERIFY(!named(QStringLiteral("achievementsBadge_explorer")));
        QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("achievements")), 5000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsCategory_Night")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsBadge_explorer")), 5000);
        QVERIFY(named(QStringLiteral("achievementsBadge_night-owl")));
        shot(QStringLiteral("achievements_badges"));
        QVERIFY2(activate(QStringLiteral("achievementsBadge_explorer"),
                          [this] { return named(QStringLiteral("achievementsBadgeChaseScreen")) != nullptr; }),
                 qPrintable(focused()));
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("achievementsChaseProgress"), "text"), QStringLiteral("8 / 10"), 10000);
        QCOMPARE(text(QStringLiteral("achievementsBadgeChaseScreen"), "title"), QStringLiteral("Explorer"));
        QCOMPARE(text(QStringLiteral("achievementsChaseItem_0"), "title"), QStringLiteral("Big Buck Bunny"));
        QVERIFY(named(QStringLiteral("achievementsChaseItem_2")));
        QVERIFY(!named(QStringLiteral("achievementsNoSuggestions")));
        shot(QStringLiteral("achievements_chase"));
        if (tv()) {
            QVERIFY2(backTo(QStringLiteral("achievementsBadgesScreen"), QStringLiteral("achievementsBadge_explorer")),
                     qPrintable(focused()));
        } else {
            press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsBadgeChaseScreen")), 5000);
        }
        QVERIFY2(backTo(QStringLiteral("achievementsHubScreen"), QStringLiteral("achievementsBadgesEntry")),
                 qPrintable(focused()));
    }

    void questsRerollTheDailySet()
    {
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsQuestsEntry")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsQuestsScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsQuest_d2")), 5000);
        QVERIFY(named(QStringLiteral("achievementsQuest_w1")));
        QCOMPARE(text(QStringLiteral("achievementsRerollDaily"), "subtitle"), QStringLiteral("Swap this set for a different one"));
        shot(QStringLiteral("achievements_quests"));
        QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("achievements")), 5000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsRerollDaily")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsConfirmDialogCancel"), 5000);
        QVERIFY(pressUntilFocused(window(), Qt::Key_Right, QStringLiteral("achievementsConfirmDialogConfirm"), 3)
                || pressUntilFocused(window(), Qt::Key_Left, QStringLiteral("achievementsConfirmDialogConfirm"), 3));
        press(Qt::Key_Return);
        // The plugin answers with the set and no reroll left.
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("achievementsRerollDaily"), "subtitle"),
                                  QStringLiteral("Used today, comes back at midnight UTC"), 10000);
        QCOMPARE(text(QStringLiteral("achievementsRerollWeekly"), "subtitle"), QStringLiteral("Swap this set for a different one"));
        QCOMPARE(m_plugin->quests.value("DailyRerollsRemaining", -1), 0);
        QVERIFY2(backTo(QStringLiteral("achievementsHubScreen"), QStringLiteral("achievementsQuestsEntry")),
                 qPrintable(focused()));
    }

    void unlockNotificationsTurnOff()
    {
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Up, QStringLiteral("achievementsUnlockToastsTile")), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsUnlockToastsTile"))->property("tileEnabled").toBool(), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_plugin->preferences.value("EnableUnlockToasts", true), false, 10000);
        // The libraries by name with their completion.
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsLibraryCompletionEntry"), 16),
                 qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsLibraryCompletionScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(window()->contentItem(), QStringLiteral("Films")), 5000);
        QVERIFY(findVisibleText(window()->contentItem(), QStringLiteral("42%")));
        QVERIFY2(backTo(QStringLiteral("achievementsHubScreen"), QStringLiteral("achievementsLibraryCompletionEntry")),
                 qPrintable(focused()));
        QVERIFY2(backTo(QStringLiteral("integrationsScreen"), QStringLiteral("achievementsEntry")), qPrintable(focused()));
    }

    // A plugin that answers nothing: the retry panel holds the keys, and
    // its Retry loads the hub once the plugin answers again.
    void failedHubRetriesByKeys()
    {
        const nlohmann::json summary = m_plugin->summary, rank = m_plugin->rank, badges = m_plugin->badges;
        m_plugin->summary = nullptr;
        m_plugin->rank = nullptr;
        m_plugin->badges = nlohmann::json::array();
        QCOMPARE(focused(), QStringLiteral("achievementsEntry"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsRetryButton"), 10000);
        QCOMPARE(text(QStringLiteral("achievementsRetryMessage"), "text"), QStringLiteral("Could not load your achievements."));
        QVERIFY(!named(QStringLiteral("achievementsBadgesEntry")));
        shot(QStringLiteral("achievements_retry"));
        m_plugin->summary = summary;
        m_plugin->rank = rank;
        m_plugin->badges = badges;
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsBadgesEntry"), 10000);
        QVERIFY(!named(QStringLiteral("achievementsRetryPanel")));
    }

    // A chase's suggestion leaves the settings panel for the item's page.
    void suggestionOpensTheItem()
    {
        QCOMPARE(focused(), QStringLiteral("achievementsBadgesEntry"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsCategory_Night")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("achievements")), 5000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsCategory_Night")), qPrintable(focused()));
        press(Qt::Key_Return);
        QVERIFY2(activate(QStringLiteral("achievementsBadge_explorer"),
                          [this] { return named(QStringLiteral("achievementsChaseItem_0")) != nullptr; }),
                 qPrintable(focused()));
        AppRouter &router = m_guest.app->navigation().router();
        QVERIFY2(activate(QStringLiteral("achievementsChaseItem_0"),
                          [&router] { return router.path() == QLatin1String("/item/chase-film"); }),
                 qPrintable(router.path()));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsBadgeChaseScreen")), 5000);
        QVERIFY(!named(QStringLiteral("integrationsScreen")));
        router.pop();
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }
};

TARVO_TEST_MAIN(AchievementsHubEndToEndTest)
#include "test_achievements_hub_e2e.moc"
