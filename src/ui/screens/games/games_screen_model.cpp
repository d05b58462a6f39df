/*
 * Passes construction on to RouteScreenModel and adds no behaviour of its own.
 */
#include "ui/screens/games/games_screen_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

GamesScreenModel::GamesScreenModel(QObject *parent) : RouteScreenModel(parent) {}

GamesScreenModel::~GamesScreenModel() = default;

} // namespace tarvo
