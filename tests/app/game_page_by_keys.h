#pragma once

// A game's page reached from home by keys, as a user does: the library
// tile, the NES system, the letter S, Star Pilot's card, with the keys on
// its Play button. Which player Play opens is the caller's to check.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "home_library_tiles.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/game_detail_screen_model.h"
#include "ui/screens/games/game_system_screen_model.h"

#include "fakes/fake_games_plugin.h"

#include <QDebug>
#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

// True once Star Pilot's page shows with the keys on Play (the step that
// failed is told otherwise).
inline bool openStarPilotPageByKeys(TarvoApplication &app, QQuickWindow *window)
{
    AppRouter &router = app.navigation().router();
    const auto screenOf = [&router] { return topScreen(router); };
    const auto modelOfTop = [&app]<typename Model>(Model *) -> Model * {
        QQuickItem *page = topPageItem(app);
        return page ? page->findChild<Model *>() : nullptr;
    };
    const auto press = [window](Qt::Key key, int times = 1) { pressKeyTimes(window, key, times); };
    const auto focused = [window] { return focusedItemName(window); };
    const auto step = [&](const char *what, const auto &done, int limitMs = 20000) {
        if (QTest::qWaitFor(done, limitMs))
            return true;
        qWarning() << "game page walk:" << what << "never came; screen:" << screenOf() << "focused:" << focused();
        return false;
    };

    if (!openLibraryTileByKeys(app, window, QString::fromLatin1(FakeGamesPlugin::kLibraryId))
        || !step("the game library", [&] { return screenOf() == u"GameLibraryScreen"; })
        || !step("the first system card", [&] { return visibleOnTop(app, window, QStringLiteral("gameSystemCard_0")); })
        || !step("the system grid's focus", [&] { return focused() == u"gameSystemGrid"; }))
        return false;
    press(Qt::Key_Return);
    GameSystemScreenModel *system = nullptr;
    if (!step("the NES system", [&] { return screenOf() == u"GameSystemScreen"; })
        || !step("the system's games", [&] {
               return (system = modelOfTop(static_cast<GameSystemScreenModel *>(nullptr))) && !system->loading();
           })
        || !step("the first focus", [&] { return focused() == u"gameLetterBar" || focused() == u"gamePosterGrid"; }))
        return false;
    // On TV the first poster takes the focus; back leads to the letter bar.
    if (focused() == u"gamePosterGrid")
        press(Qt::Key_Escape);
    if (!step("the letter bar's focus", [&] { return focused() == u"gameLetterBar"; }))
        return false;
    press(Qt::Key_Right, 2 + 18);
    press(Qt::Key_Return);
    if (!step("the letter S", [&] { return system->selectedLetter() == u"S"; }))
        return false;
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    GameDetailScreenModel *detail = nullptr;
    if (!step("Star Pilot's page", [&] { return screenOf() == u"GameDetailScreen"; })
        || !step("the page's save state", [&] {
               return (detail = modelOfTop(static_cast<GameDetailScreenModel *>(nullptr)))
                      && detail->saveReadiness() != GameDetailScreenModel::Checking;
           }))
        return false;
    if (detail->gameId() != u"nes-1") {
        qWarning() << "game page walk: the page opened is" << detail->gameId() << "not nes-1";
        return false;
    }
    settleFrames(window);
    return step("the Play button's focus", [&] { return focused() == u"gamePrimaryAction"; });
}

} // namespace tarvo::test
