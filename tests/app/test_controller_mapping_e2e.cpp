// The native player's controller mapping in the running application, with a
// virtual SDL game controller plugged in: by keys from home into a NES game
// on Debian's nestopia core, its menu's "Controller mapping", a RetroPad
// button rebound by pressing the pad's X, the controller test showing the
// pad's presses and left by holding B for four seconds; back in the game the
// pad's X plays A, and on exit the server holds the mapping and the state.
// The mapping page and the test panel in each form (shots saved under
// TARVO_CONTROLLER_MAPPING_SHOTS when it is set).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/game_cores.h"
#include "data/games/game_library.h"
#include "data/games/game_storage.h"
#include "data/games/native_controller_mapping.h"
#include "native_game_start.h"
#include "virtual_sdl_pad.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/controller_mapping_state.h"
#include "ui/screens/games/controller_test_panel_state.h"
#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_system_screen_model.h"
#include "ui/screens/games/native_game_player_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <SDL.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using MappingState = NativeControllerMappingScreenState;

// A game controller that only SDL knows, with the device id the
// application gives it.
class VirtualPad : public VirtualSdlPad {
public:
    QString deviceId() const { return games::desktopControllerDeviceId(QString::number(instanceId())); }
};

// Down until the mapping page's cursor is on the row.
bool downToRow(QQuickWindow *window, MappingState *mapping, int row)
{
    for (int i = 0; i < 40 && mapping->selectedRow() != row; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    return mapping->selectedRow() == row;
}

} // namespace

class ControllerMappingEndToEndTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_temporary;

