/*
 * Downloads one image over HTTP and returns its status, body and freshness, or throws
 * HttpClientException. get() waits for a slot when there is a scheduler, runs send() at most
 * twice, gives the slot back and builds the result. In send() the reply's signals, two timers and
 * the cancel callback compete to end the attempt through one function, and the first wins. The
 * cancel object holds one callback, so each stage installs its own and clears it after its wait.
 * The service may be destroyed during a wait, so code after one checks for that before using its
 * members.
 */
#include "data/artwork/image_file_service.h"

#include <async_support/flow_guard.h>
#include "data/artwork/artwork_async.h"
#include "data/artwork/artwork_scheduler.h"
#include "data/artwork/artwork_timings.h"

#include <server_core/http_client_exception.h>
#include <server_core/secret_masking.h>

#include <QDateTime>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcImageFiles, "tarvotv.artwork.files")

namespace tarvo {

// The flag is set and the callback taken out before it runs, so a second cancel(), even one made
// from inside the callback, returns at once.
void ArtworkCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (auto fn = std::exchange(m_fn, {}))
        fn();
}

// Keeps one callback: a new one replaces the last and an empty one clears it. After cancel() a
// callback runs at once instead of being kept, so a stage that starts late still ends.
void ArtworkCancel::onCancel(std::function<void()> fn)
{
    if (m_cancelled && fn) {
        fn();
        return;
    }
    m_fn = std::move(fn);
}

// max-age wins over Expires. With nowMs 1,000,000, "public, max-age=60" gives 1,060,000. The name
// must stand at the start or after a comma or space, so "x-max-age=60" does not match. At most ten
// digits are read, which keeps the product well inside 64 bits. max-age=0 gives nowMs itself,
// which the disk cache treats as stale. An Expires value that does not parse as a date gives no
// result, and the caller then picks its own default.
std::optional<std::int64_t> imageValidUntilMs(const QByteArray &cacheControl, const QByteArray &expires,
                                              std::int64_t nowMs)
{
    static const QRegularExpression maxAge(QStringLiteral("(?:^|[,\\s])max-age\\s*=\\s*\"?(\\d{1,10})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = maxAge.match(QString::fromLatin1(cacheControl));
    if (match.hasMatch())
        return nowMs + match.captured(1).toLongLong() * 1000;
    if (!expires.isEmpty()) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(expires).trimmed(), Qt::RFC2822Date);
        if (at.isValid())
            return at.toMSecsSinceEpoch();
    }
    return std::nullopt;
}

// What one send() collects. The signal handlers fill it while the coroutine waits, so it is shared
// between them. When it ends without an error, status is set; timedOut and cancelled come together
// with an error and tell get() not to try again.
struct ImageFileService::Attempt {
    std::optional<int> status;
    QByteArray body;
    QByteArray contentType, eTag, cacheControl, expires;
    bool timedOut = false;
    bool cancelled = false;
    std::optional<HttpClientException> error;
};

namespace {

// Everything without a case of its own, such as a refused connection or an unknown host, is a
// connection error. abort() reports OperationCanceledError, so a reply aborted by the destructor
// ends as a cancel.
HttpClientException::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpClientException::Kind::badCertificate;
    case QNetworkReply::TimeoutError:
        return HttpClientException::Kind::connectionTimeout;
    case QNetworkReply::OperationCanceledError:
        return HttpClientException::Kind::cancel;
    default:
        return HttpClientException::Kind::connectionError;
    }
}

// The time-out flag is tested first because both limits in send() use the kind receiveTimeout,
// which the switch below would file under Other.
ArtworkError artworkErrorOf(const HttpClientException &error, bool timedOut)
{
    if (timedOut)
        return {ArtworkErrorKind::Timeout, error.message(), {}};
    switch (error.kind()) {
    case HttpClientException::Kind::badCertificate:
        return {ArtworkErrorKind::Tls, error.message(), {}};
    case HttpClientException::Kind::connectionError:
    case HttpClientException::Kind::connectionTimeout:
        return {ArtworkErrorKind::Socket, error.underlyingError(), {}};
    default:
        return {ArtworkErrorKind::Other, error.message(), HttpClientException::kindName(error.kind())};
    }
}

} // namespace

ImageFileService::ImageFileService(QByteArray userAgent, ArtworkRequestScheduler *scheduler, ArtworkTimings *timings,
                                   std::shared_ptr<Clock> clock, Options options, QObject *parent)
    : QObject(parent)
    , m_userAgent(std::move(userAgent))
    , m_scheduler(scheduler)
    , m_timings(timings)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_options(options)
{
}

