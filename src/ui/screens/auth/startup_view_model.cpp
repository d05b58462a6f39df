/*
 * Runs the startup decision as a chain of steps that ends in a navigate signal. start() waits
 * until the session repository is ready or a timer runs out; then stored servers are loaded, a
 * session may be restored, a PIN may be asked and the network gets time to settle before "/home".
 * The awaiting steps are free coroutines that hold a QPointer to the model and call back into its
 * after... methods, so a model destroyed in the meantime is skipped. Without a user the chain ends
 * at a server's page or at server selection.
 */
#include "ui/screens/auth/startup_view_model.h"

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/credential_store.h"
#include "data/services/connectivity_service.h"
#include "auth/services/media_server_client_factory.h"
#include "ui/screens/auth/start_server_address.h"
#include "util/pin/pin_code_util.h"

#include <QPointer>

namespace tarvo {

namespace {
// The shared_ptr is taken by value, so the repository outlives the suspension even if the model
// and its services are gone.
QCoro::Task<void> startupLoadServers(QPointer<StartupViewModel> self, std::shared_ptr<ServerRepository> servers)
{
    try {
        co_await servers->loadStoredServers();
    } catch (const std::exception &) {
        // A store that cannot be read leaves no servers; the decision goes on.
    }
    if (self)
        self->afterServersLoaded();
}

QCoro::Task<void> startupRestore(QPointer<StartupViewModel> self, std::shared_ptr<SessionRepository> sessions)
{
    try {
        const bool restored = co_await sessions->restoreSession();
        if (self)
            self->afterRestore(restored);
    } catch (const std::exception &) {
        if (self)
            self->afterRestore(false);
    }
}

// Being offline delays the way home but does not block it: the wait is given 5000 ms, and
// afterSettle() follows whether or not the network came back. The recheck needs both a connection
// and an active client.
QCoro::Task<void> startupSettle(QPointer<StartupViewModel> self, std::shared_ptr<ConnectivityService> connectivity,
                                bool hasClient)
{
    if (connectivity) {
        if (!connectivity->isOnline())
            co_await connectivity->waitForOnline(std::chrono::milliseconds(5000));
        if (connectivity->isOnline() && hasClient) {
            try {
                co_await connectivity->recheckNow();
            } catch (const std::exception &) {
                // The home screen finds out about the server itself.
            }
        }
    }
    if (self)
        self->afterSettle();
}
} // namespace

StartupViewModel::StartupViewModel(QObject *parent) : StartupViewModel(AuthScreenServices::current(), parent) {}

StartupViewModel::StartupViewModel(AuthScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    m_sessionWait.setSingleShot(true);
    m_sessionWait.setInterval(kSessionWaitMs);
    connect(&m_sessionWait, &QTimer::timeout, this, &StartupViewModel::sessionReady);
}

StartupViewModel::~StartupViewModel() = default;

void StartupViewModel::setBootstrap(bool value)
{
    if (m_bootstrap == value)
        return;
    m_bootstrap = value;
    emit bootstrapChanged();
}

void StartupViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    auto sessions = m_services.sessions;
    // Without a session repository, or with one that is already ready, no state change may come,
    // so the chain goes on at once.
    if (!sessions || sessions->state() == SessionState::ready) {
        sessionReady();
        return;
    }
    m_stateConnection = connect(sessions.get(), &SessionRepository::stateChanged, this, [this](SessionState state) {
        if (state == SessionState::ready)
            sessionReady();
    });
    m_sessionWait.start();
}

void StartupViewModel::sessionReady()
{
    // The state change and the timer both lead here; the first one wins and the later one must not
    // start a second decision.
    if (m_proceeded)
        return;
    m_proceeded = true;
    m_sessionWait.stop();
    disconnect(m_stateConnection);
    if (!m_services.servers) {
        afterServersLoaded();
        return;
    }
    startupLoadServers(this, m_services.servers);
}

