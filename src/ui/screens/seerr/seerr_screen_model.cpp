#include "ui/screens/seerr/seerr_screen_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

SeerrScreenModel::SeerrScreenModel(QObject *parent) : RouteScreenModel(parent) {}

SeerrScreenModel::~SeerrScreenModel() = default;

void SeerrScreenModel::giveServices(SeerrServices *services)
{
    m_services = services;
    servicesGiven();
}

void SeerrScreenModel::takeServices(QQmlEngine *engine)
{
    m_services = qmlSingleton<SeerrServices>(engine);
}

} // namespace tarvo