ImageFileService::ImageFileService(QByteArray userAgent, ArtworkRequestScheduler *scheduler, ArtworkTimings *timings,
                                   QObject *parent)
    : ImageFileService(std::move(userAgent), scheduler, timings, {}, Options{}, parent)
{
}

ImageFileService::~ImageFileService()
{
    // Requests under way end now, as cancelled, so that their callers hear
    // of it instead of waiting for ever.
    if (m_network) {
        // The replies are children of the manager. abort() emits finished at once, which sets the
        // latch in send(), and get() then finds its owner gone and throws.
        for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
            reply->abort();
    }
}

// Made on first use, so a service that never sent a request has nothing to abort when it is
// destroyed. Same origin means scheme, host and port alike, so a redirect from http to https on
// one host is not followed either.
QNetworkAccessManager &ImageFileService::network()
{
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        // A hop to another host would carry the request's Authorization along.
        m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_network;
}

QCoro::Task<ImageDownload> ImageFileService::get(QString url, ImageHeaders headers,
                                                 std::shared_ptr<ArtworkCancel> cancel)
{
    const ImageFetchPriority requested = takeImageFetchPriority(headers);
    const QString masked = maskSecretsInUrl(url);
    // The service, its scheduler and its timings may all be gone when a wait
    // ends (an application shut down while the event loop still held the
    // resumption): after every co_await nothing of them is touched before
    // this is looked at. The scheduler and the timings live longer than the
    // service that uses them.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const auto closed = [] {
        return HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Artwork requests closed"));
    };
    ArtworkTimings *timings = m_timings;
    const auto timing = timings ? timings->begin(url) : ArtworkTimings::TimingPtr{};
    // Does nothing once the service is gone, because the timings may have gone with it.
    auto fail = [&](const HttpClientException &error, bool timedOut) {
        if (timings && alive) {
            timings->failed(timing, artworkErrorOf(error, timedOut));
            timings->finish(timing);
        }
    };

    // The slot, released exactly once on every path.
    ArtworkRequestScheduler *scheduler = m_scheduler;
    std::optional<std::uint64_t> slot;
    // The exchange empties the slot as it is handed back, so a second call does nothing. The
    // scheduler is not touched after the service has gone.
    auto release = [&] {
        if (slot && scheduler && alive)
            scheduler->release(*std::exchange(slot, std::nullopt));
    };

    if (scheduler) {
        artwork::Latch<ArtworkAdmission> admission;
        // The scheduler answers through one of two callbacks: the first delivers the slot, the
        // second an error that the wait below throws as a cancel. Both hold a copy of the latch,
        // which shares its state with the one awaited.
        const std::uint64_t id = scheduler->acquire(
            url, requested, [admission](const ArtworkAdmission &a) mutable { admission.set(a); },
            [admission](const QString &error) mutable {
                admission.fail(std::make_exception_ptr(
                    HttpClientException(HttpClientException::Kind::cancel, error)));
            });
        if (cancel) {
            cancel->onCancel([alive, scheduler, id, admission]() mutable {
                // The wait is failed here only when the scheduler really withdrew the request.
                // Otherwise the admission is already on its way, and the check after the wait
                // gives the slot back; failing it here as well would lose that slot.
                if (alive && scheduler->cancel(id))
                    admission.fail(std::make_exception_ptr(HttpClientException(
                        HttpClientException::Kind::cancel, QStringLiteral("Artwork request cancelled"))));
            });
        }
        try {
            const ArtworkAdmission admitted = co_await admission;
            if (!alive) {
                if (cancel)
                    cancel->onCancel({});
                throw closed();
            }
            slot = admitted.slot;
            if (timings)
                timings->admitted(timing, admitted.batch, admitted.queueDepth);
        } catch (const HttpClientException &error) {
            // Also reached by the closed() thrown just above; fail() then does nothing, since the
            // service is gone.
            if (cancel)
                cancel->onCancel({});
            fail(error, false);
            throw;
        }
        if (cancel)
            cancel->onCancel({});
        if (cancel && cancel->cancelled()) { // admitted, then cancelled before it ran
            release();
            const HttpClientException error(HttpClientException::Kind::cancel, QStringLiteral("Artwork request cancelled"));
            fail(error, false);
            throw error;
        }
    } else if (timings) {
        // Without a scheduler there is no queue, so the timing is marked admitted at once with
        // zeros.
        timings->admitted(timing, 0, 0);
    }

    std::shared_ptr<Attempt> attempt;
    // A failed attempt gets one more try under the same slot. Time-outs and cancels end the loop
    // at once, so a silent server is not waited for twice. Answers such as 404 carry no error here
    // and are not repeated.
    for (int round = 0; round < 2; ++round) {
        attempt = co_await send(url, headers, timing, cancel);
        if (!alive) // closed meanwhile: nothing of it may be touched
            throw closed();
        if (!attempt->error || attempt->timedOut || attempt->cancelled)
            break;
        qCDebug(lcImageFiles) << "retrying" << masked << attempt->error->message();
    }
    if (attempt->error) {
        release();
        fail(*attempt->error, attempt->timedOut);
        throw *attempt->error;
    }

    release();
    if (timings)
        timings->finish(timing);
    ImageDownload download;
    // Set whenever there is no error: the finished handler ends an attempt without one only after
    // it has a status.
    download.status = *attempt->status;
    download.body = std::move(attempt->body);
    download.contentType = QString::fromLatin1(attempt->contentType);
    if (!attempt->eTag.isEmpty())
        download.eTag = QString::fromLatin1(attempt->eTag);
    download.validUntilMs = imageValidUntilMs(attempt->cacheControl, attempt->expires, m_clock->now().toMSecsSinceEpoch());
    co_return download;
}

