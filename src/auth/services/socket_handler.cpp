/*
 * Keeps a WebSocket to a media server open and turns its frames into signals.
 * ServerWebSocketClient fetches a fresh endpoint for each attempt, opens a socket under a time
 * limit, and on failure or loss drops it and retries with growing delays. Its state rests on
 * m_socket, m_open and m_connecting, which the handlers check so that late signals and overlapping
 * attempts do nothing. SocketHandler owns one such client at a time, relays its signals and
 * replaces it when another server is chosen.
 */
#include "auth/services/socket_handler.h"

#include "auth/services/log_service.h"

#include "server_core/media_server_client.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslError>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <cmath>

Q_LOGGING_CATEGORY(lcSocket, "tarvotv.network.socket")

namespace tarvo {

using json = nlohmann::json;

namespace {
// Registers the message type when the program loads, so that queued connections can carry it.
const int kMessageMetaType = qRegisterMetaType<ServerWebSocketMessage>();

QString replaceFirstHttp(QString base)
{
    const qsizetype at = base.indexOf(QLatin1String("http"));
    if (at >= 0)
        base.replace(at, 4, QStringLiteral("ws"));
    return base;
}
} // namespace

// Without a random source the global generator is used; bounded() excludes its upper limit, so 1
// is added to make the maximum reachable.
ServerWebSocketClient::ServerWebSocketClient(EndpointSource endpoint, std::shared_ptr<Clock> timers,
                                             Random random, QObject *parent)
    : QObject(parent), m_endpoint(std::move(endpoint)),
      m_timerFactory(timers ? std::move(timers) : Clock::system()), m_random(std::move(random))
{
    Q_UNUSED(kMessageMetaType)
    if (!m_random)
        m_random = [](int maxInclusive) { return int(QRandomGenerator::global()->bounded(maxInclusive + 1)); };
    m_keepAlive = m_timerFactory->createTimer(TimerAccuracy::precise);
    m_reconnect = m_timerFactory->createTimer(TimerAccuracy::precise);
    m_readiness = m_timerFactory->createTimer(TimerAccuracy::precise);
}

ServerWebSocketClient::~ServerWebSocketClient()
{
    m_disposed = true;
    if (m_socket) {
        // Disconnected before abort(), which could otherwise call onClosed() on a half-destroyed
        // object and schedule a reconnect.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

std::unique_ptr<ServerWebSocketClient> ServerWebSocketClient::forServer(std::shared_ptr<MediaServerClient> client,
                                                                        QByteArray pin,
                                                                        std::shared_ptr<Clock> timers,
                                                                        Random random)
{
    // Held weakly, so a waiting reconnect does not keep the server client alive. The lambda runs
    // for every attempt and so picks up a token that has changed meanwhile; once the client is
    // gone, only the pin is filled in.
    std::weak_ptr<MediaServerClient> weak = client;
    return std::make_unique<ServerWebSocketClient>(
        [weak, pin]() {
            SocketEndpoint e;
            if (auto c = weak.lock()) {
                e.baseUrl = c->baseUrl();
                e.server = c->capabilities();
                e.accessToken = c->accessToken();
                e.deviceInfo = c->deviceInfo();
            }
            e.pinnedCertificateSha256 = pin;
            return e;
        },
        std::move(timers), std::move(random));
}

std::optional<QUrl> ServerWebSocketClient::buildUri(const SocketEndpoint &endpoint)
{
    // Nothing is returned for a server without a socket path, or when a token is required but
    // missing or empty. If it is not required, the token parameter is still sent, with an empty
    // value.
    const SocketCapabilities &socket = endpoint.server.socket;
    if (socket.path.isEmpty())
        return std::nullopt;
    const bool hasToken = endpoint.accessToken && !endpoint.accessToken->isEmpty();
    if (socket.needsToken && !hasToken)
        return std::nullopt;
    QString address = replaceFirstHttp(endpoint.baseUrl) + socket.path + QLatin1Char('?') + socket.tokenQueryKey
        + QLatin1Char('=') + endpoint.accessToken.value_or(QString());
    // The device id is percent-encoded, since a character such as "&" in it would otherwise start
    // a new parameter.
    if (socket.sendsDeviceId)
        address += QStringLiteral("&deviceId=") + QString::fromLatin1(QUrl::toPercentEncoding(endpoint.deviceInfo.deviceId));
    return QUrl(address, QUrl::TolerantMode);
}

std::chrono::milliseconds ServerWebSocketClient::backoffStep(int attempt)
{
    // Attempts 0 to 4 give 1, 2, 4, 8 and 16 s; attempt 5 and later give 32 s, cut to 30 s.
    // Limiting the exponent keeps the shift from overflowing as attempts pile up.
    const qint64 step = (qint64(1) << std::min(attempt, 5)) * 1000;
    return std::chrono::milliseconds(std::min<qint64>(step, 30000));
}

QString ServerWebSocketClient::label() const
{
    return m_current.server.productName;
}

void ServerWebSocketClient::logLifecycle(const QString &line)
{
    qCInfo(lcSocket).noquote() << line;
    if (m_log)
        m_log(line, LogLevel::info, std::nullopt);
}

void ServerWebSocketClient::logFailure(const QString &line, const QString &error)
{
    // The socket's error text can carry the address with its token, so the line is redacted before
    // it goes to the logging category.
    qCWarning(lcSocket).noquote() << redactLogText(line + QStringLiteral(": ") + error);
    if (m_log)
        m_log(line, LogLevel::warning, error);
}

void ServerWebSocketClient::connectToServer()
{
    if (m_connecting)
        return;
    // Set before the old socket is dropped and held until the attempt opens, fails or is given up,
    // so a second call in between returns at once.
    m_connecting = true;
    disconnectFromServer();
    if (m_disposed) {
        m_connecting = false;
        return;
    }
    m_current = m_endpoint();
    const std::optional<QUrl> uri = buildUri(m_current);
    // No retry is scheduled here, and the earlier one was just stopped: the client stays idle
    // until connectToServer() or retryNow() is called again.
    if (!uri) {
        m_connecting = false;
        return;
    }
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingMessageSize));
    connect(socket, &QWebSocket::connected, this, &ServerWebSocketClient::onOpened);
    connect(socket, &QWebSocket::disconnected, this, &ServerWebSocketClient::onClosed);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ServerWebSocketClient::onError);
    connect(socket, &QWebSocket::textMessageReceived, this, &ServerWebSocketClient::onText);
    // Lower case on both sides: toHex() gives lower-case digits, and a pin stored in capitals
    // would never match them.
    const QByteArray pin = m_current.pinnedCertificateSha256.toLower();
    const QString host = uri->host().toLower();
    const QString baseHost = QUrl(m_current.baseUrl).host().toLower();
    connect(socket, &QWebSocket::sslErrors, this, [socket, pin, host, baseHost](const QList<QSslError> &errors) {
        const QSslCertificate cert = socket->sslConfiguration().peerCertificate();
        // Certificate errors are passed over only if a pin is set, the socket goes to the same
        // host as the base address, and the SHA-256 of the certificate's DER form equals the pin.
        // In other cases the errors stand and the handshake fails.
        if (!pin.isEmpty() && !cert.isNull() && host == baseHost
            && QCryptographicHash::hash(cert.toDer(), QCryptographicHash::Sha256).toHex() == pin)
            socket->ignoreSslErrors(errors);
    });
    // Covers a server that neither accepts nor refuses; without it m_connecting could stay set for
    // as long as the socket is silent.
    m_readiness->start(kConnectTimeout, false, [this] { failConnect(QStringLiteral("timed out waiting for the socket")); });
    socket->open(*uri);
}

