/*
 * Stands in for the servers and the second client that a session talks to, all on Qt's event loop.
 * An upgrade request reaches the endpoint through a handler on the HTTP server, is checked there,
 * and then passes to a WebSocket server that hands back the open socket. One list of open sockets
 * is behind sending, closing and the session list, and a socket leaves it only by its disconnected
 * signal. The remote client posts over HTTP first and opens its socket second. The account service
 * and the discovery responder answer from members read at each request, so a setter called later
 * still counts.
 */
#include "session_fakes/session_fakes.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The WebSocket server never listens on a port of its own: it gets its connections from the
// upgrade handler below, so both kinds of traffic share the HTTP server's port. The HTTP server is
// held by reference and must outlive this object.
FakeSocketEndpoint::FakeSocketEndpoint(FakeHttpServer &http, QObject *parent)
    : QObject(parent), m_http(http),
      m_server(std::make_unique<QWebSocketServer>(QStringLiteral("fake"), QWebSocketServer::NonSecureMode))
{
    connect(m_server.get(), &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // gives null.
        while (QWebSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            const QUrlQuery query(socket->requestUrl());
            Open open;
            open.socket = socket;
            // The counter is also what acceptedTotal() returns. It never goes down, so after
            // sockets 1 and 2 have closed the next one is 3.
            open.connection.id = ++m_accepted;
            // "api_key" wins when the address carries both spellings, even with an empty value.
            open.connection.token = query.hasQueryItem(QStringLiteral("api_key"))
                                        ? query.queryItemValue(QStringLiteral("api_key"), QUrl::FullyDecoded)
                                        : query.queryItemValue(QStringLiteral("ApiKey"), QUrl::FullyDecoded);
            open.connection.deviceId = query.queryItemValue(QStringLiteral("deviceId"), QUrl::FullyDecoded);
            m_sockets.append(open);
            // Copied out because the handlers below run long after the local record is gone.
            const int id = open.connection.id;
            connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString &text) {
                // Stored before the signals go out, so a slot that reads received() already finds
                // this text.
                m_received.append(text);
                emit textReceived(text);
                emit textReceivedFrom(id, text);
            });
            connect(socket, &QWebSocket::disconnected, this, [this, socket, id] {
                // Removed before the announcement below, so that the frame goes to the remaining
                // sockets only.
                m_sockets.removeIf([socket](const Open &o) { return o.socket == socket; });
                // The socket is still emitting this signal, so it must not be deleted on the spot.
                socket->deleteLater();
                if (m_announceEnded) {
                    const nlohmann::json ended = {{"MessageType", "SessionEnded"},
                                                  {"Data", {{"Id", FakeMediaServer::liveSessionId(id).toStdString()}}}};
                    broadcast(QString::fromStdString(ended.dump()));
                }
            });
            // Comes last: a slot may call sendTo() with the new number at once, as the socket is
            // already listed and its handlers are connected.
            emit clientConnected();
        }
    });
    // Answers false for a path that is not a socket address, and true once the request has been
    // dealt with, which includes a refusal.
    m_http.setUpgradeHandler([this](QTcpSocket *socket, const FakeRequest &request) {
        const bool socketPath = request.path.endsWith(QLatin1String("/socket"))
            || request.path.endsWith(QLatin1String("/embywebsocket"));
        if (!socketPath)
            return false;
        // Noted before the token check, so refused attempts show up in paths() but not in
        // acceptedTotal().
        m_paths.append(request.path);
        const QString token = request.queryValue(QStringLiteral("api_key"))
                                  .value_or(request.queryValue(QStringLiteral("ApiKey")).value_or(QString()));
        // A request without a token counts as an empty string. With the accepted list {"a"}, it is
        // refused just as "b" is.
        if (m_refuse || (!m_tokens.isEmpty() && !m_tokens.contains(token))) {
            socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return true;
        }
        // Does the WebSocket handshake on this TCP socket; the result arrives later through
        // newConnection above.
        m_server->handleConnection(socket);
        return true;
    });
}

