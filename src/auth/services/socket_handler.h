#pragma once

#include "server_core/models/server_websocket_message.h"
#include <async_support/clock.h>
#include "server_core/device_info.h"
#include "server_core/server_capabilities.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace tarvo {

class MediaServerClient;
enum class LogLevel;

// What a socket client reads of its server at each connect.
struct SocketEndpoint {
    QString baseUrl;
    ServerCapabilities server; // the socket's path, token key and keep-alive; none when the client is gone
    std::optional<QString> accessToken;
    DeviceInfo deviceInfo;
    QByteArray pinnedCertificateSha256;
};

// The realtime socket to one server: readiness wait, keep-alive, and
// reconnection backing off from 1 s to 30 s (plus up to half again at random)
// until disposed.
class ServerWebSocketClient : public QObject {
    Q_OBJECT
public:
    // Where connection events go besides the debug log (the diagnostic log).
    using NetworkLog = std::function<void(const QString &line, LogLevel level, std::optional<QString> error)>;

    static constexpr std::chrono::milliseconds kConnectTimeout{15000};
    // Larger messages close the socket (and it reconnects): servers send
    // events of a few kilobytes, a library scan's change lists more.
    static constexpr qint64 kMaxIncomingMessageSize = 4 * 1024 * 1024;

    using EndpointSource = std::function<SocketEndpoint()>;
    using Random = std::function<int(int maxInclusive)>;

    ServerWebSocketClient(EndpointSource endpoint, std::shared_ptr<Clock> timers = {},
                          Random random = {}, QObject *parent = nullptr);
    ~ServerWebSocketClient() override;

    // An Emby or Jellyfin client for the server's kind.
    static std::unique_ptr<ServerWebSocketClient> forServer(std::shared_ptr<MediaServerClient> client,
                                                            QByteArray pinnedCertificateSha256 = {},
                                                            std::shared_ptr<Clock> timers = {},
                                                            Random random = {});

    // The socket address; none for Emby without a token. Never logged.
    static std::optional<QUrl> buildUri(const SocketEndpoint &endpoint);
    // The delay before the retry after `attempt` failed attempts, before jitter.
    static std::chrono::milliseconds backoffStep(int attempt);

    QString label() const;
    void setNetworkLog(NetworkLog log) { m_log = std::move(log); }
    void connectToServer();
    void disconnectFromServer();
    void retryNow();
    void dispose();
    void sendKeepAlive();

    bool isConnecting() const { return m_connecting; }
    bool isOpen() const { return m_open; }
    bool isDisposed() const { return m_disposed; }
    int attempt() const { return m_attempt; }
    std::optional<std::chrono::milliseconds> keepAliveInterval() const { return m_keepAliveInterval; }
    std::optional<std::chrono::milliseconds> lastReconnectDelay() const { return m_lastDelay; }

signals:
    void messageReceived(const tarvo::ServerWebSocketMessage &message);
    void connected();
    // An open connection ended (closed or failed); a reconnect follows.
    void connectionLost();

private:
    void onOpened();
    void onClosed();
    void onError();
    void onText(const QString &text);
    // A server that announces its keep-alive period ("ForceKeepAlive").
    void handleAnnouncingKeepAlive(const QString &text);
    void startKeepAlive(std::chrono::milliseconds interval);
    void failConnect(const QString &reason);
    void dropAndReconnect();
    void scheduleReconnect();
    void closeQuietly();
    void logLifecycle(const QString &line);
    void logFailure(const QString &line, const QString &error);

    EndpointSource m_endpoint;
    NetworkLog m_log;
    std::shared_ptr<Clock> m_timerFactory;
    Random m_random;
    std::unique_ptr<Timer> m_keepAlive;
    std::unique_ptr<Timer> m_reconnect;
    std::unique_ptr<Timer> m_readiness;
    QPointer<QWebSocket> m_socket;
    SocketEndpoint m_current;
    int m_attempt = 0;
    bool m_disposed = false;
    bool m_connecting = false;
    bool m_open = false;
    std::optional<std::chrono::milliseconds> m_keepAliveInterval;
    std::optional<std::chrono::milliseconds> m_lastDelay;
};

// The one process-wide owner of the server socket. Its events and
// connections signals keep flowing across reconnects and server switches.
class SocketHandler : public QObject {
    Q_OBJECT
public:
    using ClientFactory = std::function<std::unique_ptr<ServerWebSocketClient>(std::shared_ptr<MediaServerClient>,
                                                                               QByteArray pinnedCertificateSha256)>;

    // log: handed to every client the handler makes.
    explicit SocketHandler(ClientFactory factory = {}, ServerWebSocketClient::NetworkLog log = {},
                           QObject *parent = nullptr);
    ~SocketHandler() override;

    void connectTo(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256 = {});
    void disconnect();
    void retryNow();
    ServerWebSocketClient *currentClient() const { return m_client.get(); }

    void dispose() { disconnect(); }

signals:
    // Every parsed message of the current connection.
    void events(const tarvo::ServerWebSocketMessage &message);
    // One per established connection (first connect and every reconnect).
    void connections();
    // An established connection was lost (not a deliberate disconnect).
    void connectionLost();

private:
    ClientFactory m_factory;
    ServerWebSocketClient::NetworkLog m_log;
    std::unique_ptr<ServerWebSocketClient> m_client;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::ServerWebSocketMessage)
