/*
 * Decides which screen opens first: home, the picker of one server, or server selection. start()
 * waits for the session repository to become ready or for a timeout, sessionReady() lets only the
 * first of these through, and decide() then makes the choice. If the secure storage warning is
 * requested, the flow pauses until secureStorageWarningClosed() resumes it with the routing kept
 * in m_targetServerId.
 */
#include "ui/screens/auth/startup_screen_model.h"

#include "ui/screens/auth/auth_screen_services_qml.h"

#include <async_support/clock.h>

#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/credential_store.h"
#include "data/services/connectivity_service.h"
#include "auth/services/media_server_client_factory.h"
#include "ui/screens/auth/start_server_address.h"
#include "util/pin/pin_code_util.h"
#include <QLoggingCategory>


Q_LOGGING_CATEGORY(lcStartupScreen, "tarvotv.auth.screens")

namespace tarvo {

StartupScreenModel::StartupScreenModel(QObject *parent)
    : StartupScreenModel(AuthScreenServices{}, parent)
{
    m_servicesFromEngine = true;
}

// The timer comes from the member m_services, as the parameter has been moved from. Members are
// initialised in declaration order, so m_services has to be declared before m_sessionWait.
StartupScreenModel::StartupScreenModel(AuthScreenServices services, QObject *parent)
    : TakesEngineParts(parent), m_services(std::move(services)), m_sessionWait(m_services.timeSource()->createTimer())
{
}

void StartupScreenModel::takeFromEngine()
{
    if (!m_servicesFromEngine)
        return;
    m_services = AuthScreenServicesQml::of(this);
    // The first timer came from the empty services of the QML constructor, so it is replaced by
    // one from the engine's time source.
    m_sessionWait = m_services.timeSource()->createTimer();
}

StartupScreenModel::~StartupScreenModel() = default;

// decide() reads this value once, after the stored servers are loaded; a later change has no
// effect on the route.
void StartupScreenModel::setBootstrap(bool value)
{
    if (m_bootstrap == value)
        return;
    m_bootstrap = value;
    emit bootstrapChanged();
}

void StartupScreenModel::start()
{
    if (m_started)
        return;
    m_started = true;
    auto sessions = m_services.sessions;
    // Without a repository, or when it is already ready, there is nothing to wait for.
    if (!sessions || sessions->state() == SessionState::ready) {
        sessionReady();
        return;
    }
    m_stateConnection = connect(sessions.get(), &SessionRepository::stateChanged, this, [this](SessionState state) {
        if (state == SessionState::ready)
            sessionReady();
    });
    // Startup goes on after this time even if the repository never reports ready.
    m_sessionWait->start(std::chrono::milliseconds(kSessionWaitMs), false, [this] { sessionReady(); });
}

void StartupScreenModel::sessionReady()
{
    // The state change and the timer can both arrive here; the flag makes sure the decision is
    // made once.
    if (m_proceeded)
        return;
    m_proceeded = true;
    m_sessionWait->stop();
    disconnect(m_stateConnection);
    decide();
}

bool StartupScreenModel::pinEnabledFor(const QString &userId) const
{
    if (userId.isEmpty() || !m_services.preferences)
        return false;
    return PinCodeUtil(*m_services.preferences, QStringLiteral("user"), userId).isPinEnabled();
}

// Checks in order a waiting start address, an existing session under bootstrap, and a restored
// session. The first that applies sets the route; if none does, the target server decides.
QCoro::Task<> StartupScreenModel::decide()
{
    const FlowTicket ticket = m_flow.start(this);
    const AuthScreenServices services = m_services;
    if (services.servers) {
        try {
            co_await services.servers->loadStoredServers();
        } catch (const std::exception &error) {
            // Leaves no servers; the decision goes on.
            qCWarning(lcStartupScreen) << "stored servers unreadable:" << error.what();
        }
        // Placed after the try block, so it covers a failed load as well as a successful one.
        if (!ticket)
            co_return;
    }
    // A server address given at start is connected to by server selection,
    // without restoring another session first.
    if (services.startAddress && services.startAddress->pending()) {
        emit navigate(QStringLiteral("/server-select"));
        co_return;
    }
    const auto sessions = services.sessions;
    // A session that already has a user goes on to home without being restored again.
    if (m_bootstrap && sessions && sessions->currentUserId()) {
        co_await settleThenHome(ticket);
        co_return;
    }
    QString targetUserId;
    bool alwaysAuthenticate = false;
    if (auto prefs = services.authPreferences) {
        m_targetServerId = prefs->savedLastServerId();
        switch (prefs->loginBehavior()) {
        case pref::UserSelectBehavior::lastUser:
            targetUserId = prefs->savedLastUserId();
            break;
        case pref::UserSelectBehavior::currentUser: {
            targetUserId = prefs->savedAutoLoginUserId();
            const QString autoServer = prefs->savedAutoLoginServerId();
            // The auto-login server replaces the last one only if it is set: last s1 and
            // auto-login s2 give s2, while an empty auto-login server leaves s1.
            if (!autoServer.isEmpty())
                m_targetServerId = autoServer;
            break;
        }
        case pref::UserSelectBehavior::disabled:
            break;
        }
        alwaysAuthenticate = prefs->shouldAlwaysAuthenticate();
    }
    bool restored = false;
    // The target user's id only serves this PIN test. If that user has a PIN, or authentication is
    // always required, no session is restored.
    if (!alwaysAuthenticate && !pinEnabledFor(targetUserId) && sessions) {
        try {
            restored = co_await sessions->restoreSession();
        } catch (const std::exception &error) {
            qCInfo(lcStartupScreen) << "session not restored:" << error.what();
        }
        if (!ticket)
            co_return;
    }
    const bool hasUser = restored && sessions && sessions->currentUserId();
    const bool storageFailed = services.credentials && services.credentials->consumeSecureStorageUnavailable();
    if (!hasUser) {
        if (storageFailed) {
            // Set before the signal, because secureStorageWarningClosed() ignores calls without
            // it, and a handler might close the warning at once.
            m_waitingForWarning = true;
            if (services.secureStorageWarned)
                *services.secureStorageWarned = true;
            emit secureStorageWarningRequested();
            co_return;
        }
        routeWithoutSession();
        co_return;
    }
    const QString userId = *sessions->currentUserId();
    // Tested again for the user actually restored, who need not be the target user tested above.
    if (pinEnabledFor(userId)) {
        const AuthScreenServices::PinAnswer answer = co_await services.askPin(userId, true);
        if (!ticket)
            co_return;
        // The restored session stays; only the way into it is refused.
        if (answer != AuthScreenServices::PinAnswer::verified) {
            emit navigate(QStringLiteral("/server-select"));
            co_return;
        }
    }
    co_await settleThenHome(ticket);
}

void StartupScreenModel::secureStorageWarningClosed()
{
    if (!m_waitingForWarning)
        return;
    m_waitingForWarning = false;
    routeWithoutSession();
}

// A target server s1 gives /server?serverId=s1; without one the user has to select a server.
void StartupScreenModel::routeWithoutSession()
{
    if (!m_targetServerId.isEmpty())
        emit navigate(QStringLiteral("/server?serverId=") + m_targetServerId);
    else
        emit navigate(QStringLiteral("/server-select"));
}

// Gives the network up to 5000 ms to come up and then opens home, online or not. The connection is
// rechecked only when online with an active client, and a failed check does not hold home back.
QCoro::Task<> StartupScreenModel::settleThenHome(FlowTicket ticket)
{
    const bool hasClient = m_services.clients && m_services.clients->activeClientOrNull() != nullptr;
    const std::shared_ptr<ConnectivityService> connectivity = m_services.connectivity;
    if (connectivity) {
        if (!connectivity->isOnline())
            co_await connectivity->waitForOnline(std::chrono::milliseconds(5000));
        if (connectivity->isOnline() && hasClient) {
            try {
                co_await connectivity->recheckNow();
            } catch (const std::exception &error) {
                // The home screen finds out about the server itself.
                qCDebug(lcStartupScreen) << "connectivity check failed:" << error.what();
            }
        }
        if (!ticket)
            co_return;
    }
    emit navigate(QStringLiteral("/home"));
}

} // namespace tarvo
