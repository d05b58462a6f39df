/*
 * Passes the parent to RouteScreenModel and defines the shared page base's destructor out of line.
 */
#include "ui/screens/seerr/seerr_screen_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

SeerrScreenModel::SeerrScreenModel(QObject *parent) : RouteScreenModel(parent) {}

SeerrScreenModel::~SeerrScreenModel() = default;

} // namespace tarvo
