#pragma once

#include "auth/repositories/session_listeners.h"
#include "data/remote/remote_control.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class MediaServerClientFactory;

// A remote play request takes at most this many items (the rest are left
// out), fetched by one items request ("Ids=") for this many at a time.
inline constexpr qsizetype kMaxRemotePlayItems = 500;
inline constexpr qsizetype kRemotePlayPage = 50;

// Carries out the remote-control commands of the signed-in session: volume,
// playback state, navigation keys, messages, going home, remote search and
// text input, and play requests.
class RemoteCommandHandler : public QObject, public RemoteCommandSink {
    Q_OBJECT
public:
    struct Collaborators {
        // Play requests fetch their items with the session server's client.
        MediaServerClientFactory *factory = nullptr;
        std::shared_ptr<RemotePlaybackControl> playback;
        std::shared_ptr<RemoteUiControl> ui;
    };

    explicit RemoteCommandHandler(Collaborators collaborators, QObject *parent = nullptr);

    void handleRemoteCommand(const ServerWebSocketMessage &message, const QString &serverId) override;
    void endSession() override;

    static std::optional<double> normalizeVolume(const QString &argument);

    // The open remote search session, if any.
    std::shared_ptr<RemoteSearchSession> remoteSearchSession() const { return m_search; }

private:
    struct PendingVolume {
        GeneralCommandMessage command;
        FlowTicket session; // of the session the command came in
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
    FlowTicket beginGoHome();
    QCoro::Task<void> goHomeSteps(FlowTicket navigation);
    void closeRemoteSearch();
    void handleSendString(const GeneralCommandMessage &command);
    QCoro::Task<void> openRemoteSearch(std::shared_ptr<RemoteSearchSession> session);
    QCoro::Task<void> openRemoteSearchSteps(std::shared_ptr<RemoteSearchSession> session);
    void showSearchRoute(const std::shared_ptr<RemoteSearchSession> &session);
    void handlePlay(const PlayMessage &message, const QString &serverId);
    QCoro::Task<void> playWhenFetched(PlayMessage message, std::shared_ptr<MediaServerClient> client, QString serverId,
                                      QStringList ids);
    void playFetched(const PlayMessage &message, QList<AggregatedItem> items);
    QCoro::Task<void> guarded(QCoro::Task<void> task);
    void skip(qint64 deltaMs);

    Collaborators c;
    // Stale when the session switches or ends: volume commands of an earlier
    // session are dropped.
    FlowGeneration m_sessions;
    FlowGeneration m_navigations;
    double m_lastNonZeroVolume = 100;
    QList<PendingVolume> m_volumeQueue;
    bool m_volumeRunning = false;
    std::shared_ptr<RemoteSearchSession> m_search;
};

} // namespace tarvo
