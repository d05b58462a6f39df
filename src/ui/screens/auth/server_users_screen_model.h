#pragma once

#include "async_support/flow_guard.h"
#include "auth/models/server.h"
#include <qml_singletons/engine_parts.h>
#include "ui/screens/auth/auth_screen_services.h"
#include "ui/screens/auth/secure_storage_notice.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// One card of the user picker.
struct MergedServerUser {
    QString id;
    QString name;
    std::optional<QString> imageTag;
    bool stored = false;
    bool hasPassword = true;
};

// A user card of the picker.
struct ServerUserRow {
    QString userId;
    QString name;
    QString imageUrl;
    bool operator==(const ServerUserRow &other) const = default;
};

// Stored users first, then public users not yet present, keyed by id.
QList<MergedServerUser> mergeServerUsers(const QList<PrivateUser> &stored, const QList<PublicUser> &publicUsers);

// The user picker of one server ("/server?serverId="): who is watching, and
// the quickest way in for the chosen user.
class ServerUsersScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY serverChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverChanged)
    Q_PROPERTY(QString loginDisclaimer READ loginDisclaimer NOTIFY serverChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *users READ users CONSTANT)
    // The warning that the keyring refused to keep the sign-in.
    Q_PROPERTY(tarvo::SecureStorageNotice *storageNotice READ storageNotice CONSTANT)

public:
    // QML: the sign-in services of the engine that makes it (classBegin).
    explicit ServerUsersScreenModel(QObject *parent = nullptr);
    ServerUsersScreenModel(AuthScreenServices services, QObject *parent);
    ~ServerUsersScreenModel() override;


    bool loading() const { return m_loading; }
    bool loaded() const { return m_server.has_value(); }
    QString serverName() const { return m_server ? m_server->name : QString(); }
    QString loginDisclaimer() const;
    QString errorMessage() const { return m_error; }
    RecordListModel<ServerUserRow> *users() const { return m_userRows; }
    SecureStorageNotice *storageNotice() const { return m_storageNotice; }
    const QList<MergedServerUser> &mergedUsers() const { return m_users; }

    Q_INVOKABLE void load(const QString &serverId);
    Q_INVOKABLE void chooseUser(int index);
    Q_INVOKABLE void addUser();
    Q_INVOKABLE void selectServer();

signals:
    void loadingChanged();
    void serverChanged();
    void errorMessageChanged();
    void navigate(const QString &location);

private:
    void takeFromEngine() override;

    // The flows; each runs top to bottom and stops where its ticket went stale.
    QCoro::Task<> loadUsers();
    QCoro::Task<> signInAs(MergedServerUser user, QString loginRoute);

    void showUsers(const QList<PublicUser> &publicUsers);
    void setUsers(const QList<MergedServerUser> &users);
    void failLoading();
    QString loginRouteFor(const MergedServerUser &user) const;

    AuthScreenServices m_services;
    bool m_servicesFromEngine = false;
    QString m_serverId;
    bool m_loading = true;
    QString m_error;
    std::optional<Server> m_server;
    QList<MergedServerUser> m_users;
    RecordListModel<ServerUserRow> *m_userRows;
    FlowGeneration m_loadFlow;
    FlowGeneration m_choiceFlow;
    SecureStorageNotice *m_storageNotice = new SecureStorageNotice(this);
};

} // namespace tarvo
