#include "di/modules/games_module.h"

#include "data/games/game_cores.h"
#include "data/games/game_storage.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include <QStandardPaths>

namespace tarvo {

void registerGamesModule(ServiceRegistry &r, const QString &coreBuildServerBase)
{
    auto storage = std::make_shared<games::GameStorage>(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    r.registerSingleton(storage);
    const std::shared_ptr<UserPreferences> preferences = r.required<UserPreferences>("Games");
    r.registerSingleton(std::make_shared<games::GameBackendDecision>(preferences.get(), storage->coresDirectory(),
                                                                     coreBuildServerBase));
}

} // namespace tarvo
