/*
 * Hands a settings page its services, taken from the QML engine or passed in, and sets the pointer
 * before the page's own hook runs.
 */
#include "ui/screens/settings/settings_screen_model.h"

#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

SettingsScreenModel::SettingsScreenModel(QObject *parent) : TakesEngineParts(parent) {}

void SettingsScreenModel::takeFromEngine()
{
    // Services given by the C++ constructor win, so `attached()` is not run a second time.
    if (m_services)
        return;
    QQmlEngine *engine = engineOf(this);
    beginWithEngine(engine);
    if (SettingsServices *services = qmlSingleton<SettingsServices>(engine))
        attachServices(*services);
}

void SettingsScreenModel::attachServices(SettingsServices &services)
{
    m_services = &services;
    attached(services);
}

} // namespace tarvo
