/*
 * Copies the registry's notices into a list of maps that QML can read, and announces the list when
 * it differs from the one held.
 */
#include "ui/screens/settings/licences_screen_model.h"

#include "data/games/game_core_licenses.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

LicencesScreenModel::LicencesScreenModel(QObject *parent) : SettingsScreenModel(parent) {}

LicencesScreenModel::LicencesScreenModel(SettingsServices &services, QObject *parent)
    : SettingsScreenModel(parent)
{
    attachServices(services);
}

void LicencesScreenModel::load()
{
    QVariantList notices;
    // Without services or a registry the list stays empty, which also clears notices read earlier.
    if (m_services && m_services->licences) {
        for (const LicenceNotice &notice : m_services->licences->notices())
            notices.append(QVariantMap{{QStringLiteral("package"), notice.package}, {QStringLiteral("text"), notice.text}});
    }
    // An unchanged list sends no signal, so reopening does not make bindings rebuild.
    if (notices == m_notices)
        return;
    m_notices = notices;
    emit noticesChanged();
}

} // namespace tarvo
