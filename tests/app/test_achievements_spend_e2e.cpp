// The achievements pages where score is spent and compared, as main composes
// the application against the loopback server with the plugin: the hub opens
// from the settings panel, the loadout opens from it and the shop from the
// loadout by keys, a purchase is confirmed and lowers the score, the loadout
// shows the bought power-up once the shop closes; then the appearance, stats,
// activity, leaderboard and recap pages open from the hub and their tabs
// change by keys. Screenshots of each page in the form the run asks for.
#include "achievements_walk.h"
#include "application_start.h"

#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "test_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/achievements/stats_screen_models.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <server_core/media_server_client.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class AchievementsSpendEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    bool tv() const { return m_form == QLatin1String("tv"); }
    QVariant propertyOf(const QString &item, const char *property) const
    {
        QQuickItem *found = named(item);
        return found ? found->property(property) : QVariant();
    }
    void shot(const QString &page) { saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", page + QLatin1Char('_') + m_form); }
    int purchases() const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "POST" && r.path.endsWith(QLatin1String("/shop/purchase")) ? 1 : 0;
        return n;
    }

    // The hub, opened from the settings panel by keys (the phone: as its
    // account sheet opens the panel) when it is not open yet.
    QQuickItem *hub()
    {
        // Back to the hub from a page a failed step left open.
        for (int i = 0; i < 4 && named(QStringLiteral("settingsPanelPage")) && !named(QStringLiteral("achievementsHubScreen"))
                        && findNamedItem(window()->contentItem(), QStringLiteral("achievementsHubScreen"));
             ++i) {
            press(Qt::Key_Escape);
            QTest::qWait(400);
        }
        if (QQuickItem *open = named(QStringLiteral("achievementsHubScreen")))
            return open;
        if (!QTest::qWaitFor([this] { return achievements()->available(); }, 15000))
            return nullptr;
        if (m_form == QLatin1String("phone")) {
            qmlSingleton<AppDialogs>(m_guest.app->engine())->requestPanel(QStringLiteral("settings"));
            if (!QTest::qWaitFor([this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; }, 5000))
                return nullptr;
            QMetaObject::invokeMethod(named(QStringLiteral("settingsPanelPage")), "openSection",
                                      Q_ARG(QVariant, QStringLiteral("achievements")), Q_ARG(QVariant, QStringLiteral("Plaudex")));
        } else {
            QTest::qWait(500); // home settles its first focus
            if (!focusToolbarEntry(window(), QStringLiteral("toolbar_settings")))
                return nullptr;
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([this] { return focused().startsWith(QLatin1String("settingsCategory_")); }, 5000))
                return nullptr;
            const QString integrations = QStringLiteral("settingsCategory_%1").arg(int(SettingsPanelModel::Integrations));
            if (!pressUntilFocused(window(), Qt::Key_Down, integrations))
                return nullptr;
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([this] { return named(QStringLiteral("achievementsEntry")) != nullptr; }, 10000))
                return nullptr;
            if (!pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsEntry")))
                return nullptr;
            press(Qt::Key_Return);
        }
        QQuickItem *page = nullptr;
        (void)QTest::qWaitFor([&] { return (page = named(QStringLiteral("achievementsHubScreen"))) != nullptr; }, 10000);
        return page;
    }

    // A page the hub opens by its key, with the hub's data where it passes any.
    QQuickItem *openFromHub(const QString &key, const QString &pageName, const QVariantMap &properties = {})
    {
        QQuickItem *page = hub();
        if (!page || !QTest::qWaitFor([page] { return !page->property("loading").toBool(); }, 10000))
            return nullptr;
        QVariant pushed;
        QMetaObject::invokeMethod(page, "open", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, key),
                                  Q_ARG(QVariant, QVariant(properties)));
        QQuickItem *opened = nullptr;
        (void)QTest::qWaitFor([&] { return (opened = named(pageName)) != nullptr && !inStackTransition(opened); }, 10000);
        return opened;
    }

    // The hub's entry chosen by keys: the page it opens, with what the hub read.
    QQuickItem *openByEntry(const QString &entry, const QString &pageName)
    {
        QQuickItem *page = hub();
        if (!page || !QTest::qWaitFor([page] { return !page->property("loading").toBool(); }, 10000))
            return nullptr;
        // The hub keeps the keys on the entry last opened: the one asked
        // for may lie above it (pressing Down past the last entry waited in
        // vain at each press).
        const QQuickItem *target = named(entry);
        const QQuickItem *at = window()->activeFocusItem();
        const bool above = target && at && target->mapToScene(QPointF(0, 0)).y() < at->mapToScene(QPointF(0, 0)).y();
        if (!pressUntilFocused(window(), above ? Qt::Key_Up : Qt::Key_Down, entry, 16)
            && (above || !pressUntilFocused(window(), Qt::Key_Up, entry, 16)))
            return nullptr;
        press(Qt::Key_Return);
        QQuickItem *opened = nullptr;
        (void)QTest::qWaitFor([&] { return (opened = named(pageName)) != nullptr && !inStackTransition(opened); }, 10000);
        return opened;
    }

    // Back one page to the hub.
    bool backToHub(const QString &pageName)
    {
        press(Qt::Key_Escape);
        return QTest::qWaitFor([&] { return !named(pageName) && named(QStringLiteral("achievementsHubScreen")); }, 5000);
    }

    // What the hub read, for the pages it hands its data to.
    QVariant hubSeed()
    {
        const std::shared_ptr<MediaServerClient> client = m_guest.registry().get<MediaServerClient>();
        const std::optional<AchievementsOverview> overview = awaitTask(achievements()->loadOverview(client));
        AchievementsHubSeed seed;
        if (overview) {
            seed.leaderboard = overview->leaderboard;
            seed.recap = overview->recap;
        }
        return QVariant::fromValue(seed);
    }

    bool confirmByKeys()
    {
        if (!QTest::qWaitFor([this] { return named(QStringLiteral("achievementsConfirmDialogConfirm")) != nullptr; }, 8000)) {
            qWarning() << "no confirmation dialog";
            return false;
        }
        if (!QTest::qWaitFor([this] { return focused() == QLatin1String("achievementsConfirmDialogCancel"); }, 5000)) {
            qWarning() << "the dialog's Cancel has no focus";
            return false;
        }
        if (!pressUntilFocused(window(), Qt::Key_Right, QStringLiteral("achievementsConfirmDialogConfirm"), 3)
            && !pressUntilFocused(window(), Qt::Key_Tab, QStringLiteral("achievementsConfirmDialogConfirm"), 3))
            return false;
        press(Qt::Key_Return);
        return QTest::qWaitFor([this] { return !named(QStringLiteral("achievementsConfirmDialogConfirm")); }, 5000);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        m_plugin->seedSpendingAndStats();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_ACHIEVEMENTS_SPEND_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
    }

    // No page of these walks may log a QML warning while it opens: a
    // property assigned that the page lacks, or a binding loop.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot assign to non-existent property|[Bb]inding loop")));
    }

    void cleanupTestCase() { m_guest.stop(); }

    // Loadout → shop by keys, a purchase confirmed, and the bought power-up
    // in the loadout once the shop closes.
    void shopPurchaseFromTheLoadout()
    {
        QVERIFY2(openByEntry(QStringLiteral("achievementsLoadoutEntry"), QStringLiteral("achievementsLoadoutScreen")),
                 qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("loadoutShopEntry")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("loadoutScoreBank"), "score").toInt(), 260);
        QCOMPARE(propertyOf(QStringLiteral("loadoutPowerUp_0"), "title").toString(), QStringLiteral("XP Boost"));
        QCOMPARE(propertyOf(QStringLiteral("loadoutPowerUp_0"), "count").toInt(), 1);
        QVERIFY(propertyOf(QStringLiteral("loadoutPowerUp_1"), "use").isNull());
        // The keys are on the page: its first row on a TV, else the shop's entry.
        const QString first = tv() ? QStringLiteral("loadoutPowerUp_0") : QStringLiteral("loadoutShopEntry");
        QTRY_VERIFY2_WITH_TIMEOUT(focused() == first, qPrintable(focused()), 8000);
        shot(QStringLiteral("achievements_loadout"));
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("loadoutShopEntry")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("shopOffer_0")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!inStackTransition(named(QStringLiteral("achievementsShopScreen"))), 5000);
        QCOMPARE(propertyOf(QStringLiteral("shopScoreBank"), "score").toInt(), 260);
        QCOMPARE(propertyOf(QStringLiteral("shopOffer_0"), "title").toString(), QStringLiteral("XP Boost"));
        QCOMPARE(propertyOf(QStringLiteral("shopOffer_2"), "affordable").toBool(), false);
        shot(QStringLiteral("achievements_shop"));
        // An offer the score does not cover is disabled: dimmed, and the
        // keys pass it by.
        QCOMPARE(propertyOf(QStringLiteral("shopOffer_2"), "enabled").toBool(), false);
        QVERIFY(propertyOf(QStringLiteral("shopOffer_2"), "opacity").toDouble() < 1);
        QCOMPARE(propertyOf(QStringLiteral("shopOffer_0"), "enabled").toBool(), true);
        if (m_form != QLatin1String("phone")) {
            // The first offer holds the keys, on the desktop as on a TV.
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("shopOffer_0"), 5000);
            QStringList walked;
            for (int i = 0; i < 5; ++i) {
                press(Qt::Key_Down);
                QTest::qWait(80);
                walked << focused();
            }
            QVERIFY2(!walked.contains(QStringLiteral("shopOffer_2")), qPrintable(walked.join(u',')));
            QVERIFY2(pressUntilFocused(window(), Qt::Key_Up, QStringLiteral("shopOffer_0")), qPrintable(focused()));
            press(Qt::Key_Return);
        } else {
            QVERIFY(tapWhenStill(window(), named(QStringLiteral("shopOffer_0"))));
        }

        QVERIFY2(confirmByKeys(), qPrintable(focused()));
        QTRY_COMPARE_WITH_TIMEOUT(propertyOf(QStringLiteral("shopScoreBank"), "score").toInt(), 160, 10000);
        QCOMPARE(purchases(), 1);
        QCOMPARE(propertyOf(QStringLiteral("shopOffer_1"), "affordable").toBool(), false);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsShopScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(propertyOf(QStringLiteral("loadoutPowerUp_0"), "count").toInt(), 2, 10000);
        QCOMPARE(propertyOf(QStringLiteral("loadoutScoreBank"), "score").toInt(), 160);
        QVERIFY(backToHub(QStringLiteral("achievementsLoadoutScreen")));
    }

    // Avatars first, the Titles tab by keys; the worn title is marked.
    void appearanceTabs()
    {
        QVERIFY2(openFromHub(QStringLiteral("appearance"), QStringLiteral("achievementsAppearanceScreen")), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("appearanceCosmetic_0")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("appearanceCosmetic_0"), "title").toString(), QStringLiteral("Owl"));
        QCOMPARE(propertyOf(QStringLiteral("appearanceScoreBank"), "score").toInt(), 160);
        shot(QStringLiteral("achievements_appearance"));
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() && named(QStringLiteral("appearanceTabs"))
                                     && named(QStringLiteral("appearanceTabs"))->isAncestorOf(window()->activeFocusItem()),
                                 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(propertyOf(QStringLiteral("appearanceCosmetic_0"), "title").toString(),
                                  QStringLiteral("Archivist"), 5000);
        QCOMPARE(propertyOf(QStringLiteral("appearanceCosmetic_0"), "equippedId").toString(),
                 QStringLiteral("title-archivist"));
        shot(QStringLiteral("achievements_appearance_titles"));
        QVERIFY(backToHub(QStringLiteral("achievementsAppearanceScreen")));
    }

    void statsAndActivity()
    {
        QVERIFY2(openFromHub(QStringLiteral("stats"), QStringLiteral("achievementsStatsScreen")), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("statsWatchClock")) || named(QStringLiteral("statRow_1")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("statRow_1"), "label").toString(), QStringLiteral("Items watched"));
        QCOMPARE(propertyOf(QStringLiteral("statRow_1"), "valueText").toString(), QStringLiteral("148"));
        QVERIFY(findVisibleText(window()->contentItem(), QStringLiteral("201 min")));
        if (tv())
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("statRow_1"), 5000);
        shot(QStringLiteral("achievements_stats"));
        QVERIFY(backToHub(QStringLiteral("achievementsStatsScreen")));

        QVERIFY2(openFromHub(QStringLiteral("activity"), QStringLiteral("achievementsActivityScreen")), qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("activityEntry_3")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("activityEntry_0"), "userName").toString(), QStringLiteral("guest"));
        QCOMPARE(propertyOf(QStringLiteral("activityEntry_0"), "badgeTitle").toString(), QStringLiteral("Night Owl"));
        QVERIFY(!propertyOf(QStringLiteral("activityEntry_0"), "timeText").toString().isEmpty());
        shot(QStringLiteral("achievements_activity"));
        QVERIFY(backToHub(QStringLiteral("achievementsActivityScreen")));
    }

    // The hub's top ten by score, then the Movies tab by keys.
    void leaderboardByMetric()
    {
        QVERIFY2(openByEntry(QStringLiteral("achievementsLeaderboardEntry"), QStringLiteral("achievementsLeaderboardScreen")),
                 qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("leaderboardEntry_1")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("leaderboardEntry_0"), "userName").toString(), QStringLiteral("guest"));
        QCOMPARE(propertyOf(QStringLiteral("leaderboardEntry_0"), "value").toInt(), 610);
        QVERIFY(!named(QStringLiteral("leaderboardEntry_2")));
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() && named(QStringLiteral("leaderboardTabs"))
                                     && named(QStringLiteral("leaderboardTabs"))->isAncestorOf(window()->activeFocusItem()),
                                 5000);
        press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("leaderboardEntry_2")), 10000);
        QCOMPARE(propertyOf(QStringLiteral("leaderboardEntry_0"), "userName").toString(), QStringLiteral("Ana"));
        QCOMPARE(propertyOf(QStringLiteral("leaderboardEntry_0"), "value").toInt(), 52);
        QCOMPARE(propertyOf(QStringLiteral("leaderboardEntry_1"), "subtitleText").toString(), QStringLiteral("Archivist"));
        shot(QStringLiteral("achievements_leaderboard"));
        QVERIFY(backToHub(QStringLiteral("achievementsLeaderboardScreen")));
    }

    // The hub's month, then the week by keys, then a year without a recap.
    void recapByPeriod()
    {
        QVERIFY2(openFromHub(QStringLiteral("recap"), QStringLiteral("achievementsRecapScreen"),
                             {{QStringLiteral("seed"), hubSeed()}}),
                 qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(window()->contentItem(), QStringLiteral("6 Movies")), 10000);
        QVERIFY(findVisibleText(window()->contentItem(), QStringLiteral("Tilda Swinton")));
        shot(QStringLiteral("achievements_recap"));
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() && named(QStringLiteral("recapTabs"))
                                     && named(QStringLiteral("recapTabs"))->isAncestorOf(window()->activeFocusItem()),
                                 5000);
        press(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(window()->contentItem(), QStringLiteral("2 Movies")), 10000);
        press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(window()->contentItem(), QStringLiteral("6 Movies")), 10000);
        press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("recapEmpty")), 10000);
        QVERIFY(backToHub(QStringLiteral("achievementsRecapScreen")));
    }

    // Last, as it spends the score the pages above show: a purchase that
    // leaves no offer the score covers hands the keys to the page's back
    // button (shown for it on TV), with its frame; Up keeps them on a shown
    // control and Return there closes the shop.
    void shopPurchaseLeavingNothingAffordable()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone buys by touch");
        QVERIFY2(openByEntry(QStringLiteral("achievementsLoadoutEntry"), QStringLiteral("achievementsLoadoutScreen")),
                 qPrintable(focused()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("loadoutShopEntry")), 10000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("loadoutShopEntry")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("shopOffer_0")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!inStackTransition(named(QStringLiteral("achievementsShopScreen"))), 5000);
        QCOMPARE(propertyOf(QStringLiteral("shopScoreBank"), "score").toInt(), 160);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("shopOffer_0"), 5000);
        press(Qt::Key_Return);
        QVERIFY2(confirmByKeys(), qPrintable(focused()));
        QTRY_COMPARE_WITH_TIMEOUT(propertyOf(QStringLiteral("shopScoreBank"), "score").toInt(), 60, 10000);
        for (const char *offer : {"shopOffer_0", "shopOffer_1", "shopOffer_2"})
            QCOMPARE(propertyOf(QLatin1String(offer), "enabled").toBool(), false);

        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("settingsAppBarLeading"), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(window()).isEmpty(), qPrintable(focusFrameFault(window())), 5000);
        shot(QStringLiteral("achievements_shop_nothing_affordable"));
        press(Qt::Key_Up);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(window()).isEmpty(), qPrintable(focusFrameFault(window())), 5000);
        QCOMPARE(focused(), QStringLiteral("settingsAppBarLeading"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsShopScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(propertyOf(QStringLiteral("loadoutPowerUp_0"), "count").toInt(), 3, 10000);
        QVERIFY(backToHub(QStringLiteral("achievementsLoadoutScreen")));
    }
};

TARVO_TEST_MAIN(AchievementsSpendEndToEndTest)
#include "test_achievements_spend_e2e.moc"
