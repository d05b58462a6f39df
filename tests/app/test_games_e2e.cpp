// The games library in the running application: by keys from home to a
// games library, a system (search, letters) and a game's page (player choice,
// play, back), with artwork held back while the player covers the games
// pages, and box art through the pages' own transport from the signed-in
// server; and the back-end decision: a game route opens the web player until
// the game's core is installed from the build server, then the native player.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "data/games/game_library.h"
#include "data/games/legacy_artwork_prefetch.h"
#include "data/games/retro_artwork_gate.h"
#include "home_library_tiles.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/game_grid_layout.h"
#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_poster_card_item.h"
#include "ui/screens/games/game_system_screen_model.h"
#include "ui/screens/games/retro_artwork_image.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

#include "../games/core_archives.h"
#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_core_builds.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

template <typename Model>
Model *modelOfTop(TarvoApplication &app)
{
    QQuickItem *page = topPageItem(app);
    return page ? page->findChild<Model *>() : nullptr;
}

// The first retro artwork item in an item's visual tree (a repeater's cells have no object parent).
RetroArtworkImage *firstArtIn(QQuickItem *item)
{
    if (auto *art = qobject_cast<RetroArtworkImage *>(item))
        return art;
    for (QQuickItem *child : item->childItems()) {
        if (RetroArtworkImage *art = firstArtIn(child))
            return art;
    }
    return nullptr;
}

// The retro artwork item of a card (a poster, a system card) on the top page.
RetroArtworkImage *artOf(TarvoApplication &app, QQuickWindow *window, const QString &card)
{
    QQuickItem *item = visibleOnTop(app, window, card);
    return item ? firstArtIn(item) : nullptr;
}

bool artIs(TarvoApplication &app, QQuickWindow *window, const QString &card, RetroArtworkImage::Status status)
{
    RetroArtworkImage *art = artOf(app, window, card);
    return art && art->status() == status;
}

int thumbnailRequests(FakeMediaServer &server)
{
    int n = 0;
    for (const FakeRequest &r : server.http().requests())
        n += r.path.contains(QLatin1String("/Thumb/")) ? 1 : 0;
    return n;
}

} // namespace

class GamesEndToEndTest : public QObject {
    Q_OBJECT

    // The retro artwork byte cache lies in the temporary folder: a new one for
    // every test and form, so box art cached by another run, another test or
    // an earlier form is never shown here.
    std::unique_ptr<QTemporaryDir> m_temporary;

private slots:
    void init()
    {
        QVERIFY(useOwnTemporaryFolder(m_temporary));
    }

