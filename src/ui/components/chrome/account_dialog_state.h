#pragma once

#include "async_support/flow_guard.h"
#include "ui/components/chrome/chrome_services.h"
#include <qml_singletons/engine_parts.h>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ChromeServices;

struct StoredAccount {
    ChromeStoredServer server;
    ChromeStoredUser user;
};

// Every stored user of every stored server, servers in stored order and the
// users of one server most recently used first.
QList<StoredAccount> orderStoredAccounts(const QList<ChromeStoredServer> &servers,
                                         const std::function<QList<ChromeStoredUser>(const QString &)> &usersFor);
// The server's primary image of the user, with the stored token as
// "api_key" (Emby) or "ApiKey" (Jellyfin); empty without a token. The
// address carries a secret: it is never logged.
QString storedAccountAvatarUrl(const StoredAccount &account);

// The account menu: the stored-account list, which account is active, the
// busy flag of a running switch or sign-out, and the actions. Navigation
// outcomes are reported by signals; the dialog closes itself on them.
class AccountDialogState : public TakesEngineParts<QmlMade<QAbstractListModel>, ChromeServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY accountsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY accountsChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY accountsChanged)
    Q_PROPERTY(bool showSignOutAll READ showSignOutAll NOTIFY accountsChanged)

public:
    enum Roles { UserNameRole = Qt::UserRole + 1, ServerNameRole, AvatarUrlRole, ActiveRole, ServerIdRole, UserIdRole };

    // The dialog's results; `QuickConnect` asks the opener for a code.
    enum Result { NoResult, QuickConnect };
    Q_ENUM(Result)

    // QML: the services of the engine that makes it.
    explicit AccountDialogState(QObject *parent = nullptr);
    explicit AccountDialogState(ChromeServices &services, QObject *parent = nullptr);
    ~AccountDialogState() override;


    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_accounts.size()); }
    bool busy() const { return m_busy; }
    bool loaded() const { return m_loaded; }
    // The active account, else 0 with accounts, else -1 (the add-user card).
    int activeIndex() const;
    bool showSignOutAll() const { return m_accounts.size() >= 2; }
    const QList<StoredAccount> &accounts() const { return m_accounts; }

    Q_INVOKABLE void loadAccounts();
    Q_INVOKABLE void switchAccount(int index);
    Q_INVOKABLE void signOutCurrent();
    Q_INVOKABLE void signOutAll();
    // "/server?serverId=<id>" for the current server, else "/server-select".
    Q_INVOKABLE QString addUserRoute() const;
    // "/login?serverId=<id>&username=<encoded name>".
    static QString loginRoute(const QString &serverId, const QString &userName);

signals:
    void accountsChanged();
    void busyChanged();
    // Close the dialog, then go to the route (replacing the stack).
    void closeAndGo(const QString &route);
    // Close the dialog without navigating.
    void closeRequested();

private:
    // The flows; each stops where the dialog went away or a newer load started.
    QCoro::Task<> readAccounts();
    QCoro::Task<> switchTo(StoredAccount account);
    QCoro::Task<> signOut(bool everyone);

    void setBusy(bool busy);
    bool isActive(const StoredAccount &account) const;

    QList<StoredAccount> m_accounts;
    bool m_busy = false;
    bool m_loaded = false;
    FlowGeneration m_loadFlow;
};

// The Quick Connect authorization of another device's code.
class QuickConnectAuthorizer : public TakesEngineParts<QmlMade<>, ChromeServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // QML: the services of the engine that makes it.
    explicit QuickConnectAuthorizer(QObject *parent = nullptr);
    explicit QuickConnectAuthorizer(ChromeServices &services, QObject *parent = nullptr);


    bool running() const { return m_running; }
    // Digits only; nothing happens for an empty code.
    Q_INVOKABLE void authorize(const QString &code);

signals:
    void runningChanged();
    // The snack-bar text of the outcome.
    void finished(const QString &message);

private:
    QCoro::Task<> run(QString digits);

    bool m_running = false;
};

} // namespace tarvo
