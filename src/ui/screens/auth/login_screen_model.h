#pragma once

#include "async_support/flow_guard.h"
#include "auth/models/login_state.h"
#include "auth/models/server.h"
#include <qml_singletons/engine_parts.h>
#include "ui/screens/auth/auth_screen_services.h"
#include "ui/screens/auth/secure_storage_notice.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class Timer;

// Sign-in to one stored server by user name and password or, on Jellyfin, by
// a Quick Connect code approved elsewhere; then the PIN step and "/home".
class LoginScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY serverChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverChanged)
    Q_PROPERTY(bool quickConnectOffered READ quickConnectOffered NOTIFY serverChanged)
    Q_PROPERTY(bool hasUsername READ hasUsername NOTIFY routeInputsChanged)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY routeInputsChanged)
    Q_PROPERTY(QString initialUsername READ initialUsername NOTIFY routeInputsChanged)
    Q_PROPERTY(QStringList recentUsernames READ recentUsernames NOTIFY routeInputsChanged)
    Q_PROPERTY(bool quickConnectSelected READ quickConnectSelected NOTIFY quickConnectSelectedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool certificatePrompt READ certificatePrompt NOTIFY certificatePromptChanged)
    Q_PROPERTY(QString code READ displayCode NOTIFY codeChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY codeChanged)
    // The warning that the keyring refused to keep the sign-in.
    Q_PROPERTY(tarvo::SecureStorageNotice *storageNotice READ storageNotice CONSTANT)

public:
    // The control a focus request names.
    enum class Control { Username, Password, SignIn, AllowSelfSigned };
    Q_ENUM(Control)

    static constexpr int kPollIntervalMs = 5000;

    // QML: the sign-in services of the engine that makes it (classBegin).
    explicit LoginScreenModel(QObject *parent = nullptr);
    LoginScreenModel(AuthScreenServices services, QObject *parent);
    ~LoginScreenModel() override;


    bool loading() const { return !m_server.has_value(); }
    QString serverName() const { return m_server ? m_server->name : QString(); }
    bool hasUsername() const { return m_username.has_value(); }
    bool hasPassword() const { return m_hasPassword; }
    QString initialUsername() const { return m_username.value_or(QString()); }
    QStringList recentUsernames() const { return m_recent; }
    bool quickConnectOffered() const { return m_quickConnectOffered; }
    bool quickConnectSelected() const { return m_quickConnectSelected; }
    bool busy() const { return m_busy; }
    QString errorText() const { return m_error; }
    bool certificatePrompt() const { return m_certificatePrompt; }
    QString displayCode() const;
    bool hasCode() const { return !m_code.isEmpty(); }
    SecureStorageNotice *storageNotice() const { return m_storageNotice; }
    bool polling() const;
    // A Quick Connect check is out.
    bool checkingQuickConnect() const { return m_pollOutstanding; }

    // The route's inputs: server id, user name (null: none) and has-password.
    Q_INVOKABLE void init(const QString &serverId, const QVariant &username, bool hasPassword);
    Q_INVOKABLE void login(const QString &username, const QString &password);
    Q_INVOKABLE void selectQuickConnect();
    Q_INVOKABLE void selectPassword();
    // The certificate prompt's button: finds the server's certificate and asks
    // the view to confirm it (certificateConsentRequested).
    Q_INVOKABLE void askToTrustCertificate();
    // The user's answer; yes pins the certificate to this server and retries.
    Q_INVOKABLE void certificateConsent(bool yes, const QString &username, const QString &password);
    Q_INVOKABLE void navigateBack();
    Q_INVOKABLE void pollQuickConnect();

signals:
    void serverChanged();
    void routeInputsChanged();
    void quickConnectSelectedChanged();
    void busyChanged();
    void errorTextChanged();
    void certificatePromptChanged();
    void codeChanged();
    void navigate(const QString &location);
    void focusRequested(tarvo::LoginScreenModel::Control target);
    void certificateConsentRequested(const QString &fingerprint);

private:
    void takeFromEngine() override;

    // The flows; each runs top to bottom and stops where its ticket went stale.
    QCoro::Task<> openServer();
    QCoro::Task<> signIn(QString username, QString password);
    QCoro::Task<> requestQuickConnectCode(bool isInitial);
    QCoro::Task<> checkQuickConnect();
    QCoro::Task<> fetchCertificate();
    QCoro::Task<> trustCertificate(QByteArray fingerprint, QString username, QString password);
    // The PIN step after a session was made, then "/home".
    QCoro::Task<> finishSignIn(FlowTicket ticket, QString userId, bool passwordPath);

    void useServer(const Server &server);
    void startQuickConnect(bool isInitial);
    void stopPolling();
    void cancelQuickConnect();
    void showQuickConnectFailure(std::exception_ptr error, bool isInitial);
    void failLogin(const QString &text);
    void showUntrustedCertificate();
    void focusCredentialEntry();
    void setBusy(bool busy);
    void setError(const QString &text);
    void setCertificatePrompt(bool shown);
    void setQuickConnectSelected(bool selected);

    AuthScreenServices m_services;
    bool m_servicesFromEngine = false;
    QString m_serverId;
    std::optional<QString> m_username;
    bool m_hasPassword = true;
    QStringList m_recent;
    std::optional<Server> m_server;
    std::shared_ptr<MediaServerClient> m_client;
    bool m_busy = false;
    QString m_error;
    // The screen opened because the server refused the session (its sentence shown).
    bool m_endedSession = false;
    bool m_certificatePrompt = false;
    bool m_quickConnectOffered = false;
    bool m_quickConnectSelected = true;
    std::unique_ptr<Timer> m_pollTimer;
    bool m_pollOutstanding = false;
    bool m_quickConnectStarting = false;
    QString m_code;
    QString m_secret;
    QString m_pendingFingerprint;
    FlowGeneration m_screenFlow;
    FlowGeneration m_signInFlow;
    FlowGeneration m_quickConnectFlow;
    FlowGeneration m_certificateFlow;
    SecureStorageNotice *m_storageNotice = new SecureStorageNotice(this);
};

} // namespace tarvo
