/*
 * Runs each download on a thread of its own and turns its queued signals into one awaited answer
 * or exception. transfer() starts a worker, which checks the answer's head, writes the body to a
 * temporary file and renames it when complete; a promise on the calling side carries the single
 * outcome back. downloadWithHangGuard() wraps this with timers fed by the progress reports: when
 * the bytes seem complete but the transfer does not end, it cancels with a special reason that
 * makes the worker keep the file, and reports success itself. Worker and caller share no mutable
 * data: calls go in and results come out through event queues.
 */
#include "data/downloads/download_engine.h"

#include <cerrno>

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/certificate_pin.h>
#include <server_core/http_client_exception.h>

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <async_support/co_return_copy.h>

namespace tarvo {

// The system's error number becomes a generic-category error code, so a caller can tell a full
// disk from a missing permission by code, without parsing the text.
DownloadWriteError::DownloadWriteError(int fileError, QString path, const QString &detail, Place place)
    : std::system_error(std::error_code(fileError, std::generic_category()), detail.toStdString()),
      m_path(std::move(path)), m_place(place)
{
}

QString DownloadWriteError::folder() const
{
    // With a file's path, "/a/b/film.mkv" gives "/a/b"; with Place::folder the path already is the
    // folder and comes back unchanged.
    return m_place == Place::folder ? m_path : QFileInfo(m_path).absolutePath();
}

Q_LOGGING_CATEGORY(lcDownloadEngine, "tarvotv.downloads")

std::optional<QByteArray> DownloadEngineResponse::header(const QByteArray &name) const
{
    // Linear search in arrival order, so the first of several headers with the same name wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void acceptConfirmedCertificate(QNetworkReply *reply, const QList<QSslError> &errors, const QString &baseUrl,
                                const QByteArray &pin)
{
    // With no pin there is nothing to compare against, and the errors stay in force.
    if (!reply || pin.isEmpty())
        return;
    QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
    // The reply may not hold the peer's certificate yet when the errors arrive; the first error
    // then supplies the one that was refused.
    if (certificate.isNull() && !errors.isEmpty())
        certificate = errors.first().certificate();
    // Has to happen while the sslErrors signal is being delivered, because the handshake is given
    // up when the slots return without it. Just the listed errors are waived.
    if (pinnedCertificateTrusted(reply->url(), baseUrl, pin, certificate))
        reply->ignoreSslErrors(errors);
}

namespace download_engine_detail {

// One transfer on its own thread. Everything it says goes out by signals,
// which reach the engine's side queued on the UI thread.
class TransferWorker : public QObject {
    Q_OBJECT
public:
    // Runs on the caller's thread, before the move to the worker thread, so it just stores values.
    // Network objects wait for start().
    TransferWorker(QString url, QString savePath, HeaderList headers, QString trustedBaseUrl, QByteArray trustedPin)
        : m_url(std::move(url))
        , m_savePath(std::move(savePath))
        , m_headers(std::move(headers))
        , m_trustedBaseUrl(std::move(trustedBaseUrl))
        , m_trustedPin(std::move(trustedPin))
    {
    }

public slots:
    void start()
    {
        // Created here and not in the constructor, because a network manager must be used on the
        // thread it belongs to. Being a child, it goes with the worker.
        m_network = new QNetworkAccessManager(this);
        // A redirect to another scheme, host or port ends the reply with InsecureRedirectError,
        // which onFinished() gives a message of its own.
        m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkRequest request{QUrl(m_url)};
        for (const auto &[name, value] : m_headers)
            request.setRawHeader(name, value);
        // No compressed transfer: the length is the file's length.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        m_reply = m_network->get(request);
        // Bounds the memory a slow disk can cost: with the buffer full, Qt stops reading from the
        // socket until onReadable() takes some out.
        m_reply->setReadBufferSize(kReadBuffer);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &TransferWorker::onHead);
        connect(m_reply, &QNetworkReply::readyRead, this, &TransferWorker::onReadable);
        connect(m_reply, &QNetworkReply::finished, this, &TransferWorker::onFinished);
        if (!m_trustedPin.isEmpty())
            connect(m_reply, &QNetworkReply::sslErrors, this, &TransferWorker::onSslErrors);
    }

