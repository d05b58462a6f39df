// The application as main composes it on the TV layout against the loopback
// fake server, the screensaver's clock in the test's hands: after the chosen
// minute without input the screensaver covers home and starts its slideshow
// of the server's artwork; OK hides it without opening the focused card, and
// a press on it hides it too, reaching nothing beneath.

#include "application_start.h"
#include "di/adapters/app_remote_ui_control.h"
#include "home_card_walk.h"
#include "home_screen_items.h"
#include "platform/screensaver_controller.h"
#include "preference/user_preferences.h"
#include "ui/components/screensaver/screensaver_slideshow.h"

#include "fakes/fake_clock.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class ScreensaverEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ThreadedFakeServer> m_server;
    GuestAtHome m_home;
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();

    QQuickWindow *window() { return m_home.window; }
    AppRouter &router() { return m_home.app->navigation().router(); }
    std::shared_ptr<ScreensaverController> controller() { return m_home.registry().get<ScreensaverController>(); }
    QQuickItem *view() { return findVisibleNamedItem(window()->contentItem(), QStringLiteral("screensaverView")); }
    ScreensaverSlideshow *slideshow()
    {
        QQuickItem *v = view();
        return v ? v->findChild<ScreensaverSlideshow *>() : nullptr;
    }
    // Waits for home's first focus to settle on its page; the focused item's name.
    QString focusedCard()
    {
        const auto onPage = [this] {
            QQuickItem *top = topPageItem(*m_home.app);
            QQuickItem *focused = window()->activeFocusItem();
            // Home holds the focus on itself until its rows are in place, then
            // hands it to a row or the media bar: wait for that hand-over. On
            // TV a row can hold it before the media bar's slides are in, which
            // then take it: the first focus is placed once home says so.
            HomeScreenModel *home = homeModelOf(window());
            return top && focused && top->isAncestorOf(focused) && !focused->objectName().isEmpty() &&
                   focused->objectName() != QLatin1String("homeScreen") && home &&
                   home->placement()->initialFocusDone();
        };
        (void)QTest::qWaitFor(onPage, 20000);
        settleFrames(window());
        return onPage() ? focusedItemName(window()) : QString();
    }
    bool showAfterAMinute()
    {
        m_clock->advance(60 * 1000);
        return QTest::qWaitFor([this] { return view() != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ThreadedFakeServer>();
        m_home.adjustOptions = [this](ApplicationOptions &options) { options.dependencies.screensaverClock = m_clock; };
        QVERIFY(startAtHome(m_home, *m_server, QStringLiteral("tv")));
        QVERIFY(resizeToForm(window(), QStringLiteral("tv")));
        awaitTask(m_home.registry().get<UserPreferences>()->set(PreferenceDeclarations::screensaverTimeout,
                                                                pref::ScreensaverTimeout::m1));
    }

    void cleanupTestCase()
    {
        m_home.stop();
        m_server.reset();
    }

    void showsAfterTheTimeoutAndOkOnlyDismisses()
    {
        const QString card = focusedCard();
        QVERIFY(!card.isEmpty());
        QVERIFY(!controller()->isVisible());
        m_clock->advance(59 * 1000);
        QVERIFY(!controller()->isVisible());
        m_clock->advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(view() != nullptr, 10000);
        QVERIFY(controller()->isVisible());
        // Above the whole window, on its overlay.
        QCOMPARE(view()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(view()->width(), qreal(window()->width()));

        // The slideshow of the server's artwork: the first slide after 2 s.
        ScreensaverSlideshow *show = slideshow();
        QVERIFY(show);
        m_clock->advance(1900);
        QTest::qWait(200);
        QCOMPARE(show->index(), -1);
        // The batch arrives in real time and shows once the clock's 2 s are over.
        m_clock->advance(100);
        QTRY_COMPARE_WITH_TIMEOUT(show->index(), 0, 10000);
        QVERIFY(!show->noContent());
        QVERIFY(show->backdropUrl().contains(QLatin1String("/Images/Backdrop")));

        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(view() == nullptr, 5000);
        QVERIFY(!controller()->isVisible());
        // The card kept the focus and did not open.
        QTest::qWait(300);
        QCOMPARE(router().path(), QStringLiteral("/home"));
        QCOMPARE(focusedItemName(window()), card);
        // Keys reach the page again.
        QVERIFY(controller()->counting());
    }

    void pressDismissesWithoutReachingThePage()
    {
        const QString card = focusedCard();
        QVERIFY(showAfterAMinute());
        QQuickItem *focused = window()->activeFocusItem();
        QVERIFY(focused);
        const QPointF centre = focused->mapToScene(QPointF(focused->width() / 2, focused->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->isVisible(), 5000);
        QTest::qWait(300);
        QCOMPARE(router().path(), QStringLiteral("/home"));
        QCOMPARE(focusedItemName(window()), card);
    }

    // A remote command wakes the screen: the screensaver goes, the count starts afresh.
    void remoteCommandWakes()
    {
        QVERIFY(showAfterAMinute());
        const std::shared_ptr<AppRemoteUiControl> remote = AppRemoteUiControl::fromRegistry(m_home.registry());
        remote->wakeScreen();
        QTRY_VERIFY_WITH_TIMEOUT(view() == nullptr, 5000);
        QVERIFY(controller()->counting());
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }

    // The settings page opens from the panel with its live preview; the
    // library picker lists the server's film and series libraries. With
    // TARVO_E2E_SHOTS: the page and every picker opened once.
    void settingsPage()
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        const auto named = [this](const QString &name) { return findVisibleNamedItem(window()->contentItem(), name); };
        const auto shot = [&](const QString &name) {
            if (folder.isEmpty())
                return;
            settleFrames(window());
            window()->grabWindow().save(QStringLiteral("%1/screensaver-settings-%2.png").arg(folder, name));
        };
        const std::shared_ptr<UserPreferences> preferences = m_home.registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::screensaverBackdrop, pref::ScreensaverBackdrop::library));
        awaitTask(preferences->set(PreferenceDeclarations::screensaverComponent, pref::ScreensaverComponent::clock));
        awaitTask(preferences->set(PreferenceDeclarations::screensaverMovement, pref::ScreensaverMovement::staticCorner));
        // The toolbar's settings entry opens the panel, as on TV.
        QVERIFY(focusToolbarEntry(window(), QStringLiteral("toolbar_settings")));
        QTest::keyClick(window(), Qt::Key_Return);
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = named(QStringLiteral("settingsPanelPage"))), 10000);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, QStringLiteral("screensaver")),
                                  Q_ARG(QVariant, QStringLiteral("Screensaver")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("screensaverSettingsScreen")), 5000);
        QVERIFY(named(QStringLiteral("screensaverPreview")));
        // The first tile takes the focus when the page opens.
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window()), QStringLiteral("screensaverEnabledTile"), 5000);
        QVERIFY(named(QStringLiteral("screensaverPositionTile")));
        shot(QStringLiteral("page"));

        // The library picker: the server's libraries, plain names.
        QQuickItem *libraries = named(QStringLiteral("screensaverLibrariesTile"));
        QVERIFY(libraries);
        libraries->forceActiveFocus();
        QMetaObject::invokeMethod(libraries, "invokeTap");
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("screensaverSourcesList")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("sourceOption_0")), 5000);
        shot(QStringLiteral("picker-libraries"));
        // Back closes the picker alone; focus returns to its tile.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("screensaverSourcesList")), 5000);
        QTest::qWait(300);
        QVERIFY(named(QStringLiteral("screensaverSettingsScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window()), QStringLiteral("screensaverLibrariesTile"), 5000);
        if (folder.isEmpty())
            return;
        for (const char *tile : {"screensaverCollectionsTile", "screensaverGenresTile"}) {
            QTest::qWait(300);
            QMetaObject::invokeMethod(named(QString::fromLatin1(tile)), "invokeTap");
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("screensaverSourcesList")), 10000);
            QTest::qWait(300);
            shot(QStringLiteral("picker-") + QString::fromLatin1(tile));
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("screensaverSourcesList")), 5000);
        }
        for (const char *tile : {"screensaverTimeoutTile", "screensaverBackdropTile", "screensaverComponentTile",
                                 "screensaverMovementTile", "screensaverSizeTile", "screensaverPositionTile",
                                 "screensaverContentTypeTile", "screensaverMaxAgeTile"}) {
            QQuickItem *item = named(QString::fromLatin1(tile));
            QVERIFY2(item, tile);
            QMetaObject::invokeMethod(item, "openPicker");
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsPickerList")), 5000);
            shot(QStringLiteral("picker-") + QString::fromLatin1(tile));
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
            // The page stays: Back closed the picker alone.
            QTest::qWait(300);
            QVERIFY2(named(QStringLiteral("screensaverSettingsScreen")), tile);
        }
    }

    // With TARVO_E2E_SHOTS naming a folder: every backdrop with every
    // component, saved there.
    void shots()
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            QSKIP("TARVO_E2E_SHOTS names no folder");
        const std::shared_ptr<UserPreferences> preferences = m_home.registry().get<UserPreferences>();
        const QList<std::pair<const char *, pref::ScreensaverBackdrop>> backdrops{
            {"library", pref::ScreensaverBackdrop::library}, {"black", pref::ScreensaverBackdrop::black},
            {"velkora", pref::ScreensaverBackdrop::velkora}, {"calm", pref::ScreensaverBackdrop::calm},
            {"neonPulse", pref::ScreensaverBackdrop::neonPulse}, {"aurora", pref::ScreensaverBackdrop::aurora}};
        const QList<std::pair<const char *, pref::ScreensaverComponent>> components{
            {"none", pref::ScreensaverComponent::none}, {"logo", pref::ScreensaverComponent::velkoraLogo},
            {"clock", pref::ScreensaverComponent::clock}, {"runner", pref::ScreensaverComponent::runner}};
        int n = 0;
        for (const auto &[backdropName, backdrop] : backdrops) {
            for (const auto &[componentName, component] : components) {
                awaitTask(preferences->set(PreferenceDeclarations::screensaverBackdrop, backdrop));
                awaitTask(preferences->set(PreferenceDeclarations::screensaverComponent, component));
                // Fixed in a corner every other time, to see both placements.
                awaitTask(preferences->set(PreferenceDeclarations::screensaverMovement,
                                           ++n % 2 ? pref::ScreensaverMovement::staticCorner
                                                   : pref::ScreensaverMovement::moderate));
                awaitTask(preferences->set(PreferenceDeclarations::screensaverPosition,
                                           pref::ScreensaverPosition::bottomRight));
                QVERIFY(showAfterAMinute());
                if (backdrop == pref::ScreensaverBackdrop::library) {
                    QTRY_VERIFY_WITH_TIMEOUT(slideshow() != nullptr, 5000);
                    // The batch arrives in real time; the first slide waits for the clock's 2 s too.
                    QTRY_VERIFY_WITH_TIMEOUT((m_clock->advance(100), slideshow()->index() == 0), 10000);
                }
                QTest::qWait(1500);
                window()->grabWindow().save(QStringLiteral("%1/screensaver-%2-%3.png").arg(folder, backdropName, componentName));
                QVERIFY(controller()->dismissIfVisible());
            }
        }
    }
};

TARVO_TEST_MAIN(ScreensaverEndToEndTest)
#include "test_screensaver_e2e.moc"
