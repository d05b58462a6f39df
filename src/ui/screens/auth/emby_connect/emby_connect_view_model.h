#pragma once

#include "auth/repositories/emby_connect_repository.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class PreferenceStore;

// The Emby Connect screen: account sign-in, the list of linked servers, and
// the connection to one of them. A user whose profile has a PIN proves it
// before the session opens; refused, the user is only stored and the screen
// leads to the user picker. Account name and password are never logged.
class EmbyConnectViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList servers READ servers NOTIFY changed)

public:
    enum Phase { Credentials, Authenticating, ServerList, ConnectingToServer };
    Q_ENUM(Phase)

    explicit EmbyConnectViewModel(QObject *parent = nullptr);
    ~EmbyConnectViewModel() override;

    // Tests give their own services; otherwise the installed sign-in services are used.
    void setServices(std::shared_ptr<EmbyConnectRepository> repository, std::shared_ptr<PreferenceStore> pinStore);

    Phase phase() const { return m_phase; }
    QString errorText() const { return m_errorText; }
    // One map per linked server: "name", "address" (the first candidate, or
    // the no-address text) and "hasAddress".
    QVariantList servers() const;

    // Signs in with the account name (trimmed) and the password as typed. An
    // empty name does nothing; a call while signing in is ignored.
    Q_INVOKABLE void signIn(const QString &accountName, const QString &password);
    Q_INVOKABLE void connectToServer(int index);
    // Try Again: clears the message and returns to the form or the list.
    Q_INVOKABLE void resetAfterError();
    Q_INVOKABLE void back();

    static QString messageForFailure(const std::optional<EmbyConnectFailure> &failure,
                                     const std::optional<QString> &fallbackTarget, const AppLocalizations &l10n);

    // Ends of the awaited steps, for the coroutines that ran them.
    void signInFinished(int generation, const EmbyConnectAuthResult &result);
    void signInFailed(int generation, std::exception_ptr error);
    void connectionFinished(int generation, const QString &serverName, const EmbyConnectConnectionResult &result);
    void connectionFailed(int generation, const QString &serverName, std::exception_ptr error);
    PreferenceStore *pinStore() const { return m_pinStore.get(); }

signals:
    void changed();
    // Replace the current location (the router's go).
    void navigationRequested(const QString &location);

private:
    void ensureServices();
    void installPinPrompt();
    void setPhase(Phase phase, const QString &error);

    std::shared_ptr<EmbyConnectRepository> m_repository;
    std::shared_ptr<PreferenceStore> m_pinStore;
    bool m_servicesResolved = false;
    Phase m_phase = Credentials;
    QString m_errorText;
    QString m_accountName;
    std::optional<EmbyConnectAuthSession> m_session;
    int m_generation = 0;
};

} // namespace tarvo