    // Stops at the next chunk; finalize keeps what arrived as the finished file.
    void cancel(bool finalize)
    {
        if (m_over)
            return;
        // Both flags must be set before abort(), which emits finished(): onFinished() then finds
        // the cancel and ends through finishCancelled() instead of reporting a network error.
        m_cancelled = true;
        m_finalizeOnCancel = finalize;
        if (m_reply)
            m_reply->abort();
    }

signals:
    // Sent at most once, after a 2xx status and once the temporary file is open. A length of -1
    // means the server named none.
    void head(int status, qint64 length, QByteArray type, QList<std::pair<QByteArray, QByteArray>> headers);
    void progressed(qint64 received, qint64 length);
    // At most one of done, cancelled and failed goes out per worker; m_over guards this.
    void done(qint64 received);
    void cancelled(qint64 received, bool kept);
    // fileError: the system's error number of a failure to write, else 0.
    void failed(int status, QString message, int fileError);

private:
    static constexpr qint64 kReadBuffer = 4 * 1024 * 1024;
public:
    // The status of a failure to write the file (the disk, not the server).
    static constexpr int kWriteFailure = -1;
private:
    // The largest piece read and written at once, so a full read buffer is emptied in several
    // steps with a progress check after each.
    static constexpr qint64 kWriteBlock = 1024 * 1024;

    // "film.mkv" becomes "film.mkv.part" in the same folder, which keeps the final rename within
    // one folder instead of copying data.
    QString partPath() const { return m_savePath + QStringLiteral(".part"); }

    // Only the confirmed certificate of the server's own host and port.
    void onSslErrors(const QList<QSslError> &errors)
    {
        acceptConfirmedCertificate(m_reply, errors, m_trustedBaseUrl, m_trustedPin);
    }

