#pragma once

#include "auth/models/server.h"
#include "auth/repositories/remote_control.h"
#include "auth/repositories/session_hooks.h"
#include "server_core/models/server_websocket_message.h"
#include "preference/preference_enum_types.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class AuthenticationPreferences;
class AuthenticationStore;
class MediaServerClient;
class MediaServerClientFactory;

class ServerRepository;
class ServiceTimer;
class ServiceTimerFactory;
class SocketHandler;
struct ServerUser;
class UserDataSync;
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
        UserDataSync *userData = nullptr;
        std::shared_ptr<SessionHooks> hooks;
        std::shared_ptr<RemotePlaybackControl> playback;
        std::shared_ptr<RemoteUiControl> ui;
        std::shared_ptr<ServiceTimerFactory> timers;
    };

    explicit SessionRepository(Collaborators collaborators, QObject *parent = nullptr);
    ~SessionRepository() override;

    SessionState state() const { return m_state; }
    const std::optional<QString> &currentServerId() const { return m_currentServerId; }
    const std::optional<QString> &currentUserId() const { return m_currentUserId; }
    bool hasSession() const { return m_currentServerId && m_currentUserId; }
    bool hasCheckedWriteAccess() const { return m_checkedWriteAccess; }
    void markWriteAccessChecked() { m_checkedWriteAccess = true; }
    int sessionGeneration() const { return m_generation; }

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

    // The capability report sent at sign-in and on every socket (re)connection.
    static nlohmann::ordered_json remoteCapabilities();
    // Carries out one remote-control message.
    void handleRemoteCommand(const ServerWebSocketMessage &message);
    static std::optional<double> normalizeVolume(const QString &argument);

    // The open remote search session, if any.
    std::shared_ptr<RemoteSearchSession> remoteSearchSession() const { return m_search; }
    int navigationGeneration() const { return m_navigationGeneration; }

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
    QCoro::Task<bool> afterValidation(std::shared_ptr<MediaServerClient> client, PrivateUser user,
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
    QCoro::Task<void> finishSignOut(std::optional<QString> serverId, std::optional<QString> userId);
    QCoro::Task<void> reportCapabilities(std::shared_ptr<MediaServerClient> client);
    void bindSocket(std::shared_ptr<MediaServerClient> client, const QString &userId);
    void unbindSocket();
    void raiseGenerations();
    // Remote control.
    struct PendingVolume {
        GeneralCommandMessage command;
        int generation = 0;
    };
    static bool isVolumeCommand(const QString &lowerName);
    void enqueueVolume(const GeneralCommandMessage &command);
    QCoro::Task<void> drainVolumeCommands();
    QCoro::Task<void> runNextVolumeCommand();
    QCoro::Task<void> applyVolumeCommand(GeneralCommandMessage command);
    QCoro::Task<void> setVolume(double volume);
    void rememberVolume();
    void handleGeneral(const GeneralCommandMessage &command);
    void handlePlaystate(const PlaystateMessage &command);
    void remoteNavigate(RemoteKey key);
    QCoro::Task<void> showRemoteMessage(QString header, QString text);
    void showInAppMessage(const QString &header, const QString &text);
    int beginGoHome();
    QCoro::Task<void> goHomeSteps(int generation);
    void closeRemoteSearch();
    void handleSendString(const GeneralCommandMessage &command);
    QCoro::Task<void> openRemoteSearch(std::shared_ptr<RemoteSearchSession> session);
    QCoro::Task<void> openRemoteSearchSteps(std::shared_ptr<RemoteSearchSession> session);
    void showSearchRoute(const std::shared_ptr<RemoteSearchSession> &session);
    void handlePlay(const PlayMessage &message);
    QCoro::Task<void> playWhenFetched(PlayMessage message, std::shared_ptr<RemoteItemBatch> batch);
    static QCoro::Task<void> fetchPlayItem(std::shared_ptr<RemoteItemBatch> batch, qsizetype index,
                                           std::shared_ptr<MediaServerClient> client, QString serverId,
                                           QString itemId);
    void playFetched(const PlayMessage &message, QList<AggregatedItem> items);
    QCoro::Task<void> guarded(QCoro::Task<void> task);
    void skip(qint64 deltaMs);

    Collaborators c;
    SessionState m_state = SessionState::ready;
    std::optional<QString> m_currentServerId;
    std::optional<QString> m_currentUserId;
    bool m_checkedWriteAccess = false;
    int m_generation = 0;
    int m_navigationGeneration = 0;
    QMetaObject::Connection m_remoteSubscription;
    QMetaObject::Connection m_pluginSubscription;
    QMetaObject::Connection m_capabilitySubscription;
    std::unique_ptr<ServiceTimer> m_idle;
    bool m_socketSuspended = false;
    double m_lastNonZeroVolume = 100;
    QList<PendingVolume> m_volumeQueue;
    bool m_volumeRunning = false;
    std::shared_ptr<RemoteSearchSession> m_search;
    bool m_postLoginRunning = false;
};

} // namespace tarvo
