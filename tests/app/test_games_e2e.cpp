// The games back-end decision in the running application: a game route opens
// the web player until the game's core is installed from the build server,
// then the native player.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

#include "../games/core_archives.h"
#include "fakes/await_task.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QNetworkAccessManager>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

class GamesEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aGameOpensTheNativePlayerOnceItsCoreIsInstalled()
    {
        FakeMediaServer server;
        QVERIFY(server.start());
        FakeHttpServer buildServer;
        QVERIFY(buildServer.listen());
        buildServer.route("GET", QStringLiteral("/nightly/linux/x86_64/latest/fceumm_libretro.so.zip"),
                          [](const FakeRequest &) {
                              return FakeResponse::text(zipOf({{"fceumm_libretro.so", elfBytes()}}));
                          });
        GuestAtHome home;
        home.adjustOptions = [&](ApplicationOptions &options) {
            options.coreBuildServerBase = buildServer.origin() + QStringLiteral("/");
        };
        QVERIFY(home.start(server.baseUrl()));
        AppRouter &router = home.app->navigation().router();
        const auto screenOf = [&] {
            RoutePage *page = router.currentPage();
            return page ? page->screen() : QString();
        };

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
        QVERIFY(cores.verifiedCorePath(QStringLiteral("fceumm")));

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