    // Reached from metaDataChanged, from the first readable bytes and from finished, whichever
    // comes first; m_headSeen lets the first usable head through and turns the later calls away.
    void onHead()
    {
        if (m_headSeen || m_over || !m_reply)
            return;
        const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means no HTTP answer so far, for example after a failed connection. m_headSeen
        // stays false, and onFinished() reports the network error instead.
        if (!statusAttribute.isValid())
            return;
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400)
            return; // a redirect followed by the manager
        m_headSeen = true;
        m_status = status;
        // Checked before the file is opened, so the body of an error page is not stored. A 404
        // ends here as failed(404, ...).
        if (status < 200 || status > 299) {
            fail(status, QStringLiteral("The server answered %1").arg(status));
            return;
        }
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        // An encoded body would be stored as sent and its size would not match the file's. Status
        // 0 makes this an error of kind unknown on the other side.
        if (!encoding.isEmpty() && encoding != "identity") {
            fail(0, QStringLiteral("Download returned an encoded body (%1) although none was asked for")
                        .arg(QString::fromLatin1(encoding)));
            return;
        }
        bool ok = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        m_length = ok ? length : -1;
        QList<std::pair<QByteArray, QByteArray>> headers;
        for (const auto &pair : m_reply->rawHeaderPairs())
            headers.append({pair.first.toLower(), pair.second});
        m_file.setFileName(partPath());
        // Truncating discards what an earlier attempt left under the temporary name, as the body
        // starts at byte 0.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failToWrite();
            return;
        }
        emit head(status, m_length, m_reply->rawHeader("Content-Type"), headers);
    }

    void onReadable()
    {
        if (!m_headSeen)
            onHead();
        // The file is not open while a redirect is being followed, so such a body is not written.
        if (m_over || !m_file.isOpen() || !m_reply)
            return;
        while (m_reply->bytesAvailable() > 0) {
            if (m_cancelled)
                return;
            const QByteArray chunk = m_reply->read(kWriteBlock);
            if (chunk.isEmpty())
                break;
            // A short write counts as a failure too: going on would leave a gap in the file.
            if (m_file.write(chunk) != chunk.size()) {
                failToWrite();
                return;
            }
            m_received += chunk.size();
            report();
        }
    }

    void report()
    {
        // With a length of 2000 bytes, 1010 and 1019 are both 50 percent, so the second is not
        // reported; 1020 is 51. 100 percent needs every byte (1999 still gives 99), so the last
        // chunk is reported, and the hang guard relies on that.
        if (m_throttle.due(m_received, m_length))
            emit progressed(m_received, m_length);
    }

    void onFinished()
    {
        // The order of these checks matters. abort() also ends here: after a failure m_over is set
        // already, and after a cancel the reply carries an error that must not be taken for a
        // network failure.
        if (m_over)
            return;
        if (m_cancelled) {
            finishCancelled();
            return;
        }
        if (!m_headSeen)
            onHead();
        if (m_over)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            const QString message = m_reply->error() == QNetworkReply::InsecureRedirectError
                                        ? QStringLiteral("Download was redirected to another server")
                                        : m_reply->errorString();
            fail(0, message);
            return;
        }
        // Bytes can still sit in the reply's buffer when it finishes. Without this last drain the
        // renamed file would lose its end.
        onReadable();
        if (m_over)
            return;
        if (!m_file.isOpen()) {
            // An empty answer that never said anything: nothing to keep.
            m_file.setFileName(partPath());
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                failToWrite();
                return;
            }
        }
        if (!closeAndRename()) {
            failToWrite();
            return;
        }
        m_over = true;
        emit done(m_received);
    }

    void finishCancelled()
    {
        bool kept = false;
        // An open file means a good head was seen, so there is something to keep. The engine's
        // guard asks for this when all bytes seem to be there.
        if (m_finalizeOnCancel && m_file.isOpen())
            kept = closeAndRename();
        else
            discardFile();
        m_over = true;
        emit cancelled(m_received, kept);
    }

    bool closeAndRename()
    {
        // QFile buffers its writes, so a full disk may show up only now. Renaming without this
        // check could present a truncated file as complete.
        if (!m_file.flush())
            return false;
        m_file.close();
        std::error_code error;
        // The overload with an error code reports failure without throwing, which matters inside a
        // slot.
        std::filesystem::rename(std::filesystem::path(partPath().toStdString()),
                                std::filesystem::path(m_savePath.toStdString()), error);
        return !error;
    }

    void discardFile()
    {
        if (m_file.isOpen())
            m_file.close();
        // Runs even if this transfer opened no file, and so also clears a temporary file left by
        // an earlier attempt.
        QFile::remove(partPath());
    }

    // Taken before anything else runs, while errno still holds the write's error.
    void failToWrite()
    {
        const int error = errno;
        // The status -1 tells the receiving side to raise DownloadWriteError rather than an HTTP
        // error.
        failWith(kWriteFailure, QStringLiteral("Cannot write %1: %2").arg(m_savePath, m_file.errorString()), error);
    }
    void fail(int status, const QString &message) { failWith(status, message, 0); }
    void failWith(int status, const QString &message, int fileError)
    {
        if (m_over)
            return;
        // Set before abort(), whose finished() signal comes back into onFinished(); that call must
        // find the transfer over, or it would report a second outcome.
        m_over = true;
        discardFile();
        if (m_reply)
            m_reply->abort();
        emit failed(status, message, fileError);
    }

    QString m_url;
    QString m_savePath;
    HeaderList m_headers;
    QString m_trustedBaseUrl;
    QByteArray m_trustedPin;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    qint64 m_length = -1;
    qint64 m_received = 0;
    TransferProgressThrottle m_throttle;
    int m_status = 0;
    bool m_headSeen = false;
    bool m_cancelled = false;
    bool m_finalizeOnCancel = false;
    bool m_over = false;
};

// The UI side of one transfer: its thread, its worker and its outcome.
struct Transfer {
    // Carries either a response or an error. A failure thus travels through the future as a plain
    // value and is thrown again inside the awaiting coroutine.
    struct Outcome {
        std::optional<DownloadEngineResponse> response;
        std::exception_ptr error;
    };
    QThread thread;
    TransferWorker *worker = nullptr;
    QObject receiver; // lives on the UI thread: the worker's signals arrive here
    QPromise<std::shared_ptr<Outcome>> promise;
    bool finished = false;
    // Holds until the worker's head signal replaces it; done reads it when building the response.
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;