void ServerWebSocketClient::onOpened()
{
    m_readiness->stop();
    m_open = true;
    m_connecting = false;
    // A successful opening starts the delays over, so the next loss is retried after about a
    // second.
    m_attempt = 0;
    // Some servers want keep-alives from the start; others announce the period later, in a message
    // that handleAnnouncingKeepAlive() picks up.
    if (const auto period = m_current.server.socket.keepAliveOnOpen)
        startKeepAlive(*period);
    logLifecycle(label() + QStringLiteral(" WebSocket connected"));
    emit connected();
}

void ServerWebSocketClient::failConnect(const QString &reason)
{
    m_readiness->stop();
    m_connecting = false;
    logFailure(label() + QStringLiteral(" WebSocket connection failed, retrying"), reason);
    dropAndReconnect();
    // The handshake's answer reaches us only as the socket's error text.
    static const QRegularExpression refused(QStringLiteral("status code: 401\\b"));
    // Emitted after the retry is scheduled, so a slot that disposes of this client also stops that
    // retry. If no slot does, the attempts go on.
    if (refused.match(reason).hasMatch())
        emit handshakeRejected();
}

void ServerWebSocketClient::onError()
{
    // A failing socket can report both an error and a disconnect. The first handler clears
    // m_socket, so the second finds no match and no second retry is scheduled.
    if (!m_socket || sender() != m_socket)
        return;
    const QString error = m_socket->errorString();
    if (!m_open) {
        failConnect(error);
        return;
    }
    logFailure(label() + QStringLiteral(" WebSocket error, reconnecting"), error);
    dropAndReconnect();
}

