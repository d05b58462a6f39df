/*
 * Answers HTTP/1.1 requests on the loopback address, over plain TCP or TLS, with responses
 * scripted by a test. onReadable takes one complete request off a socket, handle picks a fault, a
 * route or the fallback for it, the request is recorded, and send writes the answer at once, after
 * a delay, or when a hold is released. The handler has run by then, so its side effects come
 * before any delay or hold. The socket's "fakeBusy" property keeps further requests in the buffer
 * until send returns true or calls its done callback. Long bodies are pumped from the event loop
 * by lambdas that share their counters.
 */
#include "fakes/fake_http_server.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <utility>

namespace tarvo::test {

// ---- FakeRequest / FakeResponse ----

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    // An absent header and one with an empty value both come back empty, so callers can only test
    // for content. If a header is repeated, the first one counts.
    return {};
}

// Unlike header(), this tells a missing key (nullopt) from a key with an empty value. Keys compare
// without regard to case, and the first of several equal keys wins.
std::optional<QString> FakeRequest::queryValue(const QString &key) const
{
    for (const auto &item : query) {
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return std::nullopt;
}

QStringList FakeRequest::queryKeys() const
{
    QStringList keys;
    for (const auto &item : query)
        keys << item.first;
    return keys;
}

// An empty or malformed body gives a JSON null instead of an exception, so a handler has to check
// is_object() before it reads members.
nlohmann::json FakeRequest::json() const
{
    if (body.isEmpty())
        return nullptr;
    try {
        return nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &) {
        return nullptr;
    }
}

FakeResponse FakeResponse::json(const nlohmann::json &body, int status)
{
    FakeResponse r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}

FakeResponse FakeResponse::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    FakeResponse r;
    r.status = status;
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

FakeResponse FakeResponse::empty(int status)
{
    FakeResponse r;
    r.status = status;
    return r;
}

FakeResponse FakeResponse::redirect(int status, const QByteArray &location)
{
    FakeResponse r;
    r.status = status;
    r.headers = {{"Location", location}};
    return r;
}

// The length is announced to the client as given and is not compared with the file. If the file
// ends sooner, the pump in send closes the connection.
FakeResponse FakeResponse::file(const QString &path, qint64 offset, qint64 length, int status,
                                const QByteArray &contentType)
{
    FakeResponse r;
    r.status = status;
    r.bodyFile = path;
    r.fileOffset = offset;
    r.fileLength = length;
    r.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
    return r;
}

// A negative length means an endless body. That needs chunked to be true, because the length would
// otherwise be written into Content-Length.
FakeResponse FakeResponse::generated(qint64 length, bool chunked)
{
    FakeResponse r;
    r.generatedLength = length;
    r.chunked = chunked;
    r.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    return r;
}

// Builds on an endless chunked body. With trickleMs set, sendGenerated writes four bytes per tick
// instead of filling the socket.
FakeResponse FakeResponse::trickle(int everyMs)
{
    FakeResponse r = generated(-1, true);
    r.trickleMs = everyMs;
    return r;
}

FakeResponse FakeResponse::drop()
{
    FakeResponse r;
    r.dropConnection = true;
    return r;
}

// ---- routes ----

struct FakeHttpServer::Route {
    QByteArray method;
    QString pathTemplate;
    QRegularExpression pattern;
    QStringList names;
    FakeHandler handler;

    // Turns a template into an anchored pattern and collects the parameter names in the order of
    // their capture groups, so names[i] belongs to capture i + 1. Apart from escaping,
    // "/Items/{id}" becomes "^/Items/([^/]+)/?$", which also accepts one trailing slash.
    static QRegularExpression compile(const QString &pathTemplate, QStringList &names)
    {
        // "{name}" matches one segment, also inside a segment ("stream.{container}").
        static const QRegularExpression param(QStringLiteral("\\{([^}]+)\\}"));
        QString regex = QStringLiteral("^");
        qsizetype last = 0;
        auto it = param.globalMatch(pathTemplate);
        while (it.hasNext()) {
            const auto m = it.next();
            // The literal text between parameters is escaped, so the dot in "stream.{container}"
            // matches only a dot.
            regex += QRegularExpression::escape(pathTemplate.mid(last, m.capturedStart() - last));
            regex += QStringLiteral("([^/]+)");
            names << m.captured(1);
            last = m.capturedEnd();
        }
        regex += QRegularExpression::escape(pathTemplate.mid(last)) + QStringLiteral("/?$");
        return QRegularExpression(regex, QRegularExpression::CaseInsensitiveOption);
    }
};

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent) {}