    void finish(std::shared_ptr<Outcome> outcome)
    {
        // The first outcome wins, and the promise is fulfilled once.
        if (finished)
            return;
        finished = true;
        promise.addResult(std::move(outcome));
        promise.finish();
    }
    ~Transfer()
    {
        // Must end before the members are destroyed, since destroying a running QThread is fatal.
        // The wait blocks the destroying thread until the worker's current slot returns.
        thread.quit();
        thread.wait();
    }
};

} // namespace download_engine_detail

using download_engine_detail::Transfer;
using download_engine_detail::TransferWorker;

LegacyDownloadEngine::LegacyDownloadEngine(std::shared_ptr<Clock> clock, Timing timing)
    : m_clock(std::move(clock)), m_timing(timing)
{
}

void LegacyDownloadEngine::trustCertificate(QString baseUrl, QByteArray pinnedSha256)
{
    // Copied into a worker when its transfer starts, so a change here reaches later transfers and
    // not running ones.
    m_trustedBaseUrl = std::move(baseUrl);
    m_trustedPin = std::move(pinnedSha256);
}

namespace {

std::exception_ptr cancelError(const CancelToken &token, const QString &url)
{
    const QString reason = token.reason().isEmpty() ? QStringLiteral("Download cancelled") : token.reason();
    return std::make_exception_ptr(HttpClientException(HttpClientException::Kind::cancel, reason)
                                       .setRequestPath(QUrl(url).path()));
}

} // namespace

QCoro::Task<DownloadEngineResponse> LegacyDownloadEngine::transfer(QString url, QString savePath,
                                                                   std::shared_ptr<CancelToken> token,
                                                                   Progress progress, HeaderList headers)
{
    const auto t = std::make_shared<Transfer>();
    t->promise.start();
    QFuture<std::shared_ptr<Transfer::Outcome>> future = t->promise.future();
    t->worker = new TransferWorker(url, savePath, std::move(headers), m_trustedBaseUrl, m_trustedPin);
    t->worker->moveToThread(&t->thread);
    // The worker has no parent, as moveToThread() requires, so the end of its thread is what
    // deletes it.
    QObject::connect(&t->thread, &QThread::finished, t->worker, &QObject::deleteLater);
    // The handlers hold a plain pointer, because a shared one stored in the transfer's own
    // connections would keep it alive. They are bound to the receiver, a member of the transfer,
    // and end with it.
    Transfer *raw = t.get();
    QObject::connect(t->worker, &TransferWorker::head, &t->receiver,
                     [raw](int status, qint64, QByteArray, QList<std::pair<QByteArray, QByteArray>> heads) {
                         // Kept until done arrives. Queued signals from one thread to one receiver
                         // keep their order, so the head is here first.
                         raw->status = status;
                         raw->headers = std::move(heads);
                     });
    QObject::connect(t->worker, &TransferWorker::progressed, &t->receiver, [raw, progress](qint64 r, qint64 l) {
        if (!raw->finished && progress)
            progress(r, l);
    });
    QObject::connect(t->worker, &TransferWorker::done, &t->receiver, [raw, url](qint64 received) {
        auto outcome = std::make_shared<Transfer::Outcome>();
        DownloadEngineResponse response;
        response.url = url;
        response.statusCode = raw->status;
        response.headers = raw->headers;
        response.bytesReceived = received;
        outcome->response = std::move(response);
        raw->finish(std::move(outcome));
    });
    // Used by the cancelled handler and by the callback stored in the token itself, where a shared
    // pointer would make the token own itself.
    const std::weak_ptr<CancelToken> weakToken = token;
    // Ends as a cancel error whether or not the file was kept; runGuarded() is what turns the
    // guard's own cancel into a success.
    QObject::connect(t->worker, &TransferWorker::cancelled, &t->receiver, [raw, url, weakToken](qint64, bool) {
        auto outcome = std::make_shared<Transfer::Outcome>();
        const std::shared_ptr<CancelToken> held = weakToken.lock();
        outcome->error = held ? cancelError(*held, url)
                              : std::make_exception_ptr(HttpClientException(HttpClientException::Kind::cancel,
                                                                            QStringLiteral("Download cancelled")));
        raw->finish(std::move(outcome));
    });
    QObject::connect(t->worker, &TransferWorker::failed, &t->receiver, [raw, url, savePath](int status, QString message, int fileError) {
        auto outcome = std::make_shared<Transfer::Outcome>();
        // Three cases: -1 is a write failure, a positive status such as 404 becomes badResponse
        // with that number, and 0 becomes unknown with the message.
        if (status == TransferWorker::kWriteFailure) {
            outcome->error = std::make_exception_ptr(DownloadWriteError(fileError, savePath, message));
            raw->finish(std::move(outcome));
            return;
        }
        HttpClientException error = status > 0
                                        ? HttpClientException(HttpClientException::Kind::badResponse, message, status)
                                        : HttpClientException(HttpClientException::Kind::unknown, message);
        error.setRequestPath(QUrl(url).path());
        outcome->error = std::make_exception_ptr(std::move(error));
        raw->finish(std::move(outcome));
    });
    t->thread.setObjectName(QStringLiteral("download"));
    t->thread.start();
    // Queued, so start() runs in the worker thread's event loop, and ahead of a cancel posted
    // later.
    QMetaObject::invokeMethod(t->worker, &TransferWorker::start, Qt::QueuedConnection);
    int cancelId = 0;
    if (token) {
        TransferWorker *worker = t->worker;
        cancelId = token->onCancel([worker, weakToken] {
            const std::shared_ptr<CancelToken> held = weakToken.lock();
            // The reason decides the file's fate: the guard's own text keeps the partial file as
            // finished, any other reason discards it.
            const bool finalize = held && held->reason() == QLatin1String(kGuardTimeoutReason);
            QMetaObject::invokeMethod(worker, [worker, finalize] { worker->cancel(finalize); }, Qt::QueuedConnection);
        });
    }
    const std::shared_ptr<Transfer::Outcome> outcome = co_await future;
    // The callback holds the bare worker pointer, so it must be gone before the transfer and its
    // thread end with this coroutine.
    if (token)
        token->removeCallback(cancelId);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return copyOf(*outcome->response);
}

