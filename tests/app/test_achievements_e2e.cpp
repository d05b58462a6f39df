// The achievements plugin as main composes the application: the guest signs
// in by keys against the loopback server with the plugin, the friends entry's
// count follows the plugin's requests and unread chats, keys alone open the
// hub from the settings panel (rank header, badges entry) and back out, and an
// unlock becomes a notice whose tap opens the panel on the hub.
#include "achievements_walk.h"
#include "application_start.h"

#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class AchievementsEndToEndTest : public AchievementsWalk {
    Q_OBJECT

    QString tileText(const QString &tile, const char *property) const
    {
        QQuickItem *item = named(tile);
        return item ? item->property(property).toString() : QString();
    }

    bool hasUnlockQuery() const
    {
        for (const FakeRequest &r : m_server->http().requests()) {
            if (r.path.endsWith(QLatin1String("/unlocks-since")) && r.answeredStatus == 200)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        m_plugin = std::make_unique<FakeAchievementsPlugin>(*m_server);
        m_plugin->seedDemo();
        QVERIFY(m_server->start());
        m_form = formFromEnvironment("TARVO_ACHIEVEMENTS_FORM");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
    }

    void cleanupTestCase() { m_guest.stop(); }

    // Signed in: the plugin was probed and polled; the chrome's friends
    // source counts one request and three unread messages.
    void friendsEntryCountsRequestsAndUnread()
    {
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        ChromeServices *chrome = qmlSingleton<ChromeServices>(m_guest.app->engine());
        QVERIFY(chrome);
        const ChromeSocialSource &social = chrome->social();
        QTRY_COMPARE_WITH_TIMEOUT(social.socialBadgeCount(), 4, 15000);
        QVERIFY(social.socialAvailable());
    }

    // The phone: the panel as the account sheet opens it, then the page.
    void hubOnThePhone()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the phone's own way in");
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        // As the account sheet's settings row asks for it.
        qmlSingleton<AppDialogs>(m_guest.app->engine())->requestPanel(QStringLiteral("settings"));
        QTRY_VERIFY_WITH_TIMEOUT(sheetOpen(), 5000);
        QMetaObject::invokeMethod(named(QStringLiteral("settingsPanelPage")), "openSection",
                                  Q_ARG(QVariant, QStringLiteral("achievements")), Q_ARG(QVariant, QStringLiteral("Plaudex")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsRankHeader")), 10000);
        QCOMPARE(tileText(QStringLiteral("achievementsRankHeader"), "titleText"), QStringLiteral("Archivist"));
        saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", QStringLiteral("achievements_hub_") + m_form);
    }

    void hubOpensByKeysFromTheSettingsPanel()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone opens the panel from its account sheet");
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        // As after a sign-in whose probe the plugin did not answer: the
        // Integrations page asks again, and the entry shows.
        poller()->reset();
        achievements()->reset();
        QVERIFY(!achievements()->available());
        QTest::qWait(500); // home settles its first focus
        QVERIFY2(focusToolbarEntry(window(), QStringLiteral("toolbar_settings")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sheetOpen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("settingsCategory_")), 5000);
        const QString integrations = QStringLiteral("settingsCategory_%1").arg(int(SettingsPanelModel::Integrations));
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, integrations), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("integrationsScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("pluginEntry"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsEntry")), 10000);
        QVERIFY2(pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("achievementsEntry")), qPrintable(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsHubScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsBadgesEntry"), 10000);
        // The equipped custom title stands for the tier's name.
        QCOMPARE(tileText(QStringLiteral("achievementsRankHeader"), "titleText"), QStringLiteral("Archivist"));
        QCOMPARE(tileText(QStringLiteral("achievementsRankHeader"), "score"), QStringLiteral("420"));
        QCOMPARE(tileText(QStringLiteral("achievementsRankHeader"), "nextLine"), QStringLiteral("180 points to Gold Reel"));
        QCOMPARE(tileText(QStringLiteral("achievementsBadgesEntry"), "subtitle"), QStringLiteral("4 of 9 badges"));
        saveShot(window(), "TARVO_ACHIEVEMENTS_SHOTS", QStringLiteral("achievements_hub_") + m_form);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsHubScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsEntry"), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("integrationsScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), 5000);
    }

    // An unlock after the first query becomes a notice once the next poll
    // runs (here: the application comes back to the foreground).
    void unlockBecomesANotice()
    {
        QTRY_VERIFY_WITH_TIMEOUT(achievements()->available(), 15000);
        // The first unlock query of the run has set the cursor.
        QTRY_VERIFY_WITH_TIMEOUT(!poller()->isPolling() && hasUnlockQuery(), 15000);
        QSignalSpy notices(&m_guest.app->navigation().connectivity(), &ConnectivityListener::notificationRequested);
        m_plugin->unlock(QStringLiteral("marathon"));
        poller()->setForeground(false);
        poller()->setForeground(true);
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 15000);
        QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Marathon"));
        QCOMPARE(notices.first().at(3).toString(), QStringLiteral("achievements"));
        if (m_form == QLatin1String("tv"))
            return; // notices are not tapped on a TV
        // A tap on the notice opens the achievements page.
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = findVisibleText(window()->contentItem(), QStringLiteral("Marathon"))), 5000);
        const bool panelWasOpen = sheetOpen();
        QTest::qWait(400); // the card slides in
        QTest::mouseClick(window(), Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("achievementsRankHeader")), 10000);
        QCOMPARE(tileText(QStringLiteral("achievementsRankHeader"), "titleText"), QStringLiteral("Archivist"));
        // Opened with the panel, the hub is its first page: back closes the
        // panel (the phone's run left the settings page open below it).
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("achievementsBadgesEntry"), 10000);
        if (m_form == QLatin1String("phone"))
            return;
        QVERIFY(!panelWasOpen);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("achievementsHubScreen")), 5000);
        QVERIFY(!sheetOpen());
    }
};

TARVO_TEST_MAIN(AchievementsEndToEndTest)
#include "test_achievements_e2e.moc"
