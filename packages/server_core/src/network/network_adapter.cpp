/*
 * Sends HTTP requests through Qt and answers them as awaitable results. fetch() keeps each
 * request's state in a shared Pending and sends it on this thread or, when the body reaches
 * kWorkerBodyBytes, on a worker. Signals and worker states feed the same event functions, which
 * run the time and size limits and set two events: head, on which fetch() returns, and done, for
 * which readAll() waits. Callbacks and the adapter's list hold Pending weakly, so dropping the
 * coroutine or response ends the exchange. The last part matches a certificate against a pinned
 * SHA-256.
 */
#include "server_core/network_adapter.h"
#include "server_core/certificate_pin.h"

#include "network/network_worker.h"
#include "network/one_shot_event.h"
#include "network/platform_reply.h"

#include <async_support/clock.h>

#include <stdexcept>

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>

namespace tarvo {

using Kind = HttpClientException::Kind;

namespace {

// A request's reply as its limits and its answer read it: the platform reply
// on this thread, or what a reply on the network worker last said.
class ReplyAccess {
public:
    // Pending deletes its reply through this base, and the derived destructors are what end a
    // request that is dropped midway.
    virtual ~ReplyAccess() = default;
    // False once the platform took the reply away (its manager went).
    virtual bool present() const = 0;
    virtual bool hasStatus() const = 0;
    // Callers check present() before this and the accessors below it: LocalReply dereferences its
    // reply unchecked in them, while hasStatus() and abort() cope with one that is gone.
    virtual int statusCode() const = 0;
    virtual HeaderList headers() const = 0;
    virtual std::optional<qint64> declaredLength() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QUrl url() const = 0;
    virtual QNetworkReply::NetworkError error() const = 0;
    virtual QString errorText() const = 0;
    // Takes the body out: a second call on a WorkerReply gets an empty array.
    virtual QByteArray readAll() = 0;
    virtual void abort() = 0;
};

class LocalReply final : public ReplyAccess {
public:
    explicit LocalReply(QNetworkReply *reply) : m_reply(reply) {}
    ~LocalReply() override
    {
        if (m_reply) {
            // The connections go first because abort() emits finished before it returns, and no
            // handler should be entered while the request is being torn down.
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            if (!m_reply->isFinished())
                m_reply->abort();
            // Deleted later, since this destructor may be reached from inside one of the reply's
            // own signals.
            m_reply->deleteLater();
        }
    }