namespace {

using Outcome = Transfer::Outcome;

// The state of one guarded download, shared by its timers and its transfer.
struct Guard {
    qint64 lastReceived = 0;
    qint64 lastTotal = -1;
    // Latched by the first sign that all bytes are there, so the final wait is started once.
    bool bytesComplete = false;
    // Tells runGuarded() that the coming cancel is the guard's own doing.
    bool finalizing = false;
    std::unique_ptr<Timer> estimated;
    std::unique_ptr<Timer> stall;
    std::unique_ptr<Timer> wait;
    QPromise<std::shared_ptr<Outcome>> result;
    bool resultDone = false;
    QString url;

    void complete(std::shared_ptr<Outcome> outcome)
    {
        // Two paths lead here, the transfer's end and the fallback after an unanswered cancel. The
        // first one counts and drops the timers.
        if (resultDone)
            return;
        resultDone = true;
        estimated.reset();
        stall.reset();
        wait.reset();
        result.addResult(std::move(outcome));
        result.finish();
    }
    std::shared_ptr<Outcome> madeUpSuccess() const
    {
        auto outcome = std::make_shared<Outcome>();
        DownloadEngineResponse response;
        response.url = url;
        response.statusCode = 200;
        // The length is passed on when the server had named one; with an unknown total the header
        // is left out.
        if (lastTotal > 0)
            response.headers.append({"content-length", QByteArray::number(lastTotal)});
        response.bytesReceived = lastReceived;
        response.guardFinalized = true;
        outcome->response = std::move(response);
        return outcome;
    }
};

// Runs the transfer and hands its result to the guard: a cancel the guard
// itself asked for ends as the made-up success, once the worker kept the file.
QCoro::Task<void> runGuarded(QCoro::Task<DownloadEngineResponse> transfer, std::shared_ptr<Guard> guard)
{
    auto outcome = std::make_shared<Outcome>();
    try {
        outcome->response = co_await std::move(transfer);
    } catch (...) {
        // Stored rather than let through: this task runs detached, and the caller waits on the
        // guard's result instead.
        outcome->error = std::current_exception();
    }
    if (guard->finalizing) {
        guard->complete(guard->madeUpSuccess());
        co_return;
    }
    guard->complete(std::move(outcome));
}

} // namespace

