// The whole application window on a virtual display: start-up to the first
// frame, then back and forward through the router with keys and mouse buttons;
// the surface the window is drawn on.
#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/navigation_system.h"
#include "util/window/window_surface.h"

#include "fakes/fake_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"


using namespace tarvo;
using tarvo::test::FakeClock;

namespace {
// Two opaque rectangles, the second over the first, and a clip turned half
// round over a child that reaches past it.
const char *const kOrderScene = R"(
import QtQuick
Item {
    width: 200; height: 100
    Rectangle { width: 100; height: 100; color: "#ff0000" }
    Rectangle { x: 50; width: 100; height: 100; color: "#0000ff" }
    Item {
        x: 150; width: 50; height: 100; clip: true; rotation: 180
        Rectangle { y: 50; width: 200; height: 50; color: "#00ff00" }
    }
})";
} // namespace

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
        // The display's rasterizer decides the window's buffers.
        const bool software = WindowSurface::isSoftwareRasterizer(WindowSurface::openGLRenderer());
        QCOMPARE(window->requestedFormat().depthBufferSize() == 0, software);
        QCOMPARE(window->requestedFormat().stencilBufferSize() == 0, software);
        QCOMPARE(window->graphicsConfiguration().isDepthBufferEnabledFor2D(), !software);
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

    // The first window, with no bounds saved, opens at 1280x720 centred on
    // its screen; on a screen smaller than that (a phone-sized one) it is
    // shrunk to the screen, its minimum with it, and shows whole.
    void firstWindowOpensWholeOnItsScreen()
    {
        QTemporaryDir dir;
        ApplicationOptions options;
        options.dependencies.preferenceFile = dir.filePath(QStringLiteral("preferences.json"));
        TarvoApplication application(options);
        QSignalSpy firstFrame(&application, &TarvoApplication::firstFrameRecorded);
        application.start();
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.count(), 1, 15000);
        QQuickWindow *window = application.rootWindow();
        QVERIFY(window && window->screen());
        const QRect area = window->screen()->availableGeometry();
        const QSize expected = QSize(1280, 720).boundedTo(area.size());
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), expected, 5000);
        QVERIFY(window->minimumWidth() <= area.width() && window->minimumHeight() <= area.height());
        const QRect placed(window->position(), window->size());
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                       .arg(placed.x()).arg(placed.y()).arg(placed.width())
                                                       .arg(placed.height()).arg(area.width()).arg(area.height())));
        QVERIFY(qAbs(placed.center().x() - area.center().x()) <= 1);
        application.shutdown();
    }

    // A window made for a software rasterizer still draws opaque items over
    // one another in their order, and cuts a clip turned half round.
    void surfaceWithoutDepthDrawsInOrder()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kOrderScene, QUrl());
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(scene, qPrintable(component.errorString()));
        QQuickWindow window;
        QVERIFY(WindowSurface::prepare(window, u"llvmpipe (LLVM 15.0.6, 256 bits)"));
        window.setColor(Qt::black);
        window.resize(200, 100);
        scene->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());
        const auto at = [&shot](int x, int y) { return shot.pixelColor(shot.width() * x / 200, shot.height() * y / 100); };
        QCOMPARE(at(25, 50), QColor(255, 0, 0));
        // The later item lies over the earlier one.
        QCOMPARE(at(75, 50), QColor(0, 0, 255));
        // The turned clip keeps its child inside it: the lower half turned
        // up, nothing of it left of the clip.
        QCOMPARE(at(175, 25), QColor(0, 255, 0));
        QCOMPARE(at(175, 75), QColor(0, 0, 0));
        QCOMPARE(at(140, 25), QColor(0, 0, 255));
    }
};

TARVO_TEST_MAIN(AppWindowTest)
#include "test_app_window.moc"
