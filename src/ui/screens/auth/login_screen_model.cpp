/*
 * Runs the sign-in to one stored server as coroutine flows. init records the route's inputs, ends
 * what was running and opens the server; from there a password or an approved Quick Connect code
 * yields a login state, and both paths meet in finishSignIn for the keyring notice, the PIN and
 * the navigation. The flows share the model's fields, so they carry a ticket and test it after an
 * await before touching them. An untrusted certificate is a side loop: fetch it, ask the user,
 * store the pin, replace the client and retry in the selected mode.
 */
#include "ui/screens/auth/login_screen_model.h"

#include "ui/screens/auth/auth_screen_services_qml.h"

#include <async_support/clock.h>

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "auth/services/media_server_client_factory.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "ui/screens/auth/auth_routes.h"
#include "util/pin/pin_code_util.h"


#include <algorithm>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLoginScreen, "tarvotv.auth.screens")

namespace tarvo {

LoginScreenModel::LoginScreenModel(QObject *parent)
    : LoginScreenModel(AuthScreenServices{}, parent)
{
    // Marks a model made without services: takeFromEngine fills in the empty set given here and
    // leaves a caller's own set alone.
    m_servicesFromEngine = true;
}

// The timer is made from m_services, not from the parameter, which has been moved from by then.
// This relies on m_services being declared before m_pollTimer.
LoginScreenModel::LoginScreenModel(AuthScreenServices services, QObject *parent)
    : TakesEngineParts(parent), m_services(std::move(services)), m_pollTimer(m_services.timeSource()->createTimer())
{
}

void LoginScreenModel::takeFromEngine()
{
    if (!m_servicesFromEngine)
        return;
    m_services = AuthScreenServicesQml::of(this);
    // The constructor's timer came from the empty services, so it is replaced together with them.
    m_pollTimer = m_services.timeSource()->createTimer();
}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the complete
// type to delete it.
LoginScreenModel::~LoginScreenModel() = default;

bool LoginScreenModel::polling() const { return m_pollTimer->isActive(); }

QString LoginScreenModel::displayCode() const { return auth_routes::formatQuickConnectCode(m_code); }

// This setter and the next three store the value before they emit, so a handler reads the new one,
// and stay silent when nothing changes.
void LoginScreenModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LoginScreenModel::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    emit errorTextChanged();
}

void LoginScreenModel::setCertificatePrompt(bool shown)
{
    if (shown == m_certificatePrompt)
        return;
    m_certificatePrompt = shown;
    emit certificatePromptChanged();
}

void LoginScreenModel::setQuickConnectSelected(bool selected)
{
    if (selected == m_quickConnectSelected)
        return;
    m_quickConnectSelected = selected;
    emit quickConnectSelectedChanged();
}

// Can be called again on a live model: the new inputs are stored, the previous route's flows are
// ended, then the server is opened. openServer comes last because it may begin Quick Connect at
// once, which a later cancelQuickConnect would end.
void LoginScreenModel::init(const QString &serverId, const QVariant &username, bool hasPassword)
{
    m_serverId = serverId;
    // An invalid or null variant, as undefined and null arrive from QML, leaves the name unset. An
    // empty string counts as a given name and moves the first focus past the user name field.
    m_username.reset();
    if (username.isValid() && !username.isNull())
        m_username = username.toString();
    m_hasPassword = hasPassword;
    m_recent.clear();
    if (m_services.store) {
        QList<PrivateUser> users = m_services.store->getUsers(serverId);
        // Latest use first; the stable sort keeps users with equal lastUsed in the store's order.
        std::stable_sort(users.begin(), users.end(),
                         [](const PrivateUser &a, const PrivateUser &b) { return a.lastUsed > b.lastUsed; });
        for (const PrivateUser &u : users)
            m_recent.append(u.name);
    }
    emit routeInputsChanged();
    // A sign-in under way is abandoned with the inputs it was started for.
    m_signInFlow.cancel();
    m_certificateFlow.cancel();
    setBusy(false);
    // Sent here because the server refused the session: the screen says so.
    const std::exception_ptr ended = m_services.sessions ? m_services.sessions->takeEndReason(serverId) : nullptr;
    m_endedSession = ended != nullptr;
    setError(ended ? describeError(ended, currentAppLocalizations()) : QString());
    cancelQuickConnect();
    openServer();
}