FakeHttpServer::~FakeHttpServer() = default;

// With port 0 the system picks a free port, which port() and origin() then report. Listening again
// replaces the earlier server object and destroys the sockets it owns.
bool FakeHttpServer::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    m_tls = false;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool FakeHttpServer::listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    // Failed handshakes (a client that refuses the certificate) simply end the connection.
    m_server = std::move(server);
    m_tls = true;
    // For a QSslServer this signal comes once the handshake is done, so onNewConnection sees
    // sockets that are ready for HTTP.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, port);
}

// Only stops accepting. Connections already open stay usable, because their sockets are children
// of the server object, which is kept.
void FakeHttpServer::close()
{
    if (m_server)
        m_server->close();
}

void FakeHttpServer::stop()
{
    if (!m_server)
        return;
    m_server->close();
    // The list is taken before the first abort. An aborted socket is deleted later from the event
    // loop, so the pointers stay valid throughout the loop.
    const auto sockets = m_server->findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

quint16 FakeHttpServer::port() const { return m_server ? m_server->serverPort() : 0; }

QString FakeHttpServer::origin() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(port());
}

void FakeHttpServer::route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler)
{
    m_routes.removeIf([&](const auto &r) { return r->method == method && r->pathTemplate == pathTemplate; });
    auto r = std::make_shared<Route>();
    // handle compares methods exactly, and parseHead puts the request's method in upper case, so
    // the stored one must be in upper case too. "*" is unaffected.
    r->method = method.toUpper();
    r->pathTemplate = pathTemplate;
    r->pattern = Route::compile(pathTemplate, r->names);
    r->handler = std::move(handler);
    m_routes.append(r);
}

QList<std::pair<QByteArray, QString>> FakeHttpServer::routes() const
{
    QList<std::pair<QByteArray, QString>> out;
    for (const auto &r : m_routes)
        out.append({r->method, r->pathTemplate});
    return out;
}

void FakeHttpServer::setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

// With the prefix "/media", a request for "/media/Items" is handled as "/Items", while
// "/mediafiles" does not count as prefixed. If the prefix is not required, unprefixed paths are
// served as well. The prefix must not end in a slash, since handle adds one for the comparison.
void FakeHttpServer::setPathPrefix(const QString &prefix, bool prefixRequired)
{
    m_prefix = prefix;
    m_prefixRequired = prefixRequired;
}

// Put in front, so that the newest of several matching faults is used first.
void FakeHttpServer::addFault(Fault fault) { m_faults.prepend(std::move(fault)); }

// An empty method matches any request. The pattern is searched for anywhere in the path, so it
// needs "^" and "$" to match the whole. A positive times counts down to removal; zero or less
// keeps the fault until clearFaults.
void FakeHttpServer::addFault(const QByteArray &method, const QString &pathPattern, FakeResponse response, int times)
{
    addFault(Fault{method, QRegularExpression(pathPattern, QRegularExpression::CaseInsensitiveOption), std::move(response), times});
}

void FakeHttpServer::clearFaults() { m_faults.clear(); }

