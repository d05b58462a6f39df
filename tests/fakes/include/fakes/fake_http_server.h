#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;

namespace tarvo::test {

using FakeHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as the server received it.
struct FakeRequest {
    QByteArray method;
    QString path;           // decoded path, without the query
    QByteArray target;      // the request target as sent
    QList<std::pair<QString, QString>> query; // decoded, in order
    FakeHeaders headers;
    QByteArray body;
    QString route;                  // the matched route template ("/Items/{itemId}"), empty when none
    QMap<QString, QString> params;  // template parameters of the matched route
    QStringList args;               // the same values in template order
    int connection = 0;             // number of the connection it came on
    // The status it is answered with (0 while unanswered); a dropped
    // connection keeps the status of the answer it never sent.
    int answeredStatus = 0;

    QByteArray header(const QByteArray &name) const;
    // First value of a query key, compared without regard to case (as the servers do).
    std::optional<QString> queryValue(const QString &key) const;
    QStringList queryKeys() const;
    // The body decoded as JSON (null when empty or not JSON).
    nlohmann::json json() const;
};

// A chunked answer a test writes while the client listens (a server-sent
// event stream): every request answered with it gets the same pieces from the
// moment it is answered.
class FakeStream : public QObject {
    Q_OBJECT

public:
    // A piece of the body, as one chunk, to every open answer.
    void send(const QByteArray &bytes) { emit piece(bytes); }
    // Ends every open answer (the last chunk, then the connection closes).
    void close() { emit closing(); }
    // Answers opened so far.
    int opened() const { return m_opened; }

Q_SIGNALS:
    void piece(const QByteArray &bytes);
    void closing();
    void answerOpened();

private:
    friend class FakeHttpServer;
    int m_opened = 0;
};

// An answer, or a scripted fault.
struct FakeResponse {
    int status = 200;
    FakeHeaders headers;
    QByteArray body;
    int delayMs = 0;             // wait before answering
    bool dropConnection = false; // close the connection without answering
    bool raw = false;            // send body verbatim as the whole answer (malformed answers)
    int stallAfterBytes = -1;    // >= 0: send the headers and this much of the body, then go silent
    qint64 closeAfterBytes = -1; // >= 0: send the headers and this much of the body, then close
    // A body read from this file in pieces while the client takes it
    // (fileLength bytes from fileOffset), instead of body; with chunked, in
    // chunks without a declared length.
    QString bodyFile;
    qint64 fileOffset = 0;
    qint64 fileLength = 0;
    // A body made up while the client takes it, never held whole: bodyLength
    // bytes of "x", declared by Content-Length or, with chunked, sent in
    // chunks without it (-1 with chunked: without end); with trickleMs > 0,
    // chunks of a few bytes every trickleMs, without end.
    qint64 generatedLength = 0;
    bool chunked = false;
    int trickleMs = 0;
    // A chunked body the test writes while the client listens.
    std::shared_ptr<FakeStream> stream;
    // > 0: a file body goes out at this many bytes a second after a first
    // burst of paceBurstBytes, as a live source delivers it.
    qint64 paceBytesPerSecond = 0;
    qint64 paceBurstBytes = 0;

    static FakeResponse generated(qint64 length, bool chunked);
    static FakeResponse trickle(int everyMs);
    static FakeResponse json(const nlohmann::json &body, int status = 200);
    static FakeResponse text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
    static FakeResponse empty(int status = 204);
    static FakeResponse redirect(int status, const QByteArray &location);
    static FakeResponse drop();
    static FakeResponse file(const QString &path, qint64 offset, qint64 length, int status = 200,
                             const QByteArray &contentType = "application/octet-stream");
};

using FakeHandler = std::function<FakeResponse(const FakeRequest &)>;

// Answers held back by FakeHttpServer::hold(): each matching request is
// answered by its route as usual, but the answer leaves only when the test
// releases it, so a test orders the answers of overlapping requests itself.
class FakeHold : public QObject {
    Q_OBJECT

public:
    // Requests held so far (released ones included), in arrival order.
    int arrived() const { return int(m_answers.size()); }
    // Sends the answer of the n-th held request (0-based); once only.
    void release(int n);
    void releaseAll();

Q_SIGNALS:
    void requestHeld();

private:
    friend class FakeHttpServer;
    void add(std::function<void()> send);

