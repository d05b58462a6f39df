#pragma once

#include "server_core/server_type.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;

namespace tarvo {

class Clock;
class Timer;

struct DiscoveredServer {
    QString id;
    QString name;
    QString address;
    ServerType serverType = ServerType::jellyfin;
};

// One discovery run: asks "who is JellyfinServer?" and "who is EmbyServer?"
// every 800 ms for 2.5 s and reports each server once.
class ServerDiscoveryRun : public QObject {
    Q_OBJECT
public:
    // Where a run that could not start says why, besides the debug log.
    using FailureLog = std::function<void(const QString &message, const QString &error)>;

    ServerDiscoveryRun(QList<QHostAddress> targets, quint16 port, std::shared_ptr<Clock> clock,
                       FailureLog failureLog = {}, QObject *parent = nullptr);
    ~ServerDiscoveryRun() override;

    void start();
    void cancel();
    bool isFinished() const { return m_finished; }
    const QList<DiscoveredServer> &found() const { return m_found; }

    static std::optional<DiscoveredServer> parseResponse(const QByteArray &datagram);

signals:
    void serverFound(const tarvo::DiscoveredServer &server);
    void finished();

private:
    void sendQuestions();
    void readPending();
    void finish();

    QList<QHostAddress> m_targets;
    quint16 m_port;
    FailureLog m_failureLog;
    QUdpSocket *m_socket = nullptr;
    std::unique_ptr<Timer> m_repeat;
    std::unique_ptr<Timer> m_end;
    QSet<QString> m_seen;
    QList<DiscoveredServer> m_found;
    bool m_finished = false;
};

// Local-network server discovery. The question goes only to the address named
// by the setting or the TARVO_DISCOVERY_BROADCAST environment variable; without
// either, to the limited broadcast address and each interface's /24 broadcast.
class ServerDiscoveryService {
public:
    static constexpr quint16 kDefaultPort = 7359;
    static constexpr int kRunMs = 2500;
    static constexpr int kRepeatMs = 800;

    explicit ServerDiscoveryService(std::shared_ptr<Clock> clock);
    void setTargetOverride(std::optional<QString> address) { m_override = std::move(address); }
    void setPort(quint16 port) { m_port = port; }
    void setFailureLog(ServerDiscoveryRun::FailureLog log) { m_failureLog = std::move(log); }

    QList<QHostAddress> broadcastAddresses() const;
    static QList<QHostAddress> interfaceBroadcastAddresses();

    // Owned by the caller; started already.
    ServerDiscoveryRun *discoverLocalServers(QObject *parent = nullptr) const;
    // Every server heard within one run.
    QCoro::Task<QList<DiscoveredServer>> collect() const;

private:
    std::shared_ptr<Clock> m_clock;
    std::optional<QString> m_override;
    quint16 m_port = 0; // 0: TARVO_DISCOVERY_PORT or the default
    ServerDiscoveryRun::FailureLog m_failureLog;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::DiscoveredServer)
