// The whole application window on a virtual display: start-up to the first
// frame, then back and forward through the router with keys and mouse buttons.
#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/fake_clock.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"


using namespace tarvo;
using tarvo::test::FakeClock;

class AppWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsAndNavigatesBackAndForward()
    {
        QTemporaryDir dir;
        ApplicationOptions options;
        options.dependencies.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        const auto inputClock = std::make_shared<FakeClock>();
        options.inputClock = inputClock;
        TarvoApplication application(options);
        QSignalSpy firstFrame(&application, &TarvoApplication::firstFrameRecorded);
        application.start();
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.count(), 1, 15000);
        QQuickWindow *window = application.rootWindow();
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));

        AppRouter &router = application.navigation().router();
        // The start-up screen decides once its splash is drawn; let it leave first.
        QTRY_VERIFY_WITH_TIMEOUT(router.path() != QStringLiteral("/"), 15000);
        // Back and forward are the subject here, not the sign-in guard: the
        // pages open without a session.
        router.setRedirect([](const QString &) { return std::nullopt; });
        router.go(QStringLiteral("/home"));
        router.push(QStringLiteral("/search"));
        QCOMPARE(router.path(), QStringLiteral("/search"));

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(router.path(), QStringLiteral("/home"));

        // Thumb presses closer together than the guard count once: the scope's
        // clock is the test's, and moves past the guard before each press.
        router.push(QStringLiteral("/search"));
        inputClock->advance(GlobalShortcutScope::kThumbButtonGuardMs);
        QTest::mouseClick(window, Qt::BackButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_COMPARE(router.path(), QStringLiteral("/home"));
        inputClock->advance(GlobalShortcutScope::kThumbButtonGuardMs);
        QTest::mouseClick(window, Qt::ForwardButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_COMPARE(router.path(), QStringLiteral("/search"));
        router.setRedirect({});
        application.shutdown();
    }
};

TARVO_TEST_MAIN(AppWindowTest)
#include "test_app_window.moc"
