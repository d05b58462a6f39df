/*
 * Sets up the game services in the registry: storage, backend decision and option probe are built
 * at once, the core download service on first request. A single storage object gives the decision
 * its cores directory and the download service its paths. User preferences must be registered
 * beforehand, since they are fetched during the call.
 */
#include "di/modules/games_module.h"

#include "data/games/core_download_service.h"
#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "playback/games/core_option_probe.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace tarvo {

void registerGamesModule(ServiceRegistry &r, const QString &coreBuildServerBase, const QString &gameHostProgram)
{
    // Qt derives both paths from the application's name and organisation, so these must be set
    // before this runs.
    auto storage = std::make_shared<games::GameStorage>(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    r.registerSingleton(storage);
    const std::shared_ptr<UserPreferences> preferences = r.required<UserPreferences>("Games");
    // Receives a bare preferences pointer, so the preferences must outlive the decision.
    r.registerSingleton(std::make_shared<games::GameBackendDecision>(preferences.get(), storage->coresDirectory(),
                                                                     coreBuildServerBase));
    // Made when the cores screen first asks, with a network client of its own.
    r.registerLazySingleton<games::CoreDownloadService>([preferences, storage, coreBuildServerBase] {
        auto *network = new QNetworkAccessManager;
        games::CoreDownloadService::Collaborators c;
        c.preferences = preferences.get();
        c.network = network;
        c.clock = Clock::system();
        c.storage = *storage;
        c.buildServerBase = coreBuildServerBase;
        return std::shared_ptr<games::CoreDownloadService>(new games::CoreDownloadService(std::move(c)),
                                                           [network](games::CoreDownloadService *service) {
                                                               // The service holds the network client as a plain
                                                               // pointer, so it is destroyed first and never
                                                               // outlives the client.
                                                               delete service;
                                                               delete network;
                                                           });
    });
    // An empty program path selects the default host.
    r.registerSingleton(std::make_shared<games::CoreOptionProbe>(
        gameHostProgram.isEmpty() ? games::defaultGameHostProgram() : gameHostProgram, Clock::system()));
}

} // namespace tarvo
