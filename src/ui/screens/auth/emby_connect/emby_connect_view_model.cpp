/*
 * Runs account sign-in and server connection for a screen, with free coroutines doing the waiting
 * and member functions handling the outcome. Each coroutine holds a guarded pointer to the view
 * model and the generation number it was started with. The small helper functions deliver a result
 * or an exception only if the object still exists, and the receiving member drops it if the number
 * is no longer current. Both flows draw from one counter, so a newer flow of either kind outdates
 * the older. A successful sign-in stores the session that servers() lists and connectToServer
 * uses.
 */
#include "ui/screens/auth/emby_connect/emby_connect_view_model.h"

#include "data/text/error_description.h"
#include "ui/screens/auth/auth_screen_services.h"
#include "l10n/app_localizations.h"
#include "ui/screens/auth/pin/pin_prompts.h"

#include <typed_preference_store/preference_store.h>

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace tarvo {

namespace {

// Called after the wait, when the screen may already be closed; the guarded pointer is then null
// and the result is dropped.
void embyConnectAfterSignIn(const QPointer<EmbyConnectViewModel> &self, int generation,
                            const EmbyConnectAuthResult &result)
{
    if (self)
        self->signInFinished(generation, result);
}

void embyConnectSignInError(const QPointer<EmbyConnectViewModel> &self, int generation, std::exception_ptr error)
{
    if (self)
        self->signInFailed(generation, error);
}

// A free function with by-value parameters: the frame owns the repository and strings, so the
// request can finish after the view model is destroyed.
QCoro::Task<void> embyConnectSignInTask(QPointer<EmbyConnectViewModel> self, int generation,
                                        std::shared_ptr<EmbyConnectRepository> repository, QString accountName,
                                        QString password)
{
    try {
        const EmbyConnectAuthResult result = co_await repository->authenticateAndLoadServers(accountName, password);
        // Delivered inside the try block, so an exception thrown while handling the result is
        // passed on to signInFailed as well.
        embyConnectAfterSignIn(self, generation, result);
    } catch (...) {
        embyConnectSignInError(self, generation, std::current_exception());
    }
}

void embyConnectAfterConnect(const QPointer<EmbyConnectViewModel> &self, int generation, const QString &serverName,
                             const EmbyConnectConnectionResult &result)
{
    if (self)
        self->connectionFinished(generation, serverName, result);
}

void embyConnectConnectError(const QPointer<EmbyConnectViewModel> &self, int generation, const QString &serverName,
                             std::exception_ptr error)
{
    if (self)
        self->connectionFailed(generation, serverName, error);
}

// Server and session are copies held by the frame, so the request does not depend on the view
// model's m_session while it waits.
QCoro::Task<void> embyConnectConnectTask(QPointer<EmbyConnectViewModel> self, int generation,
                                         std::shared_ptr<EmbyConnectRepository> repository, QString accountName,
                                         EmbyConnectServer server, EmbyConnectAuthSession session, QString serverName)
{
    try {
        const EmbyConnectConnectionResult result = co_await repository->connectToServer(accountName, server, session);
        embyConnectAfterConnect(self, generation, serverName, result);
    } catch (...) {
        embyConnectConnectError(self, generation, serverName, std::current_exception());
    }
}

bool embyConnectIsVerified(PinPromptOutcome outcome) { return outcome == PinPromptOutcome::verified; }

// The sign-in PIN of a stored user, asked before the session opens.
QCoro::Task<bool> embyConnectAskPin(std::shared_ptr<PreferenceStore> store, QString userId)
{
    // Without a store there is nothing to check the PIN against, so the user counts as not
    // verified.
    if (!store)
        co_return false;
    // The store parameter keeps the object behind this reference alive until the prompt has been
    // answered.
    const PinPromptOutcome outcome = co_await PinPrompts::instance().verifyUserLock(*store, userId, false);
    co_return embyConnectIsVerified(outcome);
}

} // namespace

EmbyConnectViewModel::EmbyConnectViewModel(QObject *parent) : QObject(parent) {}

EmbyConnectViewModel::~EmbyConnectViewModel() = default;

void EmbyConnectViewModel::setServices(std::shared_ptr<EmbyConnectRepository> repository,
                                       std::shared_ptr<PreferenceStore> pinStore)
{
    m_repository = std::move(repository);
    m_pinStore = std::move(pinStore);
    // Set even for null services, so ensureServices does not replace what was given here.
    m_servicesResolved = true;
}

void EmbyConnectViewModel::ensureServices()
{
    if (m_servicesResolved)
        return;
    // Set before the lookup, which therefore happens once; a missing repository stays missing and
    // signIn reports the network error.
    m_servicesResolved = true;
    const AuthScreenServices services = AuthScreenServices::current();
    m_repository = services.embyConnect;
    m_pinStore = services.preferences;
}

void EmbyConnectViewModel::installPinPrompt()
{
    // The prompt holds only the store, so it stays valid after this screen goes.
    std::shared_ptr<PreferenceStore> store = m_pinStore;
    // The lambda is no coroutine itself: it passes its captured store by value into
    // embyConnectAskPin, whose frame then needs nothing from the lambda.
    m_repository->setPinPrompt([store](PrivateUser user) { return embyConnectAskPin(store, user.id); });
}

// Built anew from the session on each read. Before the first successful sign-in the list is empty.
QVariantList EmbyConnectViewModel::servers() const
{
    QVariantList list;
    if (!m_session)
        return list;
    const AppLocalizations l10n = currentAppLocalizations();
    for (const EmbyConnectServer &server : m_session->servers) {
        const QStringList candidates = server.candidateAddresses();
        list.append(QVariantMap{
            {QStringLiteral("name"), server.name},
            {QStringLiteral("address"), candidates.isEmpty() ? l10n.noReachableAddress() : candidates.first()},
            {QStringLiteral("hasAddress"), !candidates.isEmpty()},
        });
    }
    return list;
}

// Phase and error are both stored before the single signal, so a listener sees a matching pair.
// The signal is sent even if neither differs.
void EmbyConnectViewModel::setPhase(Phase phase, const QString &error)
{
    m_phase = phase;
    m_errorText = error;
    emit changed();
}

void EmbyConnectViewModel::signIn(const QString &accountName, const QString &password)
{
    const QString name = accountName.trimmed();
    // A second sign-in beside a running one is not started.
    if (name.isEmpty() || m_phase == Authenticating || m_phase == ConnectingToServer)
        return;
    // Looked up on the first accepted sign-in, so setServices can still be called after
    // construction.
    ensureServices();
    if (!m_repository) {
        setPhase(Credentials, currentAppLocalizations().embyConnectNetworkError());
        return;
    }
    // Kept for connectToServer, which passes the name to the repository again and refuses to run
    // while it is empty.
    m_accountName = name;
    setPhase(Authenticating, QString());
    // Started after the busy phase is set, because a QCoro task runs immediately until it first
    // suspends and may even finish within this call. The counter is raised before the task
    // receives it: if it was 4, the task carries 5 and an answer still marked 4 is ignored.
    embyConnectSignInTask(this, ++m_generation, m_repository, name, password);
}

void EmbyConnectViewModel::signInFinished(int generation, const EmbyConnectAuthResult &result)
{
    // An answer from an outdated flow must not change the phase or replace the session.
    if (generation != m_generation)
        return;
    // A session with an empty server list is handled as a failure, since there would be nothing to
    // choose from.
    if (!result.session || result.session->servers.isEmpty()) {
        setPhase(Credentials, messageForFailure(result.failure, std::nullopt, currentAppLocalizations()));
        return;
    }
    m_session = result.session;
    if (m_session->servers.size() == 1) {
        // With one server the list is skipped. The phase is assigned directly because
        // connectToServer requires ServerList; the next signal comes when it switches to
        // ConnectingToServer.
        m_phase = ServerList;
        connectToServer(0);
        return;
    }
    setPhase(ServerList, QString());
}

void EmbyConnectViewModel::signInFailed(int generation, std::exception_ptr error)
{
    // A late error is dropped as well, so it cannot end the busy phase of a newer flow.
    if (generation != m_generation)
        return;
    setPhase(Credentials, describeError(error, currentAppLocalizations()));
}

void EmbyConnectViewModel::connectToServer(int index)
{
    // Requiring ServerList also blocks a repeated click, which finds ConnectingToServer.
    if (!m_session || m_accountName.isEmpty() || !m_repository || m_phase != ServerList)
        return;
    // The index comes from the caller and must match a position in the session's list, the same
    // order servers() returns.
    if (index < 0 || index >= m_session->servers.size())
        return;
    const EmbyConnectServer server = m_session->servers.at(index);
    setPhase(ConnectingToServer, QString());
    // The repository needs the prompt before the task starts, because the task may reach the PIN
    // question without returning here first.
    installPinPrompt();
    embyConnectConnectTask(this, ++m_generation, m_repository, m_accountName, server, *m_session, server.name);
}

void EmbyConnectViewModel::connectionFinished(int generation, const QString &serverName,
                                              const EmbyConnectConnectionResult &result)
{
    if (generation != m_generation)
        return;
    if (!result.success) {
        // Going back to ServerList keeps the session, so another server can be tried without
        // signing in again.
        setPhase(ServerList, messageForFailure(result.failure, serverName, currentAppLocalizations()));
        return;
    }
    // An active session leads to the home page; otherwise the server's page is opened with its id.
    if (result.success->sessionActive) {
        emit navigationRequested(QStringLiteral("/home"));
        return;
    }
    // Encoding keeps special characters from splitting the query: an id "a/b" is sent as "a%2Fb".
    emit navigationRequested(QStringLiteral("/server?serverId=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(result.success->serverId)));
}

void EmbyConnectViewModel::connectionFailed(int generation, const QString &serverName, std::exception_ptr error)
{
    Q_UNUSED(serverName)
    if (generation != m_generation)
        return;
    // The message is made from the exception alone; the server's name is not part of what is
    // passed on.
    setPhase(ServerList, describeError(error, currentAppLocalizations()));
}

void EmbyConnectViewModel::resetAfterError()
{
    // Ignored while a flow is running, since leaving the busy phase would let signIn start
    // another.
    if (m_phase == Authenticating || m_phase == ConnectingToServer)
        return;
    const bool hasServers = m_session && !m_session->servers.isEmpty();
    setPhase(hasServers ? ServerList : Credentials, QString());
}

void EmbyConnectViewModel::back() { emit navigationRequested(QStringLiteral("/server-select")); }

QString EmbyConnectViewModel::messageForFailure(const std::optional<EmbyConnectFailure> &failure,
                                                const std::optional<QString> &fallbackTarget,
                                                const AppLocalizations &l10n)
{
    // Sign-in passes no fallback target and so gets the network error here; a connection passes
    // the server's name and gets the text naming it.
    if (!failure) {
        if (fallbackTarget)
            return l10n.unableToConnectTo(*fallbackTarget);
        return l10n.embyConnectNetworkError();
    }
    // A missing detail becomes an empty string, so the cases below need one test for both.
    const QString detail = failure->detail.value_or(QString());
    switch (failure->reason) {
    case EmbyConnectFailureReason::invalidCredentials:
        return l10n.invalidEmbyConnectLogin();
    case EmbyConnectFailureReason::invalidAuthResponse:
        return l10n.invalidEmbyConnectCredentials();
    case EmbyConnectFailureReason::network:
        // The detail of a network failure is not shown.
        if (failure->statusCode)
            return l10n.embyConnectNetworkError() + QStringLiteral(" (HTTP %1)").arg(*failure->statusCode);
        return l10n.embyConnectNetworkError();
    case EmbyConnectFailureReason::noLinkedServers:
        return l10n.noLinkedServers();
    case EmbyConnectFailureReason::noReachableAddress:
        return l10n.noReachableAddress();
    case EmbyConnectFailureReason::exchangeUnsupported:
        return l10n.embyConnectExchangeNotSupported();
    case EmbyConnectFailureReason::invalidExchangeResponse:
        return l10n.invalidServerExchangeResponse();
    case EmbyConnectFailureReason::unableToConnectServer:
        return l10n.unableToConnectTo(!detail.isEmpty() ? detail : fallbackTarget.value_or(QString()));
    case EmbyConnectFailureReason::unknown:
        // An unknown reason shows its raw detail if it has one, otherwise the general network
        // text.
        return !detail.isEmpty() ? detail : l10n.embyConnectNetworkError();
    }
    return l10n.embyConnectNetworkError();
}

} // namespace tarvo