// One request from start to end. Failures are returned in the attempt and not thrown, so that
// get() can choose to retry. url and headers are references that must stay valid across the wait;
// get() holds both in its own frame while it awaits this.
QCoro::Task<std::shared_ptr<ImageFileService::Attempt>>
ImageFileService::send(const QString &url, const ImageHeaders &headers, std::shared_ptr<ArtworkTiming> timing,
                       std::shared_ptr<ArtworkCancel> cancel)
{
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // A caller's agent is dropped in any letter case, since the service sets its own below.
        // The source function, when there is one, is asked for each request, so a changed agent
        // applies from the next request on.
        if (it.key().compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) != 0)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    request.setRawHeader("User-Agent", m_userAgentSource ? m_userAgentSource() : m_userAgent);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    auto attempt = std::make_shared<Attempt>();
    artwork::Latch<bool> done;
    const QString masked = maskSecretsInUrl(url);
    QNetworkReply *reply = network().get(request);
    // The answer's limits: until the headers, then between pieces of the body.
    struct ReplyLimits {
        std::unique_ptr<Timer> header;
        std::unique_ptr<Timer> stall;
    };
    // Shared because the reply's handlers restart and stop the timers while this function also
    // stops them at the end.
    const auto limits = std::make_shared<ReplyLimits>(ReplyLimits{m_clock->createTimer(), m_clock->createTimer()});
    ArtworkTimings *timings = m_timings;
    const Options options = m_options;

    // The reply goes with the network manager when the service closes; a
    // cancel may still come after that.
    const QPointer<QNetworkReply> alive(reply);
    // The single way to end an attempt; later calls return at the first test. The latch is set
    // before abort() because abort() emits finished at once, and that handler must find the
    // attempt already decided or it would handle the aborted reply as a result of its own.
    auto finishWith = [attempt, done, alive](std::optional<HttpClientException> error, bool timedOut) mutable {
        if (done.isSet())
            return;
        attempt->error = std::move(error);
        attempt->timedOut = timedOut;
        done.set(true);
        if (alive)
            alive->abort();
    };
    const std::function<void()> noHeaders = [finishWith, masked, options]() mutable {
        finishWith(HttpClientException(HttpClientException::Kind::receiveTimeout,
                                       QStringLiteral("No answer from %1 within %2 ms")
                                           .arg(masked)
                                           .arg(options.headerTimeoutMs)),
                   true);
    };
    const std::function<void()> stalled = [finishWith, masked, options]() mutable {
        finishWith(HttpClientException(HttpClientException::Kind::receiveTimeout,
                                       QStringLiteral("Image from %1 stalled for %2 ms")
                                           .arg(masked)
                                           .arg(options.stallTimeoutMs)),
                   true);
    };
    // This signal can come more than once, so only the first status counts. From there the header
    // limit is replaced by the stall limit.
    connect(reply, &QNetworkReply::metaDataChanged, reply,
            [reply, attempt, limits, stalled, timings, timing, options] {
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (!status.isValid() || attempt->status)
                    return;
                attempt->status = status.toInt();
                limits->header->stop();
                limits->stall->start(std::chrono::milliseconds(options.stallTimeoutMs), false, stalled);
                if (timings)
                    timings->headers(timing, *attempt->status);
            });
    connect(reply, &QNetworkReply::readyRead, reply,
            [reply, attempt, limits, stalled, timings, timing, options, finishWith, masked]() mutable {
                const QByteArray chunk = reply->readAll();
                attempt->body += chunk;
                if (timings)
                    timings->chunk(timing, chunk.size());
                // The limit is checked as pieces arrive, so an endless body is cut off early and
                // not gathered whole. A body of exactly the limit passes.
                if (attempt->body.size() > options.maxBodyBytes) {
                    finishWith(HttpClientException(HttpClientException::Kind::badResponse,
                                                   QStringLiteral("Image from %1 is too large").arg(masked),
                                                   attempt->status),
                               false);
                    return;
                }
                // Restarted by each piece, so it limits the silence between pieces and not the
                // whole download: a slow but steady image may take longer than this.
                limits->stall->start(std::chrono::milliseconds(options.stallTimeoutMs), false, stalled);
            });
    // A request this service ended itself (cancelled, too large, out of
    // time) has its answer already: the reply it aborted reports finished at
    // once, with nothing left to read.
    connect(reply, &QNetworkReply::finished, reply, [reply, attempt, done, finishWith, masked, options]() mutable {
        if (done.isSet())
            return;
        if (reply->isOpen())
            attempt->body += reply->readAll();
        if (attempt->body.size() > options.maxBodyBytes) { // the last piece counts too
            finishWith(HttpClientException(HttpClientException::Kind::badResponse,
                                           QStringLiteral("Image from %1 is too large").arg(masked), attempt->status),
                       false);
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            attempt->status = status.toInt();
        attempt->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        attempt->eTag = reply->rawHeader("ETag");
        attempt->cacheControl = reply->rawHeader("Cache-Control");
        attempt->expires = reply->rawHeader("Expires");
        // Errors of the transport or the protocol (a connection closed before
        // the announced length, say) fail the attempt even after the headers;
        // answers with an error status are left to the cache to judge.
        const int code = int(reply->error());
        const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
        if (attempt->status && (code == 0 || statusError)) {
            finishWith(std::nullopt, false);
            return;
        }
        // Network errors carry the URL in their text: masked.
        const QString text = reply->errorString().replace(reply->url().toString(), masked);
        finishWith(HttpClientException(kindOf(reply->error()), QStringLiteral("Image request to %1 failed").arg(masked),
                                       std::nullopt, std::nullopt, text),
                   false);
    });
    if (cancel) {
        // If the cancel came before this point, as it can between two rounds, the callback runs
        // right here. The latch is then set before the wait below, which ends at once. The flag
        // keeps get() from trying again.
        cancel->onCancel([attempt, finishWith]() mutable {
            attempt->cancelled = true;
            finishWith(HttpClientException(HttpClientException::Kind::cancel,
                                           QStringLiteral("Artwork request cancelled")),
                       false);
        });
    }
    if (m_options.trustCertificate) {
        // Runs only when the TLS check reported errors. The callback decides from the URL and the
        // certificate, which is taken from the first error when the reply has none yet. If it
        // answers false, the handshake fails and the attempt ends as badCertificate.
        connect(reply, &QNetworkReply::sslErrors, reply,
                [reply, trust = m_options.trustCertificate](const QList<QSslError> &errors) {
                    QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
                    if (certificate.isNull() && !errors.isEmpty())
                        certificate = errors.first().certificate();
                    if (trust(reply->url(), certificate))
                        reply->ignoreSslErrors(errors);
                });
    }
    // Started with the request, so it covers connecting and the TLS handshake as well as the wait
    // for the headers.
    limits->header->start(std::chrono::milliseconds(options.headerTimeoutMs), false, noHeaders);
    // The service may be destroyed during this wait, so the lines after it use only locals and
    // parameters, no members.
    co_await done;
    limits->header->stop();
    limits->stall->stop();
    if (cancel)
        cancel->onCancel({});
    if (alive) { // gone when the service closed under it
        // Disconnecting drops the handlers with the attempt, timers and callbacks they hold, and
        // no late signal can reach them. Deletion is left to the event loop because the reply may
        // still be inside one of its own signals.
        alive->disconnect();
        alive->deleteLater();
    }
    co_return attempt;
}

} // namespace tarvo