// The handler captures this object, so it is taken off the HTTP server before the object goes.
FakeSocketEndpoint::~FakeSocketEndpoint() { m_http.setUpgradeHandler({}); }

int FakeSocketEndpoint::openCount() const { return int(m_sockets.size()); }

QList<FakeSocketEndpoint::Connection> FakeSocketEndpoint::connections() const
{
    QList<Connection> out;
    for (const Open &open : m_sockets)
        out.append(open.connection);
    return out;
}

void FakeSocketEndpoint::broadcast(const QString &text)
{
    for (const Open &open : m_sockets)
        open.socket->sendTextMessage(text);
}

// Numbers are unique, so the first match is the only one.
bool FakeSocketEndpoint::sendTo(int connectionId, const QString &text)
{
    for (const Open &open : m_sockets) {
        if (open.connection.id == connectionId) {
            open.socket->sendTextMessage(text);
            return true;
        }
    }
    return false;
}

int FakeSocketEndpoint::sendToToken(const QString &token, const QString &text)
{
    int sent = 0;
    for (const Open &open : m_sockets) {
        if (open.connection.token == token) {
            open.socket->sendTextMessage(text);
            ++sent;
        }
    }
    return sent;
}

void FakeSocketEndpoint::serveSessionsOf(FakeMediaServer &server)
{
    m_announceEnded = true;
    // The server keeps both callbacks and may outlive this endpoint. Once it is gone, the list
    // comes back empty and sending answers false.
    const QPointer<FakeSocketEndpoint> self(this);
    server.serveLiveSessions(
        [self] {
            QList<FakeLiveSocket> out;
            if (self)
                for (const Connection &c : self->connections())
                    out.append(FakeLiveSocket{c.id, c.token, c.deviceId});
            return out;
        },
        [self](int socketId, const QString &frame) { return self && self->sendTo(socketId, frame); });
}

// An unknown number does nothing. The abort waits until the loop is over, because the disconnected
// handler takes the entry out of the list being walked.
void FakeSocketEndpoint::close(int connectionId)
{
    QWebSocket *socket = nullptr;
    for (const Open &open : m_sockets)
        if (open.connection.id == connectionId)
            socket = open.socket;
    if (socket)
        socket->abort(); // its disconnected signal removes it
}

void FakeSocketEndpoint::closeAll()
{
    // Aborting a socket can remove its entry from m_sockets at once, so the loop that aborts walks
    // a separate list of pointers.
    QList<QWebSocket *> sockets;
    for (const Open &open : m_sockets)
        sockets.append(open.socket);
    for (QWebSocket *socket : sockets)
        socket->abort();
}

FakeRemoteClient::FakeRemoteClient(FakeMediaServer &server, QString userId, Device device, QObject *parent)
    : FakeRemoteClient(server.baseUrl(), server.flavour(), server.issueToken(userId), std::move(device), parent)
{
}

