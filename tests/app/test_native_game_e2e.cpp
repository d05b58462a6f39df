// A game on the native core in the running application: by keys from home
// (in the desktop and TV forms; on TV the system's first poster holds the
// focus and back leads to the letter bar) to a NES game's page and into the player on Debian's nestopia core with the
// test program; its picture follows the frames and the pad, the menu changes
// a core option, and "Save & exit" leaves the state and the options document
// on the server, the game's page showing the new save at once. The player's screens in each form (shots saved under
// TARVO_NATIVE_GAME_SHOTS when it is set).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/game_cores.h"
#include "data/games/game_library.h"
#include "data/games/game_storage.h"
#include "native_game_start.h"
#include "playback/games/native_game_session.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_system_screen_model.h"
#include "ui/screens/games/native_game_picture.h"
#include "ui/screens/games/native_game_player_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

class NativeGameEndToEndTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_temporary;

private slots:
    void init()
    {
        QVERIFY(useOwnTemporaryFolder(m_temporary));
        qputenv("SDL_AUDIODRIVER", "dummy");
        // The player's menu lays itself out without a binding loop.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
    }

    void keysPlayAGameChangeAnOptionAndSaveOnExit_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("desktop") << QStringLiteral("desktop");
        QTest::newRow("tv") << QStringLiteral("tv");
    }
    void keysPlayAGameChangeAnOptionAndSaveOnExit()
    {
        QFETCH(QString, form);
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        GuestAtHome home;
        QVERIFY(startNativeGameHome(server, games, home, nativeGameFiles(), form));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        QTRY_VERIFY_WITH_TIMEOUT(home.registry().get<games::GameLibraryRegistry>()->loaded(), 15000);
        const auto screenOf = [&] { return topScreen(router); };
        const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
        const auto focused = [window] { return focusedItemName(window); };

        NativeGamePlayerScreenModel *game = playStarPilotByKeys(app, window);
        QVERIFY(game);
        QCOMPARE(games.saves().size(), 0);
        // Frames are shown as they come.
        auto *picture = topPageItem(app)->findChild<NativeGamePicture *>();
        QVERIFY(picture);
        QTRY_VERIFY_WITH_TIMEOUT(picture->shownFrame() > 10, 15000);
        const quint64 seen = picture->shownFrame();
        QTRY_VERIFY_WITH_TIMEOUT(picture->shownFrame() > seen + 10, 15000);
        // X is the pad's A, Z its B: the program's backdrop turns black to A's
        // colour and stays, then to B's.
        QTRY_COMPARE(focused(), QStringLiteral("nativeGamePlayerScreen"));
        const QRgb black = centreOf(window);
        QTest::keyPress(window, Qt::Key_X);
        QTRY_VERIFY_WITH_TIMEOUT(centreOf(window) != black, 10000);
        QTest::keyRelease(window, Qt::Key_X);
        const QRgb aColour = centreOf(window);
        QTest::keyPress(window, Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(centreOf(window) != aColour && centreOf(window) != black, 10000);
        QTest::keyRelease(window, Qt::Key_Z);

        // Escape opens the menu; its emulator settings change the first option.
        press(Qt::Key_Escape);
        QTRY_VERIFY(game->menuOpen());
        QCOMPARE(game->menuTitle(), QStringLiteral("Star Pilot"));
        // The menu has the keys at once: the first Down moves, Up comes back.
        QTRY_COMPARE(focused(), QStringLiteral("nativeGameMenu"));
        QCOMPARE(game->selectedRow(), 0);
        press(Qt::Key_Down);
        QTRY_COMPARE(game->selectedRow(), 1);
        press(Qt::Key_Up);
        QTRY_COMPARE(game->selectedRow(), 0);
        const int settingsRow = int(game->rows().indexOf(QStringLiteral("Emulator settings")));
        press(Qt::Key_Down, settingsRow);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(game->layer(), NativeGamePlayerScreenModel::Settings, 10000);
        QVERIFY(!game->rows().isEmpty());
        const QString before = game->rows().first();
        press(Qt::Key_Right);
        QTRY_VERIFY(game->rows().first() != before);
        const QString changed = game->rows().first();
        // Back to the main list (still on its row), down to "Exit", "Save & exit".
        press(Qt::Key_Escape);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Main);
        QCOMPARE(game->selectedRow(), settingsRow);
        press(Qt::Key_Down, int(game->rows().size()) - 1 - settingsRow);
        QCOMPARE(game->rows().value(game->selectedRow()), QStringLiteral("Exit"));
        press(Qt::Key_Return);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::ExitConfirm);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);

        // The page, not left, reads its save again: Continue, the save found,
        // the focus on the button.
        GameDetailScreenModel *detail = nativeModelOfTop<GameDetailScreenModel>(app);
        QVERIFY(detail);
        QTRY_COMPARE_WITH_TIMEOUT(detail->saveReadiness(), GameDetailScreenModel::Available, 15000);
        QCOMPARE(detail->primaryLabel(), QStringLiteral("Continue"));
        QVERIFY(detail->details().contains(QVariantMap{{QStringLiteral("label"), QStringLiteral("Save state")},
                                                       {QStringLiteral("value"), QStringLiteral("Found")},
                                                       {QStringLiteral("core"), false}}));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("gamePrimaryAction"), 10000);
        if (const QString folder = qEnvironmentVariable("TARVO_NATIVE_GAME_SHOTS"); !folder.isEmpty())
            saveSettledShot(window, folder, form + QStringLiteral("_game-page-after-save-and-exit.png"));

        // The server holds the state and the options with the changed value.
        QVERIFY(games.saves().contains(QStringLiteral("lr-nes-nes-1|state")));
        QVERIFY(!games.saves().value(QStringLiteral("lr-nes-nes-1|state")).isEmpty());
        // Save & exit sends the state once: the exit does not send it again.
        QCOMPARE(games.uploadsOf(QStringLiteral("lr-nes-nes-1|state")), 1);
        QString optionsKey;
        for (auto it = games.saves().cbegin(); it != games.saves().cend(); ++it) {
            if (it.key().startsWith(QLatin1String("velkora-native-fceumm-nes-1-")) && it.key().endsWith("|settings"))
                optionsKey = it.key();
        }
        QVERIFY2(!optionsKey.isEmpty(), qPrintable(QStringList(games.saves().keys()).join(',')));
        const QString value = changed.section(QStringLiteral(":  "), 1);
        QVERIFY2(QString::fromUtf8(games.saves().value(optionsKey)).contains(QLatin1Char('=') + value),
                 games.saves().value(optionsKey).constData());
        home.stop();
    }

    void playerInEachForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tv") << QStringLiteral("tv");
        QTest::newRow("desktop") << QStringLiteral("desktop");
        QTest::newRow("phone") << QStringLiteral("phone");
    }
    void playerInEachForm()
    {
        QFETCH(QString, form);
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        GuestAtHome home;
        QVERIFY(startNativeGameHome(server, games, home, nativeGameFiles(), form));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        const auto shot = [&](const QString &name) {
            saveShot(window, "TARVO_NATIVE_GAME_SHOTS", form + QLatin1Char('_') + name);
        };
        router.push(QStringLiteral("/game-player/retro%20lib/nes-1?core=nes&name=Star%20Pilot"));
        NativeGamePlayerScreenModel *game = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(game = nativeModelOfTop<NativeGamePlayerScreenModel>(app), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(game->running(), qPrintable(game->fatalError()), 30000);
        auto *picture = topPageItem(app)->findChild<NativeGamePicture *>();
        QTRY_VERIFY_WITH_TIMEOUT(picture && picture->shownFrame() > 30, 15000);
        // The picture keeps the core's aspect inside the window, centred.
        const QRectF rect = picture->pictureRect();
        QVERIFY(qAbs(rect.width() / rect.height() - game->aspect()) < 0.01);
        QVERIFY(qAbs(rect.center().x() - picture->width() / 2) < 1);
        QTRY_COMPARE(focusedItemName(window), QStringLiteral("nativeGamePlayerScreen"));
        // A held A turns the backdrop to its colour (and it stays).
        const QRgb black = centreOf(window);
        QTest::keyPress(window, Qt::Key_X);
        QTRY_VERIFY_WITH_TIMEOUT(centreOf(window) != black, 10000);
        QTest::keyRelease(window, Qt::Key_X);
        shot(QStringLiteral("running"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(game->menuOpen());
        settleFrames(window);
        shot(QStringLiteral("menu"));
        game->nav(QStringLiteral("down"));
        for (int i = 0; i < 6; ++i)
            game->nav(QStringLiteral("down"));
        game->nav(QStringLiteral("confirm"));
        QTRY_COMPARE_WITH_TIMEOUT(game->layer(), NativeGamePlayerScreenModel::Settings, 10000);
        settleFrames(window);
        shot(QStringLiteral("options"));
        game->nav(QStringLiteral("confirm"));
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Picker);
        settleFrames(window);
        shot(QStringLiteral("picker"));
        game->back();
        game->back();
        game->tapRow(int(game->rows().indexOf(QStringLiteral("Exit"))));
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::ExitConfirm);
        settleFrames(window);
        shot(QStringLiteral("exit"));
        game->nav(QStringLiteral("down"));
        game->nav(QStringLiteral("down"));
        game->nav(QStringLiteral("confirm"));
        QTRY_VERIFY_WITH_TIMEOUT(!nativeModelOfTop<NativeGamePlayerScreenModel>(app), 15000);

        // A ROM the core refuses: the failure, its hint and the settings and retry buttons.
        router.push(QStringLiteral("/game-player/retro%20lib/nes-2?core=nes"));
        QTRY_VERIFY_WITH_TIMEOUT(game = nativeModelOfTop<NativeGamePlayerScreenModel>(app), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(game->fatalError(),
                                  QStringLiteral("The native emulator core for this game is not starting."), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(game->settingsOffered(), 20000);
        QTRY_COMPARE(focusedItemName(window), QStringLiteral("nativeGameSettingsButton"));
        shot(QStringLiteral("failure"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!nativeModelOfTop<NativeGamePlayerScreenModel>(app), 15000);
        home.stop();
    }
};

TARVO_TEST_MAIN(NativeGameEndToEndTest)
#include "test_native_game_e2e.moc"