private slots:
    void init()
    {
        QVERIFY(useOwnTemporaryFolder(m_temporary));
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void keysRemapAPadButtonAndTestThePad()
    {
        VirtualPad pad;
        QVERIFY2(pad.attach(), SDL_GetError());
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        GuestAtHome home;
        QVERIFY(startNativeGameHome(server, games, home, nativeGameFiles()));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        QTRY_VERIFY_WITH_TIMEOUT(home.registry().get<games::GameLibraryRegistry>()->loaded(), 15000);
        const auto screenOf = [&] { return topScreen(router); };
        const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
        const auto focused = [window] { return focusedItemName(window); };

        NativeGamePlayerScreenModel *game = playStarPilotByKeys(app, window);
        QVERIFY(game);
        QTRY_COMPARE(focused(), QStringLiteral("nativeGamePlayerScreen"));

        // The menu offers the pad's mapping.
        press(Qt::Key_Escape);
        QTRY_VERIFY(game->menuOpen());
        const int mappingRow = int(game->rows().indexOf(QStringLiteral("Controller mapping")));
        QVERIFY2(mappingRow > 0, qPrintable(game->rows().join(',')));
        press(Qt::Key_Down, mappingRow);
        press(Qt::Key_Return);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Mapping);
        MappingState *mapping = game->mapping();
        QVERIFY(mapping);
        QTRY_COMPARE(mapping->rowList().rows().value(0).title, QStringLiteral("Tarvo Virtual Pad - "));
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("controllerMappingRow_0")));

        // RetroPad A's row, Enter, the pad's X: X now means A, on the server too.
        const int aRow = mapping->buttonStartRow() + int(games::RetroPadButton::a);
        QVERIFY(downToRow(window, mapping, aRow));
        press(Qt::Key_Return);
        QTRY_COMPARE(mapping->mode(), MappingState::Capture);
        pad.set(SDL_CONTROLLER_BUTTON_X, true);
        QTRY_COMPARE(mapping->mode(), MappingState::Main);
        pad.set(SDL_CONTROLLER_BUTTON_X, false);
        QCOMPARE(mapping->rowList().rows().value(aRow).subtitle, QStringLiteral("X / Square"));
        const QString mappingKey = games::controllerMappingSaveId(pad.deviceId()) + QStringLiteral("|settings");
        QTRY_VERIFY_WITH_TIMEOUT(games.saves().contains(mappingKey), 10000);
        QCOMPARE(games::NativeControllerMapping::fromJson(QString::fromUtf8(games.saves().value(mappingKey)))
                     .bindingsForGame(QStringLiteral("nes-1"))
                     .value(1002),
                 games::RetroPadButton::a);

        // The controller test: the pad's Y is the last button; B held four seconds leaves.
        QVERIFY(downToRow(window, mapping, mapping->testRow()));
        press(Qt::Key_Return);
        QTRY_COMPARE(mapping->mode(), MappingState::Test);
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("controllerTestPanel")));
        pad.set(SDL_CONTROLLER_BUTTON_Y, true);
        QTRY_COMPARE(mapping->testPanel()->lastButton(), QStringList{"key (y)"});
        pad.set(SDL_CONTROLLER_BUTTON_Y, false);
        QTRY_COMPARE(mapping->testPanel()->lastButton(), QStringList{"No button pressed yet."});
        pad.set(SDL_CONTROLLER_BUTTON_B, true);
        QTRY_VERIFY(mapping->testPanel()->exitProgress() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(mapping->mode(), MappingState::Main, 10000);
        pad.set(SDL_CONTROLLER_BUTTON_B, false);
        QCOMPARE(mapping->selectedRow(), mapping->testRow());

        // Escape: the main list, on its row; Escape again: the game, where the pad's X plays A.
        press(Qt::Key_Escape);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Main);
        QCOMPARE(game->selectedRow(), mappingRow);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!game->menuOpen());
        settleFrames(window);
        const QRgb black = centreOf(window);
        pad.set(SDL_CONTROLLER_BUTTON_X, true);
        QTRY_VERIFY_WITH_TIMEOUT(centreOf(window) != black, 10000);
        pad.set(SDL_CONTROLLER_BUTTON_X, false);

        // Exit game: the state is stored; the mapping stays.
        press(Qt::Key_Escape);
        QTRY_VERIFY(game->menuOpen());
        press(Qt::Key_Up);
        QCOMPARE(game->rows().value(game->selectedRow()), QStringLiteral("Exit"));
        press(Qt::Key_Return);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::ExitConfirm);
        press(Qt::Key_Down, 2);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);
        QVERIFY(!games.saves().value(QStringLiteral("lr-nes-nes-1|state")).isEmpty());
        QVERIFY(games.saves().contains(mappingKey));
        home.stop();
    }

    void mappingPageAndTestPanelInEachForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tv") << QStringLiteral("tv");
        QTest::newRow("desktop") << QStringLiteral("desktop");
        QTest::newRow("phone") << QStringLiteral("phone");
    }
    void mappingPageAndTestPanelInEachForm()
    {
        QFETCH(QString, form);
        VirtualPad pad;
        QVERIFY2(pad.attach(), SDL_GetError());
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        GuestAtHome home;
        QVERIFY(startNativeGameHome(server, games, home, nativeGameFiles(), form));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        const auto shot = [&](const QString &name) {
            saveShot(window, "TARVO_CONTROLLER_MAPPING_SHOTS", form + QLatin1Char('_') + name);
        };
        app.navigation().router().push(QStringLiteral("/game-player/retro%20lib/nes-1?core=nes&name=Star%20Pilot"));
        NativeGamePlayerScreenModel *game = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(game = nativeModelOfTop<NativeGamePlayerScreenModel>(app), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(game->running(), qPrintable(game->fatalError()), 30000);
        QTRY_COMPARE(focusedItemName(window), QStringLiteral("nativeGamePlayerScreen"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(game->menuOpen());
        const int mappingRow = int(game->rows().indexOf(QStringLiteral("Controller mapping")));
        QVERIFY(mappingRow > 0);
        for (int i = 0; i < mappingRow; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Mapping);
        MappingState *mapping = game->mapping();
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("controllerMappingRow_0")));
        settleFrames(window);
        shot(QStringLiteral("mapping_top"));
        // A row well down the list is centred in view.
        QVERIFY(downToRow(window, mapping, mapping->buttonStartRow() + 5));
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("controllerMappingRow_%1").arg(mapping->selectedRow())));
        settleFrames(window);
        shot(QStringLiteral("mapping"));
        QVERIFY(downToRow(window, mapping, mapping->testRow()));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(mapping->mode(), MappingState::Test);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 24000);
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16000);
        pad.set(SDL_CONTROLLER_BUTTON_A, true);
        QTRY_COMPARE(mapping->testPanel()->lastButton(), QStringList{"key (a)"});
        QTRY_VERIFY(mapping->testPanel()->r2Bar().startsWith(QStringLiteral("###")));
        QTRY_VERIFY(mapping->testPanel()->leftValues().startsWith(QStringLiteral("0.7")));
        settleFrames(window);
        shot(QStringLiteral("test_panel"));
        pad.set(SDL_CONTROLLER_BUTTON_A, false);
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768); // a virtual trigger rests at its lowest raw value
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        QTRY_COMPARE(mapping->testPanel()->lastButton(), QStringList{"No button pressed yet."});
        QCOMPARE(mapping->mode(), MappingState::Test);
        // The back key leaves the test at once, then the page, then the menu.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(game->mapping(), mapping);
        QTRY_COMPARE(mapping->mode(), MappingState::Main);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(game->layer(), NativeGamePlayerScreenModel::Main);
        home.stop();
    }
};

TARVO_TEST_MAIN(ControllerMappingEndToEndTest)
#include "test_controller_mapping_e2e.moc"