// Starts running with the call, up to its first suspension, so init need not await it. An empty or
// unknown id, or a missing server repository or client factory, leads to the server list.
QCoro::Task<> LoginScreenModel::openServer()
{
    const FlowTicket ticket = m_screenFlow.start(this);
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    if (servers) {
        try {
            co_await servers->loadStoredServers();
        } catch (const std::exception &error) {
            // Looked up below; an unknown server leaves the screen.
            qCWarning(lcLoginScreen) << "stored servers unreadable:" << error.what();
        }
        // This branch holds the flow's one suspension, so the ticket needs testing only here.
        if (!ticket)
            co_return;
    }
    const auto server = (m_serverId.isEmpty() || !servers) ? std::nullopt : servers->getServer(m_serverId);
    if (!server || !m_services.clients) {
        emit navigate(QStringLiteral("/server-select"));
        co_return;
    }
    useServer(*server);
    // Asked of the client, so useServer has to run first. Without a client Quick Connect is not
    // offered and the password entry gets the focus.
    m_quickConnectOffered = m_client && m_client->capabilities().quickConnect;
    // Both settle before the view hears of either: it picks the first focus from them.
    const bool selectionChanged = m_quickConnectSelected != m_quickConnectOffered;
    m_quickConnectSelected = m_quickConnectOffered;
    emit serverChanged();
    if (selectionChanged)
        emit quickConnectSelectedChanged();
    if (m_quickConnectOffered)
        startQuickConnect(true);
    else
        focusCredentialEntry();
}

// Replaces client and record together and emits nothing; both callers send serverChanged
// afterwards. They also test m_services.clients beforehand, since it is used here unchecked.
void LoginScreenModel::useServer(const Server &server)
{
    m_client = m_services.clients->getClient(server.address, server.id, server.serverType,
                                             server.pinnedCertificateSha256.toLatin1());
    m_server = server;
}

// Picks the first control that still needs the user: Username without a name, Password for a name
// with a password, SignIn for a name without one.
void LoginScreenModel::focusCredentialEntry()
{
    if (!m_username)
        emit focusRequested(Control::Username);
    else if (m_hasPassword)
        emit focusRequested(Control::Password);
    else
        emit focusRequested(Control::SignIn);
}

// Does nothing while busy, for a name of blanks only, or before the server is open. Busy is raised
// before the flow starts, so a second press is turned away.
void LoginScreenModel::login(const QString &username, const QString &password)
{
    if (m_busy)
        return;
    const QString name = username.trimmed();
    if (name.isEmpty() || !m_server || !m_client || !m_services.auth)
        return;
    setBusy(true);
    // Cleared before the attempt because setError ignores an equal text: the same failure twice in
    // a row is then signalled twice.
    setError(QString());
    setCertificatePrompt(false);
    // The password goes exactly as typed.
    signIn(name, password);
}

// Authenticates, then makes the session current. Name and password are taken by value, and the
// repositories held in locals, because the flow can outlast the call that started it.
QCoro::Task<> LoginScreenModel::signIn(QString username, QString password)
{
    const FlowTicket ticket = m_signInFlow.start(this);
    const std::shared_ptr<AuthRepository> auth = m_services.auth;
    const std::shared_ptr<SessionRepository> sessions = m_services.sessions;
    const QString serverId = m_serverId;
    // Stays empty if authenticate throws; the user then gets the general text and the exception's
    // own text goes to the log.
    std::optional<LoginState> state;
    try {
        state = co_await auth->authenticate(m_client, username, password, serverId);
    } catch (const std::exception &error) {
        qCInfo(lcLoginScreen) << "sign-in failed:" << error.what();
    }
    if (!ticket)
        co_return;
    const auto l10n = currentAppLocalizations();
    if (!state) {
        failLogin(l10n.loginFailed());
        co_return;
    }
    switch (state->kind) {
    case LoginState::Kind::Authenticated:
        break;
    case LoginState::Kind::ApiClientError:
        failLogin(state->message.isEmpty() ? l10n.loginFailed() : state->message);
        co_return;
    case LoginState::Kind::ServerUnavailable:
        failLogin(l10n.serverUnavailable());
        co_return;
    case LoginState::Kind::UntrustedCertificate:
        showUntrustedCertificate();
        co_return;
    }
    // Accepted credentials alone do not finish the sign-in: a missing session repository, or a
    // switch that throws or answers false, ends in failLogin.
    if (!sessions) {
        failLogin(l10n.loginFailed());
        co_return;
    }
    bool switched = false;
    try {
        switched = co_await sessions->switchCurrentSession(serverId, state->userId, username, password);
    } catch (const std::exception &error) {
        qCInfo(lcLoginScreen) << "session switch after sign-in failed:" << error.what();
    }
    if (!ticket)
        co_return;
    if (!switched) {
        failLogin(currentAppLocalizations().loginFailed());
        co_return;
    }
    // Busy stays set across this step, so the form takes no second login while the notice or the
    // PIN is open.
    co_await finishSignIn(ticket, state->userId, true);
}