    bool present() const override { return m_reply; }
    bool hasStatus() const override
    {
        // The attribute stays invalid until a status has arrived, so a connection that failed
        // earlier is told apart from an answer.
        return m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
    int statusCode() const override { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    HeaderList headers() const override
    {
        HeaderList out;
        for (const auto &pair : m_reply->rawHeaderPairs())
            out.append({pair.first, pair.second});
        return out;
    }
    std::optional<qint64> declaredLength() const override
    {
        bool known = false;
        // A missing header gives an invalid QVariant, whose conversion clears known; a declared
        // length of 0 thus stays distinct from no length.
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        return known ? std::optional<qint64>(length) : std::nullopt;
    }
    qint64 bytesAvailable() const override { return m_reply->bytesAvailable(); }
    QUrl url() const override { return m_reply->url(); }
    QNetworkReply::NetworkError error() const override { return m_reply->error(); }
    QString errorText() const override { return detail::scrubbedErrorText(*m_reply); }
    QByteArray readAll() override { return m_reply->readAll(); }
    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    // The manager is the reply's parent and deletes it along with itself; the QPointer then turns
    // null and present() gives false.
    QPointer<QNetworkReply> m_reply;
};

// Answers from the last state handed to take(), so reading it does not touch the reply on the
// other thread; just abort() and the destructor go to the worker.
class WorkerReply final : public ReplyAccess {
public:
    WorkerReply(std::shared_ptr<detail::NetworkWorker> worker, std::shared_ptr<detail::WorkerCall> call)
        : m_worker(std::move(worker))
        , m_call(std::move(call))
    {
    }
    ~WorkerReply() override { m_worker->abandon(m_call); }

    // What the reply said last.
    void take(detail::WorkerReplyState state) { m_state = std::move(state); }
    const detail::WorkerReplyState &state() const { return m_state; }

    // The state is a copy held here, so it cannot be taken away as a local reply can.
    bool present() const override { return true; }
    bool hasStatus() const override { return m_state.hasStatus; }
    int statusCode() const override { return m_state.statusCode; }
    HeaderList headers() const override { return m_state.headers; }
    std::optional<qint64> declaredLength() const override { return m_state.declaredLength; }
    qint64 bytesAvailable() const override { return m_state.bytesAvailable; }
    QUrl url() const override { return m_state.url; }
    QNetworkReply::NetworkError error() const override { return m_state.error; }
    QString errorText() const override { return m_state.errorText; }
    QByteArray readAll() override { return std::exchange(m_state.body, {}); }
    void abort() override { m_worker->abort(m_call); }

private:
    // Shared, so the worker is still there for abandon() when the adapter has gone before this
    // reply.
    std::shared_ptr<detail::NetworkWorker> m_worker;
    std::shared_ptr<detail::WorkerCall> m_call;
    detail::WorkerReplyState m_state;
};

} // namespace

// The state of one request. The waiting coroutine and then the response own it; when the last
// owner goes, its reply and both timers go with it.
struct NetworkAdapter::Pending {
    std::unique_ptr<ReplyAccess> reply;
    // The address as requested, used in messages and for the pin check; the response reports the
    // reply's own URL instead.
    QUrl url;
    Milliseconds receiveTimeout{0};
    // Runs the connect limit until the request is out, then the receive limit,
    // restarted whenever the server sends something.
    std::unique_ptr<Timer> timer;
    // The whole exchange's limit, however steadily the body comes.
    std::unique_ptr<Timer> deadline;
    qint64 maxBodyBytes = kDefaultBodyLimit;
    // Tells timedOut() which limit the shared timer was running. Once set it stays set.
    bool receivePhase = false;
    // Why this side ended the request. It outranks the platform's error, because an aborted reply
    // reports a plain cancellation whatever the cause was.
    std::optional<TransportError> abortReason;
    bool sslRejected = false;
    QString sslErrorText;
    // True once a status was seen. The head event is also set for a request that failed without
    // one, and headResult() tells the two apart by this flag.
    bool headReady = false;
    bool finished = false;
    detail::OneShotEvent head;
    detail::OneShotEvent done;
    std::shared_ptr<CancelToken> cancelToken;
    // 0 means no callback is registered.
    int cancelId = 0;

    // The token may outlive the request, so the callback is taken off it here rather than piling
    // up with each finished request.
    ~Pending()
    {
        if (cancelToken && cancelId)
            cancelToken->removeCallback(cancelId);
    }

    void abortWith(Kind kind, const QString &message, TransportCause cause = TransportCause::none)
    {
        // The first reason wins: a cancel that follows a receive timeout leaves the timeout as the
        // reported error, and a finished request keeps its result.
        if (finished || abortReason)
            return;
        // Must be stored before abort(): a local reply emits finished inside that call, and the
        // waiters it wakes read the reason.
        abortReason = TransportError{kind, message, cause, {}};
        if (reply)
            reply->abort();
    }
};

namespace {

using Pending = NetworkAdapter::Pending;

// Maps a failure of the platform transport to the HTTP client's kinds.
TransportError mapFailure(const Pending &p)
{
    if (p.abortReason)
        return *p.abortReason;
    const bool present = p.reply && p.reply->present();
    // A reply that was taken away counts as an unknown network error, which transportErrorFor()
    // turns into a connectionError with the text "No reply".
    const QNetworkReply::NetworkError error = present ? p.reply->error() : QNetworkReply::UnknownNetworkError;
    const QString text = present ? p.reply->errorText() : QStringLiteral("No reply");
    if (p.sslRejected || error == QNetworkReply::SslHandshakeFailedError) {
        // The text recorded at the refusal is preferred; the reply's own text serves when the
        // handshake failed without one.
        QString detail = p.sslErrorText.isEmpty() ? text : p.sslErrorText;
        return TransportError{Kind::badCertificate, QStringLiteral("The server's certificate was not accepted: ") + detail,
                              TransportCause::tls, detail};
    }
    return transportErrorFor(error, text);
}

} // namespace

// The last field carries the platform's text in every case, also where the message is replaced by
// a fixed sentence.
TransportError transportErrorFor(QNetworkReply::NetworkError error, const QString &text)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return TransportError{Kind::connectionError, text, TransportCause::socket, text};
    case QNetworkReply::TimeoutError:
        return TransportError{Kind::connectionTimeout, text, TransportCause::none, text};
    case QNetworkReply::OperationCanceledError:
        // mapFailure() gets here just for cancellations without an abortReason, since a recorded
        // reason is returned before the error is looked at.
        return TransportError{Kind::cancel, QStringLiteral("The request was cancelled"), TransportCause::none, text};
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return TransportError{Kind::unknown, QStringLiteral("Connection closed before full header was received"),
                              TransportCause::socket, text};
    case QNetworkReply::ProtocolFailure:
        return TransportError{Kind::unknown, text, TransportCause::protocol, text};
    default:
        return TransportError{Kind::unknown, text, TransportCause::none, text};
    }
}

namespace {

// Holds the request alive after fetch() has returned, so the body can go on arriving; dropping the
// response unread ends the transfer.
class NetworkAdapterResponse : public AdapterResponse {
public:
    explicit NetworkAdapterResponse(std::shared_ptr<Pending> pending) : m_pending(std::move(pending)) {}

