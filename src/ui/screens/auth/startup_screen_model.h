#pragma once

#include "async_support/flow_guard.h"
#include <qml_singletons/engine_parts.h>
#include "ui/screens/auth/auth_screen_services.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class Timer;

// Decides where the application goes from "/": the restored session's home,
// the last server's user picker or server selection. Asks the view for the
// keyring warning through a signal and continues when the view answers; the
// PIN prompt is awaited.
class StartupScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool bootstrap READ bootstrap WRITE setBootstrap NOTIFY bootstrapChanged)

public:
    static constexpr int kSessionWaitMs = 15000;

    // QML: the sign-in services of the engine that makes it (classBegin).
    explicit StartupScreenModel(QObject *parent = nullptr);
    StartupScreenModel(AuthScreenServices services, QObject *parent);
    ~StartupScreenModel() override;


    bool bootstrap() const { return m_bootstrap; }
    void setBootstrap(bool value);

    Q_INVOKABLE void start();
    Q_INVOKABLE void secureStorageWarningClosed();

signals:
    void bootstrapChanged();
    void navigate(const QString &location);
    void secureStorageWarningRequested();

private:
    void takeFromEngine() override;

    void sessionReady();
    // The decision, top to bottom: stored servers, the session to restore,
    // its PIN, then home once the network settled.
    QCoro::Task<> decide();
    QCoro::Task<> settleThenHome(FlowTicket ticket);
    void routeWithoutSession();
    bool pinEnabledFor(const QString &userId) const;

    AuthScreenServices m_services;
    bool m_servicesFromEngine = false;
    bool m_bootstrap = false;
    bool m_started = false;
    bool m_proceeded = false;
    bool m_waitingForWarning = false;
    QString m_targetServerId;
    std::unique_ptr<Timer> m_sessionWait;
    QMetaObject::Connection m_stateConnection;
    FlowGeneration m_flow;
};

} // namespace tarvo
