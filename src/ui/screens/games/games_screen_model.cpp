#include "ui/screens/games/games_screen_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

GamesScreenModel::GamesScreenModel(QObject *parent) : RouteScreenModel(parent) {}

GamesScreenModel::~GamesScreenModel() = default;

void GamesScreenModel::giveServices(GamesScreenServices *services)
{
    m_services = services;
    servicesGiven();
}

void GamesScreenModel::takeServices(QQmlEngine *engine) { m_services = qmlSingleton<GamesScreenServices>(engine); }

} // namespace tarvo
