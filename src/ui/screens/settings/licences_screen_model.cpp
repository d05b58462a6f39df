#include "ui/screens/settings/licences_screen_model.h"

#include "data/games/game_core_licenses.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

LicencesScreenModel::LicencesScreenModel(QObject *parent) : QObject(parent) {}

LicencesScreenModel::LicencesScreenModel(SettingsServices &services, QObject *parent)
    : QObject(parent), m_services(&services)
{
}

void LicencesScreenModel::classBegin()
{
    if (!m_services)
        m_services = qmlSingleton<SettingsServices>(qmlEngine(this));
}

void LicencesScreenModel::load()
{
    QVariantList notices;
    if (m_services && m_services->licences) {
        for (const LicenceNotice &notice : m_services->licences->notices())
            notices.append(QVariantMap{{QStringLiteral("package"), notice.package}, {QStringLiteral("text"), notice.text}});
    }
    if (notices == m_notices)
        return;
    m_notices = notices;
    emit noticesChanged();
}

} // namespace tarvo