    QCoro::Task<std::variant<QByteArray, TransportError>> readAll() override
    {
        // Copied into the coroutine frame, because the response itself may be destroyed while this
        // waits.
        auto pending = m_pending;
        co_await pending->done.wait();
        co_return bodyOf(*pending);
    }

private:
    static std::variant<QByteArray, TransportError> bodyOf(Pending &p)
    {
        if (!p.reply || !p.reply->present())
            return TransportError{Kind::unknown, QStringLiteral("The answer was lost"), TransportCause::socket, {}};
        // An error that is not at transport level falls through, so the body that came with it is
        // still delivered.
        if (p.abortReason || detail::isTransportLevel(p.reply->error()))
            return mapFailure(p);
        return p.reply->readAll();
    }

    std::shared_ptr<Pending> m_pending;
};

// The request's limits and events, the same wherever its reply runs. Each
// takes the request alive: what it sets may resume a waiter that drops it.
void timedOut(const std::shared_ptr<Pending> &p)
{
    if (p->receivePhase)
        p->abortWith(Kind::receiveTimeout, QStringLiteral("The server at %1 stopped answering").arg(p->url.host()));
    else
        p->abortWith(Kind::connectionTimeout, QStringLiteral("Connecting to %1 timed out").arg(p->url.host()));
}

void restartReceive(const std::shared_ptr<Pending> &p)
{
    // A late event must not rearm the timer that replyFinished() has stopped.
    if (p->finished)
        return;
    p->receivePhase = true;
    if (p->receiveTimeout.count() > 0) {
        // The timer belongs to the request, so a shared pointer in its callback would be a cycle
        // that keeps both alive.
        std::weak_ptr<Pending> weak = p;
        p->timer->start(p->receiveTimeout, false, [weak] {
            if (auto alive = weak.lock())
                timedOut(alive);
        });
    } else {
        // Without a receive limit the timer may still be running the connect limit, which would
        // otherwise cut off an answer under way.
        p->timer->stop();
    }
}

// A body larger than the request takes is refused by its declared length
// and then on every piece that arrives: never held whole in memory.
bool bodyTooLarge(const std::shared_ptr<Pending> &p)
{
    if (!p->reply || !p->reply->present())
        return false;
    const std::optional<qint64> declared = p->reply->declaredLength();
    // The limit itself is allowed: with 1048576, a body of 1048576 bytes passes and one of 1048577
    // is refused. The second test catches answers that declare no length or too small a one.
    if ((declared && *declared > p->maxBodyBytes) || p->reply->bytesAvailable() > p->maxBodyBytes) {
        p->abortWith(Kind::badResponse, answerTooLargeMessage(p->url, p->maxBodyBytes), TransportCause::tooLarge);
        return true;
    }
    return false;
}

// Called for new metadata and again at the end of the reply; the first call that finds a status
// does the work, later ones return at once.
void markHead(const std::shared_ptr<Pending> &p)
{
    if (p->headReady || !p->reply || !p->reply->hasStatus())
        return;
    // Set before the size check, whose abort may run replyFinished() and so come back into this
    // function; the flag makes that inner call return.
    p->headReady = true;
    if (bodyTooLarge(p)) {
        // The waiter is woken for a refused body too; headResult() then finds the abortReason and
        // returns the error.
        p->head.set();
        return;
    }
    restartReceive(p);
    p->head.set();
}

void requestSent(const std::shared_ptr<Pending> &p)
{
    // If the head came before this signal, the receive limit is already running and is left as it
    // is.
    if (!p->receivePhase)
        restartReceive(p);
}

void bodyArrived(const std::shared_ptr<Pending> &p)
{
    if (!bodyTooLarge(p))
        restartReceive(p);
}

void replyFinished(const std::shared_ptr<Pending> &p)
{
    // Comes first so that a status not yet marked still counts; the receive timer this may start
    // is stopped below.
    markHead(p);
    p->finished = true;
    p->timer->stop();
    p->deadline->stop();
    // Releases a fetch() whose request ended before any status. The flag and both timers are
    // settled by now, as a resumed waiter may run on from here.
    p->head.set();
    p->done.set();
}

// The platform reply here, its signals straight to the request's events.
void startHere(const std::shared_ptr<Pending> &p, QNetworkAccessManager &manager, const QNetworkRequest &request,
               const RequestOptions &options)
{
    QNetworkReply *reply = options.body ? manager.sendCustomRequest(request, options.method, *options.body)
                                        : manager.sendCustomRequest(request, options.method);
    p->reply = std::make_unique<LocalReply>(reply);
    reply->setReadBufferSize(detail::readBufferSizeFor(options.effectiveMaxBodyBytes));
    // The connections live in the reply, which the request owns, so the handlers hold the request
    // weakly to avoid a cycle.
    std::weak_ptr<Pending> weak = p;
    const auto on = [weak](void (*event)(const std::shared_ptr<Pending> &)) {
        return [weak, event]() {
            if (auto p = weak.lock())
                event(p);
        };
    };
    // The base URL is only parsed when a certificate is questioned.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [weak, reply, url = p->url, baseUrl = options.baseUrl,
                      pin = options.pinnedCertificateSha256](const QList<QSslError> &errors) {
                         auto p = weak.lock();
                         if (!p)
                             return;
                         // A returned text means the certificate was refused; it is kept for
                         // mapFailure(), which turns it into badCertificate.
                         if (auto refused = detail::refuseUnpinnedCertificate(*reply, errors, url, baseUrl, pin)) {
                             p->sslRejected = true;
                             p->sslErrorText = *refused;
                         }
                     });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, on(requestSent));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, on(markHead));
    QObject::connect(reply, &QNetworkReply::readyRead, reply, on(bodyArrived));
    QObject::connect(reply, &QNetworkReply::finished, reply, on(replyFinished));
}

