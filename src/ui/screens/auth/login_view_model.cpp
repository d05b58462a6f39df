/*
 * Drives a login screen as a chain of short steps. Each free coroutine awaits one repository or
 * API call and hands the outcome to a LoginViewModel method, which updates the fields and may
 * start the next step; password and Quick Connect sign-in meet in afterSignedIn for the PIN and
 * the navigation. The coroutines hold the model through a QPointer and test it after the await, so
 * a model deleted meanwhile is not touched, while their shared_ptr arguments keep the services
 * alive. Fields are set before the changed signal that announces them.
 */
#include "ui/screens/auth/login_view_model.h"

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "auth/services/media_server_client_factory.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/api/auth_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "ui/screens/auth/auth_routes.h"
#include "util/pin/pin_code_util.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo {

namespace {
// Reads a string member without throwing. A reply that is no object, a missing key or a number
// under the key gives empty text, which applyQuickConnectStart takes as no code.
QString loginJsonText(const nlohmann::json &reply, const char *key)
{
    if (!reply.is_object())
        return {};
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// Here and in the coroutines below the arguments are taken by value, because they must survive the
// caller's return once the call suspends.
QCoro::Task<void> loginLoadServers(QPointer<LoginViewModel> self, std::shared_ptr<ServerRepository> servers)
{
    try {
        co_await servers->loadStoredServers();
    } catch (const std::exception &) {
        // Looked up below; an unknown server leaves the screen.
    }
    if (self)
        self->afterServersLoaded();
}

// Name and password are copied into the call, not moved, because applyLoginState needs them again
// for the session switch. Client and server id are finished with and can be moved.
QCoro::Task<void> loginAuthenticate(QPointer<LoginViewModel> self, std::shared_ptr<AuthRepository> auth,
                                    std::shared_ptr<MediaServerClient> client, QString username, QString password,
                                    QString serverId)
{
    try {
        const LoginState state = co_await auth->authenticate(std::move(client), username, password, std::move(serverId));
        if (self)
            self->applyLoginState(state, username, password);
    } catch (const std::exception &) {
        if (self)
            self->failLogin(currentAppLocalizations().loginFailed());
    }
}

// A switch that answers false ends in afterPasswordSwitch, one that throws in failLogin directly;
// the user sees the same message.
QCoro::Task<void> loginPasswordSwitch(QPointer<LoginViewModel> self, std::shared_ptr<SessionRepository> sessions,
                                      QString serverId, QString userId, QString username, QString password)
{
    try {
        const bool switched = co_await sessions->switchCurrentSession(std::move(serverId), userId, username, password);
        if (self)
            self->afterPasswordSwitch(switched, userId);
    } catch (const std::exception &) {
        if (self)
            self->failLogin(currentAppLocalizations().loginFailed());
    }
}

// Catches more than std::exception: failQuickConnectStart has to run after a failure to clear
// m_quickConnectStarting, or later requests would be turned away. It gets the exception itself and
// sorts it by type.
QCoro::Task<void> loginStartQuickConnect(QPointer<LoginViewModel> self, std::shared_ptr<MediaServerClient> client,
                                         bool isInitial)
{
    try {
        const nlohmann::json reply = co_await client->authApi().initiateQuickConnect();
        if (self)
            self->applyQuickConnectStart(loginJsonText(reply, "Code"), loginJsonText(reply, "Secret"));
    } catch (...) {
        if (self)
            self->failQuickConnectStart(std::current_exception(), isInitial);
    }
}

QCoro::Task<void> loginCheckQuickConnect(QPointer<LoginViewModel> self, std::shared_ptr<MediaServerClient> client,
                                         QString secret)
{
    try {
        const nlohmann::json reply = co_await client->authApi().checkQuickConnect(std::move(secret));
        // Only a JSON true approves; a missing key, the text "true" or the number 1 does not.
        // contains must come before operator[], which on a const object is undefined for a missing
        // key.
        const bool approved = reply.is_object() && reply.contains("Authenticated") &&
                              reply["Authenticated"].is_boolean() && reply["Authenticated"].get<bool>();
        if (self)
            self->afterQuickConnectCheck(approved);
    } catch (const std::exception &) {
        // A failed poll is retried on the next tick.
        if (self)
            self->endPoll();
    }
}

// An exception is turned into a ServerUnavailable state, so afterQuickConnectSignIn handles
// failures of both kinds in one place.
QCoro::Task<void> loginQuickConnectSignIn(QPointer<LoginViewModel> self, std::shared_ptr<AuthRepository> auth,
                                          std::shared_ptr<MediaServerClient> client, QString secret, QString serverId)
{
    try {
        const LoginState state =
            co_await auth->authenticateWithQuickConnect(std::move(client), std::move(secret), std::move(serverId));
        if (self)
            self->afterQuickConnectSignIn(state);
    } catch (const std::exception &) {
        if (self)
            self->afterQuickConnectSignIn(LoginState::of(LoginState::Kind::ServerUnavailable));
    }
}

// Carries no name or password, since this path has none. The hand-over stands after the try block
// so that it follows success and failure alike.
QCoro::Task<void> loginQuickConnectSwitch(QPointer<LoginViewModel> self, std::shared_ptr<SessionRepository> sessions,
                                          QString serverId, QString userId)
{
    try {
        co_await sessions->switchCurrentSession(std::move(serverId), userId);
    } catch (const std::exception &) {
        // The switch's answer is not examined: the PIN step follows either way.
    }
    if (self)
        self->afterQuickConnectSwitch(userId);
}

// A failure is passed on as an empty fingerprint, which applyCertificateFingerprint turns into the
// connection message.
QCoro::Task<void> loginFetchCertificate(QPointer<LoginViewModel> self, QString address)
{
    try {
        const QByteArray sha = co_await ServerRepository::fetchCertificateSha256(std::move(address));
        if (self)
            self->applyCertificateFingerprint(QString::fromLatin1(sha));
    } catch (const std::exception &) {
        if (self)
            self->applyCertificateFingerprint(QString());
    }
}

// Reports just the record's id, empty for a failure. Name and password travel along for the retry
// of the password sign-in.
QCoro::Task<void> loginPinCertificate(QPointer<LoginViewModel> self, std::shared_ptr<ServerRepository> servers,
                                      QString address, QByteArray fingerprint, QString username, QString password)
{
    try {
        const std::optional<Server> server = co_await servers->addServer(std::move(address), std::move(fingerprint));
        if (self)
            self->afterCertificatePinned(server ? server->id : QString(), username, password);
    } catch (const std::exception &) {
        if (self)
            self->afterCertificatePinned(QString(), username, password);
    }
}
} // namespace

LoginViewModel::LoginViewModel(QObject *parent) : LoginViewModel(AuthScreenServices::current(), parent) {}

LoginViewModel::LoginViewModel(AuthScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // Only prepared here; applyQuickConnectStart starts the timer once there is a secret to ask
    // about. A QTimer repeats by default, so it ticks until stopQuickConnect.
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoginViewModel::pollQuickConnect);
}

