#pragma once

#include "fakes/fake_media_server.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

class QUdpSocket;
class QWebSocket;
class QWebSocketServer;

namespace tarvo::test {

// WebSocket endpoints "/socket" (Jellyfin) and "/embywebsocket" (Emby) on a
// fake media server: accepts upgrades that carry a valid token, records what
// clients send, and pushes messages to every open socket or to one of them
// (a server speaks to one session: a member of a group, a controlled device).
class FakeSocketEndpoint : public QObject {
    Q_OBJECT
public:
    explicit FakeSocketEndpoint(FakeHttpServer &http, QObject *parent = nullptr);
    ~FakeSocketEndpoint() override;

    // Tokens accepted; empty: any.
    void setAcceptedTokens(QStringList tokens) { m_tokens = std::move(tokens); }
    // Refuse every upgrade (the server is "down" for sockets).
    void setRefuse(bool refuse) { m_refuse = refuse; }

    // An open socket: its number (1, 2, ... in the order they were accepted,
    // never reused) and the token and device id its upgrade carried (the
    // device id is empty where the address has none, as on Jellyfin).
    struct Connection {
        int id = 0;
        QString token;
        QString deviceId;
    };

    int openCount() const;
    int acceptedTotal() const { return m_accepted; }
    const QStringList &received() const { return m_received; }
    const QStringList &paths() const { return m_paths; }
    // The open sockets, oldest first.
    QList<Connection> connections() const;
    void broadcast(const QString &text);
    // To one open socket; false when it is not open (closed, or never was).
    bool sendTo(int connectionId, const QString &text);
    // To every open socket whose upgrade carried the token (a session's
    // sockets); answers how many got it.
    int sendToToken(const QString &token, const QString &text);
    // Makes the server's "/Sessions" list these sockets' clients and pass the
    // commands posted to one on to its socket (FakeMediaServer::
    // serveLiveSessions); a socket that closes then tells the others with a
    // "SessionEnded" frame.
    void serveSessionsOf(FakeMediaServer &server);
    // Drops one socket (the client sees its connection lost), or all.
    void close(int connectionId);
    void closeAll();

signals:
    void clientConnected();
    void textReceived(const QString &text);
    // The same text, with the socket it came on.
    void textReceivedFrom(int connectionId, const QString &text);

private:
    struct Open {
        QWebSocket *socket = nullptr;
        Connection connection;
    };

    FakeHttpServer &m_http;
    std::unique_ptr<QWebSocketServer> m_server;
    QList<Open> m_sockets;
    QStringList m_tokens;
    QStringList m_received;
    QStringList m_paths;
    bool m_refuse = false;
    bool m_announceEnded = false;
    int m_accepted = 0;
};

// A second client of a fake server, as another device would be: signed in as
// a user, it posts its capabilities under its own client and device names
// and holds the server's socket open, keeping every frame it receives.
class FakeRemoteClient : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString client = QStringLiteral("Velkora for Linux");
        QString deviceName = QStringLiteral("Living Room");
        QString deviceId = QStringLiteral("living-room");
        QStringList supportedCommands;
        bool supportsMediaControl = true;
    };

    FakeRemoteClient(FakeMediaServer &server, QString userId, Device device, QObject *parent = nullptr);
    // With a token issued before (for a server on another thread).
    FakeRemoteClient(QString baseUrl, FakeFlavour flavour, QString token, Device device, QObject *parent = nullptr);
    ~FakeRemoteClient() override;

    // Posts the capabilities, then opens the socket; true once both are done.
    bool connectAndWait(int timeoutMs = 10000);
    void disconnectSocket();
    const QString &token() const { return m_token; }
    // The frames received, oldest first, and those of one message type.
    const QStringList &frames() const { return m_frames; }
    QList<nlohmann::json> framesOfType(const QString &messageType) const;
    // Names of the general commands received, in order.
    QStringList generalCommands() const;

signals:
    void frameReceived(const QString &text);

private:
    QString m_baseUrl;
    FakeFlavour m_flavour;
    Device m_device;
    QString m_token;
    std::unique_ptr<QWebSocket> m_socket;
    QStringList m_frames;
};

// Emby's account service on 127.0.0.1 under "/service/": sign-in by form
// ("user/authenticate", POST only) and the linked servers ("servers"). The
// token exchange of a linked server is installed on a fake Emby server.
class FakeEmbyConnect : public QObject {
    Q_OBJECT
public:
    struct LinkedServer {
        QString accessKey;
        QString name;
        QString url;          // empty: not sent
        QString localAddress; // empty: not sent
    };

    explicit FakeEmbyConnect(QObject *parent = nullptr);
    ~FakeEmbyConnect() override;

    bool start();
    FakeHttpServer &http() { return *m_http; }
    // "http://127.0.0.1:<port>/service/"
    QString baseUrl() const;

    void setAccount(QString nameOrEmail, QString password, QString connectUserId);
    void setLinkedServers(QList<LinkedServer> servers) { m_servers = std::move(servers); }
    // The sign-in answer in place of the usual one (a malformed account answer).
    void setSignInAnswer(std::optional<FakeResponse> answer) { m_signInAnswer = std::move(answer); }
    const QString &connectAccessToken() const { return m_token; }

    // Serves "/Connect/Exchange" (and "/emby/Connect/Exchange") on the media
    // server: the server access key and this account's connect user id give
    // the local user and a fresh token for it.
    void installExchange(FakeMediaServer &server, const QString &accessKey, const QString &localUserId);

private:
    std::unique_ptr<FakeHttpServer> m_http;
    QString m_name;
    QString m_password;
    QString m_connectUserId;
    QString m_token;
    QList<LinkedServer> m_servers;
    std::optional<FakeResponse> m_signInAnswer;
};

// Answers discovery questions on 127.0.0.1 (port 0 picks a free one).
class FakeDiscoveryResponder : public QObject {
    Q_OBJECT
public:
    explicit FakeDiscoveryResponder(QObject *parent = nullptr);
    ~FakeDiscoveryResponder() override;

    bool start(quint16 port = 0);
    quint16 port() const;
    // Each question is answered with every one of these datagrams.
    void setAnswers(QList<QByteArray> answers) { m_answers = std::move(answers); }
    const QStringList &questions() const { return m_questions; }

private:
    std::unique_ptr<QUdpSocket> m_socket;
    QList<QByteArray> m_answers;
    QStringList m_questions;
};

} // namespace tarvo::test
