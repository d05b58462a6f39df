/*
 * Holds the state of a sign-in screen and hands it to QML through read-only properties, so a view
 * changes it only by calling the invokable methods. Results of awaited calls come back through the
 * public step methods, which take what the call produced, such as a login state, a code with its
 * secret or a fingerprint. What the view must do itself leaves as signals: going to another
 * location, moving the focus and asking for consent to a certificate. The password path and the
 * code path share the server, the client and the busy and error fields.
 */
#pragma once

#include "auth/models/login_state.h"
#include "auth/models/server.h"
#include "ui/screens/auth/auth_screen_services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// Sign-in to one stored server by user name and password or, on Jellyfin, by
// a Quick Connect code approved elsewhere; then the PIN step and "/home".
class LoginViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(bool hasUsername READ hasUsername NOTIFY changed)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY changed)
    Q_PROPERTY(QString initialUsername READ initialUsername NOTIFY changed)
    Q_PROPERTY(QStringList recentUsernames READ recentUsernames NOTIFY changed)
    Q_PROPERTY(bool quickConnectOffered READ quickConnectOffered NOTIFY changed)
    Q_PROPERTY(bool quickConnectSelected READ quickConnectSelected NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool certificatePrompt READ certificatePrompt NOTIFY changed)
    Q_PROPERTY(QString code READ displayCode NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)

public:
    static constexpr int kPollIntervalMs = 5000;

    explicit LoginViewModel(QObject *parent = nullptr);
    LoginViewModel(AuthScreenServices services, QObject *parent);
    ~LoginViewModel() override;

    // There is no separate flag: loading lasts exactly as long as no server is set, and serverName
    // is empty for that time.
    bool loading() const { return !m_server.has_value(); }
    QString serverName() const { return m_server ? m_server->name : QString(); }
    // Tells a missing name from an empty one, which initialUsername cannot: with no name it
    // returns false, with "" it returns true, and initialUsername gives an empty string both
    // times.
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
    // Tests the stored code, not the text displayCode makes from it.
    bool hasCode() const { return !m_code.isEmpty(); }
    // Not a property, so a QML binding cannot follow it; it reads the timer directly.
    bool polling() const { return m_pollTimer.isActive(); }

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
    Q_INVOKABLE void pinFinished(bool verified, bool forgotPin);
    Q_INVOKABLE void navigateBack();
    Q_INVOKABLE void pollQuickConnect();

    // Steps after the awaited calls (public for the coroutines).
    void afterServersLoaded();
    void applyLoginState(const LoginState &state, const QString &username, const QString &password);
    void afterPasswordSwitch(bool switched, const QString &userId);
    void failLogin(const QString &text);
    void applyQuickConnectStart(const QString &code, const QString &secret);
    // The exception_ptr lets a caught error be handled after its catch block has ended.
    void failQuickConnectStart(std::exception_ptr error, bool isInitial);
    void afterQuickConnectCheck(bool approved);
    void afterQuickConnectSignIn(const LoginState &state);
    void afterQuickConnectSwitch(const QString &userId);
    void applyCertificateFingerprint(const QString &fingerprint);
    void afterCertificatePinned(const QString &serverId, const QString &username, const QString &password);
    // Clears only the mark of a check under way; the timer keeps its state.
    void endPoll() { m_pollOutstanding = false; }

signals:
    // All the properties notify through this one signal, so one emit after a group of fields has
    // changed makes every binding read its value again.
    void changed();
    void navigate(const QString &location);
    // "username", "password", "signIn" or "allowSelfSigned".
    void focusRequested(const QString &target);
    void certificateConsentRequested(const QString &fingerprint);

private:
    void startQuickConnect(bool isInitial);
    void stopQuickConnect();
    void showUntrustedCertificate();
    void focusCredentialEntry();
    void afterSignedIn(const QString &userId, bool passwordPath);

    AuthScreenServices m_services;
    QString m_serverId;
    std::optional<QString> m_username;
    bool m_hasPassword = true;
    QStringList m_recent;
    std::optional<Server> m_server;
    std::shared_ptr<MediaServerClient> m_client;
    bool m_busy = false;
    QString m_error;
    bool m_certificatePrompt = false;
    bool m_quickConnectOffered = false;
    // Starts true while the offer starts false, so this flag alone does not say that a code can be
    // used.
    bool m_quickConnectSelected = true;
    QTimer m_pollTimer;
    // Kept apart from the timer, since an active timer does not tell whether a check is still
    // waiting for its answer.
    bool m_pollOutstanding = false;
    bool m_quickConnectStarting = false;
    QString m_code;
    QString m_secret;
    bool m_pinPasswordPath = false;
    bool m_waitingForPin = false;
    QString m_pendingFingerprint;
};

} // namespace tarvo