LoginViewModel::~LoginViewModel() = default;

QString LoginViewModel::displayCode() const { return auth_routes::formatQuickConnectCode(m_code); }

// Publishes the route's inputs at once, then loads the servers. Without a server repository
// afterServersLoaded is called directly and leads to the server list.
void LoginViewModel::init(const QString &serverId, const QVariant &username, bool hasPassword)
{
    m_serverId = serverId;
    // The name stays unset for an invalid or null variant, QML's undefined and null. An empty
    // string is kept as a name, which changes where focusCredentialEntry sends the focus.
    m_username.reset();
    if (username.isValid() && !username.isNull())
        m_username = username.toString();
    m_hasPassword = hasPassword;
    m_recent.clear();
    if (m_services.store) {
        QList<PrivateUser> users = m_services.store->getUsers(serverId);
        // Users last used at 10, 30 and 20 are listed as 30, 20, 10; equal times keep the order
        // the store gave.
        std::stable_sort(users.begin(), users.end(),
                         [](const PrivateUser &a, const PrivateUser &b) { return a.lastUsed > b.lastUsed; });
        for (const PrivateUser &u : users)
            m_recent.append(u.name);
    }
    emit changed();
    if (!m_services.servers) {
        afterServersLoaded();
        return;
    }
    loginLoadServers(this, m_services.servers);
}

// Continues init after a successful load and a failed one alike. Client, record and mode are all
// settled before changed goes out, so the view does not see a server without its mode.
void LoginViewModel::afterServersLoaded()
{
    const auto server =
        (m_serverId.isEmpty() || !m_services.servers) ? std::nullopt : m_services.servers->getServer(m_serverId);
    if (!server || !m_services.clients) {
        emit navigate(QStringLiteral("/server-select"));
        return;
    }
    m_client = m_services.clients->getClient(server->address, server->id, server->serverType,
                                             server->pinnedCertificateSha256.toLatin1());
    m_server = server;
    // Decided by the server type: Jellyfin opens in Quick Connect mode and asks for a code at
    // once, another type opens on the credential entry.
    m_quickConnectOffered = server->serverType == ServerType::jellyfin;
    m_quickConnectSelected = m_quickConnectOffered;
    emit changed();
    if (m_quickConnectOffered)
        startQuickConnect(true);
    else
        focusCredentialEntry();
}