// The answers of matching requests wait in the returned object. The server drops its own reference
// once times matches are used up, so the caller must keep the object to release them. Unlike the
// fault patterns, this one is case-sensitive.
std::shared_ptr<FakeHold> FakeHttpServer::hold(const QByteArray &method, const QString &pathPattern, int times)
{
    auto held = std::make_shared<FakeHold>();
    m_holds.append(Hold{method, QRegularExpression(pathPattern), held, times});
    return held;
}

std::shared_ptr<FakeHold> FakeHttpServer::holdWhen(const QByteArray &method, const QString &pathPattern,
                                                   std::function<bool(const FakeRequest &)> when, int times)
{
    auto held = std::make_shared<FakeHold>();
    m_holds.append(Hold{method, QRegularExpression(pathPattern), held, times, std::move(when)});
    return held;
}

void FakeHold::add(std::function<void()> send)
{
    m_answers.append(std::move(send));
    // Emitted after the answer is stored, so that a slot may release it right away.
    emit requestHeld();
}

// n counts the held answers in order of arrival and must exist. A released entry stays in the list
// as null, so the other indexes do not shift and a second release does nothing.
void FakeHold::release(int n)
{
    // Taken out first: sending may hold or release further answers.
    std::function<void()> send = std::exchange(m_answers[n], nullptr);
    if (send)
        send();
}

void FakeHold::releaseAll()
{
    // The size is read again on each turn, so answers that become held during the loop are
    // released too.
    for (int i = 0; i < m_answers.size(); ++i)
        release(i);
}

// The handler returns true when it takes the socket over. On false the request goes on as an
// ordinary one.
void FakeHttpServer::setUpgradeHandler(std::function<bool(QTcpSocket *, const FakeRequest &)> handler)
{
    m_upgrade = std::move(handler);
}

// Compares with the route's template, not the requested path: "/Items/{id}" finds requests for any
// id. Requests answered by a fault are listed under "(fault)".
QList<FakeRequest> FakeHttpServer::requestsTo(const QString &route) const
{
    QList<FakeRequest> out;
    for (const auto &r : m_requests) {
        if (r.route == route)
            out << r;
    }
    return out;
}

// ---- connections ----

struct FakeHttpServer::Connection {
    int number = 0;
    bool busy = false;
};

