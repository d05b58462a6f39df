// The application as main composes it on the TV layout against the loopback
// fake server, the screensaver's clock in the test's hands: after the chosen
// minute without input the screensaver covers home and starts its slideshow
// of the server's artwork; OK hides it without opening the focused card, and
// a press on it hides it too, reaching nothing beneath.

#include "application_start.h"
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
            return top && focused && top->isAncestorOf(focused) && !focused->objectName().isEmpty();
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
        QVERIFY(showAfterAMinute());
        QVERIFY(controller()->isVisible());
        // Above the whole window, on its overlay.
        QCOMPARE(view()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(view()->width(), qreal(window()->width()));

        // The slideshow of the server's artwork: the first slide after 2 s.
        ScreensaverSlideshow *show = slideshow();
        QVERIFY(show);
        QTRY_VERIFY_WITH_TIMEOUT(show->slideCount() > 0 || show->noContent(), 10000);
        m_clock->advance(2000);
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
};

TARVO_TEST_MAIN(ScreensaverEndToEndTest)
#include "test_screensaver_e2e.moc"
