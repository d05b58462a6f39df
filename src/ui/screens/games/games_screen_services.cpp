#include "ui/screens/games/games_screen_services.h"

#include "data/games/game_library.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

GamesScreenServices::GamesScreenServices(QObject *parent) : QObject(parent) {}

GamesScreenServices *GamesScreenServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<GamesScreenServices>(engine, [engine] { return new GamesScreenServices(engine); });
}

QString gameFallbackColorName(const QString &key) { return games::gameFallbackColor(key).name(); }

} // namespace tarvo