void ServerWebSocketClient::onClosed()
{
    if (!m_socket || sender() != m_socket)
        return;
    // A close before the socket ever opened is a failed attempt and goes through failConnect(),
    // which also ends the time limit and looks for a refused token.
    if (!m_open) {
        failConnect(m_socket->errorString());
        return;
    }
    logLifecycle(label() + QStringLiteral(" WebSocket closed, reconnecting"));
    dropAndReconnect();
}

void ServerWebSocketClient::onText(const QString &text)
{
    try {
        // The mode belongs to the server's capabilities. An exception from either path is caught
        // below, so one bad frame costs only that frame and the connection stays up.
        if (m_current.server.socket.keepAliveAnnounced) {
            handleAnnouncingKeepAlive(text);
            return;
        }
        QString dropReason;
        if (auto message = parseServerWebSocketFrame(text, &dropReason))
            emit messageReceived(*message);
        else if (!dropReason.isEmpty())
            qCWarning(lcSocket).noquote() << "Dropped a malformed socket message:" << dropReason;
    } catch (const std::exception &error) {
        qCWarning(lcSocket) << "Dropped a malformed socket message:" << error.what();
    }
}

void ServerWebSocketClient::handleAnnouncingKeepAlive(const QString &text)
{
    QString tooDeep;
    const std::optional<nlohmann::ordered_json> decoded = parseWebSocketFrameJson(text, &tooDeep);
    if (!decoded)
        throw std::runtime_error(tooDeep.isEmpty() ? "the message is not JSON" : tooDeep.toStdString());
    if (!decoded->is_object())
        throw std::runtime_error("the message is not a JSON object");
    auto type = decoded->find("MessageType");
    // A missing or null type is let through to the converter; only a type of another kind, such as
    // a number, is rejected here.
    if (type != decoded->end() && !type->is_null() && !type->is_string())
        throw std::runtime_error("\"MessageType\" is not text");
    // This message is used up here and not passed on as a server event. Each one restarts the
    // keep-alive timer with the period it names.
    if (type != decoded->end() && type->is_string() && type->get<std::string>() == "ForceKeepAlive") {
        startKeepAlive(embyKeepAlivePeriod(*decoded));
        return;
    }
    if (auto message = serverWebSocketMessageFromJson(*decoded))
        emit messageReceived(*message);
}

void ServerWebSocketClient::startKeepAlive(std::chrono::milliseconds interval)
{
    m_keepAlive->stop();
    m_keepAliveInterval = interval;
    m_keepAlive->start(interval, true, [this] { sendKeepAlive(); });
}

void ServerWebSocketClient::sendKeepAlive()
{
    if (m_socket && m_open)
        m_socket->sendTextMessage(QStringLiteral("{\"MessageType\":\"KeepAlive\"}"));
}

