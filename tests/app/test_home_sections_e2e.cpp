// The home sections page as main composes it, against the loopback fake
// server with the guest signed in: keys open it from the settings route
// (Personalization, Home Screen, Home Sections); on the TV layout Select
// switches "My Media" off and Right moves the continue-watching tile down,
// and home's rows follow. Off TV a tap switches a row. TARVO_E2E_LAYOUT picks
// the layout (tv, desktop or phone); with TARVO_HOME_SECTIONS_SHOTS naming a
// folder, the window is saved at each step.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class HomeSectionsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    GuestAtHome m_guest;
    QString m_form;

    QQuickWindow *window() const { return m_guest.window; }
    bool tv() const { return m_form == QLatin1String("tv"); }
    bool phone() const { return m_form == QLatin1String("phone"); }
    // Taps the middle of a shown item once it is there and in the window.
    bool tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        const QRectF area(QPointF(0, 0), window()->size());
        if (!QTest::qWaitFor([&] {
                item = named(name);
                return item && area.contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
            }, 5000)) {
            qWarning() << "not shown:" << name;
            return false;
        }
        QTest::qWait(400); // a page sliding in
        item = named(name);
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    QString focusedName() const { return focusedItemName(window()); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window()->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(window(), key); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_HOME_SECTIONS_SHOTS");
        if (!folder.isEmpty())
            saveSettledWindow(window(), folder, QStringLiteral("home_sections_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    bool pressDownUntil(const QString &name, int limit = 30)
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(60);
        }
        return focusedName() == name;
    }
    std::shared_ptr<UserPreferences> preferences() { return m_guest.registry().get<UserPreferences>(); }
    QStringList homeRowIds()
    {
        QStringList ids;
        for (const auto &row : m_guest.registry().get<HomeViewModel>()->rows())
            ids.append(row->id);
        return ids;
    }
    static QString idOf(pref::HomeSectionType type) { return HomeSectionConfig::builtin(type, true, 0).stableId(); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QString form = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        m_form = form == QLatin1String("desktop") || form == QLatin1String("phone") ? form : QStringLiteral("tv");
        QVERIFY(m_guest.start(m_server->origin(), m_form));
        QTRY_VERIFY_WITH_TIMEOUT(!m_guest.registry().get<HomeViewModel>()->isLoading()
                                     && homeRowIds().contains(QStringLiteral("libraryTiles")),
                                 30000);
    }
    void cleanupTestCase() { m_guest.stop(); }

    void keysOpenThePageAndHomeFollows()
    {
        AppRouter &router = m_guest.app->navigation().router();
        router.push(QStringLiteral("/settings"));
        if (phone()) {
            // The phone's settings page takes taps.
            QVERIFY(tap(QStringLiteral("settingsCategory_2")));
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personalizationScreen")), 5000);
            QVERIFY(tap(QStringLiteral("homeScreenEntry")));
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSettingsScreen")), 5000);
            QVERIFY(tap(QStringLiteral("homeSectionsEntry")));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_2"), 5000);
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personalizationScreen")), 5000);
            QVERIFY2(pressDownUntil(QStringLiteral("homeScreenEntry")), qPrintable(focusedName()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSettingsScreen")), 5000);
            QTest::qWait(300);
            QVERIFY2(pressDownUntil(QStringLiteral("homeSectionsEntry")), qPrintable(focusedName()));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("homeSectionsScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("homeSectionsLoading")), 20000);
        const QString myMedia = QStringLiteral("homeSection ") + idOf(pref::HomeSectionType::libraryTilesSmall);
        QQuickItem *myMediaTile = named(myMedia);
        QVERIFY(myMediaTile);
        shot(QStringLiteral("open"));

        if (tv()) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), myMedia, 5000);
            press(Qt::Key_Return); // My Media off: it sinks below the switched-on rows
            const QString resume = QStringLiteral("homeSection ") + idOf(pref::HomeSectionType::resume);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), resume, 5000);
            press(Qt::Key_Right); // the continue-watching tile one place down, next up with it
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), resume, 5000);
            shot(QStringLiteral("edited"));
        } else {
            QVERIFY(tap(myMedia));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!preferences()->homeSectionsConfig().first().enabled
                                     || preferences()->homeSectionsConfig().first().type != pref::HomeSectionType::libraryTilesSmall,
                                 5000);
        const QList<HomeSectionConfig> stored = preferences()->homeSectionsConfig();
        const auto at = [&](pref::HomeSectionType type) {
            for (int i = 0; i < stored.size(); ++i) {
                if (stored[i].type == type)
                    return i;
            }
            return -1;
        };
        QVERIFY(!stored[at(pref::HomeSectionType::libraryTilesSmall)].enabled);
        if (tv()) {
            QCOMPARE(at(pref::HomeSectionType::nextUp), at(pref::HomeSectionType::resume) + 1);
            QVERIFY(at(pref::HomeSectionType::latestMedia) < at(pref::HomeSectionType::resume));
        }
        // Home's rows follow: My Media is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!homeRowIds().contains(QStringLiteral("libraryTiles")), 30000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("homeSectionsScreen")), 5000);
    }
};

TARVO_TEST_MAIN(HomeSectionsEndToEndTest)
#include "test_home_sections_e2e.moc"
