/*
 * Runs requests on a thread of its own and reports their progress as copied states, queued to the
 * thread that made the worker. A job posted by start() takes one of two routes: a DirectExchange
 * speaking HTTP/1.1 over its own socket, or a reply from the platform's manager; both speak
 * through the same tell function. Starting, aborting and abandoning go through one queue, so an
 * abort finds its request already started or already gone. The caller holds a WorkerCall, whose
 * fields are split between the two threads, so it needs no lock.
 */
#include "network/network_worker.h"

#include "network/platform_reply.h"

#include "server_core/secret_masking.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>

namespace tarvo::detail {

class DirectExchange;

// Shared by the caller, the jobs on the worker and the queued tells, so it outlives whichever ends
// first. Each field is touched by one thread only, as grouped below; reading one from the other
// thread would be a data race.
struct WorkerCall {
    // On the worker thread only: the platform's reply or the worker's own exchange.
    QPointer<QNetworkReply> reply;
    // At most one of the two pointers is set, depending on the route taken. Both turn null when
    // their object is deleted, which lets a late abort or abandon find nothing to do.
    QPointer<DirectExchange> direct;
    // Set before the reply or exchange is aborted, because their finish code reads it to decide
    // whether to hand over a body.
    bool abortRequested = false;
    // Filled while the TLS errors are handled and copied into the finished state later, so the
    // refusal survives until the connection's failure is reported.
    std::optional<QString> certificateRefused;
    // On the thread that made the worker only.
    bool abandoned = false;
};

namespace {

// Takes a snapshot while still on the worker thread, so the listener's thread never has to touch
// the reply. Error and body are left at their defaults; the finished handler fills them in.
WorkerReplyState stateOf(QNetworkReply &reply, WorkerReplyState::Event event)
{
    WorkerReplyState state;
    state.event = event;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    state.hasStatus = status.isValid();
    state.statusCode = status.toInt();
    for (const auto &pair : reply.rawHeaderPairs())
        state.headers.append({pair.first, pair.second});
    // A missing or unreadable length leaves declaredLength empty, which keeps it distinct from a
    // declared length of 0.
    bool known = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known)
        state.declaredLength = length;
    state.url = reply.url();
    state.bytesAvailable = reply.bytesAvailable();
    return state;
}

// Whether the worker sends the request on a connection of its own: to an
// http or https address, with no proxy and no redirect to follow.
bool sendsDirectly(const NetworkWorker::Start &start)
{
    const QUrl url = start.request.url();
    if ((url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
        return false;
    // Without TLS support an https request stays with the platform's manager, which then reports
    // the failure in its own way.
    if (url.scheme() == QLatin1String("https") && !QSslSocket::supportsSsl())
        return false;
    // An unset attribute reads as 0, which is ManualRedirectPolicy, so a request that says nothing
    // about redirects passes. This agrees with the policy manager() sets for the other route.
    if (start.request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        != QNetworkRequest::ManualRedirectPolicy)
        return false;
    // The proxy the platform would ask for this address (the system's, the application's or none).
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // Only the first proxy, the preferred one, decides. An empty list counts as no proxy.
    const QNetworkProxy::ProxyType proxy = proxies.isEmpty() ? QNetworkProxy::NoProxy : proxies.first().type();
    return proxy == QNetworkProxy::NoProxy || proxy == QNetworkProxy::DefaultProxy;
}

// The error the platform gives an answer with this status.
QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: break;
    }
    // Statuses without a case of their own fall into ranges: 502 gives UnknownServerError, 422
    // gives UnknownContentError, and 302 or 304 gives NoError and so counts as an ordinary answer.
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    return status >= 400 ? QNetworkReply::UnknownContentError : QNetworkReply::NoError;
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

// What an answer may hold before it is refused as not HTTP: a head (or a
// chunk's size line) longer than this, a chunk larger than this.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// The bound also keeps the size + 2 in readBody() far from overflowing a qint64.
constexpr qint64 kMaxChunkBytes = qint64(1) << 40;

// One HTTP/1.1 exchange on a connection of its own, for a large body: the
// request's head and its whole body go to the connection at once, and the
// connection sends small pieces without waiting (the platform's connections
// wait for the server's acknowledgement before the last piece of a body,
// which a server that acknowledges late holds for about 40 ms). It says what
// happens as the platform's reply does: sent once the connection holds the
// whole request, the head, each piece of the answer, finished.
class DirectExchange : public QObject {
public:
    using Tell = std::function<void(WorkerReplyState)>;
    // Opens nothing yet: start() first records the exchange in the call and gives it a parent,
    // then calls begin().
    DirectExchange(NetworkWorker::Start start, Tell tell, std::shared_ptr<WorkerCall> call)
        : m_start(std::move(start))
        , m_tell(std::move(tell))
        , m_call(std::move(call))
        , m_url(m_start.request.url())
    {
    }

    // Connects the signals before it opens the connection, and must run before abort(), since
    // fail() uses the socket without a null check. The socket is a child of the exchange and is
    // deleted with it.
    void begin()
    {
        const bool secure = m_url.scheme() == QLatin1String("https");
        const quint16 port = quint16(m_url.port(secure ? 443 : 80));
        if (secure) {
            auto *socket = new QSslSocket(this);
            socket->setSslConfiguration(m_start.request.sslConfiguration());
            socket->setPeerVerifyName(m_url.host());
            connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError> &errors) {
                // A refusal is only recorded here. The exchange ends when the socket reports its
                // error, and failed() then uses this text in place of the socket's.
                if (auto refused = refuseUnpinnedCertificate(*socket, errors, m_start.url, m_start.baseUrl,
                                                             m_start.pinnedCertificateSha256))
                    m_call->certificateRefused = std::move(refused);
            });
            // Over TLS the request waits for encrypted rather than connected; written on
            // connected, it would be queued before the certificate had been judged.
            connect(socket, &QSslSocket::encrypted, this, &DirectExchange::send);
            m_socket = socket;
        } else {
            m_socket = new QTcpSocket(this);
            connect(m_socket, &QTcpSocket::connected, this, &DirectExchange::send);
        }
        // sendsDirectly() has already settled that no proxy applies; without this line the socket
        // would look up the application's default by itself.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        // Bounds what the socket holds for us. When read() stops taking data, this buffer fills
        // and the server is slowed down instead of memory growing.
        m_socket->setReadBufferSize(256 * 1024);
        connect(m_socket, &QAbstractSocket::readyRead, this, &DirectExchange::read);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, &DirectExchange::failed);
        if (secure)
            static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(m_url.host(), port);
        else
            m_socket->connectToHost(m_url.host(), port);
    }

    // As the platform's abort: finished at once, cancelled.
    void abort()
    {
        if (!m_done)
            fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    }
    // Ends without a word.
    void drop()
    {
        // Set before the socket is aborted, so that a signal raised by the abort finds the
        // exchange done and tells nothing. Deleting the exchange is left to the caller.
        m_done = true;
        if (m_socket)
            m_socket->abort();
    }

