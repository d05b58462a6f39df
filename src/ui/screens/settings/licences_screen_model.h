#pragma once

// The licence page of the About screen: the notices of the licence registry
// (the installed emulator cores' among them) as {package, text}, read when
// the page opens.

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

class LicencesScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList notices READ notices NOTIFY noticesChanged)

public:
    explicit LicencesScreenModel(QObject *parent = nullptr);
    LicencesScreenModel(SettingsServices &services, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { load(); }

    QVariantList notices() const { return m_notices; }
    void load();

signals:
    void noticesChanged();

private:
    QPointer<SettingsServices> m_services;
    QVariantList m_notices;
};

} // namespace tarvo
