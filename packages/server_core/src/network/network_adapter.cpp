#include "server_core/network_adapter.h"
#include "server_core/certificate_pin.h"

#include "network/one_shot_event.h"
#include "server_core/secret_masking.h"

#include <async_support/clock.h>

#include <stdexcept>

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <limits>

namespace tarvo {

using Kind = HttpClientException::Kind;

struct NetworkAdapter::Pending {
    QPointer<QNetworkReply> reply;
    // Runs the connect limit until the request is out, then the receive limit,
    // restarted whenever the server sends something.
    std::unique_ptr<Timer> timer;
    // The whole exchange's limit, however steadily the body comes.
    std::unique_ptr<Timer> deadline;
    qint64 maxBodyBytes = kDefaultBodyLimit;
    bool receivePhase = false;
    std::optional<TransportError> abortReason;
    bool sslRejected = false;
    QString sslErrorText;
    bool headReady = false;
    bool finished = false;
    detail::OneShotEvent head;
    detail::OneShotEvent done;
    std::shared_ptr<CancelToken> cancelToken;
    int cancelId = 0;

    ~Pending()
    {
        if (cancelToken && cancelId)
            cancelToken->removeCallback(cancelId);
        if (reply) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }

    void abortWith(Kind kind, const QString &message)
    {
        if (finished || abortReason)
            return;
        abortReason = TransportError{kind, message, TransportCause::none, {}};
        if (reply)
            reply->abort();
    }
};

namespace {

QByteArray normalizedPin(const QByteArray &pin)
{
    if (pin.size() == 32)
        return pin.toHex();
    QByteArray hex = pin.toLower();
    hex.replace(":", "");
    hex.replace(" ", "");
    return hex;
}

int certificatePinDefaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
}

// A pinned certificate stands for the base URL's host and port, nothing else.
bool certificatePinCoversUrl(const QUrl &url, const QString &baseUrl)
{
    const QUrl base(baseUrl);
    return !base.host().isEmpty() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(certificatePinDefaultPort(url)) == base.port(certificatePinDefaultPort(base));
}

bool isTransportLevel(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ProtocolUnknownError;
}

// The platform's error text with the request URL's secrets masked (some texts quote the URL).
QString scrubbedErrorText(QNetworkReply *reply)
{
    QString text = reply->errorString();
    const QUrl url = reply->url();
    const QString masked = maskSecretsInUrl(url);
    for (const QString &form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        text.replace(form, masked);
    return text;
}

// Maps a failure of the platform transport to the HTTP client's kinds.
TransportError mapFailure(const NetworkAdapter::Pending &p, QNetworkReply *reply)
{
    if (p.abortReason)
        return *p.abortReason;
    const QNetworkReply::NetworkError error = reply ? reply->error() : QNetworkReply::UnknownNetworkError;
    const QString text = reply ? scrubbedErrorText(reply) : QStringLiteral("No reply");
    if (p.sslRejected || error == QNetworkReply::SslHandshakeFailedError) {
        QString detail = p.sslErrorText.isEmpty() ? text : p.sslErrorText;
        return TransportError{Kind::badCertificate, QStringLiteral("The server's certificate was not accepted: ") + detail,
                              TransportCause::tls, detail};
    }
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

class NetworkAdapterResponse : public AdapterResponse {
public:
    explicit NetworkAdapterResponse(std::shared_ptr<NetworkAdapter::Pending> pending) : m_pending(std::move(pending)) {}

    QCoro::Task<std::variant<QByteArray, TransportError>> readAll() override
    {
        auto pending = m_pending;
        co_await pending->done.wait();
        co_return bodyOf(*pending);
    }

private:
    static std::variant<QByteArray, TransportError> bodyOf(NetworkAdapter::Pending &p)
    {
        QNetworkReply *reply = p.reply;
        if (!reply)
            return TransportError{Kind::unknown, QStringLiteral("The answer was lost"), TransportCause::socket, {}};
        if (p.abortReason || isTransportLevel(reply->error()))
            return mapFailure(p, reply);
        return reply->readAll();
    }

    std::shared_ptr<NetworkAdapter::Pending> m_pending;
};

bool hasStatus(QNetworkReply *reply)
{
    return reply && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

NetworkAdapter::NetworkAdapter(std::shared_ptr<Clock> clock, std::function<QByteArray()> userAgent,
                               Milliseconds idleTimeout)
    : m_userAgentProvider(std::move(userAgent))
    , m_idleTimeout(idleTimeout)
    , m_clock(std::move(clock))
{
    if (!m_clock)
        throw std::invalid_argument("the network adapter needs a clock");
}

// Requests in flight hold their adapter alive through the client, so nothing
// is pending here; the manager deletes any reply left, later: a reply's signal
// resumes the coroutine waiting for it, which may drop the last client right
// there (abort() sends finished before it returns), while the reply still runs
// its own code.
NetworkAdapter::~NetworkAdapter()
{
    if (m_manager)
        m_manager.release()->deleteLater();
}

QNetworkAccessManager &NetworkAdapter::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_userAgent = m_userAgentProvider ? m_userAgentProvider() : QByteArray();
    }
    return *m_manager;
}

void NetworkAdapter::close(bool force)
{
    m_closed = true;
    if (!force)
        return;
    for (auto &weak : m_pending) {
        if (auto p = weak.lock())
            p->abortWith(Kind::cancel, QStringLiteral("The connection was closed"));
    }
}

namespace {

std::shared_ptr<NetworkAdapter::Pending> startRequest(QNetworkAccessManager &manager, const QByteArray &userAgent,
                                                      const RequestOptions &options, Clock &clock)
{
    auto p = std::make_shared<NetworkAdapter::Pending>();
    p->timer = clock.createTimer();
    p->deadline = clock.createTimer();
    const QUrl url = options.uri();
    QNetworkRequest request(url);
    for (const auto &h : options.headers)
        request.setRawHeader(h.first, h.second);
    if (!userAgent.isEmpty() && !options.hasHeader("User-Agent"))
        request.setRawHeader("User-Agent", userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = options.body ? manager.sendCustomRequest(request, options.method, *options.body)
                                        : manager.sendCustomRequest(request, options.method);
    p->reply = reply;
    // The platform stops reading from the socket once a little more than the
    // limit waits unread (it fills its buffer in whole pieces, not always past
    // an exact size): enough to see the limit passed, and no more in memory.
    constexpr qint64 kReadMargin = 256 * 1024;
    if (options.effectiveMaxBodyBytes < std::numeric_limits<qint64>::max() - kReadMargin)
        reply->setReadBufferSize(options.effectiveMaxBodyBytes + kReadMargin);
    std::weak_ptr<NetworkAdapter::Pending> weak = p;

    const QByteArray pin = options.pinnedCertificateSha256;
    // The base URL is only parsed when a certificate is questioned.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [weak, reply, pin, baseUrl = options.baseUrl, url](const QList<QSslError> &errors) {
        auto p = weak.lock();
        if (!p)
            return;
        QSslCertificate cert = reply->sslConfiguration().peerCertificate();
        if (cert.isNull() && !errors.isEmpty())
            cert = errors.first().certificate();
        if (pinnedCertificateTrusted(url, baseUrl, pin, cert)) {
            reply->ignoreSslErrors(errors);
            return;
        }
        QStringList texts;
        for (const QSslError &e : errors)
            texts << e.errorString();
        p->sslRejected = true;
        p->sslErrorText = texts.join(QStringLiteral("; "));
    });

    const std::function<void()> timedOut = [weak, url]() {
        auto p = weak.lock();
        if (!p)
            return;
        if (p->receivePhase)
            p->abortWith(Kind::receiveTimeout, QStringLiteral("The server at %1 stopped answering").arg(url.host()));
        else
            p->abortWith(Kind::connectionTimeout, QStringLiteral("Connecting to %1 timed out").arg(url.host()));
    };
    const Milliseconds receiveTimeout = options.effectiveReceiveTimeout;
    auto restartReceive = [weak, receiveTimeout, timedOut]() {
        auto p = weak.lock();
        if (!p || p->finished)
            return;
        p->receivePhase = true;
        if (receiveTimeout.count() > 0)
            p->timer->start(receiveTimeout, false, timedOut);
        else
            p->timer->stop();
    };
    // A body larger than the request takes is refused by its declared length
    // and then on every piece that arrives: never held whole in memory.
    auto bodyTooLarge = [weak, url]() {
        auto p = weak.lock();
        if (!p || !p->reply)
            return false;
        bool known = false;
        const qint64 declared = p->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if ((known && declared > p->maxBodyBytes) || p->reply->bytesAvailable() > p->maxBodyBytes) {
            p->abortWith(Kind::badResponse, answerTooLargeMessage(url, p->maxBodyBytes));
            return true;
        }
        return false;
    };
    auto markHead = [weak, restartReceive, bodyTooLarge]() {
        auto p = weak.lock();
        if (!p || p->headReady || !hasStatus(p->reply))
            return;
        p->headReady = true;
        if (bodyTooLarge()) {
            p->head.set();
            return;
        }
        restartReceive();
        p->head.set();
    };

    QObject::connect(reply, &QNetworkReply::requestSent, reply, [weak, restartReceive]() {
        auto p = weak.lock();
        if (p && !p->receivePhase)
            restartReceive();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, markHead);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [restartReceive, bodyTooLarge]() {
        if (!bodyTooLarge())
            restartReceive();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [weak, markHead]() {
        auto p = weak.lock();
        if (!p)
            return;
        markHead();
        p->finished = true;
        p->timer->stop();
        p->deadline->stop();
        p->head.set();
        p->done.set();
    });

    if (options.effectiveConnectTimeout.count() > 0)
        p->timer->start(options.effectiveConnectTimeout, false, timedOut);
    p->maxBodyBytes = options.effectiveMaxBodyBytes;
    const Milliseconds total = options.effectiveTotalTimeout;
    if (total.count() > 0) {
        p->deadline->start(total, false, [weak, url, total]() {
            if (auto p = weak.lock())
                p->abortWith(Kind::receiveTimeout, QStringLiteral("The answer from %1 took longer than %2 s")
                                                       .arg(url.host())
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

FetchResult headResult(std::shared_ptr<NetworkAdapter::Pending> p)
{
    QNetworkReply *reply = p->reply;
    if (!p->headReady || p->abortReason || !reply)
        return mapFailure(*p, reply);
    auto response = std::make_unique<NetworkAdapterResponse>(p);
    response->statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response->headers.append({pair.first, pair.second});
    bool ok = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok)
        response->contentLength = length;
    response->url = reply->url();
    return FetchResult(std::move(response));
}

} // namespace

QCoro::Task<FetchResult> NetworkAdapter::fetch(RequestOptions options)
{
    if (m_closed)
        co_return TransportError{Kind::connectionError, QString::fromLatin1(kAdapterClosedMessage), TransportCause::none, {}};
    if (options.cancelToken && options.cancelToken->isCancelled())
        co_return TransportError{Kind::cancel, QStringLiteral("The request was cancelled"), TransportCause::none,
                                 options.cancelToken->reason()};
    auto pending = startRequest(manager(), m_userAgent, options, *m_clock);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [](const auto &w) { return w.expired(); }),
                    m_pending.end());
    m_pending.push_back(pending);
    co_await pending->head.wait();
    co_return headResult(std::move(pending));
}

QString answerTooLargeMessage(const QUrl &url, qint64 limitBytes)
{
    return QStringLiteral("The answer from %1 is larger than the %2 MB a request may take")
        .arg(url.host())
        .arg(double(limitBytes) / (1024.0 * 1024.0), 0, 'g', 3);
}

bool pinnedCertificateTrusted(const QUrl &url, const QString &baseUrl, const QByteArray &pin,
                              const QSslCertificate &certificate)
{
    const QByteArray normalized = normalizedPin(pin);
    return !normalized.isEmpty() && !certificate.isNull() && certificatePinCoversUrl(url, baseUrl)
        && QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex() == normalized;
}

} // namespace tarvo