QCoro::Task<DownloadEngineResponse> LegacyDownloadEngine::downloadWithHangGuard(QString url, QString savePath,
                                                                                std::shared_ptr<CancelToken> token,
                                                                                qint64 expectedSize, Progress progress,
                                                                                HeaderList headers)
{
    // The guard stops a hung worker through the token, so it needs one even when the caller gave
    // none.
    if (!token)
        token = CancelToken::create();
    const auto guard = std::make_shared<Guard>();
    guard->url = url;
    guard->result.start();
    QFuture<std::shared_ptr<Outcome>> future = guard->result.future();
    const std::shared_ptr<Clock> clock = m_clock;
    const Timing timing = m_timing;
    // The timers live in the guard and their callbacks refer to it; shared pointers there would
    // form a cycle and keep it alive.
    const std::weak_ptr<Guard> weak = guard;
    const std::weak_ptr<CancelToken> weakToken = token;

    // Does not finish the download but starts the last wait. By default an unknown length
    // therefore takes 5 + 120 = 125 s after the last report once the expected size is reached, or
    // 45 + 120 = 165 s without it.
    const auto bytesComplete = [weak, clock, timing, weakToken]() {
        const std::shared_ptr<Guard> g = weak.lock();
        if (!g || g->bytesComplete || g->resultDone)
            return;
        g->bytesComplete = true;
        g->wait = clock->singleShot(timing.guardWait, [weak, weakToken, clock] {
            const std::shared_ptr<Guard> held = weak.lock();
            if (!held || held->resultDone)
                return;
            // Set before the cancel, so that the cancel error is recognised as the guard's own
            // when it reaches runGuarded().
            held->finalizing = true;
            if (const std::shared_ptr<CancelToken> t = weakToken.lock())
                t->cancel(QString::fromLatin1(kGuardTimeoutReason));
            // A worker that does not even answer its cancel is given up on.
            held->wait = clock->singleShot(std::chrono::seconds(10), [weak] {
                if (const std::shared_ptr<Guard> last = weak.lock())
                    last->complete(last->madeUpSuccess());
            });
        });
    };
    const qint64 expected = expectedSize;
    Progress hook = [weak, clock, timing, expected, progress, bytesComplete](qint64 received, qint64 total) {
        const std::shared_ptr<Guard> g = weak.lock();
        if (!g || g->resultDone)
            return;
        g->lastReceived = received;
        g->lastTotal = total;
        if (progress)
            progress(received, total);
        if (total >= 1 && received >= total) {
            bytesComplete();
            return;
        }
        // The estimate applies just when the server named no length, the caller expects a size and
        // that size is reached. Each further report replaces the timer, so the 5 s count from the
        // latest one.
        if (total >= 1 || expected < 1 || received < expected)
            g->estimated.reset();
        else
            g->estimated = clock->singleShot(timing.estimatedCompletion, bytesComplete);
        if (total < 1 && received > 0) {
            // Restarted by each report, so it fires after a silence. With 10 MiB expected, a
            // report at 9 MiB sets only this timer; one at 10 MiB sets both, the estimate fires
            // first, and this one then finds bytesComplete set.
            g->stall = clock->singleShot(timing.stall, [weak, bytesComplete] {
                const std::shared_ptr<Guard> held = weak.lock();
                if (held && held->lastReceived >= 1 && !held->bytesComplete)
                    bytesComplete();
            });
        }
    };
    QCoro::Task<DownloadEngineResponse> inner = transfer(url, savePath, token, hook, headers);
    QCoro::Task<void> guarded = runGuarded(std::move(inner), guard);
    // Runs apart from this coroutine, because the fallback may complete the guard while the
    // transfer is still stuck; awaiting the transfer directly would hang with it.
    runDetached(std::move(guarded), lcDownloadEngine, "a download transfer");
    const std::shared_ptr<Outcome> outcome = co_await future;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return copyOf(*outcome->response);
}

} // namespace tarvo

#include "download_engine.moc"