// The platform reply on the worker; what it says comes back here in order.
void startOnWorker(const std::shared_ptr<Pending> &p, const std::shared_ptr<detail::NetworkWorker> &worker,
                   QNetworkRequest request, const RequestOptions &options)
{
    std::weak_ptr<Pending> weak = p;
    // Needs a request with a body, which startRequest() has checked before it chooses the worker.
    detail::NetworkWorker::Start start{std::move(request),
                                       options.method,
                                       *options.body,
                                       detail::readBufferSizeFor(options.effectiveMaxBodyBytes),
                                       p->url,
                                       options.baseUrl,
                                       options.pinnedCertificateSha256};
    auto call = worker->start(std::move(start), [weak](detail::WorkerReplyState state) {
        auto p = weak.lock();
        if (!p)
            return;
        auto &reply = static_cast<WorkerReply &>(*p->reply);
        // Read out before the state is moved into the reply.
        const auto event = state.event;
        // Recorded before replyFinished() below, whose waiters may ask mapFailure() for the error
        // straight away.
        if (event == detail::WorkerReplyState::Event::finished && state.certificateRefused) {
            p->sslRejected = true;
            p->sslErrorText = *state.certificateRefused;
        }
        // Stored before the event runs, because the handlers read status, length and byte count
        // through the reply.
        reply.take(std::move(state));
        switch (event) {
        case detail::WorkerReplyState::Event::sent: requestSent(p); return;
        case detail::WorkerReplyState::Event::metaData: markHead(p); return;
        case detail::WorkerReplyState::Event::readyRead: bodyArrived(p); return;
        case detail::WorkerReplyState::Event::finished: replyFinished(p); return;
        }
    });
    // Assigned after start() returns, while the callback dereferences p->reply: states have to
    // arrive later, not from inside start().
    p->reply = std::make_unique<WorkerReply>(worker, std::move(call));
}

