#include "session_fakes/session_fakes.h"

#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace tarvo::test {

FakeSocketEndpoint::FakeSocketEndpoint(FakeHttpServer &http, QObject *parent)
    : QObject(parent), m_http(http),
      m_server(std::make_unique<QWebSocketServer>(QStringLiteral("fake"), QWebSocketServer::NonSecureMode))
{
    connect(m_server.get(), &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            m_sockets.append(socket);
            ++m_accepted;
            connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                m_received.append(text);
                emit textReceived(text);
            });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                m_sockets.removeAll(socket);
                socket->deleteLater();
            });
            emit clientConnected();
        }
    });
    m_http.setUpgradeHandler([this](QTcpSocket *socket, const FakeRequest &request) {
        const bool socketPath = request.path.endsWith(QLatin1String("/socket"))
            || request.path.endsWith(QLatin1String("/embywebsocket"));
        if (!socketPath)
            return false;
        m_paths.append(request.path);
        const QString token = request.queryValue(QStringLiteral("api_key"))
                                  .value_or(request.queryValue(QStringLiteral("ApiKey")).value_or(QString()));
        if (m_refuse || (!m_tokens.isEmpty() && !m_tokens.contains(token))) {
            socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return true;
        }
        m_server->handleConnection(socket);
        return true;
    });
}

FakeSocketEndpoint::~FakeSocketEndpoint() { m_http.setUpgradeHandler({}); }

int FakeSocketEndpoint::openCount() const { return int(m_sockets.size()); }

void FakeSocketEndpoint::broadcast(const QString &text)
{
    for (QWebSocket *socket : m_sockets)
        socket->sendTextMessage(text);
}

void FakeSocketEndpoint::closeAll()
{
    const QList<QWebSocket *> sockets = m_sockets;
    for (QWebSocket *socket : sockets)
        socket->abort();
}

FakeDiscoveryResponder::FakeDiscoveryResponder(QObject *parent) : QObject(parent) {}
FakeDiscoveryResponder::~FakeDiscoveryResponder() = default;

bool FakeDiscoveryResponder::start()
{
    m_socket = std::make_unique<QUdpSocket>();
    if (!m_socket->bind(QHostAddress::LocalHost, 0))
        return false;
    connect(m_socket.get(), &QUdpSocket::readyRead, this, [this] {
        while (m_socket->hasPendingDatagrams()) {
            QByteArray data(int(m_socket->pendingDatagramSize()), Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            m_socket->readDatagram(data.data(), data.size(), &sender, &senderPort);
            m_questions.append(QString::fromUtf8(data));
            for (const QByteArray &answer : m_answers)
                m_socket->writeDatagram(answer, sender, senderPort);
        }
    });
    return true;
}

quint16 FakeDiscoveryResponder::port() const { return m_socket ? m_socket->localPort() : 0; }

} // namespace tarvo::test