// Common end of both sign-in paths. The ticket is the calling flow's, so cancelling that flow also
// stops what follows the notice or the PIN. passwordPath says whether busy was raised and must be
// dropped when the PIN is cancelled.
QCoro::Task<> LoginScreenModel::finishSignIn(FlowTicket ticket, QString userId, bool passwordPath)
{
    // A sign-in the keyring would not keep holds for this run only: said
    // before home opens.
    if (SecureStorageNotice::due(m_services)) {
        co_await m_storageNotice->shown();
        if (!ticket)
            co_return;
    }
    if (!m_services.preferences || !PinCodeUtil(*m_services.preferences, QStringLiteral("user"), userId).isPinEnabled()) {
        emit navigate(QStringLiteral("/home"));
        co_return;
    }
    const AuthScreenServices::PinAnswer answer = co_await m_services.askPin(userId, true);
    if (!ticket)
        co_return;
    switch (answer) {
    case AuthScreenServices::PinAnswer::forgotten:
        emit navigate(QStringLiteral("/server-select"));
        co_return;
    case AuthScreenServices::PinAnswer::verified:
        emit navigate(QStringLiteral("/home"));
        co_return;
    case AuthScreenServices::PinAnswer::cancelled:
        break;
    }
    if (passwordPath)
        setBusy(false);
    // The session just made stays; a fresh sign-in page for the server.
    emit navigate(auth_routes::loginRoute(m_serverId));
}

// Also ends failed certificate steps. Focus goes to what the user can act on: the password if the
// account has one, otherwise the sign-in button.
void LoginScreenModel::failLogin(const QString &text)
{
    setBusy(false);
    setError(text);
    emit focusRequested(m_hasPassword ? Control::Password : Control::SignIn);
}

// Leaves the selected mode as it is, because trustCertificate later retries in that mode.
void LoginScreenModel::showUntrustedCertificate()
{
    setBusy(false);
    setCertificatePrompt(true);
    setError(currentAppLocalizations().untrustedServerCertificate());
    emit focusRequested(Control::AllowSelfSigned);
}

// isInitial marks the request made on opening the server, whose failure may switch the screen to
// the password entry; other requests keep the mode. The flag tested here is raised by
// requestQuickConnectCode before its first await, so one request runs at a time.
void LoginScreenModel::startQuickConnect(bool isInitial)
{
    if (!m_client || m_quickConnectStarting)
        return;
    requestQuickConnectCode(isInitial);
}

