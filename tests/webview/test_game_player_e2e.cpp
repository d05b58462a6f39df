// A game in the plugin's emulator web page, in the application as main
// starts it (the web view module loaded on demand) against the loopback
// plugin's stand-in page: from the game's page by keys into the player, the
// page's frames and input, its tone only while A is held, the in-game menu
// and the settings panel by keys, an option changed, and the exit storing
// the state and the settings on the plugin. Shots of the running page, the
// menu and the settings panel are saved under TARVO_GAME_PLAYER_SHOTS.
#include "data/games/emulator/emulator_page_channel.h"
#include "data/games/emulator/emulator_page_session.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/games/game_emulator_screen_model.h"
#include "webview/web_view_loading.h"

#include "../app/application_start.h"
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
    void playsAndExitsByKeys_data();
    void playsAndExitsByKeys();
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
    FakeMediaServer server;
    FakeGamesPlugin games(server);
    games.addLibraryFolder();
    games.seedDemoLibrary();
    QVERIFY(server.start());
    GuestAtHome home;
    home.adjustOptions = [](ApplicationOptions &options) {
        options.qmlModuleFolders = webViewModuleFolders();
        options.beforeWindowShows = finishWebViewSharedContext;
    };
    startWebViewSharedContext();
    QVERIFY(home.start(server.baseUrl(), form));
    TarvoApplication &app = *home.app;
    QQuickWindow *window = home.window;
    AppRouter &router = app.navigation().router();
    const auto shot = [&](const QString &name) { saveShot(window, "TARVO_GAME_PLAYER_SHOTS", form + '_' + name); };
    const auto key = [window](Qt::Key k) { QTest::keyClick(window, k); };

    // The game's page, then Play by keys.
    router.push(Destinations::gameDetailOf(QString::fromLatin1(FakeGamesPlugin::kLibraryId), QStringLiteral("nes-1")));
    QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("gamePrimaryAction"), 30000);
    settleFrames(window);
    QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("gamePrimaryAction"), 30000);
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(router.currentPage()->screen(), QStringLiteral("GameEmulatorScreen"), 30000);
    GameEmulatorScreenModel *player = playerOf(app);
    QVERIFY(player);
    QTRY_VERIFY_WITH_TIMEOUT(player->session()->emulatorReady(), 90000);
    QCOMPARE(player->fatalError(), QString());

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
    key(Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(player->layer(), GameEmulatorScreenModel::Menu, 30000);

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
    home.stop();
}

TARVO_TEST_MAIN(GamePlayerEndToEndTest)
#include "test_game_player_e2e.moc"