private:
    // Runs once, when the connection is ready, and writes head and body back to back. Both writes
    // are buffered by the socket and go out through the worker's event loop.
    void send()
    {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (!target.startsWith('/'))
            target.prepend('/');
        QByteArray head = m_start.method + ' ' + target;
        head += " HTTP/1.1\r\nHost: " + m_url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() + "\r\n";
        for (const QByteArray &name : m_start.request.rawHeaderList()) {
            const QByteArray lower = name.toLower();
            // These headers describe the connection and the framing, which the exchange writes
            // itself. A copy from the request could contradict the real body size.
            if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding")
                continue;
            head += name + ": " + m_start.request.rawHeader(name) + "\r\n";
        }
        // Asking for close means the connection serves one exchange, so an answer without a length
        // can end where the connection ends.
        head += "Content-Length: " + QByteArray::number(m_start.body.size()) + "\r\nConnection: close\r\n\r\n";
        m_socket->write(head);
        m_socket->write(m_start.body);
        // The connection holds the whole request: it counts as sent.
        m_tell(state(WorkerReplyState::Event::sent));
    }

    // Called for each readyRead and once more from failed() when the server closes. Bytes go from
    // the socket to m_in, then decoded to m_body, and each stage may end the exchange, hence the
    // repeated checks of m_done.
    void read()
    {
        if (m_done)
            return;
        // The answer's limit: what waits unread stays in the connection.
        if (m_start.readBufferSize > 0 && m_body.size() >= m_start.readBufferSize)
            return;
        m_in += m_socket->readAll();
        if (!m_headRead && !readHead())
            return;
        // readHead() also returns true when the head is merely incomplete, so this second check is
        // what waits for more bytes.
        if (!m_headRead)
            return;
        const qsizetype before = m_body.size();
        const bool complete = readBody();
        if (m_done)
            return;
        // Chunk size lines and trailers alone do not grow the body, so they cause no readyRead.
        // The last piece is told before finished, and the queue keeps that order.
        if (m_body.size() > before)
            m_tell(state(WorkerReplyState::Event::readyRead));
        if (complete)
            finishAnswered();
    }

    // The status line and headers once they are all here; false on a broken head.
    bool readHead()
    {
        // Loops because interim answers can precede the final one: for a 100 followed by a 200 in
        // the same bytes, the first head is removed and the second parsed in the next turn.
        for (;;) {
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end < 0 && m_in.size() > kMaxHeadBytes) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer is not HTTP"));
                return false;
            }
            if (end < 0)
                return true;
            const QList<QByteArray> lines = m_in.left(end).split('\n');
            m_in.remove(0, end + 4);
            // "HTTP/1.1 404 Not Found" splits into three or more parts: value(1) gives 404, and
            // the parts from index 2 are joined again as "Not Found". Splitting the head at '\n'
            // leaves a '\r' on the lines, which trimmed() removes.
            const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
            bool ok = false;
            const int status = statusLine.value(1).toInt(&ok);
            if (!statusLine.first().startsWith("HTTP/1.") || !ok) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer is not HTTP"));
                return false;
            }
            if (status >= 100 && status < 200)
                continue; // an interim answer: the final one follows
            m_status = status;
            m_reason = QString::fromLatin1(statusLine.mid(2).join(' '));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                m_headers.append({name, value});
                const QByteArray lower = name.toLower();
                if (lower == "content-length") {
                    const qint64 length = value.toLongLong(&ok);
                    if (ok && length >= 0)
                        m_length = length;
                } else if (lower == "transfer-encoding" && value.toLower().contains("chunked")) {
                    m_chunked = true;
                }
            }
            // Chunked framing overrides a declared length, so a Content-Length sent beside it is
            // neither used for the body nor reported.
            if (m_chunked)
                m_length.reset();
            m_headRead = true;
            m_tell(state(WorkerReplyState::Event::metaData));
            return true;
        }
    }

    // Moves what arrived into the body; true once the body is whole.
    bool readBody()
    {
        // These answers carry no body whatever their headers declare; waiting for a declared
        // length would hang until the connection closed.
        if (m_status == 204 || m_status == 304 || m_start.method == "HEAD")
            return true;
        if (!m_chunked) {
            if (!m_length) {
                m_body += std::exchange(m_in, {});
                return false; // up to the end of the connection
            }
            // With a length of 10, 6 bytes in the body and 7 in m_in, wanted is 4: four bytes move
            // and three stay behind, so the body never exceeds the declared length.
            const qint64 wanted = *m_length - m_body.size();
            m_body += m_in.left(wanted);
            m_in.remove(0, std::min<qint64>(wanted, m_in.size()));
            return m_body.size() >= *m_length;
        }
        // Takes "5\\r\\nhello\\r\\n0\\r\\n\\r\\n" in turns: size 5 sets m_chunkLeft to 7, five
        // bytes join the body and seven leave m_in, size 0 sets m_lastChunk, and the empty line
        // ends the body. Running out of bytes returns false, and the members hold the place for
        // the next call.
        for (;;) {
            if (m_chunkLeft == 0) {
                const qsizetype end = m_in.indexOf("\r\n");
                if (end < 0 && m_in.size() > kMaxHeadBytes) {
                    fail(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer is not HTTP"));
                    return false;
                }
                if (end < 0)
                    return false;
                // Anything after ';' is a chunk extension and is ignored; the size is hexadecimal,
                // so "1a" means 26 bytes.
                const QByteArray sizeText = m_in.left(end).split(';').first().trimmed();
                m_in.remove(0, end + 2);
                if (m_lastChunk) {
                    if (sizeText.isEmpty())
                        return true; // the end of the trailers
                    continue;
                }
                bool ok = false;
                const qint64 size = sizeText.toLongLong(&ok, 16);
                if (!ok || size < 0 || size > kMaxChunkBytes) {
                    fail(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer is not HTTP"));
                    return false;
                }
                if (size == 0) {
                    m_lastChunk = true;
                    continue;
                }
                m_chunkLeft = size + 2; // and its line end
            }
            const qint64 take = std::min<qint64>(m_chunkLeft, m_in.size());
            if (take == 0)
                return false;
            // Keeps the chunk's line end out of the body even when it arrives split. For a 5-byte
            // chunk, if "hello\\r" arrives first, take is 6 and data 5; the leftover "\\n" then
            // has m_chunkLeft 1, and max() turns -1 into 0.
            const qint64 data = std::max<qint64>(0, std::min<qint64>(take, m_chunkLeft - 2));
            m_body += m_in.left(data);
            m_in.remove(0, take);
            m_chunkLeft -= take;
        }
    }

    // Decides whether a socket error ends the answer normally or as a failure. Errors raised after
    // the exchange is done, such as the server closing after a full answer, are ignored.
    void failed(QAbstractSocket::SocketError error)
    {
        if (m_done)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError && m_headRead) {
            // Takes bytes still waiting in the socket first, since they may complete the body and
            // finish the exchange.
            read();
            if (m_done)
                return;
            // Only a body without framing may end this way. If 100 bytes were declared and 60
            // came, the code goes on to fail with RemoteHostClosedError.
            if (!m_chunked && !m_length) {
                finishAnswered(); // the body ran to the connection's end
                return;
            }
        }
        if (m_call->certificateRefused) {
            fail(QNetworkReply::SslHandshakeFailedError, *m_call->certificateRefused);
            return;
        }
        fail(errorForSocket(error), m_socket->errorString());
    }

    // Marks the exchange done before aborting the socket, because the abort can raise signals that
    // lead back into read() or failed().
    void fail(QNetworkReply::NetworkError error, const QString &text)
    {
        m_done = true;
        m_socket->abort();
        finish(error, text);
    }

    // A complete answer ends here even when its status is an error: a 404 becomes
    // ContentNotFoundError with the server's reason in the text, and the address is masked before
    // it goes into that text.
    void finishAnswered()
    {
        const QNetworkReply::NetworkError error = errorForStatus(m_status);
        const QString text = error == QNetworkReply::NoError
            ? QString()
            : QStringLiteral("Error transferring %1 - server replied: %2").arg(maskSecretsInUrl(m_url), m_reason);
        m_done = true;
        m_socket->disconnectFromHost();
        finish(error, text);
    }

    // Both endings, fail() and finishAnswered(), meet here. It usually runs inside a signal of the
    // socket, which is a child of this object, so deletion is left to the event loop.
    void finish(QNetworkReply::NetworkError error, const QString &text)
    {
        m_done = true;
        // Taken before the body is moved out, so bytesAvailable still counts the bytes that travel
        // in the body field.
        WorkerReplyState finished = state(WorkerReplyState::Event::finished);
        finished.error = error;
        finished.errorText = text;
        finished.certificateRefused = m_call->certificateRefused;
        if (!m_call->abortRequested && !isTransportLevel(error))
            finished.body = std::exchange(m_body, {});
        m_tell(std::move(finished));
        deleteLater();
    }

    // Before the head is read, hasStatus is false and statusCode is 0. bytesAvailable is the whole
    // body gathered so far, not just the newest piece.
    WorkerReplyState state(WorkerReplyState::Event event) const
    {
        WorkerReplyState state;
        state.event = event;
        state.hasStatus = m_headRead;
        state.statusCode = m_status;
        state.headers = m_headers;
        state.declaredLength = m_length;
        state.url = m_url;
        state.bytesAvailable = m_body.size();
        return state;
    }

    NetworkWorker::Start m_start;
    Tell m_tell;
    std::shared_ptr<WorkerCall> m_call;
    QUrl m_url;
    QAbstractSocket *m_socket = nullptr;
    // Bytes received but not yet parsed: a partial head, a partial chunk or its size line.
    QByteArray m_in;
    bool m_headRead = false;
    int m_status = 0;
    QString m_reason;
    HeaderList m_headers;
    // Empty means the answer declared no usable length or is chunked; without chunking, the body
    // then runs to the end of the connection.
    std::optional<qint64> m_length;
    bool m_chunked = false;
    bool m_lastChunk = false;
    // Bytes of the current chunk still to come, including the 2 of its line end; 0 means a size
    // line or trailer line is next.
    qint64 m_chunkLeft = 0;
    // Decoded bytes pile up here until finish() moves them out, so the size also serves as
    // progress against the declared length and the read limit.
    QByteArray m_body;
    bool m_done = false;
};