// Skips what the route already supplied: the user name field if a name was given, and the password
// field too if the account has none.
void LoginViewModel::focusCredentialEntry()
{
    if (!m_username)
        emit focusRequested(QStringLiteral("username"));
    else if (m_hasPassword)
        emit focusRequested(QStringLiteral("password"));
    else
        emit focusRequested(QStringLiteral("signIn"));
}

// A name is trimmed, so blanks around it do not matter and blanks alone do nothing. The call is
// also ignored while busy or before a server and its client are set.
void LoginViewModel::login(const QString &username, const QString &password)
{
    if (m_busy)
        return;
    const QString name = username.trimmed();
    if (name.isEmpty() || !m_server || !m_client || !m_services.auth)
        return;
    // Raised before the request starts, as the guard above is what keeps a second press from
    // signing in twice.
    m_busy = true;
    m_error.clear();
    m_certificatePrompt = false;
    emit changed();
    // The password goes exactly as typed.
    loginAuthenticate(this, m_services.auth, m_client, name, password, m_serverId);
}

// Turns the server's answer into the next step. Only Authenticated goes on, to the session switch
// with the name and password just used; the other kinds end the attempt with a message.
void LoginViewModel::applyLoginState(const LoginState &state, const QString &username, const QString &password)
{
    const auto l10n = currentAppLocalizations();
    switch (state.kind) {
    case LoginState::Kind::Authenticated:
        if (!m_services.sessions) {
            failLogin(l10n.loginFailed());
            return;
        }
        loginPasswordSwitch(this, m_services.sessions, m_serverId, state.userId, username, password);
        return;
    case LoginState::Kind::ApiClientError:
        failLogin(state.message.isEmpty() ? l10n.loginFailed() : state.message);
        return;
    case LoginState::Kind::ServerUnavailable:
        failLogin(l10n.serverUnavailable());
        return;
    case LoginState::Kind::UntrustedCertificate:
        showUntrustedCertificate();
        return;
    }
    // Reached only by a kind outside the four cases, which would otherwise leave the form busy.
    failLogin(l10n.loginFailed());
}

void LoginViewModel::afterPasswordSwitch(bool switched, const QString &userId)
{
    if (!switched) {
        failLogin(currentAppLocalizations().loginFailed());
        return;
    }
    afterSignedIn(userId, true);
}

// Common end of both sign-in paths. A user with a PIN goes home only through pinFinished; without
// preferences no PIN is looked up.
void LoginViewModel::afterSignedIn(const QString &userId, bool passwordPath)
{
    if (m_services.preferences && PinCodeUtil(*m_services.preferences, QStringLiteral("user"), userId).isPinEnabled()) {
        m_pinPasswordPath = passwordPath;
        // Set before askPin, so an answer given within that call is not ignored by pinFinished.
        m_waitingForPin = true;
        m_services.askPin(userId, true, this, [this](bool verified, bool forgot) { pinFinished(verified, forgot); });
        return;
    }
    emit navigate(QStringLiteral("/home"));
}

void LoginViewModel::pinFinished(bool verified, bool forgotPin)
{
    // One answer is taken per question; a second callback finds the flag down and does nothing.
    if (!m_waitingForPin)
        return;
    m_waitingForPin = false;
    // Tested before verified, so a forgotten PIN leads to the server list whatever the other flag
    // says.
    if (forgotPin) {
        emit navigate(QStringLiteral("/server-select"));
        return;
    }
    if (verified) {
        emit navigate(QStringLiteral("/home"));
        return;
    }
    // The password path has held busy since login and drops it here; Quick Connect sign-in did not
    // raise it.
    if (m_pinPasswordPath) {
        m_busy = false;
        emit changed();
    }
    // The session just made stays; a fresh sign-in page for the server.
    emit navigate(auth_routes::loginRoute(m_serverId));
}

// Ends failed password and certificate steps. changed goes out before the focus request, so the
// view has the new state when it moves the focus.
void LoginViewModel::failLogin(const QString &text)
{
    m_busy = false;
    m_error = text;
    emit changed();
    emit focusRequested(m_hasPassword ? QStringLiteral("password") : QStringLiteral("signIn"));
}

