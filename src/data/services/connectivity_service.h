#pragma once

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QPromise>


#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;
class MediaServerClient;
class Timer;
class Clock;
class SyncService;

enum class ConnectionKind { none, mobile, wifi, ethernet, other };

// The machine's network connections. QNetworkInformation has no backend in
// every environment, so the default monitor reads the network interfaces
// itself and reports changes.
class NetworkMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ConnectionKind> current() = 0;

    static std::shared_ptr<NetworkMonitor> system();

signals:
    void changed(const QList<tarvo::ConnectionKind> &kinds);
};

// Whether the machine has a network and whether the active server answers;
// probes "/System/Ping" with retries (5, 10, 20 s, then every 30 s) and, when
// the server comes back, nudges the socket and replays offline changes.
class ConnectivityService : public QObject {
    Q_OBJECT
    // One reachability state: a check settles both values at once.
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
    Q_PROPERTY(bool serverReachable READ isServerReachable NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kSettleDelay{2000};
    static constexpr std::chrono::milliseconds kRetryBase{5000};
    static constexpr std::chrono::milliseconds kRetryMax{30000};
    static constexpr int kMaxRetryAttempt = 6;

    struct Hooks {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        std::function<std::shared_ptr<SyncService>()> syncService;
        std::function<void()> networkRegained; // SessionRepository::onNetworkRegained
        std::function<bool()> foregroundOrPlaying;
        // The pinned certificate of the active server (hex SHA-256), if any.
        std::function<QByteArray()> pinnedCertificate;
    };

    // A hook left empty answers nothing (no client, no sync service).
    explicit ConnectivityService(std::shared_ptr<NetworkMonitor> monitor = {}, Hooks hooks = {},
                                 std::shared_ptr<Clock> timers = {}, QObject *parent = nullptr);
    ~ConnectivityService() override;

    void initialize();
    // Whether the application is in the foreground or playing; replays wait
    // for onAppResumed() while it answers false.
    void setForegroundCheck(std::function<bool()> check) { m_hooks.foregroundOrPlaying = std::move(check); }
    bool isOnline() const { return m_online; }
    bool isServerReachable() const { return m_reachable; }
    bool isServerUsable() const { return m_online && m_reachable; }
    bool isCellularOnly() const { return m_cellularOnly; }
    bool isInitialized() const { return m_initialized; }
    int retryAttempt() const { return m_retryAttempt; }
    bool isReplayRunning() const { return m_replayRunning; }
    // A reachability probe of the active server is under way (or one more is
    // due right after the one that just finished).
    bool isProbing() const { return m_probing; }
    // A replay became due while the application was in the background.
    bool isReplayDeferred() const { return m_replayDeferred; }

    void onServerClientReady(const QString &serverId);
    void onAppResumed();
    QCoro::Task<void> recheckNow();
    QCoro::Task<bool> waitForOnline(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Checks the active server. Asked while a probe runs, it does not settle
    // for that probe's answer (its pings may predate what the caller wants
    // checked, a server that has just come back): one more probe runs after
    // it, and the call completes when that one has.
    QCoro::Task<void> probe();
    // Whether the server can be used now: one that counts as away while the
    // machine has a network is checked again first (a probe, as above). The
    // answer comes when the check ends or after `limit` on the service's
    // clock, whichever is first; a check cut short goes on and settles the
    // state when it ends.
    QCoro::Task<bool> confirmUsable(std::chrono::milliseconds limit);
    // A request to the server at `baseUrl` went unanswered (it timed out or
    // found no connection). While that is the active server and it counts as
    // usable, the network and the server are checked again at once (as
    // recheckNow), without waiting for it; a check under way is enough.
    void noteUnanswered(const QString &baseUrl);
    void dispose();

signals:
    void changed();
    void probeFinished();
    void replayFinished();

private:
    QCoro::Task<void> initialCheck();
    QCoro::Task<void> runProbes();
    QCoro::Task<void> runProbe();
    static QCoro::Task<std::optional<QString>> pingOnce(std::shared_ptr<HttpClient> http, QString path);
    void readKinds(const QList<ConnectionKind> &kinds);
    void onConnectivityChanged(const QList<ConnectionKind> &kinds);
    void finishProbe(bool reachable, const QString &lastFailure);
    void scheduleRetry();
    void triggerReplay();
    void startReplay();
    QCoro::Task<void> runReplay(std::shared_ptr<MediaServerClient> client, std::shared_ptr<SyncService> sync,
                                QString serverId);
    void endReplay();
    std::shared_ptr<MediaServerClient> activeClient() const;

    std::shared_ptr<NetworkMonitor> m_monitor;
    Hooks m_hooks;
    std::shared_ptr<Clock> m_timers;
    std::shared_ptr<HttpClient> m_http;
    std::unique_ptr<Timer> m_settle;
    std::unique_ptr<Timer> m_retry;
    QList<ConnectionKind> m_lastKinds;
    bool m_probing = false;
    // The callers that asked while a probe ran, completed once the probe
    // after it has finished; null while nobody asked. A finishing probe hands
    // them to m_followUp, the callers of the probe that runs next.
    std::shared_ptr<QPromise<void>> m_probeAgain;
    std::shared_ptr<QPromise<void>> m_followUp;
    int m_retryAttempt = 0;
    bool m_online = true;
    bool m_reachable = true;
    bool m_cellularOnly = false;
    bool m_initialized = false;
    bool m_replayDeferred = false;
    std::optional<QString> m_serverId;
    bool m_replayRunning = false;
    MediaServerClient *m_replayClient = nullptr;
    bool m_replayAgain = false;
    bool m_changedBeforeSettle = false;
    // Closed first thing in the destructor: a replay still under way then
    // (the application shut down meanwhile) touches nothing of it.
    FlowGeneration m_lifetime;
    bool m_reachableAtChange = true;
    bool m_probeWasReachable = true;
};

} // namespace tarvo

Q_DECLARE_METATYPE(QList<tarvo::ConnectionKind>)
