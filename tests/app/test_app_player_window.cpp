// The root window as the player drives it: full screen returns to a
// maximised window, always on top is the window's stay-on-top flag and keeps
// the window shown, and only minimising counts as the background.
#include "app/app_player_window.h"
#include "app/window_geometry_keeper.h"

#include <async_support/clock.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

// Each test attaches a fresh AppPlayerWindow to a real QQuickWindow, changes state on one side and
// reads it on the other. State that the window system reports later is polled with QTRY macros.
class TestAppPlayerWindow : public QObject {
    Q_OBJECT

private slots:
    void fullScreenReturnsToMaximised()
    {
        QQuickWindow window;
        WindowGeometryKeeper keeper(&window, {}, {}, Clock::system());
        // Declared last of the three, so it is destroyed first, while the window and keeper it was
        // attached to still exist.
        AppPlayerWindow player;
        player.attach(&window, &keeper);
        QSignalSpy changes(&player, &PlayerWindow::fullscreenChanged);
        window.showMaximized();
        // Full screen has to start from a window already maximised, or the final check would not
        // show a return to that state.
        QTRY_VERIFY(window.windowStates() & Qt::WindowMaximized);

        player.setFullscreen(true);
        QTRY_VERIFY(player.isFullscreen());
        QVERIFY(window.isVisible());
        player.setFullscreen(false);
        QTRY_VERIFY(!player.isFullscreen());
        QTRY_VERIFY(window.windowStates() & Qt::WindowMaximized);
        // The spy was listening before showMaximized(), so a count of 2 means one signal on
        // entering, one on leaving and none for maximising.
        QCOMPARE(changes.count(), 2);
    }

    void alwaysOnTopKeepsTheWindowShown()
    {
        QQuickWindow window;
        AppPlayerWindow player;
        player.attach(&window, nullptr);
        window.show();
        QVERIFY(!player.isAlwaysOnTop());
        player.setAlwaysOnTop(true);
        QVERIFY(window.flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(player.isAlwaysOnTop());
        // Checked at once, without polling, so a window left hidden by the flag change fails here.
        QVERIFY(window.isVisible());
        player.setAlwaysOnTop(false);
        QVERIFY(!player.isAlwaysOnTop());
        QVERIFY(window.isVisible());
    }

    void onlyMinimisingIsTheBackground()
    {
        QQuickWindow window;
        QQuickWindow other;
        AppPlayerWindow player;
        window.show();
        other.show();
        player.attach(&window, nullptr);
        QSignalSpy background(&player, &PlayerWindow::backgroundChanged);
        other.requestActivate();
        // Delivers events already queued by the activation request, so a wrong background signal
        // could be counted before the zero check.
        QCoreApplication::processEvents();
        QVERIFY(!player.isInBackground());
        QCOMPARE(background.count(), 0);
        window.showMinimized();
        QTRY_COMPARE(background.count(), 1);
        QCOMPARE(background.at(0).at(0).toBool(), true);
        window.showNormal();
        // The spy's count is cumulative: minimising made it 1, restoring makes it 2.
        QTRY_COMPARE(background.count(), 2);
        QVERIFY(!player.isInBackground());
    }
};

TARVO_TEST_MAIN(TestAppPlayerWindow)
#include "test_app_player_window.moc"
