// A game in the plugin's emulator web page, in the application as main
// starts it (the web view module loaded on demand) against the loopback
// plugin's stand-in page: from the game's page by keys into the player, the
// page's frames and input, its tone only while A is held, the in-game menu
// and the settings panel by keys, an option changed, and the exit storing
// the state and the settings on the plugin; while it runs the system UI is
// immersive (landscape only but on TV), the page keeps out of the safe
// area's sides and the decoded images are let go of. A virtual SDL game
// controller plays the game too, opens the menu by holding start and select
// and leaves through it. Shots of the running page, the menu and the
// settings panel are saved under TARVO_GAME_PLAYER_SHOTS.
#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/image_lru.h"
#include "data/games/emulator/emulator_page_channel.h"
#include "data/games/emulator/emulator_page_session.h"
#include "ui/components/images/artwork_service.h"
#include "ui/screens/games/game_emulator_screen_model.h"
#include "util/window/playback_system_ui.h"
#include "util/window/system_ui.h"
#include "webview/web_view_loading.h"

#include "../app/application_start.h"
#include "../app/game_page_by_keys.h"
#include "../app/virtual_sdl_pad.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QImage>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

class GamePlayerEndToEndTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prepareWebView(); }

private slots:
    void cleanup() { SafeAreaInsets::setForTesting({}); }
    void playsAndExitsByKeys_data();
    void playsAndExitsByKeys();
    void padPlaysAndOpensTheMenu();
};

namespace {

GameEmulatorScreenModel *playerOf(TarvoApplication &app)
{
    QQuickItem *page = topPageItem(app);
    return page ? page->findChild<GameEmulatorScreenModel *>() : nullptr;
}

QVariant ask(GameEmulatorScreenModel *player, const QString &body)
{
    auto *channel = qobject_cast<EmulatorPageChannel *>(player->pageChannel());
    return awaitTask(channel->query(body), 60000);
}

// The colour at the middle of the window.
QColor middle(QQuickWindow *window)
{
    const QImage image = window->grabWindow();
    return image.pixelColor(image.width() / 2, image.height() / 4);
}

bool focusInside(QQuickWindow *window, const char *name)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == QLatin1String(name))
            return true;
    }
    return false;
}

// The demo's games on `server`, which starts; the application (in `form`,
// with the web view module) signed in at home against it.
bool startAtHome(FakeMediaServer &server, FakeGamesPlugin &games, GuestAtHome &home, const QString &form)
{
    games.addLibraryFolder();
    games.seedDemoLibrary();
    if (!server.start())
        return false;
    home.adjustOptions = [](ApplicationOptions &options) {
        options.qmlModuleFolders = webViewModuleFolders();
        options.beforeWindowShows = finishWebViewSharedContext;
    };
    startWebViewSharedContext();
    return home.start(server.baseUrl(), form);
}

// By keys from home into Star Pilot in the emulator page, until the page is ready.
GameEmulatorScreenModel *playByKeys(TarvoApplication &app, QQuickWindow *window)
{
    if (!openStarPilotPageByKeys(app, window))
        return nullptr;
    QTest::keyClick(window, Qt::Key_Return);
    AppRouter &router = app.navigation().router();
    if (!QTest::qWaitFor([&] { return router.currentPage()->screen() == u"GameEmulatorScreen" && playerOf(app); },
                         30000)) {
        qWarning() << "the emulator page player did not open:" << router.currentPage()->screen();
        return nullptr;
    }
    GameEmulatorScreenModel *player = playerOf(app);
    if (!QTest::qWaitFor([player] { return player->session()->emulatorReady(); }, 90000)) {
        qWarning() << "the page never said it is ready:" << player->fatalError();
        return nullptr;
    }
    return player;
}

QQuickItem *namedIn(QQuickWindow *window, const char *name)
{
    return findNamedItem(window->contentItem(), QString::fromLatin1(name));
}

} // namespace

void GamePlayerEndToEndTest::playsAndExitsByKeys_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("tv") << QStringLiteral("tv");
    QTest::newRow("desktop") << QStringLiteral("desktop");
    QTest::newRow("phone") << QStringLiteral("phone");
}