QCoro::Task<> LoginScreenModel::requestQuickConnectCode(bool isInitial)
{
    const FlowTicket ticket = m_quickConnectFlow.start(this);
    m_quickConnectStarting = true;
    std::optional<QuickConnectCode> started;
    // Held until the ticket is tested, so the failure of an abandoned request is not shown.
    std::exception_ptr error;
    try {
        // The request holds the client until it ends.
        started = co_await AuthRepository::startQuickConnect(m_client);
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    // A stale flow leaves m_quickConnectStarting alone: cancelQuickConnect has reset it, and it
    // may already belong to a newer request.
    if (!ticket)
        co_return;
    m_quickConnectStarting = false;
    if (error) {
        showQuickConnectFailure(error, isInitial);
        co_return;
    }
    if (!started)
        co_return;
    m_code = started->code;
    // The code is for the user to read; the secret is what the polls and the sign-in send.
    m_secret = started->secret;
    emit codeChanged();
    // With ticks 5000 ms apart, an approval can wait about five seconds before it is noticed.
    m_pollTimer->start(std::chrono::milliseconds(kPollIntervalMs), true, [this] { pollQuickConnect(); });
}

void LoginScreenModel::showQuickConnectFailure(std::exception_ptr error, bool isInitial)
{
    const auto l10n = currentAppLocalizations();
    // Sent here because the server refused the session: why stays said, and
    // the password entry takes over from a Quick Connect the server refuses too.
    if (isInitial && m_endedSession) {
        qCInfo(lcLoginScreen) << "Quick Connect unavailable after the session was refused";
        // selectPassword clears the error text, so the sentence is saved before the call and put
        // back after it.
        const QString said = m_error;
        selectPassword();
        setError(said);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        if (auth_routes::isUntrustedCertificate(e)) {
            showUntrustedCertificate();
            return;
        }
        // The first non-empty source wins, the server's own reply ahead of the lower-level error,
        // and the fixed text guarantees that the message is not empty.
        QString message;
        if (e.responseBody() && !e.responseBody()->isEmpty())
            message = QString::fromUtf8(*e.responseBody());
        else if (!e.underlyingError().isEmpty())
            message = e.underlyingError();
        else if (!e.message().isEmpty())
            message = e.message();
        else
            message = QStringLiteral("unknown error");
        // An empty statusCode does not equal 401, so an error without a status counts as disabled
        // only by its text. Lowercasing lets a 403 whose body says DISABLED match too.
        const bool disabled = e.statusCode() == 401 || message.toLower().contains(QStringLiteral("disabled"));
        if (disabled) {
            setError(QStringLiteral("QuickConnect is disabled"));
            if (isInitial)
                selectPassword();
            return;
        }
        const QString kind = HttpClientException::kindName(e.kind());
        // With a status code the text is code, comma, kind, so a 503 begins with 503; without one
        // the kind stands alone.
        const QString status = e.statusCode() ? QString::number(*e.statusCode()) + QStringLiteral(", ") + kind : kind;
        setError(l10n.quickConnectUnavailableWithStatus(status, message));
    } catch (const std::exception &) {
        setError(l10n.quickConnectUnavailable(describeError(std::current_exception(), l10n)));
    }
}

void LoginScreenModel::pollQuickConnect()
{
    // A tick while the previous check is still out is skipped, so one approval
    // signs in once.
    if (!m_client || m_secret.isEmpty() || m_pollOutstanding)
        return;
    checkQuickConnect();
}

// One poll and, once approved, the whole sign-in. It joins the running Quick Connect flow, so
// cancelQuickConnect ends it together with a code request.
QCoro::Task<> LoginScreenModel::checkQuickConnect()
{
    const FlowTicket ticket = m_quickConnectFlow.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const std::shared_ptr<AuthRepository> auth = m_services.auth;
    const std::shared_ptr<SessionRepository> sessions = m_services.sessions;
    // Copied because stopPolling clears m_secret before the sign-in uses it.
    const QString secret = m_secret;
    const QString serverId = m_serverId;
    m_pollOutstanding = true;
    bool approved = false;
    try {
        approved = co_await AuthRepository::isQuickConnectApproved(client, secret);
    } catch (const std::exception &error) {
        // Retried on the next tick.
        qCDebug(lcLoginScreen) << "Quick Connect poll failed:" << error.what();
    }
    if (!ticket)
        co_return;
    m_pollOutstanding = false;
    if (!approved || !auth)
        co_return;
    // stopPolling and not cancelQuickConnect, which would make this flow's own ticket stale and
    // drop the sign-in.
    stopPolling();

    // The starting value doubles as the answer for an exception, so a request that throws is shown
    // as server unavailable.
    LoginState state = LoginState::of(LoginState::Kind::ServerUnavailable);
    try {
        state = co_await auth->authenticateWithQuickConnect(client, secret, serverId);
    } catch (const std::exception &error) {
        qCInfo(lcLoginScreen) << "Quick Connect sign-in failed:" << error.what();
    }
    if (!ticket)
        co_return;
    if (!state.isAuthenticated()) {
        // Treated as the password path treats the same answers.
        const auto l10n = currentAppLocalizations();
        if (state.kind == LoginState::Kind::UntrustedCertificate)
            showUntrustedCertificate();
        else if (state.kind == LoginState::Kind::ServerUnavailable)
            setError(l10n.serverUnavailable());
        else
            setError(state.message.isEmpty() ? l10n.loginFailed() : state.message);
        co_return;
    }
    if (sessions) {
        try {
            co_await sessions->switchCurrentSession(serverId, state.userId);
        } catch (const std::exception &error) {
            // Not examined: the PIN step follows either way.
            qCInfo(lcLoginScreen) << "session switch after Quick Connect failed:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    co_await finishSignIn(ticket, state.userId, false);
}

// Leaves the flow and its flags alone, which checkQuickConnect depends on. With no code or secret
// held it emits nothing.
void LoginScreenModel::stopPolling()
{
    m_pollTimer->stop();
    if (m_code.isEmpty() && m_secret.isEmpty())
        return;
    m_code.clear();
    m_secret.clear();
    emit codeChanged();
}

void LoginScreenModel::cancelQuickConnect()
{
    m_quickConnectFlow.cancel();
    // Stale flows return before their own resets, so the flags are reset here. Left set, they
    // would block the next code request and the next poll.
    m_quickConnectStarting = false;
    m_pollOutstanding = false;
    stopPolling();
}

void LoginScreenModel::selectQuickConnect()
{
    if (m_quickConnectSelected || !m_quickConnectOffered)
        return;
    setQuickConnectSelected(true);
    setError(QString());
    setCertificatePrompt(false);
    // An active timer means a code is already being polled, so no new one is requested.
    if (!m_pollTimer->isActive())
        startQuickConnect(false);
}

void LoginScreenModel::selectPassword()
{
    if (!m_quickConnectSelected)
        return;
    // Comes first so that a code request still out cannot start polling behind the password form.
    cancelQuickConnect();
    setQuickConnectSelected(false);
    setError(QString());
    setCertificatePrompt(false);
    focusCredentialEntry();
}

void LoginScreenModel::askToTrustCertificate()
{
    if (!m_server)
        return;
    fetchCertificate();
}

// Shares m_certificateFlow with trustCertificate, so the cancel in init ends either. An exception
// leaves the fingerprint empty and ends in the same message as an empty answer.
QCoro::Task<> LoginScreenModel::fetchCertificate()
{
    const FlowTicket ticket = m_certificateFlow.start(this);
    QString fingerprint;
    try {
        fingerprint = QString::fromLatin1(
            co_await ServerRepository::fetchCertificateSha256(m_server->address, m_services.timeSource()));
    } catch (const std::exception &error) {
        qCInfo(lcLoginScreen) << "certificate not fetched:" << error.what();
    }
    if (!ticket)
        co_return;
    if (fingerprint.isEmpty()) {
        failLogin(currentAppLocalizations().unableToConnectToServer());
        co_return;
    }
    // Kept here so that consent pins the fingerprint the user was shown, without the view passing
    // it back.
    m_pendingFingerprint = fingerprint;
    emit certificateConsentRequested(fingerprint);
}

void LoginScreenModel::certificateConsent(bool yes, const QString &username, const QString &password)
{
    const QString fingerprint = m_pendingFingerprint;
    // Cleared whatever the answer, so a repeated answer finds nothing to pin.
    m_pendingFingerprint.clear();
    if (!yes || fingerprint.isEmpty() || !m_server || !m_services.servers)
        return;
    // Busy belongs to the password form; with Quick Connect selected it stays false.
    setBusy(!m_quickConnectSelected);
    trustCertificate(fingerprint.toLatin1(), username, password);
}

QCoro::Task<> LoginScreenModel::trustCertificate(QByteArray fingerprint, QString username, QString password)
{
    const FlowTicket ticket = m_certificateFlow.start(this);
    const std::shared_ptr<ServerRepository> servers = m_services.servers;
    std::optional<Server> added;
    try {
        added = co_await servers->addServer(m_server->address, fingerprint);
    } catch (const std::exception &error) {
        qCInfo(lcLoginScreen) << "server with the trusted certificate not added:" << error.what();
    }
    if (!ticket)
        co_return;
    // Has to precede the login call below, which returns at once while busy.
    setBusy(false);
    // The stored record of this endpoint, as the repository keeps it now.
    const auto server = added && !added->id.isEmpty() ? servers->getServer(added->id) : std::nullopt;
    if (!server || !m_services.clients) {
        failLogin(currentAppLocalizations().unableToConnectToServer());
        co_return;
    }
    // The old client still refuses the certificate: make one with the pin.
    m_services.clients->removeClient(m_serverId);
    m_services.clients->removeClient(server->id);
    // The stored record may carry another id. Going from a to b, the clients of a and b are both
    // dropped before m_serverId becomes b; later sign-ins and navigation then use b.
    m_serverId = server->id;
    useServer(*server);
    emit serverChanged();
    setError(QString());
    setCertificatePrompt(false);
    if (m_quickConnectSelected)
        startQuickConnect(false);
    else
        login(username, password);
}

void LoginScreenModel::navigateBack() { emit navigate(auth_routes::serverRoute(m_serverId)); }

} // namespace tarvo
