#pragma once

#include "auth/models/server.h"
#include "auth/repositories/session_hooks.h"
#include "auth/repositories/session_listeners.h"
#include "server_core/models/server_websocket_message.h"
#include "preference/preference_enum_types.h"
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationPreferences;
class AuthenticationStore;
class MediaServerClient;
class MediaServerClientFactory;

class ServerRepository;
class Timer;
class Clock;
class SocketHandler;
struct ServerUser;
class UserRepository;

enum class SessionState { ready, restoring, switching };

// Restores, switches and ends the application's session: one signed-in user
// on one server, whose client becomes the application's client, whose socket
// is connected and whose remote commands are carried out.
class SessionRepository : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSocketIdle{60000};
    static constexpr std::chrono::milliseconds kFirstSyncWait{3000};

    struct Collaborators {
        AuthenticationStore *store = nullptr;
        AuthenticationPreferences *preferences = nullptr;
        MediaServerClientFactory *factory = nullptr;
        SocketHandler *socket = nullptr;
        ServerRepository *servers = nullptr;
        UserRepository *users = nullptr;
        // The user-data sync; none in sessions that follow no user data.
        SessionSocketListener *userData = nullptr;
        std::shared_ptr<SessionHooks> hooks;
        // Remote-control commands are carried out only when given.
        std::shared_ptr<RemoteCommandSink> remote;
        std::shared_ptr<Clock> timers;
    };

    explicit SessionRepository(Collaborators collaborators, QObject *parent = nullptr);
    ~SessionRepository() override;
    // Ends the session's flows for good as the application closes: work still
    // under way (the sign-in's follow-up steps) stops at its next step instead
    // of reaching hooks whose application is gone.
    void dispose();

    SessionState state() const { return m_state; }
    const std::optional<QString> &currentServerId() const { return m_currentServerId; }
    const std::optional<QString> &currentUserId() const { return m_currentUserId; }
    bool hasSession() const { return m_currentServerId && m_currentUserId; }
    bool hasCheckedWriteAccess() const { return m_checkedWriteAccess; }
    void markWriteAccessChecked() { m_checkedWriteAccess = true; }

    QCoro::Task<bool> restoreSession();
    QCoro::Task<bool> switchCurrentSession(QString serverId, QString userId, std::optional<QString> userName = {},
                                           std::optional<QString> password = {}, bool validateToken = false);
    QCoro::Task<void> destroyCurrentSession(bool tokenKnownInvalid = false);

    QCoro::Task<void> applyAutoLoginForBehavior(pref::UserSelectBehavior behavior);
    std::optional<QString> autoLoginTargetDisplayName() const;
    bool activeUserIsAutoLoginTarget() const;

    void onAppBackgrounded();
    void onAppResumed();
    void onNetworkRegained();

    // Why the repository itself last ended the session of `serverId` (its
    // server refused the token: SessionRejectedError), once; null otherwise.
    std::exception_ptr takeEndReason(const QString &serverId);
    // A refusal of the token is being checked (see checkRejectedToken).
    bool checkingRejectedToken() const { return m_checkingRejection; }

    // The capability report sent at sign-in and on every socket (re)connection.
    static nlohmann::ordered_json remoteCapabilities();
    // The post-login work of the last switch, for tests.
    bool postLoginRunning() const { return m_postLoginRunning; }

signals:
    void stateChanged(tarvo::SessionState state);
    void sessionChanged();
    void postLoginFinished();

private:
    void setState(SessionState state);
    QCoro::Task<bool> runSwitch(QString serverId, QString userId, std::optional<QString> userName,
                                std::optional<QString> password, bool validateToken);
    QCoro::Task<bool> withToken(QString serverId, QString userId, std::optional<QString> token,
                                std::optional<QString> userName, std::optional<QString> password, bool validateToken);
    QCoro::Task<std::shared_ptr<nlohmann::json>> fetchCurrentUser(std::shared_ptr<MediaServerClient> client);
    static std::shared_ptr<nlohmann::json> currentUserDocument(const ServerUser &fetched);
    QCoro::Task<bool> openValidatedSession(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                      std::optional<QString> userName, std::optional<QString> password,
                                      std::shared_ptr<nlohmann::json> currentUser);
    QCoro::Task<void> applyServerUser(PrivateUser user, std::shared_ptr<nlohmann::json> document);
    QCoro::Task<void> signOutSteps(std::optional<QString> serverId, std::optional<QString> userId,
                                   bool tokenKnownInvalid);
    QCoro::Task<void> logoutQuietly(std::shared_ptr<MediaServerClient> client);
    QCoro::Task<bool> completeSwitch(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                     std::optional<QString> userName, std::optional<QString> password,
                                     std::shared_ptr<nlohmann::json> currentUser);
    QCoro::Task<void> postLoginSync(std::shared_ptr<MediaServerClient> client, PrivateUser user, QString serverId,
                                    std::optional<QString> userName, std::optional<QString> password,
                                    std::shared_ptr<nlohmann::json> currentUser);
    QCoro::Task<void> refreshStoredUser(std::shared_ptr<MediaServerClient> client, PrivateUser user,
                                        std::shared_ptr<nlohmann::json> currentUser);
    QCoro::Task<void> signOutToLogin(QString serverId, QString userName);
    // The server refused the token (a request or the socket was answered
    // 401): asks the server for the signed-in user once, and when that too is
    // refused, signs out and opens sign-in for that server and user.
    QCoro::Task<void> checkRejectedToken(QString serverId);
    QCoro::Task<void> finishSignOut(std::optional<QString> serverId, std::optional<QString> userId);
    QCoro::Task<void> reportCapabilities(std::shared_ptr<MediaServerClient> client);
    void bindSocket(std::shared_ptr<MediaServerClient> client, const QString &userId);
    void unbindSocket();
    void raiseGenerations();
    Collaborators c;
    SessionState m_state = SessionState::ready;
    std::optional<QString> m_currentServerId;
    std::optional<QString> m_currentUserId;
    bool m_checkedWriteAccess = false;
    FlowGeneration m_sessions; // a step of the session that was open when it started
    QMetaObject::Connection m_remoteSubscription;
    QMetaObject::Connection m_pluginSubscription;
    QMetaObject::Connection m_capabilitySubscription;
    std::unique_ptr<Timer> m_idle;
    bool m_socketSuspended = false;
    bool m_postLoginRunning = false;
    bool m_checkingRejection = false;
    bool m_endingRejected = false;
    // A sign-out runs: the refusals of the token it gives up are its own.
    bool m_signingOut = false;
    std::optional<QString> m_endedServerId;
    std::exception_ptr m_endReason;
};

} // namespace tarvo