void GamePlayerEndToEndTest::playsAndExitsByKeys()
{
    QFETCH(QString, form);
    // A phone's cut-outs: the page keeps out of the sides only.
    const bool phone = form == QLatin1String("phone");
    if (phone)
        SafeAreaInsets::setForTesting(QMarginsF(30, 20, 40, 10));
    FakeMediaServer server;
    FakeGamesPlugin games(server);
    GuestAtHome home;
    QVERIFY(startAtHome(server, games, home, form));
    TarvoApplication &app = *home.app;
    QQuickWindow *window = home.window;
    AppRouter &router = app.navigation().router();
    const auto shot = [&](const QString &name) { saveShot(window, "TARVO_GAME_PLAYER_SHOTS", form + '_' + name); };
    const auto key = [window](Qt::Key k) { QTest::keyClick(window, k); };

    // A decoded image in memory before the game, to be let go of once it runs.
    ImageLru &decoded = ArtworkService::of(window->contentItem())->pipeline().memory();
    decoded.insert(QStringLiteral("before-the-game"), QImage(16, 16, QImage::Format_ARGB32));

    // From home by keys into the game.
    GameEmulatorScreenModel *player = playByKeys(app, window);
    QVERIFY(player);
    QCOMPARE(player->fatalError(), QString());
    QVERIFY(!decoded.find(QStringLiteral("before-the-game")));
    QVERIFY(SystemUi::immersive());
    QCOMPARE(PreferredOrientations::current(), form == QLatin1String("tv") ? PreferredOrientations::kAll
                                                                            : PreferredOrientations::kLandscape);
    QQuickItem *web = namedIn(window, "gameEmulatorWeb");
    QQuickItem *menuButton = namedIn(window, "gameMenuButton");
    QVERIFY(web && menuButton);
    const QQuickItem *screen = web->parentItem();
    QCOMPARE(web->x(), phone ? 30.0 : 0.0);
    QCOMPARE(web->y(), 0.0);
    QCOMPARE(web->width(), screen->width() - (phone ? 70 : 0));
    QCOMPARE(web->height(), screen->height());
    QCOMPARE(menuButton->position(), phone ? QPointF(38, 28) : QPointF(8, 8));

    // The page's frames come; the on-screen gamepad is off except on a phone.
    const int frames = ask(player, "return window.frames;").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.frames;").toInt() > frames + 10, 60000);
    QCOMPARE(ask(player, "return !!(window.EJS_defaultOptions && window.EJS_defaultOptions['virtual-gamepad']);").toBool(),
             form != QLatin1String("phone"));
    QTRY_VERIFY2_WITH_TIMEOUT(focusInside(window, "gameEmulatorWebView"), qPrintable(focusedItemName(window)), 30000);
    const QColor idle(16, 32, 48);
    QTRY_COMPARE_WITH_TIMEOUT(middle(window), idle, 30000);
    shot(QStringLiteral("running"));

    // A held key reaches the core: its mask and colour change, its tone plays.
    QTest::keyPress(window, Qt::Key_X);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 1, 30000);
    const QVariantList lit = ask(player, "return window.colourOf(1);").toList();
    QTRY_COMPARE_WITH_TIMEOUT(middle(window), QColor(lit.at(0).toInt(), lit.at(1).toInt(), lit.at(2).toInt()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.samples;").toInt() > 0, 60000);
    QTest::keyRelease(window, Qt::Key_X);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 0, 30000);
    // Released, the tone stops while the frames go on.
    const int heard = ask(player, "return window.samples;").toInt();
    const int later = ask(player, "return window.frames;").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.frames;").toInt() > later + 30, 60000);
    QVERIFY(ask(player, "return window.samples;").toInt() <= heard + 4096);
    const int settled = ask(player, "return window.samples;").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.frames;").toInt() > later + 60, 60000);
    QCOMPARE(ask(player, "return window.samples;").toInt(), settled);

    // Back opens the menu and pauses the page.
    key(Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Menu, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(focusInside(window, "gameEmulatorLayers"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.paused;").toBool(), 30000);
    settleFrames(window);
    shot(QStringLiteral("menu"));

    // Emulator settings: the palette one step left.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    QCOMPARE(player->menuRows().at(player->menuIndex()).toMap().value("label").toString(), QStringLiteral("Emulator settings"));
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Settings, 30000);
    QCOMPARE(player->settingsRows().size(), 1);
    key(Qt::Key_Left);
    QTRY_COMPARE(player->settingsRows().at(0).toMap().value("choice").toString(), QStringLiteral("A"));
    settleFrames(window);
    shot(QStringLiteral("settings"));
    // Where the focus went from the back press on, told when the layer stays.
    QStringList trail{focusedItemName(window)};
    // The connection ends with this scope, also when a check below returns
    // early, before the trail goes.
    QObject trailScope;
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, &trailScope,
                     [&] { trail << focusedItemName(window); });
    key(Qt::Key_Escape);
    QTRY_VERIFY2_WITH_TIMEOUT(player->layer() == GameEmulatorScreenModel::Menu,
                              qPrintable(QStringLiteral("layer %1, focus on %2, moves: %3")
                                             .arg(int(player->layer()))
                                             .arg(focusedItemName(window), trail.join(QStringLiteral(" > ")))),
                              30000);

    // Exit, confirmed: the state, then the settings, then the game's page again.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::ExitConfirm, 30000);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(router.currentPage()->screen(), QStringLiteral("GameDetailScreen"), 30000);
    QStringList states;
    for (auto it = games.saves().cbegin(); it != games.saves().cend(); ++it) {
        if (it.key().endsWith(QLatin1String("|state")))
            states << it.key();
    }
    QCOMPARE(states.size(), 1);
    QVERIFY2(states.first().startsWith(QLatin1String("ejs-")), qPrintable(states.first()));
    QCOMPARE(games.saves().value(states.first()), QByteArray("\x00\x01\x02", 3));
    QVERIFY(games.saves().value("velkora-global|settings").contains("palette=a"));
    // The system UI as it was.
    QVERIFY(!SystemUi::immersive());
    QCOMPARE(PreferredOrientations::current(), PreferredOrientations::kAll);
    home.stop();
}

void GamePlayerEndToEndTest::padPlaysAndOpensTheMenu()
{
    VirtualSdlPad pad;
    QVERIFY2(pad.attach(), SDL_GetError());
    FakeMediaServer server;
    FakeGamesPlugin games(server);
    GuestAtHome home;
    QVERIFY(startAtHome(server, games, home, QStringLiteral("desktop")));
    TarvoApplication &app = *home.app;
    QQuickWindow *window = home.window;
    AppRouter &router = app.navigation().router();
    GameEmulatorScreenModel *player = playByKeys(app, window);
    QVERIFY(player);
    QTRY_COMPARE_WITH_TIMEOUT(middle(window), QColor(16, 32, 48), 30000);

    // The pad's A reaches the core: its mask, its colour and its tone.
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 1, 30000);
    const QVariantList lit = ask(player, "return window.colourOf(1);").toList();
    QTRY_COMPARE_WITH_TIMEOUT(middle(window), QColor(lit.at(0).toInt(), lit.at(1).toInt(), lit.at(2).toInt()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.samples;").toInt() > 0, 60000);
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 0, 30000);
    // The D-pad as well, under the page's own label.
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 128, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 0, 30000);

    // Start and then select held: the hold shows, and after five seconds the
    // menu opens and pauses the game; select never reached the page.
    pad.set(SDL_CONTROLLER_BUTTON_START, true);
    QTRY_COMPARE_WITH_TIMEOUT(ask(player, "return window.mask;").toInt(), 4, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_BACK, true);
    QTRY_VERIFY_WITH_TIMEOUT(player->comboActive(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Menu, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ask(player, "return window.paused;").toBool(), 30000);
    QVERIFY(!ask(player, "return window.calls.join(' ');").toString().contains("SELECT"));
    pad.set(SDL_CONTROLLER_BUTTON_BACK, false);
    pad.set(SDL_CONTROLLER_BUTTON_START, false);

    // B resumes. In the menu again: up wraps to Exit, A asks, up wraps to
    // Exit again and A leaves (each press seen before the next begins).
    pad.set(SDL_CONTROLLER_BUTTON_B, true);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Playing, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_B, false);
    QTRY_VERIFY_WITH_TIMEOUT(!ask(player, "return window.paused;").toBool(), 30000);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Menu, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    QTRY_COMPARE_WITH_TIMEOUT(player->menuIndex(), int(player->menuRows().size()) - 1, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::ExitConfirm, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_A, false);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    QTRY_COMPARE_WITH_TIMEOUT(player->menuIndex(), 2, 30000);
    pad.set(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    QTRY_COMPARE_WITH_TIMEOUT(router.currentPage()->screen(), QStringLiteral("GameDetailScreen"), 30000);
    QVERIFY(games.saves().contains(QStringLiteral("velkora-global|settings")));
    home.stop();
}

TARVO_TEST_MAIN(GamePlayerEndToEndTest)
#include "test_game_player_e2e.moc"