    void keysReachAGameAndChangeItsPlayer()
    {
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        // A name that does not look like games: only the plugin's list makes it a games library.
        games.addLibraryFolder(QStringLiteral("Retro Shelf"));
        games.seedDemoLibrary();
        games.setBoxArtPending(QStringLiteral("snes-12"));
        QVERIFY(server.start());
        GuestAtHome home;
        QVERIFY(home.start(server.baseUrl()));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        // The navigation bars' library load refreshed the user's games libraries.
        QTRY_VERIFY_WITH_TIMEOUT(home.registry().get<games::GameLibraryRegistry>()->loaded(), 15000);
        const auto screenOf = [&] { return topScreen(router); };
        const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
        const auto focused = [window] { return focusedItemName(window); };
        const auto focusInside = [window](const QString &name) {
            for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == name)
                    return true;
            }
            return false;
        };

        // Home's library tile opens the games library (the plugin lists it).
        QVERIFY(openLibraryTileByKeys(app, window, QString::fromLatin1(FakeGamesPlugin::kLibraryId)));
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameLibraryScreen"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gameSystemCard_0")), 15000);
        QTRY_COMPARE(focused(), QStringLiteral("gameSystemGrid"));
        // The second system, by keys.
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameSystemScreen"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(modelOfTop<GameSystemScreenModel>(app), 15000);
        GameSystemScreenModel *system = modelOfTop<GameSystemScreenModel>(app);
        QTRY_VERIFY_WITH_TIMEOUT(!system->loading(), 15000);
        QCOMPARE(system->systemName(), QStringLiteral("Super Nintendo"));
        QCOMPARE(system->gameCount(), 12);
        QTRY_COMPARE(focused(), QStringLiteral("gameLetterBar"));
        // The posters' box art: the manifest's versioned sources, loaded by the page's
        // transport from the signed-in server only, and the games in view sent as priority.
        QTRY_VERIFY_WITH_TIMEOUT(artIs(app, window, QStringLiteral("gamePoster_0"), RetroArtworkImage::Ready), 20000);
        QVERIFY(artOf(app, window, QStringLiteral("gamePoster_0"))->managed());
        QVERIFY(!artOf(app, window, QStringLiteral("gamePoster_0"))->image().isNull());
        bool manifestAsked = false;
        int thumbs = 0;
        for (const FakeRequest &r : server.http().requests()) {
            manifestAsked = manifestAsked || (r.path.endsWith(QLatin1String("/ArtworkManifest"))
                                              && r.queryValue(QStringLiteral("system")) == QStringLiteral("snes"));
            if (r.path.contains(QLatin1String("/Thumb/"))) {
                ++thumbs;
                QVERIFY2(!server.userForRequest(r).isEmpty(), qPrintable(r.path));
                QCOMPARE(r.answeredStatus, 200);
            }
        }
        QVERIFY(manifestAsked);
        QVERIFY(thumbs > 0);
        // The one box art still being prepared is asked for first among the games in view.
        QTRY_VERIFY_WITH_TIMEOUT(!games.priorityRequests().isEmpty(), 10000);
        QVERIFY2(QByteArray::fromStdString(games.priorityRequests().first().dump()).contains("snes-12"),
                 games.priorityRequests().first().dump().c_str());

        // Up to the search: two words, prefixes of the title's and the file's words.
        press(Qt::Key_Up);
        QTRY_VERIFY(focusInside(QStringLiteral("gameSearchField")));
        for (const char c : QByteArrayLiteral("mar wor"))
            QTest::keyClick(window, c);
        QTRY_COMPARE(system->gameCount(), 1);
        QCOMPARE(system->viewModel()->visibleGames().first().id, QStringLiteral("snes-1"));
        for (int i = 0; i < 7; ++i)
            press(Qt::Key_Backspace);
        QTRY_COMPARE(system->gameCount(), 12);

        // Down to the letters, along them to "M", Select: Mecha Storm and Mystic Forest.
        press(Qt::Key_Down);
        QTRY_COMPARE(focused(), QStringLiteral("gameLetterBar"));
        press(Qt::Key_Right, 2 + 12);
        press(Qt::Key_Return);
        QTRY_COMPARE(system->selectedLetter(), QStringLiteral("M"));
        QCOMPARE(system->gameCount(), 2);
        // Down to the posters, the second one, Select: its page.
        press(Qt::Key_Down);
        QTRY_COMPARE(focused(), QStringLiteral("gamePosterGrid"));
        press(Qt::Key_Right);
        QTRY_COMPARE(system->activeGameId(), QStringLiteral("snes-12"));
        QTRY_COMPARE_WITH_TIMEOUT(system->hudTitle(), QStringLiteral("Mystic Forest"), 10000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(modelOfTop<GameDetailScreenModel>(app), 15000);
        GameDetailScreenModel *detail = modelOfTop<GameDetailScreenModel>(app);
        QTRY_COMPARE_WITH_TIMEOUT(detail->saveReadiness(), GameDetailScreenModel::Absent, 15000);
        QCOMPARE(detail->title(), QStringLiteral("Mystic Forest"));
        QTRY_COMPARE(focused(), QStringLiteral("gamePrimaryAction"));
        // A game without a choice of player has no core button: play at once.
        QVERIFY(!detail->canSelectCore());
        // Covered by the game's page, the system page holds no box art.
        QVERIFY(!system->artworkActive());
        const qsizetype hintsBefore = games.priorityRequests().size();
        press(Qt::Key_Escape);
        QTRY_COMPARE(screenOf(), QStringLiteral("GameSystemScreen"));
        // Back on it, its games around the focus go to the server again, the
        // focused one (still being prepared) first, and its posters show their art.
        QTRY_VERIFY_WITH_TIMEOUT(games.priorityRequests().size() > hintsBefore, 10000);
        QVERIFY2(QByteArray::fromStdString(games.priorityRequests().last().dump()).contains("snes-12"),
                 games.priorityRequests().last().dump().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(artIs(app, window, QStringLiteral("gamePoster_0"), RetroArtworkImage::Ready), 20000);
        press(Qt::Key_Escape);
        QTRY_COMPARE(screenOf(), QStringLiteral("GameLibraryScreen"));

        // The first system's first game offers two players: choose the second core.
        QTRY_COMPARE(focused(), QStringLiteral("gameSystemGrid"));
        press(Qt::Key_Left);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameSystemScreen"), 15000);
        system = modelOfTop<GameSystemScreenModel>(app);
        QTRY_VERIFY_WITH_TIMEOUT(system && !system->loading(), 15000);
        QTRY_COMPARE(focused(), QStringLiteral("gameLetterBar"));
        press(Qt::Key_Right, 2 + 18);
        press(Qt::Key_Return);
        QTRY_COMPARE(system->selectedLetter(), QStringLiteral("S"));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);
        detail = modelOfTop<GameDetailScreenModel>(app);
        QTRY_VERIFY_WITH_TIMEOUT(detail && detail->saveReadiness() == GameDetailScreenModel::Absent, 15000);
        QCOMPARE(detail->gameId(), QStringLiteral("nes-1"));
        QVERIFY(detail->canSelectCore());
        // The finished save check hands the focus to Play once more.
        settleFrames(window);
        QTRY_COMPARE(focused(), QStringLiteral("gamePrimaryAction"));
        press(Qt::Key_Right);
        QTRY_COMPARE(focused(), QStringLiteral("gameCoreAction"));
        press(Qt::Key_Return);
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("gameCoreOptions")));
        QTRY_COMPARE(focused(), QStringLiteral("gameCoreOptions"));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        // Backend first (the web player), then the core, then a fresh save check.
        QTRY_COMPARE_WITH_TIMEOUT(detail->coreLabel(), QStringLiteral("nestopia"), 15000);
        QStringList overrides;
        for (const FakeRequest &r : server.http().requests()) {
            if (r.method == "PUT" && r.path.contains(QLatin1String("/Games/nes-1/")))
                overrides << r.path.section(QLatin1Char('/'), -1);
        }
        QCOMPARE(overrides, (QStringList{"Backend", "Core"}));
        QTRY_COMPARE_WITH_TIMEOUT(detail->saveReadiness(), GameDetailScreenModel::Absent, 15000);
        settleFrames(window);
        QTRY_COMPARE(focused(), QStringLiteral("gamePrimaryAction"));

        // Play: the player route covers the games pages and their artwork stops.
        auto gate = home.registry().get<games::RetroArtworkActivityGate>();
        QVERIFY(gate->isOpen());
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameEmulatorScreen"), 15000);
        QVERIFY2(router.location().contains(QLatin1String("core=nestopia")), qPrintable(router.location()));
        QVERIFY(!gate->isOpen());
        QVERIFY(!detail->artworkActive());
        const int thumbsWhileCovered = thumbnailRequests(server);
        settleFrames(window);
        QCOMPARE(thumbnailRequests(server), thumbsWhileCovered);
        // Without the web view module the player shows why; back leaves it.
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gameEmulatorFatal")), 15000);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);
        QTRY_VERIFY(gate->isOpen());
        press(Qt::Key_Escape);
        QTRY_COMPARE(screenOf(), QStringLiteral("GameSystemScreen"));
        home.stop();
    }

    // A server whose plugin has no artwork manifests: the thumbnails of the
    // games around the focus are fetched ahead of their posters, four at a
    // time, into the cache the posters then load from (each game asked for
    // once); nothing more is fetched while a game's page covers the system.
    void thumbnailsAheadOfTheirPostersWithoutManifests()
    {
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        games.addLibraryFolder();
        games.seedDemoLibrary();
        games.setCapabilitiesMissing(true);
        // More games than a screen shows.
        const nlohmann::json first = games.games().at(0);
        for (int i = 1; i <= 200; ++i) {
            nlohmann::json more = first;
            more["id"] = QStringLiteral("snes-x%1").arg(i).toStdString();
            more["title"] = QStringLiteral("Zephyr Run %1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            more["system"] = "snes";
            more["fileName"] = QStringLiteral("Zephyr Run %1 (USA).sfc").arg(i).toStdString();
            games.games().push_back(more);
        }
        QVERIFY(server.start());
        GuestAtHome home;
        QVERIFY(home.start(server.baseUrl()));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        const auto screenOf = [&] { return topScreen(router); };
        const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
        // The thumbnails' answers wait for the test.
        const auto held = server.http().hold("GET", QStringLiteral("/Thumb/"));
        const auto releaseAndCount = [&] {
            held->releaseAll();
            return modelOfTop<GameSystemScreenModel>(app)->artwork()->thumbnailsFetching();
        };
        // The system's page by its link, as the library's card opens it.
        router.push(Destinations::gameSystemOf(QString::fromLatin1(FakeGamesPlugin::kLibraryId), QStringLiteral("snes"),
                                               QStringLiteral("Super Nintendo")));
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameSystemScreen"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(modelOfTop<GameSystemScreenModel>(app), 15000);
        GameSystemScreenModel *system = modelOfTop<GameSystemScreenModel>(app);
        QTRY_VERIFY_WITH_TIMEOUT(!system->loading(), 15000);
        QCOMPARE(system->systemName(), QStringLiteral("Super Nintendo"));
        QCOMPARE(system->gameCount(), 212);
        QTRY_COMPARE(focusedItemName(window), QStringLiteral("gameLetterBar"));
        // Down into the posters, then down the rows: the band follows the focus,
        // four of its thumbnails downloading at a time.
        press(Qt::Key_Down);
        QTRY_COMPARE(focusedItemName(window), QStringLiteral("gamePosterGrid"));
        QQuickItem *grid = visibleOnTop(app, window, QStringLiteral("gamePosterGrid"));
        QVERIFY(grid);
        const int columns = int(grid->width() / grid->property("cellWidth").toDouble());
        QVERIFY(columns > 0);
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Down);
            QTRY_COMPARE(system->activeGameId(), system->viewModel()->visibleGames().at((i + 1) * columns).id);
        }
        // (each band's workers; the older bands' end with their current download)
        QTRY_VERIFY_WITH_TIMEOUT(system->artwork()->thumbnailsFetching() >= games::LegacyArtworkPrefetch::kWorkers, 15000);
        // Answered, the band is fetched to its end and the focused poster shows its art.
        QTRY_COMPARE_WITH_TIMEOUT(releaseAndCount(), 0, 20000);
        const QString focusedGame = system->activeGameId();
        const auto shown = [&] {
            held->releaseAll();
            auto *poster = qobject_cast<GamePosterCardItem *>(
                visibleOnTop(app, window, QStringLiteral("gamePoster_%1").arg(4 * columns)));
            QQuickItem *plain = poster ? poster->plainArt() : nullptr;
            QQuickItem *image = plain ? findNamedItem(plain, QStringLiteral("artworkImage")) : nullptr;
            return poster && poster->gameId() == focusedGame && image && image->property("status").toInt() == 1; // Image.Ready
        };
        const auto shownState = [&] {
            auto *poster = qobject_cast<GamePosterCardItem *>(
                visibleOnTop(app, window, QStringLiteral("gamePoster_%1").arg(4 * columns)));
            QQuickItem *plain = poster ? poster->plainArt() : nullptr;
            QQuickItem *image = plain ? findNamedItem(plain, QStringLiteral("artworkImage")) : nullptr;
            return QStringLiteral("poster %1 game %2 (focused %3) art %4 image status %5 source %6")
                .arg(poster != nullptr)
                .arg(poster ? poster->gameId() : QString(), focusedGame)
                .arg(plain != nullptr)
                .arg(image ? image->property("status").toInt() : -1)
                .arg(image ? image->property("source").toString() : QString());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shown(), qPrintable(shownState()), 20000);
        for (const FakeRequest &r : server.http().requests()) {
            if (r.path.contains(QLatin1String("/Thumb/")))
                QVERIFY2(!server.userForRequest(r).isEmpty(), qPrintable(r.path));
        }

        // Further down the band reaches games not fetched yet; a game's page
        // covering the system cancels their downloads.
        press(Qt::Key_Down, 2);
        QTRY_VERIFY_WITH_TIMEOUT(system->artwork()->thumbnailsFetching() > 0, 15000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenOf(), QStringLiteral("GameDetailScreen"), 15000);
        QVERIFY(!system->artworkActive());
        QTRY_COMPARE(system->artwork()->thumbnailsFetching(), 0);
        held->releaseAll();
        home.stop();
    }

    // The three pages in each form: what each shows, with art and with the
    // fallback tiles (shots saved under TARVO_GAMES_SHOTS when it is set).
    void pagesInEachForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tv") << QStringLiteral("tv");
        QTest::newRow("desktop") << QStringLiteral("desktop");
        QTest::newRow("phone") << QStringLiteral("phone");
    }
    void pagesInEachForm()
    {
        QFETCH(QString, form);
        FakeMediaServer server;
        FakeGamesPlugin games(server);
        games.addLibraryFolder();
        games.seedDemoLibrary();
        QVERIFY(server.start());
        GuestAtHome home;
        QVERIFY(home.start(server.baseUrl(), form));
        TarvoApplication &app = *home.app;
        QQuickWindow *window = home.window;
        AppRouter &router = app.navigation().router();
        const QString lib = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
        const auto shot = [&](const QString &name) { saveShot(window, "TARVO_GAMES_SHOTS", form + QLatin1Char('_') + name); };

        router.push(Destinations::gamesLibrary(lib) + QStringLiteral("?title=Retro+Games"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gameSystemCard_5")), 15000);
        // The previews come from the systems' descriptors, without a manifest.
        QTRY_VERIFY_WITH_TIMEOUT(artIs(app, window, QStringLiteral("gameSystemCard_0"), RetroArtworkImage::Ready), 20000);
        shot(QStringLiteral("library"));

        router.push(Destinations::gameSystemOf(lib, QStringLiteral("snes"), QStringLiteral("Super Nintendo")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gamePoster_0")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(artIs(app, window, QStringLiteral("gamePoster_0"), RetroArtworkImage::Ready), 20000);
        GameSystemScreenModel *system = modelOfTop<GameSystemScreenModel>(app);
        QVERIFY(system);
        system->activate(0, true);
        QTRY_VERIFY_WITH_TIMEOUT(!system->hudTitle().isEmpty(), 10000);
        shot(QStringLiteral("system"));

        router.push(Destinations::gameDetailOf(lib, QStringLiteral("nes-1")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gamePrimaryAction")), 15000);
        GameDetailScreenModel *detail = modelOfTop<GameDetailScreenModel>(app);
        QTRY_COMPARE_WITH_TIMEOUT(detail->saveReadiness(), GameDetailScreenModel::Absent, 15000);
        QTRY_VERIFY(visibleOnTop(app, window, QStringLiteral("gameRelatedRail")));
        QTRY_VERIFY_WITH_TIMEOUT(artIs(app, window, QStringLiteral("gameDetailRetroPoster"), RetroArtworkImage::Ready), 20000);
        // Narrow windows off TV stack the page: the poster stands under the backdrop's top.
        QQuickItem *page = visibleOnTop(app, window, QStringLiteral("gameDetailScreen"));
        QVERIFY(page);
        QCOMPARE(page->property("portrait").toBool(), form == QLatin1String("phone"));
        shot(QStringLiteral("detail"));

        // Without readable art a card shows its own coloured tile.
        games.setDrawnArt(false);
        router.push(Destinations::gameSystemOf(lib, QStringLiteral("genesis"), QStringLiteral("Sega Genesis")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleOnTop(app, window, QStringLiteral("gamePoster_0")), 15000);
        // The unreadable box art was fetched and failed: no image, the tile shows (the source retries it once).
        const auto genesisArtAnswered = [&server] {
            for (const FakeRequest &r : server.http().requests()) {
                if (r.path.contains(QLatin1String("/Thumb/genesis-")) && r.answeredStatus == 200)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(genesisArtAnswered(), 20000);
        // A game the library's previews never showed (their art, fetched
        // while it was readable, stays cached): "genesis-2".
        const auto unseenPoster = [&]() -> RetroArtworkImage * {
            for (int i = 0; i < 12; ++i) {
                RetroArtworkImage *art = artOf(app, window, QStringLiteral("gamePoster_%1").arg(i));
                if (art && art->gameId() == u"genesis-2")
                    return art;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(unseenPoster() && unseenPoster()->status() != RetroArtworkImage::Loading, 20000);
        QVERIFY(unseenPoster()->image().isNull());
        shot(QStringLiteral("system_fallback"));
        if (form == QLatin1String("tv")) {
            // The first poster has the focus; back goes to the letters first, then leaves.
            QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(window), QStringLiteral("gamePosterGrid"), 10000);
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(focusedItemName(window), QStringLiteral("gameLetterBar"));
            QCOMPARE(router.currentPage()->screen(), QStringLiteral("GameSystemScreen"));
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(router.currentPage()->screen(), QStringLiteral("GameDetailScreen"));
        }
        home.stop();
    }

    void aGameOpensTheNativePlayerOnceItsCoreIsInstalled()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        FakeHttpServer buildServer;
        QVERIFY(buildServer.listen());
        const FakeCoreBuilds builds(buildServer, elfBytes());
        GuestAtHome home;
        home.adjustOptions = [&](ApplicationOptions &options) { options.coreBuildServerBase = builds.base(); };
        QVERIFY(home.start(server.baseUrl()));
        AppRouter &router = home.app->navigation().router();
        const auto screenOf = [&] { return topScreen(router); };

        router.go(QStringLiteral("/game-player/lib/g1?core=nes"));
        QTRY_COMPARE(screenOf(), QStringLiteral("GameEmulatorScreen"));

        // The cores screen's install, through the application's own services.
        auto storage = home.registry().get<games::GameStorage>();
        auto decision = home.registry().get<games::GameBackendDecision>();
        QVERIFY2(decision->supportsCoreDownloads(), qPrintable(decision->buildServerBase()));
        QNetworkAccessManager network;
        games::CoreDownloadService::Collaborators c;
        c.preferences = home.registry().get<UserPreferences>().get();
        c.network = &network;
        c.clock = Clock::system();
        c.storage = *storage;
        c.buildServerBase = decision->buildServerBase();
        games::CoreDownloadService cores(c);
        awaitTask(cores.download(QStringLiteral("fceumm")));
        QCOMPARE(awaitTask(decision->checkedCoreFile(QStringLiteral("fceumm"))).state, games::CoreFileState::verified);

        router.go(QStringLiteral("/home"));
        router.go(QStringLiteral("/game-player/lib/g1?core=nes"));
        QTRY_COMPARE(screenOf(), QStringLiteral("NativeGamePlayerScreen"));
        // The web player stays one parameter away, and other systems stay on it.
        router.go(QStringLiteral("/game-player/lib/g1?core=nes&backend=emulatorjs"));
        QTRY_COMPARE(screenOf(), QStringLiteral("GameEmulatorScreen"));
        router.go(QStringLiteral("/game-player/lib/g2?core=snes"));
        QTRY_COMPARE(screenOf(), QStringLiteral("GameEmulatorScreen"));

        // With native play switched off every game goes to the web player.
        awaitTask(home.registry().get<UserPreferences>()->set(UserPreferences::useNativeEmulator, false));
        router.go(QStringLiteral("/game-player/lib/g1?core=nes"));
        QTRY_COMPARE(screenOf(), QStringLiteral("GameEmulatorScreen"));
        home.stop();
    }
};

TARVO_TEST_MAIN(GamesEndToEndTest)
#include "test_games_e2e.moc"