namespace {

const char *kConnectionProperty = "fakeConnection";

struct Head {
    FakeRequest request;
    qsizetype headLength = 0;
    qsizetype contentLength = 0;
};

// Returns nullopt until the blank line that ends the head has arrived. For "GET /a HTTP/1.1",
// "Host: x" and the blank line, end is 24 and headLength 28, which includes the four bytes of the
// separator.
std::optional<Head> parseHead(const QByteArray &data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    Head head;
    head.headLength = end + 4;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    head.request.method = requestLine.value(0).toUpper();
    head.request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon or without a name before it.
        if (colon <= 0)
            continue;
        head.request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing header converts to 0, so such a request counts as having no body.
    head.contentLength = head.request.header("Content-Length").toLongLong();
    // The target is only a path and query, so a scheme and host go in front to make it a full URL.
    // Path and query items are then percent-decoded.
    const QUrl url = QUrl::fromEncoded("http://127.0.0.1" + head.request.target);
    head.request.path = url.path(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        head.request.query.append({item.first, item.second});
    return head;
}

// Whether the client asked for the connection to end with this answer.
bool asksToClose(const FakeRequest &request)
{
    // Connection holds a comma-separated list, so "close" may stand beside other options.
    for (const QByteArray &option : request.header("Connection").split(',')) {
        if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

void FakeHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        ++m_connections;
        // Each accepted socket gets a new number, which requests carry along. Two requests with
        // the same number came over the same connection.
        socket->setProperty(kConnectionProperty, m_connections);
        socket->setProperty("fakeBusy", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected would not be announced again, so they
        // are handled here.
        if (socket->bytesAvailable() > 0)
            onReadable(socket);
    }
}

void FakeHttpServer::onReadable(QTcpSocket *socket)
{
    if (socket->property("fakeBusy").toBool())
        return;
    // Only peeks, so an incomplete request stays in the socket and is parsed afresh when more
    // bytes arrive.
    const QByteArray available = socket->peek(socket->bytesAvailable());
    auto head = parseHead(available);
    if (!head)
        return;
    head->request.connection = socket->property(kConnectionProperty).toInt();
    if (m_upgrade && !head->request.header("Upgrade").isEmpty()) {
        // Detached before the handler runs, so that this parser does not touch the bytes of the
        // new protocol. The request head is still unread in the socket at this point, and a
        // request that is taken over is not added to m_requests.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        if (m_upgrade(socket, head->request))
            return;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadable(socket); });
    }
    if (available.size() < head->headLength + head->contentLength)
        return; // wait for the rest of the body
    // Takes exactly one request. Bytes beyond it belong to the next one and stay buffered until
    // this answer is finished.
    socket->read(head->headLength);
    head->request.body = socket->read(head->contentLength);

    FakeRequest request = std::move(head->request);
    FakeResponse response = handle(request);
    request.answeredStatus = response.status;
    m_requests.append(request);
    emit requestReceived();

    const int delay = response.delayMs + m_latencyMs;
    socket->setProperty("fakeBusy", true);
    // The socket may be gone by the time a delayed or held answer is due, so each later step
    // checks this pointer first.
    QPointer<QTcpSocket> guard(socket);
    auto deliver = [this, guard, request, response]() {
        if (!guard)
            return;
        // Frees the connection for its next request. A request that arrived while the socket was
        // busy has already had its readyRead, so the buffer is looked at here.
        auto next = [this, guard]() {
            if (guard && guard->state() == QAbstractSocket::ConnectedState) {
                guard->setProperty("fakeBusy", false);
                if (guard->bytesAvailable() > 0)
                    onReadable(guard);
            }
        };
        // send returns true when nothing more is to come for this answer. On false it keeps next
        // and calls it later, or not at all for answers that do not end in the usual way.
        if (send(guard, request, response, next))
            next();
    };
    auto answer = [guard, delay, deliver]() {
        if (!guard)
            return;
        // A delay starts when the answer is let go, so for a held answer it begins at the release.
        if (delay > 0)
            QTimer::singleShot(delay, guard, deliver);
        else
            deliver();
    };
    // The oldest matching hold takes the answer. The path has already lost its prefix in handle.
    for (auto it = m_holds.begin(); it != m_holds.end(); ++it) {
        if ((!it->method.isEmpty() && it->method != request.method) || !it->path.match(request.path).hasMatch()
            || (it->when && !it->when(request)))
            continue;
        // Copied first, since erasing the hold invalidates the iterator. The return below leaves
        // the loop before it could be used again.
        const std::shared_ptr<FakeHold> held = it->hold;
        if (it->times > 0 && --it->times == 0)
            m_holds.erase(it);
        // The test may keep the hold longer than the server lives, hence the guarded pointer.
        held->add([server = QPointer<FakeHttpServer>(this), answer]() {
            if (server)
                answer();
        });
        return;
    }
    answer();
}

// Fills in the request while choosing the answer: path loses the prefix, and route, params and
// args are set from the match. The order is prefix, faults, routes, fallback, then 404, so a fault
// keeps the route's handler from running.
FakeResponse FakeHttpServer::handle(FakeRequest &request)
{
    if (!m_prefix.isEmpty()) {
        if (request.path.startsWith(m_prefix + QLatin1Char('/'), Qt::CaseInsensitive))
            request.path = request.path.mid(m_prefix.size());
        else if (m_prefixRequired)
            return FakeResponse::text("Not found", 404);
    }
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->method.isEmpty() && it->method != request.method)
            continue;
        if (!it->path.match(request.path).hasMatch())
            continue;
        if (it->when && !it->when(request))
            continue;
        // Copied before the fault may be erased. With times 2 the first match leaves 1 and the
        // second removes the fault.
        FakeResponse response = it->response;
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        request.route = QStringLiteral("(fault)");
        return response;
    }
    // The most specific route wins (fewest template parameters); among equals, the latest.
    std::shared_ptr<Route> best;
    QRegularExpressionMatch bestMatch;
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        const auto &r = *it;
        if (r->method != "*" && r->method != request.method)
            continue;
        const auto match = r->pattern.match(request.path);
        // Going from newest to oldest, a route replaces the best one only if it has strictly fewer
        // parameters. "/Items/Latest" with none beats "/Items/{id}" with one, in whichever order
        // they were added.
        if (!match.hasMatch() || (best && best->names.size() <= r->names.size()))
            continue;
        best = r;
        bestMatch = match;
    }
    if (best) {
        request.route = best->pathTemplate;
        for (int i = 0; i < best->names.size(); ++i) {
            // Capture 0 is the whole match, so the parameters start at 1.
            request.params.insert(best->names[i], bestMatch.captured(i + 1));
            request.args << bestMatch.captured(i + 1);
        }
        // best shares ownership, so the route survives even if its own handler replaces it.
        return best->handler(request);
    }
    if (m_fallback)
        return m_fallback(request);
    return FakeResponse::text("Not found", 404);
}