bool StartupViewModel::pinEnabledFor(const QString &userId) const
{
    if (userId.isEmpty() || !m_services.preferences)
        return false;
    return PinCodeUtil(*m_services.preferences, QStringLiteral("user"), userId).isPinEnabled();
}

void StartupViewModel::afterServersLoaded()
{
    // A server address given at start is connected to by server selection,
    // without restoring another session first.
    if (m_services.startAddress && m_services.startAddress->pending()) {
        emit navigate(QStringLiteral("/server-select"));
        return;
    }
    auto sessions = m_services.sessions;
    // In bootstrap mode a user who is already current goes home without a restore or a PIN prompt.
    if (m_bootstrap && sessions && sessions->currentUserId()) {
        settleThenHome();
        return;
    }
    QString targetUserId;
    bool alwaysAuthenticate = false;
    if (auto prefs = m_services.authPreferences) {
        m_targetServerId = prefs->savedLastServerId();
        switch (prefs->loginBehavior()) {
        case pref::UserSelectBehavior::lastUser:
            targetUserId = prefs->savedLastUserId();
            break;
        // The auto-login server replaces the last server if one is saved: with last "A" and
        // auto-login "B" the target is "B", with no auto-login server it stays "A".
        case pref::UserSelectBehavior::currentUser: {
            targetUserId = prefs->savedAutoLoginUserId();
            const QString autoServer = prefs->savedAutoLoginServerId();
            if (!autoServer.isEmpty())
                m_targetServerId = autoServer;
            break;
        }
        case pref::UserSelectBehavior::disabled:
            break;
        }
        alwaysAuthenticate = prefs->shouldAlwaysAuthenticate();
    }
    const bool targetPin = pinEnabledFor(targetUserId);
    // Passing false skips the restore but keeps the common path, so the storage warning and the
    // routing to the target server still apply.
    if (alwaysAuthenticate || targetPin || !sessions) {
        afterRestore(false);
        return;
    }
    startupRestore(this, sessions);
}

void StartupViewModel::afterRestore(bool restored)
{
    auto sessions = m_services.sessions;
    const bool hasUser = restored && sessions && sessions->currentUserId();
    // Asked on both outcomes, though the answer changes the path only when there is no user.
    const bool storageFailed = m_services.credentials && m_services.credentials->consumeSecureStorageUnavailable();
    if (!hasUser) {
        if (storageFailed) {
            m_waitingForWarning = true;
            emit secureStorageWarningRequested();
            return;
        }
        routeWithoutSession();
        return;
    }
    // hasUser has already proved that sessions is set and holds a user id, so both dereferences
    // are valid.
    const QString userId = *sessions->currentUserId();
    if (!pinEnabledFor(userId)) {
        settleThenHome();
        return;
    }
    // Set before askPin(), because pinFinished() ignores an answer that arrives while the flag is
    // off, even one given during the call.
    m_waitingForPin = true;
    m_services.askPin(userId, true, this, [this](bool verified, bool) { pinFinished(verified); });
}

void StartupViewModel::secureStorageWarningClosed()
{
    if (!m_waitingForWarning)
        return;
    m_waitingForWarning = false;
    routeWithoutSession();
}

void StartupViewModel::routeWithoutSession()
{
    // A target server "abc" gives "/server?serverId=abc".
    if (!m_targetServerId.isEmpty())
        emit navigate(QStringLiteral("/server?serverId=") + m_targetServerId);
    else
        emit navigate(QStringLiteral("/server-select"));
}

void StartupViewModel::pinFinished(bool verified)
{
    if (!m_waitingForPin)
        return;
    m_waitingForPin = false;
    // The restored session stays; only the way into it is refused.
    if (!verified) {
        emit navigate(QStringLiteral("/server-select"));
        return;
    }
    settleThenHome();
}

void StartupViewModel::settleThenHome()
{
    const bool hasClient = m_services.clients && m_services.clients->activeClientOrNull() != nullptr;
    startupSettle(this, m_services.connectivity, hasClient);
}

void StartupViewModel::afterSettle() { emit navigate(QStringLiteral("/home")); }

} // namespace tarvo
