#pragma once

// The licence page of the About screen: the notices of the licence registry
// (the installed emulator cores' among them) as {package, text}, read when
// the page opens.

#include "ui/screens/settings/settings_screen_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

class LicencesScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList notices READ notices NOTIFY noticesChanged)

public:
    explicit LicencesScreenModel(QObject *parent = nullptr);
    LicencesScreenModel(SettingsServices &services, QObject *parent = nullptr);

    void componentComplete() override { load(); }

    QVariantList notices() const { return m_notices; }
    void load();

signals:
    void noticesChanged();

private:
    QVariantList m_notices;
};

} // namespace tarvo