void ServerWebSocketClient::closeQuietly()
{
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    // Cleared and disconnected before close(), so that closing on purpose is not taken for a lost
    // connection by onClosed().
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close();
    // Give the close handshake at most 5 s, then let it go.
    m_timerFactory->singleShot(std::chrono::seconds(5), socket, [socket] { socket->deleteLater(); });
    // Whichever comes first, the disconnect or the 5 s limit, deletes the socket. One that is
    // already unconnected may never signal again, so it is released directly below; repeated
    // deleteLater() calls do no harm.
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void ServerWebSocketClient::dropAndReconnect()
{
    m_keepAlive->stop();
    m_keepAliveInterval.reset();
    // Remembered before the flag is cleared: connectionLost() is meant for a connection that had
    // been open, so a run of failed attempts does not repeat it.
    const bool wasOpen = m_open;
    m_open = false;
    closeQuietly();
    if (m_disposed)
        return;
    scheduleReconnect();
    if (wasOpen)
        emit connectionLost();
}

void ServerWebSocketClient::scheduleReconnect()
{
    const std::chrono::milliseconds step = backoffStep(m_attempt);
    // Up to half the step is added at random, so clients cut off together do not all return at
    // once. The first retry comes after 1000 to 1500 ms, the capped ones after 30 to 45 s.
    const int jitter = m_random(int(step.count() / 2));
    const std::chrono::milliseconds delay = step + std::chrono::milliseconds(jitter);
    ++m_attempt;
    m_reconnect->stop();
    m_lastDelay = delay;
    m_reconnect->start(delay, false, [this] { connectToServer(); });
}

void ServerWebSocketClient::retryNow()
{
    // Does nothing while an attempt is running or the socket is open; otherwise it cuts the wait
    // short and starts the delays from the beginning.
    if (m_disposed || m_connecting || m_open)
        return;
    m_attempt = 0;
    m_reconnect->stop();
    connectToServer();
}

// Stops all three timers along with the socket, since a reconnect timer left running would open
// the connection again. No signal is emitted for a deliberate disconnect.
void ServerWebSocketClient::disconnectFromServer()
{
    m_keepAlive->stop();
    m_keepAliveInterval.reset();
    m_reconnect->stop();
    m_readiness->stop();
    m_open = false;
    closeQuietly();
}

void ServerWebSocketClient::dispose()
{
    // Set first and never cleared, so a later connectToServer() or retryNow() opens nothing.
    m_disposed = true;
    disconnectFromServer();
}

SocketHandler::SocketHandler(ClientFactory factory, ServerWebSocketClient::NetworkLog log, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_log(std::move(log))
{
    if (!m_factory)
        m_factory = [](std::shared_ptr<MediaServerClient> client, QByteArray pin) {
            return ServerWebSocketClient::forServer(std::move(client), std::move(pin));
        };
}

SocketHandler::~SocketHandler() { disconnect(); }

void SocketHandler::connectTo(std::shared_ptr<MediaServerClient> client, QByteArray pin)
{
    // The former client is cut off first, so its events cannot mix with those of the new server.
    // The signals are then wired before connecting, so that none is missed.
    disconnect();
    m_client = m_factory(std::move(client), std::move(pin));
    m_client->setNetworkLog(m_log);
    connect(m_client.get(), &ServerWebSocketClient::messageReceived, this, &SocketHandler::events);
    connect(m_client.get(), &ServerWebSocketClient::connected, this, &SocketHandler::connections);
    connect(m_client.get(), &ServerWebSocketClient::connectionLost, this, &SocketHandler::connectionLost);
    connect(m_client.get(), &ServerWebSocketClient::handshakeRejected, this, &SocketHandler::tokenRejected);
    m_client->connectToServer();
}

void SocketHandler::disconnect()
{
    if (!m_client)
        return;
    // Qualified, because this class's own disconnect() hides the one from QObject.
    QObject::disconnect(m_client.get(), nullptr, this, nullptr);
    m_client->dispose();
    // Deleted on the next turn: the call may come from inside one of its signals.
    m_client.release()->deleteLater();
}

void SocketHandler::retryNow()
{
    if (m_client)
        m_client->retryNow();
}

} // namespace tarvo