FetchResult headResult(std::shared_ptr<Pending> p)
{
    // The head may have come and the request been aborted since, as with a body over the limit, so
    // headReady alone does not make a response.
    if (!p->headReady || p->abortReason || !p->reply || !p->reply->present())
        return mapFailure(*p);
    ReplyAccess &reply = *p->reply;
    auto response = std::make_unique<NetworkAdapterResponse>(p);
    response->statusCode = reply.statusCode();
    response->headers = reply.headers();
    response->contentLength = reply.declaredLength();
    response->url = reply.url();
    return FetchResult(std::move(response));
}

} // namespace

NetworkAdapter::NetworkAdapter(std::shared_ptr<Clock> clock, std::function<QByteArray()> userAgent,
                               Milliseconds idleTimeout)
    : m_userAgentProvider(std::move(userAgent))
    , m_idleTimeout(idleTimeout)
    , m_clock(std::move(clock))
{
    // Tests the member, as the parameter has been moved from. Each request takes two timers from
    // this clock.
    if (!m_clock)
        throw std::invalid_argument("the network adapter needs a clock");
}

// Requests in flight hold their adapter alive through the client, so nothing
// is pending here; the manager deletes any reply left, later: a reply's signal
// resumes the coroutine waiting for it, which may drop the last client right
// there (abort() sends finished before it returns), while the reply still runs
// its own code. The worker, if one was started, ends with its last request.
NetworkAdapter::~NetworkAdapter()
{
    if (m_manager)
        m_manager.release()->deleteLater();
}

const QByteArray &NetworkAdapter::userAgent()
{
    // The provider is asked once and its answer kept, so later changes do not show. The separate
    // flag lets an empty answer count as read.
    if (!m_userAgentRead) {
        m_userAgent = m_userAgentProvider ? m_userAgentProvider() : QByteArray();
        m_userAgentRead = true;
    }
    return m_userAgent;
}

QNetworkAccessManager &NetworkAdapter::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // A redirect comes back to the caller as an answer with its status and headers instead of
        // being followed here.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        userAgent();
    }
    return *m_manager;
}

std::shared_ptr<detail::NetworkWorker> NetworkAdapter::worker()
{
    if (!m_worker)
        m_worker = std::make_shared<detail::NetworkWorker>();
    return m_worker;
}

// Null until a request with a large enough body has started the worker.
const QThread *NetworkAdapter::workerThread() const { return m_worker ? &m_worker->thread() : nullptr; }

void NetworkAdapter::close(bool force)
{
    // Set before the aborts: one of them may resume a waiter that calls fetch() again, and that
    // call then returns before it touches the list walked below. Without force, requests under way
    // run to their end.
    m_closed = true;
    if (!force)
        return;
    for (auto &weak : m_pending) {
        if (auto p = weak.lock())
            p->abortWith(Kind::cancel, QStringLiteral("The connection was closed"));
    }
}

