/*
 * Finds media servers on the local network by sending UDP questions and collecting the JSON
 * answers. The service works out the targets and the port, then creates a run and starts it; the
 * run repeats its questions on one timer and ends on another. Answers pass through parseResponse()
 * and are kept once per server id. The end timer, a cancel and a failed bind all lead to finish(),
 * which emits finished() once.
 */
#include "auth/services/server_discovery_service.h"

#include <async_support/clock.h>

#include <QCoroSignal>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <nlohmann/json.hpp>

namespace tarvo {

using json = nlohmann::json;

ServerDiscoveryRun::ServerDiscoveryRun(QList<QHostAddress> targets, quint16 port, std::shared_ptr<Clock> clock,
                                       FailureLog failureLog, QObject *parent)
    : QObject(parent), m_targets(std::move(targets)), m_port(port), m_failureLog(std::move(failureLog))
{
    const std::shared_ptr<Clock> timers = clock ? std::move(clock) : Clock::system();
    m_repeat = timers->createTimer();
    m_end = timers->createTimer();
}

// Destroying a run early emits no finished(), so whoever waits for that signal must cancel the run
// first.
ServerDiscoveryRun::~ServerDiscoveryRun() { m_finished = true; }

void ServerDiscoveryRun::start()
{
    m_socket = new QUdpSocket(this);
    // Port 0 lets the system pick a free local port, to which the servers send their answers.
    if (!m_socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress)) {
        if (m_failureLog)
            m_failureLog(QStringLiteral("Local server discovery failed"), m_socket->errorString());
        // Queued, because the caller gets the run only after start() returns and could not yet
        // have connected to finished().
        QMetaObject::invokeMethod(this, &ServerDiscoveryRun::finish, Qt::QueuedConnection);
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &ServerDiscoveryRun::readPending);
    // The first round goes out at once, the next ones at about 800, 1600 and 2400 ms; the end at
    // 2500 ms leaves the last round some 100 ms for answers.
    sendQuestions();
    m_repeat->start(std::chrono::milliseconds(ServerDiscoveryService::kRepeatMs), true, [this] { sendQuestions(); });
    m_end->start(std::chrono::milliseconds(ServerDiscoveryService::kRunMs), false, [this] { finish(); });
}

void ServerDiscoveryRun::sendQuestions()
{
    static const QByteArray kJellyfin("who is JellyfinServer?");
    static const QByteArray kEmby("who is EmbyServer?");
    for (const QHostAddress &target : m_targets) {
        // A failed send waits for the next round.
        m_socket->writeDatagram(kJellyfin, target, m_port);
        m_socket->writeDatagram(kEmby, target, m_port);
    }
}

std::optional<DiscoveredServer> ServerDiscoveryRun::parseResponse(const QByteArray &datagram)
{
    // With exceptions turned off, text that is not JSON comes back as a discarded value, so stray
    // datagrams on the port are simply skipped.
    const json decoded = json::parse(datagram.toStdString(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return std::nullopt;
    auto address = decoded.find("Address");
    auto id = decoded.find("Id");
    if (address == decoded.end() || !address->is_string() || id == decoded.end() || id->is_null())
        return std::nullopt;
    DiscoveredServer server;
    server.address = QString::fromStdString(address->get<std::string>());
    // An id that is not text is kept as its JSON form, so the number 42 becomes "42". A missing
    // name is replaced by this id.
    server.id = id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString::fromStdString(id->dump());
    auto name = decoded.find("Name");
    server.name = name != decoded.end() && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                                             : server.id;
    // The kind is read from the name: "My Emby Box" gives emby, while "Living room" gives
    // jellyfin.
    server.serverType = server.name.toLower().contains(QLatin1String("emby")) ? ServerType::emby : ServerType::jellyfin;
    return server;
}

void ServerDiscoveryRun::readPending()
{
    // Reads until nothing is pending, since QUdpSocket does not signal readyRead again while a
    // datagram is left unread.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        QByteArray datagram(int(m_socket->pendingDatagramSize()), Qt::Uninitialized);
        m_socket->readDatagram(datagram.data(), datagram.size());
        // Checked for each datagram, because a slot on serverFound may cancel the run in the
        // middle of this loop.
        if (m_finished)
            continue;
        const std::optional<DiscoveredServer> server = parseResponse(datagram);
        // One server can answer every round and through several targets; the first answer for an
        // id wins. It is stored before the signal, so found() already includes it in the slots.
        if (!server || m_seen.contains(server->id))
            continue;
        m_seen.insert(server->id);
        m_found.append(*server);
        emit serverFound(*server);
    }
}

void ServerDiscoveryRun::cancel() { finish(); }

void ServerDiscoveryRun::finish()
{
    if (m_finished)
        return;
    // Set before anything else, so that a second call, even from a slot of finished(), returns at
    // once. The socket may still be null if the run is cancelled before start().
    m_finished = true;
    m_repeat->stop();
    m_end->stop();
    if (m_socket)
        m_socket->close();
    emit finished();
}

ServerDiscoveryService::ServerDiscoveryService(std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : Clock::system())
{
}

QList<QHostAddress> ServerDiscoveryService::interfaceBroadcastAddresses()
{
    QList<QHostAddress> out{QHostAddress(QStringLiteral("255.255.255.255"))};
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLinkLocal())
                continue;
            const QStringList parts = ip.toString().split(QLatin1Char('.'));
            if (parts.size() != 4)
                continue;
            const QHostAddress broadcast(parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2] +
                                         QStringLiteral(".255"));
            if (!out.contains(broadcast))
                out.append(broadcast);
        }
    }
    return out;
}

QList<QHostAddress> ServerDiscoveryService::broadcastAddresses() const
{
    QString target = m_override.value_or(QString());
    // An empty override counts as unset and lets the environment variable speak; one made of
    // blanks skips the variable and ends at the interface addresses.
    if (target.isEmpty())
        target = qEnvironmentVariable("TARVO_DISCOVERY_BROADCAST");
    if (!target.trimmed().isEmpty()) {
        const QHostAddress address(target.trimmed());
        // Text that is no IP address, such as a host name, gives an empty list: the run then asks
        // nobody and ends without results.
        return address.isNull() ? QList<QHostAddress>{} : QList<QHostAddress>{address};
    }
    return interfaceBroadcastAddresses();
}

ServerDiscoveryRun *ServerDiscoveryService::discoverLocalServers(QObject *parent) const
{
    quint16 port = m_port;
    // A port set by setPort() wins. Otherwise the variable must hold a number from 1 to 65535;
    // "abc", 0 or 65536 all give the default.
    if (port == 0) {
        bool ok = false;
        const int fromEnv = qEnvironmentVariableIntValue("TARVO_DISCOVERY_PORT", &ok);
        port = ok && fromEnv > 0 && fromEnv < 65536 ? quint16(fromEnv) : kDefaultPort;
    }
    auto *run = new ServerDiscoveryRun(broadcastAddresses(), port, m_clock, m_failureLog, parent);
    run->start();
    return run;
}

QCoro::Task<QList<DiscoveredServer>> ServerDiscoveryService::collect() const
{
    auto *run = discoverLocalServers();
    // Awaiting a signal that has already been emitted would never resume, hence the check.
    if (!run->isFinished())
        co_await qCoro(run, &ServerDiscoveryRun::finished);
    const QList<DiscoveredServer> found = run->found();
    // The coroutine resumes from within the run's own finished() signal, so the run is deleted
    // later and its results are copied first.
    run->deleteLater();
    co_return found;
}

} // namespace tarvo