    QList<std::function<void()>> m_answers;
};

// A small HTTP/1.1 server on 127.0.0.1 for tests and the demo: a route table of
// path templates, scriptable faults, a request log, optional TLS and a hook
// that takes over upgraded connections (WebSocket).
class FakeHttpServer : public QObject {
    Q_OBJECT

public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1 (port 0 picks a free one).
    bool listen(quint16 port = 0);
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    void close();
    // Stops listening and drops every open connection, as a server that went
    // away would; listen() on the same port brings it back.
    void stop();
    quint16 port() const;
    bool isTls() const { return m_tls; }
    QString origin() const; // "http://127.0.0.1:<port>" or "https://..."

    // Routes: method ("GET", "POST", ... or "*") and a template whose "{name}"
    // segments match one path segment. Later routes with the same method and
    // template replace earlier ones.
    void route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler);
    QList<std::pair<QByteArray, QString>> routes() const;
    void setFallback(FakeHandler handler);
    // A prefix stripped from paths before matching ("/emby"); unprefixed paths
    // are refused when prefixRequired is set.
    void setPathPrefix(const QString &prefix, bool prefixRequired);

    struct Fault {
        QByteArray method;          // empty: any
        QRegularExpression path;    // matched against the decoded path
        FakeResponse response;
        int times = -1;             // -1: every matching request
        std::function<bool(const FakeRequest &)> when; // empty: any; else only the requests it accepts
    };
    // Faults are looked at before the routes, newest first.
    void addFault(Fault fault);
    void addFault(const QByteArray &method, const QString &pathPattern, FakeResponse response, int times = -1);
    void clearFaults();
    // Added to every answer.
    void setLatency(int ms) { m_latencyMs = ms; }
    // Holds the answers of the next `times` matching requests (-1: all) until
    // the returned hold releases them.
    std::shared_ptr<FakeHold> hold(const QByteArray &method, const QString &pathPattern, int times = -1);
    // The same for the matching requests that `when` also accepts (their query, headers).
    std::shared_ptr<FakeHold> holdWhen(const QByteArray &method, const QString &pathPattern,
                                       std::function<bool(const FakeRequest &)> when, int times = -1);

    // Called for requests that ask for a protocol upgrade; return true to take
    // the socket over (it has not been read from).
    void setUpgradeHandler(std::function<bool(QTcpSocket *, const FakeRequest &)> handler);

    const QList<FakeRequest> &requests() const { return m_requests; }
    QList<FakeRequest> requestsTo(const QString &route) const;
    void clearRequests() { m_requests.clear(); }
    // Called with every answer as it is sent (a test reading what the server
    // told the client); empty: none.
    void setAnswerObserver(std::function<void(const FakeRequest &, const FakeResponse &)> observer)
    {
        m_answerObserver = std::move(observer);
    }
    int connectionCount() const { return m_connections; }
    // Bytes of generated bodies written to clients so far.
    qint64 generatedBytesSent() const { return *m_generatedSent; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Route;
    struct Connection;
    void onNewConnection();
    void onReadable(QTcpSocket *socket);
    FakeResponse handle(FakeRequest &request);
    // False while a file body is still being sent (then done() follows).
    bool send(QTcpSocket *socket, const FakeRequest &request, const FakeResponse &response,
              std::function<void()> done);

    std::unique_ptr<QTcpServer> m_server;
    std::function<void(const FakeRequest &, const FakeResponse &)> m_answerObserver;
    bool m_tls = false;
    QList<std::shared_ptr<Route>> m_routes;
    FakeHandler m_fallback;
    QString m_prefix;
    bool m_prefixRequired = false;
    QList<Fault> m_faults;
    struct Hold {
        QByteArray method;
        QRegularExpression path;
        std::shared_ptr<FakeHold> hold;
        int times = -1;
        std::function<bool(const FakeRequest &)> when;
    };
    QList<Hold> m_holds;
    int m_latencyMs = 0;
    std::function<bool(QTcpSocket *, const FakeRequest &)> m_upgrade;
    QList<FakeRequest> m_requests;
    int m_connections = 0;
    std::shared_ptr<qint64> m_generatedSent = std::make_shared<qint64>(0);
    bool sendGenerated(QTcpSocket *socket, const FakeResponse &response, QByteArray head, bool close,
                       std::function<void()> done);
};

// A self-signed certificate for 127.0.0.1 made at test time with the openssl
// program; nullopt when openssl is not available.
struct SelfSignedCertificate {
    QByteArray certificatePem;
    QByteArray keyPem;
    QByteArray sha256Hex() const;
    static std::optional<SelfSignedCertificate> generate();
};

} // namespace tarvo::test