// Reached from the password answer, the code request and the Quick Connect sign-in. The mode is
// not touched, since afterCertificatePinned retries in whichever is selected.
void LoginViewModel::showUntrustedCertificate()
{
    m_busy = false;
    m_certificatePrompt = true;
    m_error = currentAppLocalizations().untrustedServerCertificate();
    emit changed();
    emit focusRequested(QStringLiteral("allowSelfSigned"));
}

// isInitial is true for the request made on opening the server; a disabled Quick Connect then
// switches to the password entry, while later requests keep the mode.
void LoginViewModel::startQuickConnect(bool isInitial)
{
    if (!m_client || m_quickConnectStarting)
        return;
    // Raised before the coroutine, which runs at once up to its first suspension. Set afterwards,
    // the flag would stay up after a request that had already ended.
    m_quickConnectStarting = true;
    loginStartQuickConnect(this, m_client, isInitial);
}

// Both values are needed: the code is shown to the user and the secret identifies the request in
// each poll. If either is missing, the timer is not started.
void LoginViewModel::applyQuickConnectStart(const QString &code, const QString &secret)
{
    m_quickConnectStarting = false;
    if (code.isEmpty() || secret.isEmpty())
        return;
    m_code = code;
    m_secret = secret;
    emit changed();
    m_pollTimer.start();
}

// Rethrows the stored exception to sort it: an untrusted certificate opens the prompt, other HTTP
// errors are read for a refusal or shown with their status, and the rest get a general
// description.
void LoginViewModel::failQuickConnectStart(std::exception_ptr error, bool isInitial)
{
    m_quickConnectStarting = false;
    const auto l10n = currentAppLocalizations();
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        if (auth_routes::isUntrustedCertificate(e)) {
            showUntrustedCertificate();
            return;
        }
        // Takes the first source that has text: reply body, underlying error, exception message,
        // then a fixed text.
        QString message;
        if (e.responseBody() && !e.responseBody()->isEmpty())
            message = QString::fromUtf8(*e.responseBody());
        else if (!e.underlyingError().isEmpty())
            message = e.underlyingError();
        else if (!e.message().isEmpty())
            message = e.message();
        else
            message = QStringLiteral("unknown error");
        // A missing status code compares unequal to 401, so then the text alone decides. It is
        // lowercased, which makes Disabled and DISABLED match as well.
        const bool disabled = e.statusCode() == 401 || message.toLower().contains(QStringLiteral("disabled"));
        if (disabled) {
            m_error = QStringLiteral("QuickConnect is disabled");
            emit changed();
            if (isInitial)
                selectPassword();
            return;
        }
        const QString kind = HttpClientException::kindName(e.kind());
        // A 404 gives 404, a comma and the kind; an error without a status code gives the kind
        // alone.
        const QString status = e.statusCode() ? QString::number(*e.statusCode()) + QStringLiteral(", ") + kind : kind;
        m_error = l10n.quickConnectUnavailableWithStatus(status, message);
        emit changed();
    } catch (...) {
        m_error = l10n.quickConnectUnavailable(describeError(std::current_exception(), l10n));
        emit changed();
    }
}

void LoginViewModel::pollQuickConnect()
{
    // A tick while the previous check is still out is skipped, so one approval
    // signs in once.
    if (!m_client || m_secret.isEmpty() || m_pollOutstanding)
        return;
    // Raised before the call for the same reason as m_quickConnectStarting: the check may end
    // before it suspends, and its end lowers the flag.
    m_pollOutstanding = true;
    loginCheckQuickConnect(this, m_client, m_secret);
}

void LoginViewModel::afterQuickConnectCheck(bool approved)
{
    m_pollOutstanding = false;
    // An empty secret means the code was dropped while this check was out, for example by
    // selectPassword, so its approval is ignored.
    if (!approved || m_secret.isEmpty() || !m_services.auth)
        return;
    // Copied first, because stopQuickConnect clears m_secret. Stopping before the sign-in keeps a
    // later tick from using the same approval again.
    const QString secret = m_secret;
    stopQuickConnect();
    loginQuickConnectSignIn(this, m_services.auth, m_client, secret, m_serverId);
}

