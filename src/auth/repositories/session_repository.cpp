#include "auth/repositories/session_repository.h"

#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "auth/services/socket_timer.h"
#include "data/services/user_data_sync.h"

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

Q_LOGGING_CATEGORY(lcSession, "tarvotv.auth.session")

namespace tarvo {

using json = nlohmann::json;

SessionRepository::SessionRepository(Collaborators collaborators, QObject *parent)
    : QObject(parent), c(std::move(collaborators))
{
    if (!c.hooks)
        c.hooks = std::make_shared<SessionHooks>();
    if (!c.playback)
        c.playback = std::make_shared<RemotePlaybackControl>();
    if (!c.ui)
        c.ui = std::make_shared<RemoteUiControl>();
    if (!c.timers)
        c.timers = ServiceTimerFactory::system();
    if (!c.userData)
        throw std::invalid_argument("SessionRepository needs the user-data cache");
    m_idle = c.timers->create();
}

SessionRepository::~SessionRepository() { unbindSocket(); }

void SessionRepository::setState(SessionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SessionRepository::raiseGenerations()
{
    ++m_generation;
    ++m_navigationGeneration;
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
    closeRemoteSearch();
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
        co_return co_await afterValidation(client, *user, userName, password, std::shared_ptr<json>());
    const std::shared_ptr<json> fetched = co_await fetchCurrentUser(client);
    co_return co_await afterValidation(client, *user, userName, password, fetched);
}

QCoro::Task<std::shared_ptr<json>> SessionRepository::fetchCurrentUser(std::shared_ptr<MediaServerClient> client)
{
    try {
        const ServerUser fetched = co_await client->usersApi().getCurrentUser();
        co_return currentUserDocument(fetched);
    } catch (const HttpClientException &error) {
        if (error.statusCode() == 401)
            co_return std::make_shared<json>(json{{"__rejected", true}});
    } catch (const std::exception &) {
        // The session goes on without the fetched user.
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

QCoro::Task<bool> SessionRepository::afterValidation(std::shared_ptr<MediaServerClient> client, PrivateUser user,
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
        co_await qCoro(this, &SessionRepository::postLoginFinished, kFirstSyncWait);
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
    const QPointer<SessionRepository> self(this);
    const int generation = m_generation;
    try {
        co_await reportCapabilities(client);
        if (!self)
            co_return;
        c.hooks->flushCrashReports();
        co_await refreshStoredUser(client, user, currentUser);
        if (self && generation == m_generation && hasSession()) {
            co_await c.hooks->syncOnLogin(client, serverId);
            bool seerrSignedIn = false;
            if (self)
                seerrSignedIn = co_await c.hooks->configureSeerr(client, password, userName.value_or(user.name));
            if (self && seerrSignedIn)
                c.hooks->requestHomeRefresh();
        }
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Post-login work failed:" << error.what();
    }
    if (self && generation == m_generation) {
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
    const QPointer<SessionRepository> self(this);
    std::shared_ptr<json> fetched = co_await fetchCurrentUser(client);
    if (self)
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

QCoro::Task<void> SessionRepository::signOutToLogin(QString serverId, QString userName)
{
    co_await destroyCurrentSession(true);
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
    } catch (const std::exception &) {
        // Sent again at the next socket connection.
    }
}

void SessionRepository::bindSocket(std::shared_ptr<MediaServerClient> client, const QString &userId)
{
    unbindSocket();
    if (!c.socket)
        return;
    m_remoteSubscription = connect(c.socket, &SocketHandler::events, this, [this](const ServerWebSocketMessage &m) {
        try {
            handleRemoteCommand(m);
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
    closeRemoteSearch();
    m_idle->stop();
    m_socketSuspended = false;
    c.hooks->resetPluginState();
    co_await signOutSteps(m_currentServerId, m_currentUserId, tokenKnownInvalid);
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
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> SessionRepository::finishSignOut(std::optional<QString> serverId, std::optional<QString> userId)
{
    unbindSocket();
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

// ---- remote control -------------------------------------------------------------

std::optional<double> SessionRepository::normalizeVolume(const QString &argument)
{
    bool ok = false;
    double v = argument.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (v > 0 && v < 1)
        v *= 100;
    return std::clamp(v, 0.0, 100.0);
}

void SessionRepository::handleRemoteCommand(const ServerWebSocketMessage &message)
{
    if (const auto *general = std::get_if<GeneralCommandMessage>(&message)) {
        if (isVolumeCommand(general->name.toLower()))
            enqueueVolume(*general);
        else
            handleGeneral(*general);
    } else if (const auto *playstate = std::get_if<PlaystateMessage>(&message)) {
        handlePlaystate(*playstate);
    } else if (const auto *play = std::get_if<PlayMessage>(&message)) {
        handlePlay(*play);
    }
}

QCoro::Task<void> SessionRepository::guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Remote command failed:" << typeid(error).name();
    }
}

// Volume commands run one after another, in arrival order; those of an
// earlier session are dropped.
bool SessionRepository::isVolumeCommand(const QString &lowerName)
{
    static const QStringList names{QStringLiteral("setvolume"), QStringLiteral("volumeup"),
                                   QStringLiteral("volumedown"), QStringLiteral("mute"),
                                   QStringLiteral("unmute"),    QStringLiteral("togglemute")};
    return names.contains(lowerName);
}

void SessionRepository::enqueueVolume(const GeneralCommandMessage &command)
{
    m_volumeQueue.append(PendingVolume{command, m_generation});
    if (!m_volumeRunning)
        drainVolumeCommands();
}

QCoro::Task<void> SessionRepository::drainVolumeCommands()
{
    m_volumeRunning = true;
    const QPointer<SessionRepository> self(this);
    while (self && !self->m_volumeQueue.isEmpty())
        co_await runNextVolumeCommand();
    if (self)
        self->m_volumeRunning = false;
}

QCoro::Task<void> SessionRepository::runNextVolumeCommand()
{
    const PendingVolume next = m_volumeQueue.takeFirst();
    if (next.generation != m_generation)
        co_return;
    co_await guarded(applyVolumeCommand(next.command));
}

QCoro::Task<void> SessionRepository::applyVolumeCommand(GeneralCommandMessage command)
{
    const QString name = command.name.toLower();
    const double current = c.playback->volume();
    if (name == QLatin1String("setvolume")) {
        const std::optional<double> v = normalizeVolume(command.argument(QStringLiteral("Volume")).value_or(QString()));
        if (v)
            co_await setVolume(*v);
    } else if (name == QLatin1String("volumeup")) {
        co_await setVolume(current + 10);
    } else if (name == QLatin1String("volumedown")) {
        co_await setVolume(current - 10);
    } else if (name == QLatin1String("mute") || (name == QLatin1String("togglemute") && current > 0)) {
        if (current > 0) {
            m_lastNonZeroVolume = current;
            co_await setVolume(0);
        }
    } else if (name == QLatin1String("unmute") || name == QLatin1String("togglemute")) {
        if (current <= 0)
            co_await setVolume(m_lastNonZeroVolume);
    }
}

QCoro::Task<void> SessionRepository::setVolume(double volume)
{
    if (!c.playback->hasEngine())
        co_return;
    co_await c.playback->setVolume(std::clamp(volume, 0.0, 100.0));
    rememberVolume();
}

void SessionRepository::rememberVolume()
{
    if (c.playback->volume() > 0)
        m_lastNonZeroVolume = c.playback->volume();
}

void SessionRepository::handleGeneral(const GeneralCommandMessage &command)
{
    const QString name = command.name.toLower();
    const auto arg = [&](const char *key) { return command.argument(QString::fromLatin1(key)); };
    auto &p = *c.playback;
    if (name == QLatin1String("displaymessage")) {
        const QString text = arg("Text").value_or(QString());
        if (!text.trimmed().isEmpty())
            guarded(showRemoteMessage(arg("Header").value_or(QString()), text));
    } else if (name == QLatin1String("togglefullscreen")) {
        c.ui->toggleFullscreen();
    } else if (name == QLatin1String("moveup")) {
        remoteNavigate(RemoteKey::up);
    } else if (name == QLatin1String("movedown")) {
        remoteNavigate(RemoteKey::down);
    } else if (name == QLatin1String("moveleft")) {
        remoteNavigate(RemoteKey::left);
    } else if (name == QLatin1String("moveright")) {
        remoteNavigate(RemoteKey::right);
    } else if (name == QLatin1String("select")) {
        remoteNavigate(RemoteKey::select);
    } else if (name == QLatin1String("back")) {
        ++m_navigationGeneration;
        if (m_search && m_search->isOpen() && m_search->waitingForScreen())
            closeRemoteSearch();
        remoteNavigate(RemoteKey::back);
    } else if (name == QLatin1String("setaudiostreamindex")) {
        bool ok = false;
        const int index = arg("Index").value_or(QString()).trimmed().toInt(&ok);
        if (ok)
            p.changeAudioTrack(index);
    } else if (name == QLatin1String("setsubtitlestreamindex")) {
        bool ok = false;
        const int index = arg("Index").value_or(QString()).trimmed().toInt(&ok);
        if (ok)
            index < 0 ? p.disableSubtitles() : p.changeSubtitleTrack(index);
    } else if (name == QLatin1String("setrepeatmode")) {
        if (auto mode = arg("RepeatMode")) {
            const QString m = mode->toLower();
            const int target = m == QLatin1String("repeatall") ? 1 : m == QLatin1String("repeatone") ? 2 : 0;
            for (int i = 0; i < 3 && p.repeatMode() != target; ++i)
                p.toggleRepeat();
        }
    } else if (name == QLatin1String("setshufflequeue")) {
        if (auto mode = arg("ShuffleMode")) {
            const bool wanted = mode->toLower() == QLatin1String("shuffle");
            if (wanted != p.shuffled())
                p.toggleShuffle();
        }
    } else if (name == QLatin1String("gohome")) {
        guarded(goHomeSteps(beginGoHome()));
    } else if (name == QLatin1String("gotosearch")) {
        guarded(openRemoteSearch(c.ui->createSearchSession(arg("VelkoraInputId"))));
    } else if (name == QLatin1String("sendstring")) {
        handleSendString(command);
    }
}

void SessionRepository::remoteNavigate(RemoteKey key)
{
    if (c.ui->tapKey(key))
        return;
    if (key == RemoteKey::select)
        c.ui->activatePrimaryFocus();
    else if (key == RemoteKey::back)
        c.ui->popRoute();
}

QCoro::Task<void> SessionRepository::showRemoteMessage(QString header, QString text)
{
    const bool shown = co_await c.ui->showSystemNotification(header, text);
    if (!shown)
        showInAppMessage(header, text);
}

void SessionRepository::showInAppMessage(const QString &header, const QString &text)
{
    const QString title = header.trimmed().isEmpty() ? c.ui->defaultMessageTitle() : header.trimmed();
    c.ui->showFloatingNotification(title, text.trimmed());
}

int SessionRepository::beginGoHome()
{
    c.ui->wakeScreen();
    const int generation = ++m_navigationGeneration;
    closeRemoteSearch();
    c.ui->closeKeyboard();
    return generation;
}

// Gives up after each wait when a later navigation (or a switch) moved the
// remote-navigation generation.
QCoro::Task<void> SessionRepository::goHomeSteps(int generation)
{
    co_await c.ui->closeOverlays();
    if (generation != m_navigationGeneration)
        co_return;
    co_await c.playback->stop();
    if (generation != m_navigationGeneration)
        co_return;
    c.ui->go(QStringLiteral("/home"));
}

void SessionRepository::closeRemoteSearch()
{
    if (!m_search)
        return;
    const auto session = std::exchange(m_search, nullptr);
    session->close();
}

void SessionRepository::handleSendString(const GeneralCommandMessage &command)
{
    // The user has left the search screen the session was shown on.
    if (m_search && !m_search->waitingForScreen() && c.ui->currentPath() != QLatin1String("/search"))
        closeRemoteSearch();
    if (m_search && m_search->isOpen()) {
        c.ui->wakeScreen();
        m_search->receive(command.arguments);
        return;
    }
    // Input for a remote search that is no longer open.
    if (command.argument(QStringLiteral("VelkoraInputId")))
        return;
    auto session = c.ui->createSearchSession(std::nullopt);
    session->receive(command.arguments);
    guarded(openRemoteSearch(session));
}

QCoro::Task<void> SessionRepository::openRemoteSearch(std::shared_ptr<RemoteSearchSession> session)
{
    ++m_navigationGeneration;
    closeRemoteSearch();
    m_search = session;
    c.ui->wakeScreen();
    try {
        co_await openRemoteSearchSteps(session);
    } catch (...) {
        session->close();
        throw;
    }
}

// Stops once the session was closed meanwhile (a later search, Back, going
// home, a play request or a switch).
QCoro::Task<void> SessionRepository::openRemoteSearchSteps(std::shared_ptr<RemoteSearchSession> session)
{
    c.ui->closeKeyboard();
    co_await c.ui->closeOverlays();
    if (!session->isOpen())
        co_return;
    co_await c.playback->stop();
    if (!session->isOpen())
        co_return;
    showSearchRoute(session);
}

void SessionRepository::showSearchRoute(const std::shared_ptr<RemoteSearchSession> &session)
{
    const QString path = c.ui->currentPath();
    if (path == QLatin1String("/search") || c.ui->isPlayerRoute(path))
        c.ui->replace(QStringLiteral("/search"), session);
    else
        c.ui->push(QStringLiteral("/search"), session);
}

void SessionRepository::skip(qint64 deltaMs)
{
    auto &p = *c.playback;
    qint64 target = std::max<qint64>(0, p.positionMs() + deltaMs);
    if (p.durationMs() > 0 && p.durationMs() < target)
        target = p.durationMs();
    p.seekToMs(target);
}

void SessionRepository::handlePlaystate(const PlaystateMessage &command)
{
    auto &p = *c.playback;
    const QString name = command.command.toLower();
    if (name == QLatin1String("pause"))
        p.pause();
    else if (name == QLatin1String("unpause") || name == QLatin1String("play"))
        p.resume();
    else if (name == QLatin1String("playpause"))
        p.isPlaying() ? p.pause() : p.resume();
    else if (name == QLatin1String("stop"))
        guarded(p.stop());
    else if (name == QLatin1String("seek")) {
        if (command.seekPositionTicks && *command.seekPositionTicks > 0)
            p.seekToMs(*command.seekPositionTicks / 10000);
    } else if (name == QLatin1String("nexttrack"))
        p.next();
    else if (name == QLatin1String("previoustrack"))
        p.previous();
    else if (name == QLatin1String("rewind"))
        skip(-p.skipBackMs());
    else if (name == QLatin1String("fastforward"))
        skip(p.skipForwardMs());
}

void SessionRepository::handlePlay(const PlayMessage &message)
{
    if (!m_currentServerId)
        return;
    auto client = c.factory->getClientIfExists(*m_currentServerId);
    if (!client || message.itemIds.isEmpty())
        return;
    auto batch = std::make_shared<RemoteItemBatch>(message.itemIds.size());
    for (qsizetype i = 0; i < message.itemIds.size(); ++i)
        fetchPlayItem(batch, i, client, *m_currentServerId, message.itemIds.at(i));
    guarded(playWhenFetched(message, batch));
}

QCoro::Task<void> SessionRepository::fetchPlayItem(std::shared_ptr<RemoteItemBatch> batch, qsizetype index,
                                                   std::shared_ptr<MediaServerClient> client, QString serverId,
                                                   QString itemId)
{
    try {
        const json raw = co_await client->itemsApi().getItem(itemId);
        batch->settle(index, AggregatedItem::fromServer(serverId, raw));
        co_return;
    } catch (const std::exception &) {
        // Left out of the request.
    }
    batch->settle(index, std::nullopt);
}

QCoro::Task<void> SessionRepository::playWhenFetched(PlayMessage message, std::shared_ptr<RemoteItemBatch> batch)
{
    const QPointer<SessionRepository> self(this);
    if (!batch->done())
        co_await qCoro(batch.get(), &RemoteItemBatch::finished);
    if (self)
        self->playFetched(message, batch->loaded());
}

void SessionRepository::playFetched(const PlayMessage &message, QList<AggregatedItem> items)
{
    if (items.isEmpty())
        return;
    const int start = int(std::clamp<qint64>(message.startIndex, 0, items.size() - 1));
    const QString command = message.playCommand.toLower();
    if (command == QLatin1String("playnext")) {
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            c.playback->insertNext(items.at(i));
        return;
    }
    if (command == QLatin1String("playlast") || command == QLatin1String("enqueue")) {
        c.playback->addItems(items);
        return;
    }
    ++m_navigationGeneration;
    closeRemoteSearch();
    const json &first = items.at(start).rawData();
    const std::string type = first.value("Type", std::string());
    const bool liveTv = type == "TvChannel" || type == "LiveTvChannel" || type == "Program"
        || first.contains("ChannelId") || first.contains("TimerId");
    const bool directPlay = liveTv ? c.playback->liveTvDirectPlay() : true;
    const QString path = c.ui->currentPath();
    if (path != QLatin1String("/player/video") && path != QLatin1String("/player/audio")) {
        const bool audio = type == "Audio" || type == "MusicAlbum" || type == "AudioBook"
            || first.value("MediaType", std::string()) == "Audio";
        c.ui->push(audio ? QStringLiteral("/player/audio") : QStringLiteral("/player/video"));
    }
    const qint64 startMs = message.startPositionTicks && *message.startPositionTicks > 0
        ? *message.startPositionTicks / 10000
        : 0;
    const auto index = [](const std::optional<qint64> &value) {
        return value ? std::optional<int>(int(*value)) : std::nullopt;
    };
    c.playback->playItems(items, start, startMs, index(message.audioStreamIndex), index(message.subtitleStreamIndex),
                          message.mediaSourceId, directPlay, directPlay, !(liveTv && directPlay));
}

} // namespace tarvo
