#pragma once

// What every settings page's model opens with. QML makes one with its parent
// only, and it takes the engine's SettingsServices as its component begins;
// C++ code and tests hand the services to the page's second constructor,
// which ends with `attachServices`. Either way `attached()` runs once, with
// the services in `m_services`.

#include <qml_singletons/engine_parts.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

class QQmlEngine;

namespace tarvo {

class SettingsServices;

class SettingsScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:

protected:
    explicit SettingsScreenModel(QObject *parent);

    // The C++ constructor's: the services are given.
    void attachServices(SettingsServices &services);
    // Runs once, when the services are known (from the engine or given).
    virtual void attached(SettingsServices &) {}
    // What else a page reads from its engine before it is attached.
    virtual void beginWithEngine(QQmlEngine *) {}

    QPointer<SettingsServices> m_services;

private:
    void takeFromEngine() override;
};

} // namespace tarvo
