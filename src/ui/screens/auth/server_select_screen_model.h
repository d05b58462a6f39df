#pragma once

#include "async_support/flow_guard.h"
#include <qml_singletons/engine_parts.h>
#include "ui/screens/auth/auth_screen_services.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ServerDiscoveryRun;
struct Server;

// A server as the selection lists show it; `subtitle` is empty for a
// discovered server.
struct ServerRow {
    QString serverId;
    QString name;
    QString address;
    QString subtitle;
    bool emby = false;
    bool operator==(const ServerRow &other) const = default;
};

// Server selection: saved servers, servers found on the local network, adding
// a server by address (the dialog's state lives here too), trusting one
// server's self-signed certificate and removing a saved server.
class ServerSelectScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RecordListModelBase *savedServers READ savedServers CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *discoveredServers READ discoveredServers CONSTANT)
    Q_PROPERTY(QStringList recentAddresses READ recentAddresses NOTIFY savedServersChanged)
    Q_PROPERTY(bool discovering READ discovering NOTIFY discoveringChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasPendingSelfSigned READ hasPendingSelfSigned NOTIFY stateChanged)
    Q_PROPERTY(QString pendingFingerprint READ pendingFingerprint NOTIFY stateChanged)
    Q_PROPERTY(bool dialogOpen READ dialogOpen WRITE setDialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(bool dialogConnecting READ dialogConnecting NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogError READ dialogError NOTIFY dialogChanged)
    Q_PROPERTY(bool dialogHasPendingSelfSigned READ dialogHasPendingSelfSigned NOTIFY dialogChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)

public:
    // The add-server dialog's control a focus request names.
    enum class DialogControl { Connect, AllowSelfSigned };
    Q_ENUM(DialogControl)

    // QML: the sign-in services of the engine that makes it (classBegin).
    explicit ServerSelectScreenModel(QObject *parent = nullptr);
    ServerSelectScreenModel(AuthScreenServices services, QObject *parent);
    ~ServerSelectScreenModel() override;


    RecordListModel<ServerRow> *savedServers() const { return m_saved; }
    RecordListModel<ServerRow> *discoveredServers() const { return m_discovered; }
    QStringList recentAddresses() const;
    bool discovering() const { return m_discovering; }
    bool connecting() const { return m_connecting; }
    QString errorMessage() const { return m_error; }
    bool hasPendingSelfSigned() const { return m_pending.has_value(); }
    QString pendingFingerprint() const;
    bool dialogOpen() const { return m_dialogOpen; }
    void setDialogOpen(bool open);
    bool dialogConnecting() const { return m_dialogConnecting; }
    QString dialogError() const { return m_dialogError; }
    bool dialogHasPendingSelfSigned() const { return m_dialogPending.has_value(); }
    QString versionLabel() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void openSavedServer(const QString &serverId);
    Q_INVOKABLE void connectToDiscovered(int index);
    // The add-server dialog's submission; an empty (trimmed) text does nothing.
    Q_INVOKABLE void submitAddress(const QString &address);
    // The server address given at start, once; empty when none is waiting.
    Q_INVOKABLE QString takeStartAddress();
    // After the user trusted the pending certificate (screen or dialog).
    Q_INVOKABLE void retryWithTrustedCertificate(bool fromDialog);
    Q_INVOKABLE QString dialogPendingFingerprint() const;
    Q_INVOKABLE void deleteServer(const QString &serverId);
    Q_INVOKABLE QString serverName(const QString &serverId) const;
    Q_INVOKABLE void openEmbyConnect();

    struct Pending {
        QString address;
        QString fingerprint;
    };

signals:
    // The saved servers were read again (the list and the recent addresses).
    void savedServersChanged();
    void discoveringChanged();
    void stateChanged();
    void dialogChanged();
    void navigate(const QString &location);
    // The dialog is done (a server was added).
    void dialogCloseRequested();
    // Which dialog control should take focus.
    void dialogFocusRequested(tarvo::ServerSelectScreenModel::DialogControl control);

private:
    void takeFromEngine() override;

    // The flows; each stops where its owner went away. Adds from the list
    // and from the dialog share one generation: the newest add alone answers.
    QCoro::Task<> loadServers();
    QCoro::Task<> addServer(QString address, QByteArray fingerprint, bool fromDialog);
    QCoro::Task<> removeServer(QString id);

    void refreshSavedServers();
    void finishAdd(const std::optional<Server> &added, const std::optional<Pending> &pending, bool fromDialog);
    void startDiscovery();
    void addDiscovered(const QString &id, const QString &name, const QString &address, int type);
    std::optional<Pending> pendingFromFailure() const;

    AuthScreenServices m_services;
    bool m_servicesFromEngine = false;
    RecordListModel<ServerRow> *m_saved;
    RecordListModel<ServerRow> *m_discovered;
    bool m_discovering = false;
    bool m_connecting = false;
    QString m_error;
    std::optional<Pending> m_pending;
    bool m_dialogOpen = false;
    bool m_dialogConnecting = false;
    QString m_dialogError;
    std::optional<Pending> m_dialogPending;
    QPointer<ServerDiscoveryRun> m_run;
    std::shared_ptr<void> m_discoveryService;
    FlowGeneration m_loadFlow;
    FlowGeneration m_addFlow;
};

} // namespace tarvo