FakeRemoteClient::FakeRemoteClient(QString baseUrl, FakeFlavour flavour, QString token, Device device, QObject *parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_flavour(flavour), m_device(std::move(device)), m_token(std::move(token))
{
}

// Defined here, where QWebSocket is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
FakeRemoteClient::~FakeRemoteClient() = default;

// Blocks in a local event loop, once for the post and once for the socket. The limit applies to
// each wait, so the default of 10000 ms can add up to about 20 seconds. A failed post returns
// before any socket is made.
bool FakeRemoteClient::connectAndWait(int timeoutMs)
{
    const bool emby = m_flavour == FakeFlavour::emby;
    const QString authorization = QStringLiteral("MediaBrowser Client=\"%1\", Device=\"%2\", DeviceId=\"%3\", Version=\"1.0\", Token=\"%4\"")
                                      .arg(m_device.client, m_device.deviceName, m_device.deviceId, m_token);
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_baseUrl + QStringLiteral("/Sessions/Capabilities/Full")));
    request.setRawHeader(emby ? "X-Emby-Authorization" : "Authorization", authorization.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // "SupportedCommands" starts as an empty array so that a device without commands sends [] and
    // not null.
    nlohmann::json capabilities = {{"PlayableMediaTypes", {"Video", "Audio"}},
                                   {"SupportsMediaControl", m_device.supportsMediaControl},
                                   {"SupportedCommands", nlohmann::json::array()}};
    for (const QString &command : m_device.supportedCommands)
        capabilities["SupportedCommands"].push_back(command.toStdString());
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(capabilities.dump()));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    loop.exec();
    // When the timer ends the wait, the reply is not finished yet; an HTTP error status shows up
    // as a reply error. Both count as not posted.
    const bool posted = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!posted)
        return false;

    m_socket = std::make_unique<QWebSocket>();
    // Connected before the socket opens, so a frame sent right after the handshake is kept too. A
    // second call replaces the socket but keeps the earlier frames.
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_frames.append(text);
        emit frameReceived(text);
    });
    QString address = m_baseUrl;
    address.replace(0, 4, QStringLiteral("ws"));
    address += emby ? QStringLiteral("/embywebsocket?api_key=%1&deviceId=%2").arg(m_token, m_device.deviceId)
                    : QStringLiteral("/socket?api_key=%1").arg(m_token);
    connect(m_socket.get(), &QWebSocket::connected, &loop, &QEventLoop::quit);
    // Losing the socket ends the wait early. The state checked at the end tells success from loss
    // or timeout.
    connect(m_socket.get(), &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    m_socket->open(QUrl(address));
    limit.start(timeoutMs);
    loop.exec();
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

// Closes with the WebSocket closing handshake, where the endpoint's close() aborts. Does nothing
// before the first connectAndWait().
void FakeRemoteClient::disconnectSocket()
{
    if (m_socket)
        m_socket->close();
}

QList<nlohmann::json> FakeRemoteClient::framesOfType(const QString &messageType) const
{
    QList<nlohmann::json> out;
    for (const QString &text : m_frames) {
        // Parsing with exceptions off turns malformed text into a discarded value, which is not an
        // object and so is skipped.
        const nlohmann::json frame = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (frame.is_object() && frame.value("MessageType", std::string()) == messageType.toStdString())
            out.append(frame);
    }
    return out;
}

QStringList FakeRemoteClient::generalCommands() const
{
    QStringList names;
    // A command without a name adds an empty string, so the names stay in step with the frames.
    for (const nlohmann::json &frame : framesOfType(QStringLiteral("GeneralCommand")))
        names << QString::fromStdString(frame["Data"].value("Name", std::string()));
    return names;
}

FakeDiscoveryResponder::FakeDiscoveryResponder(QObject *parent) : QObject(parent) {}
FakeDiscoveryResponder::~FakeDiscoveryResponder() = default;

// False when the port cannot be bound. Starting again replaces the earlier socket.
bool FakeDiscoveryResponder::start(quint16 port)
{
    m_socket = std::make_unique<QUdpSocket>();
    if (!m_socket->bind(QHostAddress::LocalHost, port))
        return false;
    connect(m_socket.get(), &QUdpSocket::readyRead, this, [this] {
        // readyRead is not repeated while a datagram is left unread, so all waiting ones are read
        // here.
        while (m_socket->hasPendingDatagrams()) {
            QByteArray data(int(m_socket->pendingDatagramSize()), Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            m_socket->readDatagram(data.data(), data.size(), &sender, &senderPort);
            m_questions.append(QString::fromUtf8(data));
            // Each answer is a datagram of its own, sent to the port the question came from.
            // Without answers the question is only recorded.
            for (const QByteArray &answer : m_answers)
                m_socket->writeDatagram(answer, sender, senderPort);
        }
    });
    return true;
}

quint16 FakeDiscoveryResponder::port() const { return m_socket ? m_socket->localPort() : 0; }

} // namespace tarvo::test

namespace tarvo::test {

namespace {

// A form body ("a=1&b=2") decoded.
QString formValue(const QByteArray &body, const QString &key)
{
    // QUrlQuery leaves "+" as it is, so it is turned into a space before the percent codes are
    // decoded: "a+b%2Bc" gives "a b+c". The other order would lose real plus signs. A missing key
    // gives an empty string.
    QUrlQuery form(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

std::string utf8(const QString &text) { return text.toStdString(); }

} // namespace

// The access token is made once and stays the same for the life of the object, whichever account
// is set.
FakeEmbyConnect::FakeEmbyConnect(QObject *parent)
    : QObject(parent), m_http(std::make_unique<FakeHttpServer>()),
      m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_http->route("POST", QStringLiteral("/service/user/authenticate"), [this](const FakeRequest &r) {
        // A set answer goes out before any check, so even a wrong password gets it.
        if (m_signInAnswer)
            return *m_signInAnswer;
        if (!r.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            return FakeResponse::text("Bad request", 400);
        if (formValue(r.body, QStringLiteral("nameOrEmail")) != m_name
            || formValue(r.body, QStringLiteral("rawpw")) != m_password)
            return FakeResponse::text("Invalid username or password", 401);
        return FakeResponse::json(nlohmann::json{{"AccessToken", utf8(m_token)},
                                                 {"User", {{"Id", utf8(m_connectUserId)}, {"Name", utf8(m_name)}}}});
    });
    m_http->route("GET", QStringLiteral("/service/servers"), [this](const FakeRequest &r) {
        // The token and the user id must both match.
        if (QString::fromUtf8(r.header("X-Connect-UserToken")) != m_token
            || r.queryValue(QStringLiteral("userId")).value_or(QString()) != m_connectUserId)
            return FakeResponse::text("Unauthorized", 401);
        nlohmann::json list = nlohmann::json::array();
        for (const LinkedServer &server : m_servers) {
            // The system id is derived from the name: "Den" gives "system-Den", so servers of the
            // same name share one.
            nlohmann::json entry{{"AccessKey", utf8(server.accessKey)}, {"Name", utf8(server.name)},
                                 {"SystemId", "system-" + utf8(server.name)}};
            if (!server.url.isEmpty())
                entry["Url"] = utf8(server.url);
            if (!server.localAddress.isEmpty())
                entry["LocalAddress"] = utf8(server.localAddress);
            list.push_back(entry);
        }
        return FakeResponse::json(list);
    });
}

FakeEmbyConnect::~FakeEmbyConnect() = default;

bool FakeEmbyConnect::start() { return m_http->listen(); }

QString FakeEmbyConnect::baseUrl() const { return m_http->origin() + QStringLiteral("/service/"); }

void FakeEmbyConnect::setAccount(QString nameOrEmail, QString password, QString connectUserId)
{
    m_name = std::move(nameOrEmail);
    m_password = std::move(password);
    m_connectUserId = std::move(connectUserId);
}

// The access key and the local user are fixed at this call, while the connect user id is read at
// each request and follows a later setAccount(). The route captures this object, which must live
// as long as the server can be asked.
void FakeEmbyConnect::installExchange(FakeMediaServer &server, const QString &accessKey, const QString &localUserId)
{
    FakeMediaServer *target = &server;
    server.http().route("GET", QStringLiteral("/Connect/Exchange"), [this, target, accessKey, localUserId](
                                                                        const FakeRequest &r) {
        if (QString::fromUtf8(r.header("X-Emby-Token")) != accessKey
            || r.queryValue(QStringLiteral("ConnectUserId")).value_or(QString()) != m_connectUserId)
            return FakeResponse::text("Access token is invalid or expired.", 401);
        // A new token is issued for every exchange that succeeds.
        return FakeResponse::json(
            nlohmann::json{{"LocalUserId", utf8(localUserId)}, {"AccessToken", utf8(target->issueToken(localUserId))}});
    });
}

} // namespace tarvo::test