// The inbox is moved before the thread starts, so every posted job runs there. m_home stays with
// the constructing thread, whose event loop must run for listeners to be called.
NetworkWorker::NetworkWorker()
    : m_inbox(std::make_unique<QObject>())
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("tarvo network worker"));
    m_inbox->moveToThread(&m_thread);
    m_thread.start();
}

// The cleanup is queued behind jobs already posted, and wait() blocks until it has run; only then
// may the members go. Tells queued before this can still reach their listeners, as the deletion of
// m_home lines up behind them.
NetworkWorker::~NetworkWorker()
{
    post([this] {
        m_manager.reset();
        qDeleteAll(m_inbox->children()); // the exchanges of its own still running
        m_thread.quit();
    });
    m_thread.wait();
    m_home->deleteLater();
}

// Jobs run one at a time on the worker thread in the order posted. The queued connection holds
// even for a call from the worker thread itself, so a job never runs inside another.
void NetworkWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_inbox.get(), std::move(job), Qt::QueuedConnection);
}

// Made on first use because the manager belongs to the thread that creates it, and the constructor
// runs on another one.
QNetworkAccessManager &NetworkWorker::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

// Returns at once with a call whose pointers are still null; the posted job fills them on the
// worker thread. Even an immediate failure arrives through the queue, so the listener is never
// called from inside start().
std::shared_ptr<WorkerCall> NetworkWorker::start(Start start, Listener listener)
{
    auto call = std::make_shared<WorkerCall>();
    QObject *home = m_home;
    // Each word of the reply goes home as a copy, in the order said.
    auto tell = [home, call, listener = std::move(listener)](WorkerReplyState state) {
        QMetaObject::invokeMethod(
            home,
            [call, listener, state = std::move(state)]() mutable {
                // Checked on delivery, not on sending, so tells already queued when abandon() is
                // called are dropped too. The flag is set and read on the same thread.
                if (!call->abandoned)
                    listener(std::move(state));
            },
            Qt::QueuedConnection);
    };
    post([this, call, tell, start = std::move(start)]() mutable {
        if (sendsDirectly(start)) {
            auto *exchange = new DirectExchange(std::move(start), tell, call);
            // Recorded and given a parent before begin(), so that later abort jobs can find the
            // exchange and the worker's shutdown can reach it.
            call->direct = exchange;
            exchange->setParent(m_inbox.get());
            exchange->begin();
            return;
        }
        QNetworkReply *reply = manager().sendCustomRequest(start.request, start.method, start.body);
        call->reply = reply;
        reply->setReadBufferSize(start.readBufferSize);
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [call, reply, url = start.url, baseUrl = start.baseUrl,
                          pin = start.pinnedCertificateSha256](const QList<QSslError> &errors) {
                             if (auto refused = refuseUnpinnedCertificate(*reply, errors, url, baseUrl, pin))
                                 call->certificateRefused = std::move(refused);
                         });
        QObject::connect(reply, &QNetworkReply::requestSent, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::sent)); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::metaData)); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::readyRead)); });
        // The snapshot comes first, then readAll() empties the reply, so bytesAvailable keeps the
        // count from before. The reply is both sender and context here, so it is disconnected and
        // deleted later rather than at once.
        QObject::connect(reply, &QNetworkReply::finished, reply, [call, reply, tell] {
            WorkerReplyState state = stateOf(*reply, WorkerReplyState::Event::finished);
            state.error = reply->error();
            state.errorText = scrubbedErrorText(*reply);
            state.certificateRefused = call->certificateRefused;
            // An aborted reply's body is not read (its device is closed).
            if (!call->abortRequested && !isTransportLevel(state.error))
                state.body = reply->readAll();
            tell(std::move(state));
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->deleteLater();
        });
    });
    return call;
}

// Does nothing if the request has already ended and its object is gone. The flag comes first
// because aborting a running reply emits finished before abort() returns, and that handler reads
// it.
void NetworkWorker::abort(const std::shared_ptr<WorkerCall> &call)
{
    post([call] {
        call->abortRequested = true;
        if (call->reply && !call->reply->isFinished())
            call->reply->abort();
        if (call->direct)
            call->direct->abort();
    });
}

// Must be called on the thread that made the worker, since it sets abandoned directly, which
// silences the listener from that moment. Stopping the network work follows as a job.
void NetworkWorker::abandon(const std::shared_ptr<WorkerCall> &call)
{
    call->abandoned = true;
    post([call] {
        call->abortRequested = true;
        if (DirectExchange *exchange = call->direct) {
            exchange->drop();
            exchange->deleteLater();
        }
        if (QNetworkReply *reply = call->reply) {
            // Disconnected before the abort, which would otherwise run the finished handler and
            // queue one more state.
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    });
}

} // namespace tarvo::detail
