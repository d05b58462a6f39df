#include "ui/screens/games/games_screen_services.h"

#include "data/games/game_library.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/api/games_api.h>
#include <server_core/secret_masking.h>

#include <QQmlEngine>

namespace tarvo {

GamesScreenServices::GamesScreenServices(QObject *parent) : QObject(parent) {}

GamesScreenServices *GamesScreenServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<GamesScreenServices>(engine, [engine] { return new GamesScreenServices(engine); });
}

QString gameBoxArtUrl(GamesApi &api, const QString &libraryId, const QString &gameId, const QString &role)
{
    const QString url = api.thumbUrl(gameId, role, libraryId);
    return url.isEmpty() ? QString() : stripSecretsFromUrl(url);
}

QString gameFallbackColorName(const QString &key) { return games::gameFallbackColor(key).name(); }

} // namespace tarvo
