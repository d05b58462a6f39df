#pragma once

// The native core player's end-to-end start: the demo's game library with
// the NES test program as the first NES game's ROM, Debian's nestopia core
// installed as this device's NES core, and the walk by keys from home to
// Star Pilot's page and into the player.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "game_page_by_keys.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "home_library_tiles.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_system_screen_model.h"
#include "ui/screens/games/native_game_player_screen_model.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

// The files of this build that a native player's start uses: the NES test
// program, the NES core and the game host program. Their paths are compile
// definitions of the program that includes this header; the functions below
// take them as values, so that a program whose definitions follow its
// includes (the benchmarks' compile check) names them itself.
struct NativeGameFiles {
    QString program;
    QString core;
    QString gameHost;
};
#if defined(TARVO_NES_PROGRAM) && defined(TARVO_NESTOPIA_CORE) && defined(TARVO_GAME_HOST)
inline NativeGameFiles nativeGameFiles()
{
    return {QStringLiteral(TARVO_NES_PROGRAM), QStringLiteral(TARVO_NESTOPIA_CORE), QStringLiteral(TARVO_GAME_HOST)};
}
#endif

// The screen model of the page on top, if it is a `Model`'s page.
template <typename Model>
Model *nativeModelOfTop(TarvoApplication &app)
{
    QQuickItem *page = topPageItem(app);
    return page ? page->findChild<Model *>() : nullptr;
}

// The demo's library, with the test program as the first NES game's ROM.
inline void seedNativeGames(FakeGamesPlugin &games, const NativeGameFiles &files)
{
    games.addLibraryFolder();
    games.seedDemoLibrary();
    QFile program(files.program);
    if (program.open(QIODevice::ReadOnly))
        games.setRomBytes(QStringLiteral("nes-1"), program.readAll());
}

// The NES core installed as this device's NES core.
inline bool installNesCore(GuestAtHome &home, const NativeGameFiles &files)
{
    const auto storage = home.registry().get<games::GameStorage>();
    const QString folder = storage->coresDirectory();
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/") + games::coreFileName(QStringLiteral("fceumm"));
    QFile::remove(target);
    if (!QFile::copy(files.core, target))
        return false;
    // As an install records it: a load checks the file against it.
    const auto preferences = home.registry().get<UserPreferences>();
    awaitTask(games::storeCoreDigest(*preferences, QStringLiteral("fceumm"), games::coreFileDigest(target)));
    awaitTask(games::storeInstalledCoreIds(*preferences, {QStringLiteral("fceumm")}));
    return true;
}

// The colour in the middle of the window.
inline QRgb centreOf(QQuickWindow *window)
{
    const QImage image = window->grabWindow();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

// No core build server; the game host program of this build.
inline void adjustNativeOptions(ApplicationOptions &options, const NativeGameFiles &files)
{
    options.coreBuildServerBase = QStringLiteral("http://127.0.0.1:9/");
    options.gameHostProgram = files.gameHost;
}

// The demo's games on `server`, which starts; the application (in `form`)
// signed in at home against it, with the NES core installed.
inline bool startNativeGameHome(FakeMediaServer &server, FakeGamesPlugin &games, GuestAtHome &home,
                                const NativeGameFiles &files, const QString &form = {})
{
    seedNativeGames(games, files);
    if (!server.start())
        return false;
    home.adjustOptions = [files](ApplicationOptions &options) { adjustNativeOptions(options, files); };
    return home.start(server.baseUrl(), form) && installNesCore(home, files);
}

// By keys: home's library tile, the NES system, the letter S, Star Pilot's
// page, Play. The running player's model, or null (the step that failed is
// told).
inline NativeGamePlayerScreenModel *playStarPilotByKeys(TarvoApplication &app, QQuickWindow *window)
{
    AppRouter &router = app.navigation().router();
    const auto screenOf = [&router] { return topScreen(router); };
    const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
    const auto focused = [window] { return focusedItemName(window); };
    const auto step = [&](const char *what, const auto &done, int limitMs = 15000) {
        if (QTest::qWaitFor(done, limitMs))
            return true;
        qWarning() << "game walk:" << what << "never came; screen:" << screenOf() << "focused:" << focused();
        return false;
    };

    if (!openStarPilotPageByKeys(app, window))
        return nullptr;
    if (auto *detail = nativeModelOfTop<GameDetailScreenModel>(app); detail->saveReadiness() != GameDetailScreenModel::Absent) {
        qWarning() << "game walk: the page has a save already" << detail->saveReadiness();
        return nullptr;
    }
    press(Qt::Key_Return);
    // The NES game ("nes", the server's core name) opens the native player.
    NativeGamePlayerScreenModel *game = nullptr;
    if (!step("the native player", [&] { return screenOf() == u"NativeGamePlayerScreen"; })
        || !step("the player's model", [&] { return (game = nativeModelOfTop<NativeGamePlayerScreenModel>(app)) != nullptr; }))
        return nullptr;
    if (!step("the running game", [&] { return game->running(); }, 30000)) {
        qWarning() << "game walk: the player says" << game->fatalError();
        return nullptr;
    }
    return game;
}

} // namespace tarvo::test