std::shared_ptr<NetworkAdapter::Pending> NetworkAdapter::startRequest(const RequestOptions &options)
{
    auto p = std::make_shared<Pending>();
    // Both timers exist before the request starts, as the event functions use them without a null
    // check.
    p->timer = m_clock->createTimer();
    p->deadline = m_clock->createTimer();
    p->url = options.uri();
    p->receiveTimeout = options.effectiveReceiveTimeout;
    p->maxBodyBytes = options.effectiveMaxBodyBytes;
    QNetworkRequest request = detail::platformRequest(options, userAgent());
    if (options.body && options.body->size() >= kWorkerBodyBytes)
        startOnWorker(p, worker(), std::move(request), options);
    else
        startHere(p, manager(), request, options);

    std::weak_ptr<Pending> weak = p;
    if (options.effectiveConnectTimeout.count() > 0) {
        // Shares its timer with the receive limit, which replaces it once the request is sent or
        // the head arrives. A limit of 0 leaves it unstarted.
        p->timer->start(options.effectiveConnectTimeout, false, [weak] {
            if (auto alive = weak.lock())
                timedOut(alive);
        });
    }
    const Milliseconds total = options.effectiveTotalTimeout;
    if (total.count() > 0) {
        // Not restarted by arriving data, unlike the timer above. A total of 1500 ms reads as "1.5
        // s" in the message.
        p->deadline->start(total, false, [weak, total]() {
            if (auto p = weak.lock())
                p->abortWith(Kind::receiveTimeout, QStringLiteral("The answer from %1 took longer than %2 s")
                                                       .arg(p->url.host())
                                                       .arg(total.count() / 1000.0));
        });
    }

    if (options.cancelToken) {
        p->cancelToken = options.cancelToken;
        p->cancelId = options.cancelToken->onCancel([weak]() {
            if (auto p = weak.lock())
                p->abortWith(Kind::cancel, QStringLiteral("The request was cancelled"));
        });
    }
    return p;
}

// The options are taken by value because the coroutine may outlast the caller's own copy while it
// is suspended.
QCoro::Task<FetchResult> NetworkAdapter::fetch(RequestOptions options)
{
    if (m_closed)
        co_return TransportError{Kind::connectionError, QString::fromLatin1(kAdapterClosedMessage), TransportCause::closed, {}};
    // Checked before anything is sent, so a token cancelled earlier costs no request and its
    // reason is passed on.
    if (options.cancelToken && options.cancelToken->isCancelled())
        co_return TransportError{Kind::cancel, QStringLiteral("The request was cancelled"), TransportCause::none,
                                 options.cancelToken->reason()};
    auto pending = startRequest(options);
    // Ended requests leave just their expired pointers behind; clearing them at each new request
    // keeps the list from growing without bound.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [](const auto &w) { return w.expired(); }),
                    m_pending.end());
    m_pending.push_back(pending);
    co_await pending->head.wait();
    co_return headResult(std::move(pending));
}

QString answerTooLargeMessage(const QUrl &url, qint64 limitBytes)
{
    // Three significant digits: 52428800 bytes read as 50 MB, 1572864 as 1.5 MB.
    return QStringLiteral("The answer from %1 is larger than the %2 MB a request may take")
        .arg(url.host())
        .arg(double(limitBytes) / (1024.0 * 1024.0), 0, 'g', 3);
}

namespace {

QByteArray normalizedPin(const QByteArray &pin)
{
    // A raw SHA-256 digest has 32 bytes and its hex text 64, so the size tells them apart. Text is
    // brought to the same form: "AB:CD" becomes "abcd".
    if (pin.size() == 32)
        return pin.toHex();
    QByteArray hex = pin.toLower();
    hex.replace(":", "");
    hex.replace(" ", "");
    return hex;
}

int certificatePinDefaultPort(const QUrl &url)
{
    // Any scheme but http counts as 443, including a missing one.
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
}

// A pinned certificate stands for the base URL's host and port, nothing else.
bool certificatePinCoversUrl(const QUrl &url, const QString &baseUrl)
{
    const QUrl base(baseUrl);
    // An empty base host covers nothing. Ports are compared with defaults filled in: for https, a
    // base without a port matches a request to 443 but not one to 8443.
    return !base.host().isEmpty() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(certificatePinDefaultPort(url)) == base.port(certificatePinDefaultPort(base));
}

} // namespace

// Compares the hash of the whole DER certificate, so a renewed certificate needs a new pin even
// when its key is unchanged. An empty pin or a null certificate gives false.
bool pinnedCertificateTrusted(const QUrl &url, const QString &baseUrl, const QByteArray &pin,
                              const QSslCertificate &certificate)
{
    const QByteArray normalized = normalizedPin(pin);
    return !normalized.isEmpty() && !certificate.isNull() && certificatePinCoversUrl(url, baseUrl)
        && QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex() == normalized;
}

} // namespace tarvo
