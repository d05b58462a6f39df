// A play link handed to the running instance while a new user's first-run
// setup shows, in the whole application as main composes it against the
// loopback fake server: the setup stays, and once it ends, by Skip or by
// Done, the linked film's page opens and the film plays through libmpv.

#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/deep_link_navigator.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/setup/setup_wizard_view_model.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

// Drives the wizard with real key presses on the application's window and judges the outcome by
// the router's path and the player's state. The helpers read m_window, so the test sets it before
// calling them. Both data rows share one body and differ only in the button that ends the setup;
// each row builds its own directory, server and application.
class TestSetupPlayLinkApp : public QObject {
    Q_OBJECT

    QQuickWindow *m_window = nullptr;

    QString focused() const { return focusedItemName(m_window); }
    void press(Qt::Key key)
    {
        QTest::keyClick(m_window, key);
        // Lets the event loop run, so that the focus change a key causes can settle before
        // focused() is read again.
        QTest::qWait(60);
    }
    // Checks the focus before each Tab, so an item already focused gets no key. After 24 presses
    // it gives up and returns false, so a button that can't be reached fails the test instead of
    // looping forever.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 24 && focused() != name; ++i)
            press(Qt::Key_Tab);
        return focused() == name;
    }
    // Looks the page up afresh on each call and gives null when no setup page is visible.
    SetupWizardViewModel *wizard() const
    {
        QQuickItem *page = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("setupWizardScreen"));
        return page ? qobject_cast<SetupWizardViewModel *>(page->property("viewModel").value<QObject *>()) : nullptr;
    }

private slots:
    void linkWaitsForTheSetup_data()
    {
        QTest::addColumn<bool>("done"); // false: Skip
        QTest::newRow("skip") << false;
        QTest::newRow("done") << true;
    }
    void linkWaitsForTheSetup()
    {
        QFETCH(bool, done);
        QTemporaryDir dir;
        std::unique_ptr<FakeMediaServer> server;
        std::unique_ptr<FakeSocketEndpoint> socket;
        const QString media = startPlayerServer(dir, server, socket);
        QVERIFY(!media.isEmpty());
        const QString film = freshFilms(*server).value(0);
        QVERIFY(!film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + film + QStringLiteral(".mp4"), 640, 360, 20));

        const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        // Declared after the directory and the server, so it is destroyed before them on every way
        // out of the test.
        std::unique_ptr<TarvoApplication> app = makePlayerApplication(dir, layout, server->origin());
        m_window = startApplicationWindow(*app, 20000, true);
        QVERIFY(m_window);
        m_window->resize(playerWindowSize(layout));
        QVERIFY(signInGuestByKeys(m_window));
        AppRouter &router = app->navigation().router();
        SetupWizardViewModel *vm = nullptr;
        // The assignment sits inside the retried expression: each try looks again, and a null
        // result stops before ready() is called.
        QTRY_VERIFY_WITH_TIMEOUT((vm = wizard()) && vm->ready(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!focused().isEmpty(), 10000);

        // The link arrives while the first question shows: the setup stays.
        auto *links = app->findChild<DeepLinkNavigator *>();
        QVERIFY(links);
        // The spy must exist before the link is opened, as it counts only signals emitted after
        // its construction.
        QSignalSpy held(links, &DeepLinkNavigator::heldForSetup);
        app->openLink(QStringLiteral("tarvotv://play?id=%1&serverId=%2").arg(film, server->serverId()));
        QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, 10000);
        QCOMPARE(router.path(), QStringLiteral("/setup"));
        // The same pointer as before shows that the link did not replace the wizard's model.
        QCOMPARE(wizard(), vm);

        if (done) {
            for (int step = 0; step < 8 && router.path() == u"/setup"; ++step) {
                QVERIFY(tabTo(QStringLiteral("setupPrimaryButton")));
                // Both values are read before Return, which changes them. From index 0 the test
                // waits for 1; the last step has no next index to wait for.
                const int index = vm->index();
                const bool last = vm->lastStep();
                press(Qt::Key_Return);
                if (!last)
                    QTRY_COMPARE_WITH_TIMEOUT(vm->index(), index + 1, 5000);
            }
        } else {
            QVERIFY(tabTo(QStringLiteral("setupSkipButton")));
            press(Qt::Key_Return);
        }

        // The setup leaves for home, then the film opens and plays.
        PlaybackManager &manager = *app->registry().get<PlaybackManager>();
        PlayerState &player = manager.state();
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/player/video"), 30000);
        // The path alone would not prove playback; the position must also pass 500 ms.
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionMs() > 500, 30000);
        QVERIFY(manager.currentItem());
        QCOMPARE(manager.currentItem()->id(), film);
        app->shutdown();
    }
};

TARVO_TEST_MAIN(TestSetupPlayLinkApp)
#include "test_setup_play_link_app.moc"
