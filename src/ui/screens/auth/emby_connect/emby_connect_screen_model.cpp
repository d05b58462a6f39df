/*
 * Drives a sign-in screen through its phases: credentials, authentication, a server list and the
 * connection to one server. signIn and connectToServer check their preconditions, set the busy
 * phase and then start a coroutine, which reports back through setPhase or a navigation signal.
 * Both coroutines take a ticket from the same flow guard, so starting one makes the answer of an
 * earlier one stale. The session stored by a successful sign-in is what connectToServer later
 * indexes into, and the PIN prompt is installed on the repository before each connection.
 */
#include "ui/screens/auth/emby_connect/emby_connect_screen_model.h"

#include "data/text/error_description.h"
#include "ui/screens/auth/auth_screen_services_qml.h"
#include "l10n/app_localizations.h"
#include "ui/components/pin/pin_prompts.h"

#include <typed_preference_store/preference_store.h>

#include <qml_singletons/qml_singletons.h>

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace tarvo {

namespace {

bool embyConnectIsVerified(PinPromptOutcome outcome) { return outcome == PinPromptOutcome::verified; }

// The sign-in PIN of a stored user, asked before the session opens.
QCoro::Task<bool> embyConnectAskPin(QPointer<PinPrompts> prompts, std::shared_ptr<PreferenceStore> store,
                                    QString userId)
{
    // Without a store or a living prompts object the PIN cannot be checked, so the answer is "not
    // verified".
    if (!store || !prompts)
        co_return false;
    const PinPromptOutcome outcome = co_await prompts->verifyUserLock(*store, userId, false);
    co_return embyConnectIsVerified(outcome);
}

} // namespace

EmbyConnectScreenModel::EmbyConnectScreenModel(QObject *parent)
    : QObject(parent)
    , m_servers(new RecordListModel<EmbyConnectServerRow>(
          {RecordListModel<EmbyConnectServerRow>::field("name", &EmbyConnectServerRow::name),
           RecordListModel<EmbyConnectServerRow>::field("address", &EmbyConnectServerRow::address),
           RecordListModel<EmbyConnectServerRow>::field("hasAddress", &EmbyConnectServerRow::hasAddress)},
          this))
{
}

EmbyConnectScreenModel::~EmbyConnectScreenModel() = default;

void EmbyConnectScreenModel::setServices(std::shared_ptr<EmbyConnectRepository> repository,
                                       std::shared_ptr<PreferenceStore> pinStore, PinPrompts *prompts)
{
    // Marking the services as resolved keeps ensureServices from replacing them, even when the
    // repository given is null; signIn then reports the network error.
    m_repository = std::move(repository);
    m_pinStore = std::move(pinStore);
    m_prompts = prompts;
    m_servicesResolved = true;
}

void EmbyConnectScreenModel::ensureServices()
{
    if (m_servicesResolved)
        return;
    // Set before the lookup, so the lookup is made once. If it yields no repository, later
    // sign-ins show the network error instead of looking again.
    m_servicesResolved = true;
    const AuthScreenServices services = AuthScreenServicesQml::of(this);
    m_repository = services.embyConnect;
    m_pinStore = services.preferences;
}

void EmbyConnectScreenModel::installPinPrompt()
{
    // The prompt holds only the store and the engine's PIN prompts (guarded),
    // so it stays valid after this screen goes.
    std::shared_ptr<PreferenceStore> store = m_pinStore;
    // Prompts given through setServices win over the engine's singleton. The QPointer turns null
    // if the object is destroyed, which embyConnectAskPin checks.
    QPointer<PinPrompts> prompts = m_prompts ? m_prompts.data() : qmlSingleton<PinPrompts>(qmlEngine(this));
    m_repository->setPinPrompt(
        [store, prompts](PrivateUser user) { return embyConnectAskPin(prompts, store, user.id); });
}

// Each signal is emitted just for a real change. A repeated failure with the same text still
// notifies, because signIn clears the error first: text to empty, then empty to text.
void EmbyConnectScreenModel::setPhase(Phase phase, const QString &error)
{
    if (phase != m_phase) {
        m_phase = phase;
        emit phaseChanged();
    }
    if (error != m_errorText) {
        m_errorText = error;
        emit errorTextChanged();
    }
}

void EmbyConnectScreenModel::signIn(const QString &accountName, const QString &password)
{
    const QString name = accountName.trimmed();
    // A second sign-in beside a running one is not started.
    if (name.isEmpty() || m_phase == Authenticating || m_phase == ConnectingToServer)
        return;
    // Services are resolved at the first accepted sign-in, not in the constructor, which leaves
    // time for setServices to be called.
    ensureServices();
    if (!m_repository) {
        setPhase(Credentials, currentAppLocalizations().embyConnectNetworkError());
        return;
    }
    m_accountName = name;
    // The phase must change before the coroutine starts. A QCoro task runs at once up to its first
    // suspension, so a result that is ready immediately would otherwise be overwritten by
    // Authenticating.
    setPhase(Authenticating, QString());
    authenticate(name, password);
}

QCoro::Task<> EmbyConnectScreenModel::authenticate(QString accountName, QString password)
{
    const FlowTicket ticket = m_flow.start(this);
    // The local copy keeps the repository alive during the wait, even if this object is destroyed
    // meanwhile.
    const std::shared_ptr<EmbyConnectRepository> repository = m_repository;
    EmbyConnectAuthResult result;
    try {
        result = co_await repository->authenticateAndLoadServers(accountName, password);
    } catch (const std::exception &) {
        // The ticket is tested before members are touched, since after the wait this object may be
        // gone or a newer flow may have started.
        if (ticket)
            setPhase(Credentials, describeError(std::current_exception(), currentAppLocalizations()));
        co_return;
    }
    if (!ticket)
        co_return;
    // A session without servers counts as a failure too. If the result names no reason,
    // messageForFailure falls back to the network error.
    if (!result.session || result.session->servers.isEmpty()) {
        setPhase(Credentials, messageForFailure(result.failure, std::nullopt, currentAppLocalizations()));
        co_return;
    }
    m_session = result.session;
    QList<EmbyConnectServerRow> rows;
    const AppLocalizations l10n = currentAppLocalizations();
    for (const EmbyConnectServer &server : m_session->servers) {
        const QStringList candidates = server.candidateAddresses();
        // The first candidate address is the one shown: with candidates A and B the row holds A
        // and true, with none it holds the no-address text and false.
        rows.append({server.name, candidates.isEmpty() ? l10n.noReachableAddress() : candidates.first(),
                     !candidates.isEmpty()});
    }
    m_servers->setRows(rows);
    if (m_session->servers.size() == 1) {
        // connectToServer accepts calls in the ServerList phase only, so the phase is set here
        // directly. No signal is sent, and observers see Authenticating followed by
        // ConnectingToServer without the list in between.
        m_phase = ServerList;
        connectToServer(0);
        co_return;
    }
    setPhase(ServerList, QString());
}

void EmbyConnectScreenModel::connectToServer(int index)
{
    // A second click during a connection ends here, because the phase is then ConnectingToServer.
    if (!m_session || m_accountName.isEmpty() || !m_repository || m_phase != ServerList)
        return;
    if (index < 0 || index >= m_session->servers.size())
        return;
    const EmbyConnectServer server = m_session->servers.at(index);
    setPhase(ConnectingToServer, QString());
    // Must come before connectTo, so that the repository already has the prompt when the
    // connection needs a PIN.
    installPinPrompt();
    connectTo(server);
}

QCoro::Task<> EmbyConnectScreenModel::connectTo(EmbyConnectServer server)
{
    const FlowTicket ticket = m_flow.start(this);
    const std::shared_ptr<EmbyConnectRepository> repository = m_repository;
    // Copied into the coroutine frame, so the wait does not depend on m_session, which belongs to
    // this object.
    const EmbyConnectAuthSession session = *m_session;
    EmbyConnectConnectionResult result;
    try {
        result = co_await repository->connectToServer(m_accountName, server, session);
    } catch (const std::exception &) {
        if (ticket)
            setPhase(ServerList, describeError(std::current_exception(), currentAppLocalizations()));
        co_return;
    }
    if (!ticket)
        co_return;
    if (!result.success) {
        // The server's name is the fallback target, used when the failure is absent or carries no
        // detail of its own.
        setPhase(ServerList, messageForFailure(result.failure, server.name, currentAppLocalizations()));
        co_return;
    }
    // On success the phase stays ConnectingToServer, so further sign-ins and connections are
    // ignored while the navigation is carried out.
    if (result.success->sessionActive) {
        emit navigationRequested(QStringLiteral("/home"));
        co_return;
    }
    // The id is percent-encoded to remain a single query value: "a&b" becomes "a%26b". The encoded
    // bytes are plain ASCII, so the Latin-1 conversion loses nothing.
    emit navigationRequested(QStringLiteral("/server?serverId=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(result.success->serverId)));
}

void EmbyConnectScreenModel::resetAfterError()
{
    // A running flow keeps its phase; resetting it here would let a second one start beside it.
    if (m_phase == Authenticating || m_phase == ConnectingToServer)
        return;
    const bool hasServers = m_session && !m_session->servers.isEmpty();
    setPhase(hasServers ? ServerList : Credentials, QString());
}

void EmbyConnectScreenModel::back() { emit navigationRequested(QStringLiteral("/server-select")); }

QString EmbyConnectScreenModel::messageForFailure(const std::optional<EmbyConnectFailure> &failure,
                                                const std::optional<QString> &fallbackTarget,
                                                const AppLocalizations &l10n)
{
    // With no failure given, a known target yields the "unable to connect" text and no target
    // yields the network error.
    if (!failure) {
        if (fallbackTarget)
            return l10n.unableToConnectTo(*fallbackTarget);
        return l10n.embyConnectNetworkError();
    }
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
        // The failure's own detail takes precedence over the fallback target.
        return l10n.unableToConnectTo(!detail.isEmpty() ? detail : fallbackTarget.value_or(QString()));
    case EmbyConnectFailureReason::unknown:
        return !detail.isEmpty() ? detail : l10n.embyConnectNetworkError();
    }
    // Reached just for a reason outside the cases above.
    return l10n.embyConnectNetworkError();
}

} // namespace tarvo
