#include "auth/repositories/session_repository.h"
#include <signal_wait/await_signal_once.h>

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "auth/services/token_rejections.h"
#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include "server_core/api/auth_api.h"
#include "server_core/api/items_api.h"
#include "server_core/api/session_api.h"
#include "server_core/api/users_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "server_core/models/server_user.h"

#include <QCoroSignal>
#include <QPointer>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcSession, "tarvotv.auth.session")

namespace tarvo {

using json = nlohmann::json;

SessionRepository::SessionRepository(Collaborators collaborators, QObject *parent)
    : QObject(parent), c(std::move(collaborators))
{
    if (!c.hooks)
        c.hooks = std::make_shared<SessionHooks>();
    if (!c.timers)
        c.timers = Clock::system();
    if (!c.userData)
        throw std::invalid_argument("SessionRepository needs the user-data cache");
    m_idle = c.timers->createTimer(TimerAccuracy::precise);
    // Refusals of the token, by the server's answers and by its socket.
    if (c.factory)
        connect(c.factory->rejections().get(), &TokenRejections::rejected, this,
                [this](const QString &serverId) { checkRejectedToken(serverId); });
    if (c.socket)
        connect(c.socket, &SocketHandler::tokenRejected, this, [this] {
            if (m_currentServerId)
                checkRejectedToken(*m_currentServerId);
        });
}

SessionRepository::~SessionRepository() { unbindSocket(); }

void SessionRepository::dispose() { m_sessions.close(); }

void SessionRepository::setState(SessionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SessionRepository::raiseGenerations()
{
    m_sessions.cancel();
    if (c.remote)
        c.remote->endSession();
}

QCoro::Task<bool> SessionRepository::restoreSession()
{
    setState(SessionState::restoring);
    QString serverId;
    QString userId;
    switch (c.preferences->loginBehavior()) {
    case pref::UserSelectBehavior::disabled:
        setState(SessionState::ready);
        co_return false;
    case pref::UserSelectBehavior::lastUser:
        serverId = c.preferences->savedLastServerId();
        userId = c.preferences->savedLastUserId();
        break;
    case pref::UserSelectBehavior::currentUser:
        serverId = c.preferences->savedAutoLoginServerId();
        userId = c.preferences->savedAutoLoginUserId();
        break;
    }
    if (serverId.isEmpty() || userId.isEmpty()) {
        setState(SessionState::ready);
        co_return false;
    }
    try {
        co_return co_await switchCurrentSession(serverId, userId, std::nullopt, std::nullopt, true);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Restoring the last session failed:" << error.what();
    }
    setState(SessionState::ready);
    co_return false;
}

QCoro::Task<bool> SessionRepository::switchCurrentSession(QString serverId, QString userId,
                                                          std::optional<QString> userName,
                                                          std::optional<QString> password, bool validateToken)
{
    setState(SessionState::switching);
    raiseGenerations();
    c.hooks->resetPluginState();
    co_return co_await runSwitch(serverId, userId, userName, password, validateToken);
}

QCoro::Task<bool> SessionRepository::runSwitch(QString serverId, QString userId, std::optional<QString> userName,
                                               std::optional<QString> password, bool validateToken)
{
    if (!c.servers->getServer(serverId)) {
        qCWarning(lcSession).noquote() << "Server " + serverId + " not found in stored servers";
        setState(SessionState::ready);
        co_return false;
    }
    if (!c.store->getUser(serverId, userId)) {
        qCWarning(lcSession).noquote() << "User " + userId + " not found for server " + serverId;
        setState(SessionState::ready);
        co_return false;
    }
    const std::optional<QString> token = co_await c.store->resolveToken(serverId, userId);
    co_return co_await withToken(serverId, userId, token, userName, password, validateToken);
}

QCoro::Task<bool> SessionRepository::withToken(QString serverId, QString userId, std::optional<QString> token,
                                               std::optional<QString> userName, std::optional<QString> password,
                                               bool validateToken)
{
    const std::optional<Server> server = c.servers->getServer(serverId);
    std::optional<PrivateUser> user = c.store->getUser(serverId, userId);
    if (!token || token->isEmpty() || !server || !user) {
        qCWarning(lcSession).noquote() << "No access token available for user " + userId + " on server " + serverId;
        setState(SessionState::ready);
        co_return false;
    }
    auto client = c.factory->getClient(server->address, server->id, server->serverType,
                                       server->pinnedCertificateSha256.toLatin1());
    client->setAccessToken(*token);
    client->setUserId(userId);
    user->accessToken = *token;
    if (!validateToken)
        co_return co_await openValidatedSession(client, *user, userName, password, std::shared_ptr<json>());
    const std::shared_ptr<json> fetched = co_await fetchCurrentUser(client);
    co_return co_await openValidatedSession(client, *user, userName, password, fetched);
}

QCoro::Task<std::shared_ptr<json>> SessionRepository::fetchCurrentUser(std::shared_ptr<MediaServerClient> client)
{
    try {
        const ServerUser fetched = co_await client->usersApi().getCurrentUser();
        co_return currentUserDocument(fetched);
    } catch (const HttpClientException &error) {
        if (error.statusCode() == 401)
            co_return std::make_shared<json>(json{{"__rejected", true}});
    } catch (const std::exception &error) {
        // The session goes on without the fetched user.
        qCInfo(lcSession) << "current user not fetched:" << error.what();
    }
    co_return std::shared_ptr<json>();
}

std::shared_ptr<json> SessionRepository::currentUserDocument(const ServerUser &fetched)
{
    auto document = std::make_shared<json>(json::object());
    (*document)["Id"] = fetched.id.toStdString();
    const UserPolicyFlags flags = AuthRepository::policyFlags(fetched.policy);
    (*document)["Policy"] = json{{"IsAdministrator", flags.isAdministrator},
                                 {"EnableContentDownloading", flags.canDownload},
                                 {"EnableSubtitleManagement", flags.canManageSubtitles},
                                 {"EnableCollectionManagement", flags.canManageCollections}};
    if (fetched.configuration)
        (*document)["Configuration"] = fetched.configuration->toJson();
    return document;
}

QCoro::Task<bool> SessionRepository::openValidatedSession(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                                     std::optional<QString> userName, std::optional<QString> password,
                                                     std::shared_ptr<json> currentUser)
{
    if (currentUser && currentUser->contains("__rejected")) {
        qCWarning(lcSession) << "The stored token was rejected; signing out";
        m_currentServerId = user.serverId;
        m_currentUserId = user.id;
        co_await signOutToLogin(user.serverId, user.name);
        co_return false;
    }
    co_return co_await completeSwitch(client, user, userName, password, currentUser);
}

QCoro::Task<bool> SessionRepository::completeSwitch(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                                    std::optional<QString> userName, std::optional<QString> password,
                                                    std::shared_ptr<json> currentUser)
{
    c.hooks->setActiveServerClient(client);
    c.hooks->resetUserScopedSingletons();
    if (c.userData)
        c.userData->reset();
    c.hooks->setActiveStreamResolver(client);
    m_idle->stop();
    m_socketSuspended = false;
    const std::optional<Server> server = c.servers->getServer(user.serverId);
    if (c.socket)
        c.socket->connectTo(client, server ? server->pinnedCertificateSha256.toLatin1() : QByteArray());
    bindSocket(client, user.id);
    c.hooks->refreshMediaBrowse(true);
    m_currentServerId = user.serverId;
    m_currentUserId = user.id;
    c.users->setCurrentUser(user);
    co_await c.preferences->setLastServerId(user.serverId);
    co_await c.preferences->setLastUserId(user.id);
    emit sessionChanged();
    const bool firstSync = !c.hooks->isPluginSyncInitializedForServer(user.serverId);
    m_postLoginRunning = true;
    postLoginSync(client, user, user.serverId, userName, password, currentUser);
    if (firstSync && m_postLoginRunning)
        co_await awaitSignalOnce(this, &SessionRepository::postLoginFinished, c.timers.get(), kFirstSyncWait);
    setState(SessionState::ready);
    co_return true;
}

QCoro::Task<void> SessionRepository::postLoginSync(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                                   QString serverId, std::optional<QString> userName,
                                                   std::optional<QString> password,
                                                   std::shared_ptr<json> currentUser)
{
    // Runs on after the switch returned: every step first checks that the
    // repository still exists.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const FlowTicket session = m_sessions.join(this); // stale once the session is left
    try {
        co_await reportCapabilities(client);
        if (!alive)
            co_return;
        c.hooks->flushCrashReports();
        co_await refreshStoredUser(client, user, currentUser);
        if (session && hasSession()) {
            co_await c.hooks->syncOnLogin(client, serverId);
            bool seerrSignedIn = false;
            if (alive)
                seerrSignedIn = co_await c.hooks->configureSeerr(client, password, userName.value_or(user.name));
            if (alive && seerrSignedIn)
                c.hooks->requestHomeRefresh();
        }
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Post-login work failed:" << error.what();
    }
    if (session) {
        m_postLoginRunning = false;
        emit postLoginFinished();
    }
}

QCoro::Task<void> SessionRepository::refreshStoredUser(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                                       std::shared_ptr<json> currentUser)
{
    if (currentUser) {
        co_await applyServerUser(user, currentUser);
        co_return;
    }
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::shared_ptr<json> fetched = co_await fetchCurrentUser(client);
    if (alive)
        co_await applyServerUser(user, fetched);
}

QCoro::Task<void> SessionRepository::applyServerUser(PrivateUser user, std::shared_ptr<json> document)
{
    if (!document)
        co_return;
    if (document->contains("__rejected")) {
        qCWarning(lcSession) << "The stored token was rejected after sign-in; signing out";
        co_await signOutToLogin(user.serverId, user.name);
        co_return;
    }
    const UserPolicyFlags flags =
        AuthRepository::policyFlags(document->contains("Policy") ? &(*document)["Policy"] : nullptr);
    if (document->contains("Configuration"))
        c.hooks->initLanguagePrefs((*document)["Configuration"]);
    const bool differs = user.isAdministrator != flags.isAdministrator || user.canDownload != flags.canDownload
        || user.canManageSubtitles != flags.canManageSubtitles || user.canManageCollections != flags.canManageCollections;
    if (!differs || !hasSession() || *m_currentUserId != user.id)
        co_return;
    PrivateUser updated = user.copyWith(flags.isAdministrator, flags.canDownload, flags.canManageSubtitles,
                                        flags.canManageCollections);
    updated.accessToken.clear(); // already in the credential store
    c.users->setCurrentUser(updated);
    co_await c.store->putUser(updated);
}

std::exception_ptr SessionRepository::takeEndReason(const QString &serverId)
{
    if (!m_endReason || m_endedServerId != serverId)
        return nullptr;
    m_endedServerId.reset();
    return std::exchange(m_endReason, nullptr);
}

QCoro::Task<void> SessionRepository::checkRejectedToken(QString serverId)
{
    // One check at a time, and only of the session that is open and settled.
    if (m_checkingRejection || m_endingRejected || m_signingOut || m_state != SessionState::ready || !hasSession()
        || *m_currentServerId != serverId)
        co_return;
    const std::shared_ptr<MediaServerClient> client = c.factory->getClientIfExists(serverId);
    if (!client)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const FlowTicket session = m_sessions.join(this);
    m_checkingRejection = true;
    const std::shared_ptr<json> fetched = co_await fetchCurrentUser(client);
    if (!alive)
        co_return;
    // A sign-out or switch meanwhile decided the session's fate already.
    if (!session || m_signingOut || !fetched || !fetched->contains("__rejected")) {
        m_checkingRejection = false;
        co_return;
    }
    // A local, not a temporary inside the awaited call: g++ 12 frees such a
    // temporary of a coroutine's call twice.
    const QString userName = c.users->currentUser() ? c.users->currentUser()->name : QString();
    qCWarning(lcSession) << "The server no longer accepts the session's token; signing out";
    // Refusals still arriving for the dead token wait for the sign-out.
    co_await signOutToLogin(serverId, userName);
    if (alive)
        m_checkingRejection = false;
}

QCoro::Task<void> SessionRepository::signOutToLogin(QString serverId, QString userName)
{
    // Several checks may find the same dead token (the post-login sync and
    // the refusals of other requests): the session ends once, and a sign-out
    // already under way ends it as the user asked.
    if (m_endingRejected || m_signingOut)
        co_return;
    m_endingRejected = true;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await destroyCurrentSession(true);
    if (!alive)
        co_return;
    m_endingRejected = false;
    m_endedServerId = serverId;
    const std::optional<Server> server = c.servers->getServer(serverId);
    m_endReason = std::make_exception_ptr(SessionRejectedError(serverId, server ? server->name : QString()));
    c.hooks->navigate(QStringLiteral("/login?serverId=") + serverId + QStringLiteral("&username=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(userName)));
}

nlohmann::ordered_json SessionRepository::remoteCapabilities()
{
    return nlohmann::ordered_json{
        {"PlayableMediaTypes", {"Audio", "Video"}},
        {"SupportsMediaControl", true},
        {"SupportedCommands",
         {"DisplayMessage", "SetVolume", "Mute", "Unmute", "ToggleMute", "SetAudioStreamIndex",
          "SetSubtitleStreamIndex", "SetRepeatMode", "SetShuffleQueue", "GoHome", "GoToSearch", "SendString",
          "VolumeUp", "VolumeDown", "MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Select", "Back",
          "ToggleFullscreen"}},
    };
}

QCoro::Task<void> SessionRepository::reportCapabilities(std::shared_ptr<MediaServerClient> client)
{
    try {
        co_await client->sessionApi().reportCapabilities(remoteCapabilities());
    } catch (const std::exception &error) {
        // Sent again at the next socket connection.
        qCInfo(lcSession) << "capabilities not reported:" << error.what();
    }
}

void SessionRepository::bindSocket(std::shared_ptr<MediaServerClient> client, const QString &userId)
{
    unbindSocket();
    if (!c.socket)
        return;
    m_remoteSubscription = connect(c.socket, &SocketHandler::events, this, [this](const ServerWebSocketMessage &m) {
        try {
            if (c.remote)
                c.remote->handleRemoteCommand(m, m_currentServerId.value_or(QString()));
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "Remote command failed:" << typeid(error).name();
        }
    });
    std::weak_ptr<MediaServerClient> weak = client;
    m_capabilitySubscription = connect(c.socket, &SocketHandler::connections, this, [this, weak] {
        if (auto client = weak.lock())
            reportCapabilities(client);
    });
    m_pluginSubscription = connect(c.socket, &SocketHandler::events, this, [this, weak](const ServerWebSocketMessage &m) {
        const auto *event = std::get_if<ServerEventMessage>(&m);
        if (event && event->type == QLatin1String("VelkoraEvent"))
            if (auto client = weak.lock())
                c.hooks->handlePluginEvent(client, event->data);
    });
    if (c.userData)
        c.userData->bindTo(*c.socket, userId);
}

void SessionRepository::unbindSocket()
{
    disconnect(m_remoteSubscription);
    disconnect(m_capabilitySubscription);
    disconnect(m_pluginSubscription);
}

QCoro::Task<void> SessionRepository::destroyCurrentSession(bool tokenKnownInvalid)
{
    raiseGenerations();
    m_idle->stop();
    m_socketSuspended = false;
    c.hooks->resetPluginState();
    // Requests still under way when the server lets the token go are refused:
    // that is this sign-out, not a session the server ended.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    m_signingOut = true;
    co_await signOutSteps(m_currentServerId, m_currentUserId, tokenKnownInvalid);
    if (alive)
        m_signingOut = false;
}

QCoro::Task<void> SessionRepository::signOutSteps(std::optional<QString> serverId, std::optional<QString> userId,
                                                  bool tokenKnownInvalid)
{
    if (serverId && !tokenKnownInvalid) {
        std::shared_ptr<MediaServerClient> client = c.factory->getClientIfExists(*serverId);
        co_await logoutQuietly(client);
    }
    co_await finishSignOut(serverId, userId);
}

QCoro::Task<void> SessionRepository::logoutQuietly(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        co_return;
    try {
        co_await client->authApi().logout();
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "sign-out not confirmed by the server:" << error.what();
    }
}

QCoro::Task<void> SessionRepository::finishSignOut(std::optional<QString> serverId, std::optional<QString> userId)
{
    unbindSocket();
    if (c.userData)
        c.userData->reset();
    if (c.socket)
        c.socket->disconnect();
    if (serverId) {
        co_await c.store->credentials().deleteToken(*serverId);
        if (userId)
            co_await c.store->removeUser(*serverId, *userId);
        c.factory->removeClient(*serverId);
        c.hooks->forgetStreamResolverClient();
        c.hooks->clearAutoDownloadForSignOut();
    }
    co_await c.preferences->setLastServerId(QString());
    co_await c.preferences->setLastUserId(QString());
    if (c.preferences->loginBehavior() != pref::UserSelectBehavior::currentUser)
        co_await c.preferences->clearAutoLogin();
    m_currentServerId.reset();
    m_currentUserId.reset();
    m_checkedWriteAccess = false;
    c.users->setCurrentUser(std::nullopt);
    c.hooks->refreshMediaBrowse(false);
    emit sessionChanged();
    setState(SessionState::ready);
}

QCoro::Task<void> SessionRepository::applyAutoLoginForBehavior(pref::UserSelectBehavior behavior)
{
    if (behavior == pref::UserSelectBehavior::currentUser) {
        if (hasSession())
            co_await c.preferences->setAutoLogin(*m_currentServerId, *m_currentUserId);
        co_return;
    }
    co_await c.preferences->clearAutoLogin();
}

std::optional<QString> SessionRepository::autoLoginTargetDisplayName() const
{
    const QString serverId = c.preferences->savedAutoLoginServerId();
    const QString userId = c.preferences->savedAutoLoginUserId();
    if (serverId.isEmpty() || userId.isEmpty())
        return std::nullopt;
    const auto user = c.store->getUser(serverId, userId);
    return user ? std::optional<QString>(user->name) : std::nullopt;
}

bool SessionRepository::activeUserIsAutoLoginTarget() const
{
    return hasSession() && *m_currentUserId == c.preferences->savedAutoLoginUserId()
        && *m_currentServerId == c.preferences->savedAutoLoginServerId();
}

void SessionRepository::onAppBackgrounded()
{
    m_idle->stop();
    m_idle->start(kSocketIdle, false, [this] {
        if (c.hooks->keepSocketAlive()) {
            onAppBackgrounded();
            return;
        }
        if (c.socket)
            c.socket->disconnect();
        m_socketSuspended = true;
    });
}

void SessionRepository::onAppResumed()
{
    m_idle->stop();
    if (m_socketSuspended) {
        m_socketSuspended = false;
        if (m_currentServerId && c.socket)
            if (auto client = c.factory->getClientIfExists(*m_currentServerId))
                c.socket->connectTo(client);
        return;
    }
    if (c.socket)
        c.socket->retryNow();
}

void SessionRepository::onNetworkRegained()
{
    if (!m_socketSuspended && c.socket)
        c.socket->retryNow();
}

} // namespace tarvo