void LoginViewModel::afterQuickConnectSignIn(const LoginState &state)
{
    if (state.isAuthenticated()) {
        // Without a session repository there is nothing to switch, and the PIN step follows
        // directly.
        if (!m_services.sessions) {
            afterQuickConnectSwitch(state.userId);
            return;
        }
        loginQuickConnectSwitch(this, m_services.sessions, m_serverId, state.userId);
        return;
    }
    // Treated as the password path treats the same answers.
    const auto l10n = currentAppLocalizations();
    if (state.kind == LoginState::Kind::UntrustedCertificate)
        showUntrustedCertificate();
    else if (state.kind == LoginState::Kind::ServerUnavailable)
        m_error = l10n.serverUnavailable();
    else
        m_error = state.message.isEmpty() ? l10n.loginFailed() : state.message;
    emit changed();
}

void LoginViewModel::afterQuickConnectSwitch(const QString &userId) { afterSignedIn(userId, false); }

// Does not recall a request or check already out; it stops the ticks and clears the secret that
// pollQuickConnect and afterQuickConnectCheck test.
void LoginViewModel::stopQuickConnect()
{
    m_pollTimer.stop();
    m_code.clear();
    m_secret.clear();
    emit changed();
}

// Ignored when Quick Connect is already selected or the server does not offer it. An earlier error
// and certificate prompt are cleared, since they belong to the mode being left.
void LoginViewModel::selectQuickConnect()
{
    if (m_quickConnectSelected || !m_quickConnectOffered)
        return;
    m_quickConnectSelected = true;
    m_error.clear();
    m_certificatePrompt = false;
    emit changed();
    // selectPassword stopped the timer, so coming back from it asks for a new code; a timer still
    // running has one.
    if (!m_pollTimer.isActive())
        startQuickConnect(false);
}

// Code and secret go before the mode changes, and the focus request comes last, once changed has
// announced the password form.
void LoginViewModel::selectPassword()
{
    if (!m_quickConnectSelected)
        return;
    stopQuickConnect();
    m_quickConnectSelected = false;
    m_error.clear();
    m_certificatePrompt = false;
    emit changed();
    focusCredentialEntry();
}

void LoginViewModel::askToTrustCertificate()
{
    if (!m_server)
        return;
    loginFetchCertificate(this, m_server->address);
}

// Nothing is pinned yet: the fingerprint is parked in m_pendingFingerprint and the view asks the
// user, whose answer arrives in certificateConsent.
void LoginViewModel::applyCertificateFingerprint(const QString &fingerprint)
{
    if (fingerprint.isEmpty()) {
        failLogin(currentAppLocalizations().unableToConnectToServer());
        return;
    }
    m_pendingFingerprint = fingerprint;
    emit certificateConsentRequested(fingerprint);
}

void LoginViewModel::certificateConsent(bool yes, const QString &username, const QString &password)
{
    const QString fingerprint = m_pendingFingerprint;
    // Emptied for yes and no alike, so one fingerprint can be consented to once and a refusal
    // leaves nothing behind.
    m_pendingFingerprint.clear();
    if (!yes || fingerprint.isEmpty() || !m_server || !m_services.servers)
        return;
    // Busy only for the password form: true with the password entry selected, false with Quick
    // Connect.
    m_busy = !m_quickConnectSelected;
    emit changed();
    loginPinCertificate(this, m_services.servers, m_server->address, fingerprint.toLatin1(), username, password);
}

void LoginViewModel::afterCertificatePinned(const QString &serverId, const QString &username, const QString &password)
{
    // Lowered first, since login at the end would return without signing in while busy.
    m_busy = false;
    // The stored record of this endpoint, as the repository keeps it now.
    const auto server =
        !serverId.isEmpty() && m_services.servers ? m_services.servers->getServer(serverId) : std::nullopt;
    if (!server || !m_services.clients) {
        failLogin(currentAppLocalizations().unableToConnectToServer());
        return;
    }
    // The old client still refuses the certificate: make one with the pin.
    m_services.clients->removeClient(m_serverId);
    m_services.clients->removeClient(server->id);
    // Changed only after the old id's client is removed. If the record was x and is now y, both
    // clients go, and the new client, the retry and later navigation use y.
    m_serverId = server->id;
    m_client = m_services.clients->getClient(server->address, server->id, server->serverType,
                                             server->pinnedCertificateSha256.toLatin1());
    m_server = server;
    m_error.clear();
    m_certificatePrompt = false;
    emit changed();
    // Retries what the certificate interrupted: a new code in Quick Connect mode, otherwise the
    // password sign-in with the values carried through the consent.
    if (m_quickConnectSelected)
        startQuickConnect(false);
    else
        login(username, password);
}

// Uses the current m_serverId, which after pinning is the id of the stored record and may differ
// from the route's.
void LoginViewModel::navigateBack() { emit navigate(auth_routes::serverRoute(m_serverId)); }

} // namespace tarvo