bool FakeHttpServer::send(QTcpSocket *socket, const FakeRequest &request, const FakeResponse &response,
                          std::function<void()> done)
{
    // Called when the answer really goes out, after delays and holds, and also for dropped
    // connections.
    if (m_answerObserver)
        m_answerObserver(request, response);
    if (response.dropConnection) {
        socket->close();
        return true;
    }
    if (response.raw) {
        // A raw body goes out without a status line or headers, so it has to contain whatever the
        // client should see of them.
        socket->write(response.body);
        socket->flush();
        socket->close();
        return true;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    bool hasType = false;
    for (const auto &h : response.headers) {
        out += h.first + ": " + h.second + "\r\n";
        hasType = hasType || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    // These answers must not carry a body, or the client would read it as the start of the next
    // answer.
    const bool noBody = request.method == "HEAD" || response.status == 204 || response.status == 304;
    const bool close = asksToClose(request);
    if (response.stream) {
        if (!hasType)
            out += "Content-Type: text/event-stream\r\n";
        out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        socket->write(out);
        socket->flush();
        const QPointer<QTcpSocket> guard(socket);
        FakeStream *stream = response.stream.get();
        // The socket does not own the stream, and pieces emitted before this connection are not
        // sent. Chunk sizes are hexadecimal, so 26 bytes are announced as "1a". Empty pieces are
        // skipped because a chunk of size zero ends the body.
        connect(stream, &FakeStream::piece, socket, [guard](const QByteArray &bytes) {
            if (guard && guard->state() == QAbstractSocket::ConnectedState && !bytes.isEmpty()) {
                guard->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
                guard->flush();
            }
        });
        connect(stream, &FakeStream::closing, socket, [guard]() {
            if (guard && guard->state() == QAbstractSocket::ConnectedState) {
                guard->write("0\r\n\r\n");
                guard->flush();
                guard->disconnectFromHost();
            }
        });
        // Counted before the signal, so that a slot sees the new number. done is not called for a
        // stream, as its connection ends with it.
        ++stream->m_opened;
        emit stream->answerOpened();
        return false;
    }
    if (response.generatedLength != 0 || response.trickleMs > 0) {
        out += response.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                : "Content-Length: " + QByteArray::number(response.generatedLength) + "\r\n";
        out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        return sendGenerated(socket, response, out, close, std::move(done));
    }
    const bool fromFile = !response.bodyFile.isEmpty();
    const qint64 length = fromFile ? response.fileLength : response.body.size();
    const bool chunkedFile = fromFile && response.chunked && !noBody;
    // A HEAD answer for a file announces the file's length, while one for a body in memory
    // announces 0.
    if (chunkedFile)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += "Content-Length: " + QByteArray::number(noBody && !fromFile ? 0 : length) + "\r\n";
    // A client that asked to close gets the whole answer, then the end of the connection.
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    // Content-Length still names the full body when it is cut. With 100 bytes and closeAfterBytes
    // 40, the client is promised 100, gets 40 and then loses the connection. A limit of 0 sends
    // only the head, and a negative one means no limit.
    if (!noBody && !fromFile) {
        if (response.closeAfterBytes >= 0)
            out += response.body.left(response.closeAfterBytes);
        else
            out += response.stallAfterBytes >= 0 ? response.body.left(response.stallAfterBytes) : response.body;
    }
    socket->write(out);
    socket->flush();
    if (!noBody && !fromFile && response.closeAfterBytes >= 0) {
        socket->disconnectFromHost();
        return true;
    }
    if (noBody || !fromFile) {
        // A stalled answer stays open even if the client asked to close, since the end of the
        // connection would turn the stall into a cut.
        if (close && response.stallAfterBytes < 0)
            socket->disconnectFromHost();
        return true;
    }
    // The file goes out in pieces as the client reads, never whole in memory.
    auto *file = new QFile(response.bodyFile, socket);
    // The head has already gone out, so the status can no longer change and only closing the
    // connection is left.
    if (!file->open(QIODevice::ReadOnly) || !file->seek(response.fileOffset)) {
        delete file;
        socket->close();
        return true;
    }
    auto left = std::make_shared<qint64>(length);
    // A stalling answer sends this much of the file and then nothing more.
    const qint64 cut = response.closeAfterBytes >= 0 ? std::min<qint64>(response.closeAfterBytes, length)
                       : response.stallAfterBytes >= 0 ? std::min<qint64>(response.stallAfterBytes, length)
                                                       : length;
    // left counts what was promised and quota what may really be sent. For 100 bytes stalling at
    // 40, quota reaches 0 with left at 60, so done is not called and the connection stays busy.
    // The counters are shared pointers because each connection below copies the lambda.
    auto quota = std::make_shared<qint64>(cut);
    const bool closesEarly = response.closeAfterBytes >= 0 && cut < length;
    // A paced body may have sent what its rate allows so far.
    const qint64 rate = response.paceBytesPerSecond;
    const qint64 burst = response.paceBurstBytes;
    auto sent = std::make_shared<qint64>(0);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto pump = [socket, file, left, quota, close, done, chunkedFile, closesEarly, rate, burst, sent, since]() {
        constexpr qint64 kPiece = 64 * 1024;
        // Stops once 256 KiB are waiting in the socket. bytesWritten calls the pump again as the
        // client reads.
        while (*left > 0 && *quota > 0 && socket->bytesToWrite() < 4 * kPiece) {
            qint64 allowed = kPiece;
            if (rate > 0) {
                // At 100000 bytes per second with a burst of 50000, 100000 bytes are allowed after
                // 500 ms. If 80000 have been sent, 20000 more may go.
                allowed = std::min(kPiece, burst + rate * since->elapsed() / 1000 - *sent);
                if (allowed <= 0)
                    break;
            }
            const QByteArray piece = file->read(std::min({allowed, *left, *quota}));
            *sent += piece.size();
            if (piece.isEmpty()) {
                *left = 0;
                socket->close();
                break;
            }
            *left -= piece.size();
            *quota -= piece.size();
            socket->write(chunkedFile ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        }
        // The open file marks the answer as unfinished, so later calls of the pump skip both
        // endings. The pump is detached before flush, which may emit bytesWritten itself.
        if (closesEarly && *quota == 0 && *left > 0 && file->isOpen()) {
            file->close();
            file->deleteLater();
            QObject::disconnect(socket, &QTcpSocket::bytesWritten, file, nullptr);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        if (*left == 0 && file->isOpen()) {
            if (chunkedFile)
                socket->write("0\r\n\r\n");
            file->close();
            file->deleteLater();
            QObject::disconnect(socket, &QTcpSocket::bytesWritten, file, nullptr);
            if (close)
                socket->disconnectFromHost();
            // Comes last, because it may start the next request on this socket at once.
            done();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, file, pump);
    if (rate > 0) {
        // When the rate holds the pump back and the socket is empty, no bytesWritten comes to wake
        // it, so a timer does. It is a child of the file and goes with it.
        auto *pace = new QTimer(file);
        connect(pace, &QTimer::timeout, file, pump);
        pace->start(20);
    }
    pump();
    return false;
}

// A generated body goes out as the client takes it (or one small chunk per
// tick), so a test can offer a gigabyte or an endless answer without holding it.
bool FakeHttpServer::sendGenerated(QTcpSocket *socket, const FakeResponse &response, QByteArray head, bool close,
                                   std::function<void()> done)
{
    socket->write(head);
    const bool chunked = response.chunked;
    const bool endless = response.generatedLength < 0;
    auto left = std::make_shared<qint64>(endless ? 0 : response.generatedLength);
    auto finished = std::make_shared<bool>(false);
    // Counts body bytes over all generated answers, without the chunk framing.
    const std::shared_ptr<qint64> sent = m_generatedSent;
    const QPointer<QTcpSocket> guard(socket);
    // The last piece shrinks to what is left: 100000 bytes go out as 65536 and 34464.
    auto writePiece = [socket, chunked, endless, left, sent](qint64 size) {
        const qint64 n = endless ? size : std::min(size, *left);
        const QByteArray piece(n, 'x');
        socket->write(chunked ? QByteArray::number(n, 16) + "\r\n" + piece + "\r\n" : piece);
        *sent += n;
        if (!endless)
            *left -= n;
    };
    // The pump stays connected to bytesWritten for the socket's lifetime. The finished flag, set
    // first, keeps it quiet while later answers use the same connection.
    auto finish = [socket, chunked, close, finished, done]() {
        *finished = true;
        if (chunked)
            socket->write("0\r\n\r\n");
        if (close)
            socket->disconnectFromHost();
        done();
    };
    // Only the head goes out now, and the first four bytes follow after one interval. finish is
    // not called here, so this goes on until the socket closes.
    if (response.trickleMs > 0) {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [guard, writePiece]() {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                writePiece(4);
        });
        timer->start(response.trickleMs);
        return false;
    }
    auto pump = [socket, left, endless, finished, writePiece, finish]() {
        constexpr qint64 kPiece = 64 * 1024;
        if (*finished || socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Keeps roughly 320 KiB at most in the socket, however long the body is.
        while ((endless || *left > 0) && socket->bytesToWrite() < 4 * kPiece)
            writePiece(kPiece);
        if (!endless && *left == 0)
            finish();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
    return false;
}

// ---- self-signed certificate ----

QByteArray SelfSignedCertificate::sha256Hex() const
{
    // Hashes the DER form, so the result is the certificate's usual SHA-256 fingerprint, in
    // lower-case hex without separators.
    const QSslCertificate cert(certificatePem, QSsl::Pem);
    return QCryptographicHash::hash(cert.toDer(), QCryptographicHash::Sha256).toHex();
}

// Gives nullopt when openssl is not installed, fails or takes longer than 30 seconds, so callers
// need a way to go on without TLS.
std::optional<SelfSignedCertificate> SelfSignedCertificate::generate()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess process;
    // "-nodes" leaves the key without a passphrase, so nothing prompts for one. The subject
    // alternative name carries the address that origin() uses, which is what clients compare.
    process.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                            QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                            QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return std::nullopt;
    QFile certFile(cert), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Both files are read into memory, because the temporary directory is removed on return.
    return SelfSignedCertificate{certFile.readAll(), keyFile.readAll()};
}

} // namespace tarvo::test
