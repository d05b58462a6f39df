#include "data/downloads/background_downloader.h"

#include "data/database/database_connection.h"
#include "data/downloads/download_engine.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>
#include <server_core/certificate_pin.h>
#include <server_core/server_transport.h>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcBackgroundDownloads, "tarvotv.downloads")

namespace {

using nlohmann::json;

std::string s(const QString &text) { return text.toStdString(); }
QString q(const json &value, const char *key)
{
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

json taskToJson(const BackgroundTask &task)
{
    json headers = json::array();
    for (const auto &[name, value] : task.headers)
        headers.push_back(json::array({name.toStdString(), value.toStdString()}));
    return json{{"taskId", s(task.taskId)},     {"url", s(task.url)},
                {"directory", s(task.directory)}, {"filename", s(task.filename)},
                {"headers", headers},           {"group", s(task.group)},
                {"metaData", s(task.metaData)}, {"displayName", s(task.displayName)},
                {"retries", task.retries},      {"allowPause", task.allowPause},
                {"requiresWifi", task.requiresWifi}};
}

// Throws when the stored text is not a task.
BackgroundTask taskFromJson(const QString &text)
{
    const json value = json::parse(text.toStdString());
    if (!value.is_object() || !value.contains("taskId") || !value["taskId"].is_string() || !value.contains("url")
        || !value["url"].is_string())
        throw std::runtime_error("not a task");
    BackgroundTask task;
    task.taskId = q(value, "taskId");
    task.url = q(value, "url");
    task.directory = q(value, "directory");
    task.filename = q(value, "filename");
    task.group = q(value, "group");
    task.metaData = q(value, "metaData");
    task.displayName = q(value, "displayName");
    task.retries = value.value("retries", 0);
    task.allowPause = value.value("allowPause", false);
    task.requiresWifi = value.value("requiresWifi", false);
    if (const auto headers = value.find("headers"); headers != value.end() && headers->is_array()) {
        for (const json &pair : *headers) {
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
                task.headers.append({QByteArray::fromStdString(pair[0].get<std::string>()),
                                     QByteArray::fromStdString(pair[1].get<std::string>())});
        }
    }
    if (task.taskId.isEmpty() || task.filename.isEmpty() || task.directory.isEmpty())
        throw std::runtime_error("a task without its id or file");
    return task;
}

constexpr qint64 kFinalRecordKeptMs = 7LL * 24 * 3600 * 1000;

bool isLive(BackgroundTaskStatus status)
{
    return status == BackgroundTaskStatus::enqueued || status == BackgroundTaskStatus::running
           || status == BackgroundTaskStatus::waitingToRetry;
}

// Moves the finished staging file to its place: a rename, or a copy that is
// synced before the staging file goes when the folders are on different file
// systems. Never deletes an existing file before the new one is whole.
bool moveIntoPlace(const QString &staging, const QString &target, QString *error)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("Cannot make the folder of %1").arg(target);
        return false;
    }
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        *error = QStringLiteral("Cannot move the download into place: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const QString copy = target + QStringLiteral(".copying");
    QFile in(staging);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("Cannot copy the download into place");
        return false;
    }
    QByteArray block;
    while (!(block = in.read(4 * 1024 * 1024)).isEmpty()) {
        if (out.write(block) != block.size()) {
            *error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
            out.close();
            QFile::remove(copy);
            return false;
        }
    }
    out.flush();
    ::fsync(out.handle());
    out.close();
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("Cannot move the download into place");
        QFile::remove(copy);
        return false;
    }
    in.close();
    QFile::remove(staging);
    return true;
}

} // namespace

QString backgroundTaskStatusName(BackgroundTaskStatus status)
{
    switch (status) {
    case BackgroundTaskStatus::enqueued: return QStringLiteral("enqueued");
    case BackgroundTaskStatus::running: return QStringLiteral("running");
    case BackgroundTaskStatus::complete: return QStringLiteral("complete");
    case BackgroundTaskStatus::notFound: return QStringLiteral("notFound");
    case BackgroundTaskStatus::failed: return QStringLiteral("failed");
    case BackgroundTaskStatus::canceled: return QStringLiteral("canceled");
    case BackgroundTaskStatus::waitingToRetry: return QStringLiteral("waitingToRetry");
    case BackgroundTaskStatus::paused: return QStringLiteral("paused");
    }
    return QStringLiteral("failed");
}

namespace background_detail {

// Writes a transfer's staging file and keeps it close behind on the disk,
// off the thread that reads the network. Measured on a shared disk: write()
// itself stalled for up to 130 ms while other files were synced, and a sync
// took a few hundred milliseconds, which stopped the connection each time
// the reading thread waited for either. And the disk's own cache took the
// writes fast but then needed a long flush at the end: syncing while the
// data arrives made a download durable 250-400 ms sooner than one sync at
// the end. Three parts, on a duplicate of the file's descriptor:
// - a writer thread writes the chunks handed to it, in order, and starts
//   the write-back of every 2 MiB without waiting for it. It wakes once
//   1 MiB is queued (or 50 ms after a smaller rest came) and writes all of
//   it with writev, 1 MiB per call. Woken for every chunk as it arrived
//   (about 28 KiB each from a loopback server), the writer thread switched
//   in 21,000 times for four 128 MiB downloads of bench/bg_download, and
//   the four took as long as plain curl; batched, 12,000. Calls of 1 MiB:
//   one call for a whole batch of up to 32 MiB made the page cache take
//   large blocks of fresh memory, slow to clear on the virtual machine
//   measured (a first round of 800 ms against 250), and calls of 64 KiB
//   measured no better than unbatched writes;
// - a sync thread runs fdatasync every 16 MiB of written data (or every
//   checkpoint, when that is smaller), so the disk never has far to catch
//   up, and reports a checkpoint (on that thread)
//   only after the fdatasync that covers it has succeeded, so a recorded
//   checkpoint is always on the disk. No checkpoint at the last byte: the
//   end's own sync covers it;
// - the queue between the transfer and the writer is bounded: when append()
//   says it is full, the transfer stops reading until drained() comes.
// stop() drops the chunks not yet written and waits for a write under way,
// so nothing writes to the file once it returns; a sync under way finishes
// on its own and reports nothing; no callback comes after stop() returns.
class StagingFileWriter {
public:
    struct Calls {
        // On the sync thread.
        std::function<void(qint64)> checkpoint;
        // On the writer thread.
        std::function<void()> drained;
        std::function<void(int)> failed;
    };
    struct Plan {
        // Bytes already in the file and on the disk.
        qint64 from = 0;
        // The whole file's size, -1 when unknown.
        qint64 total = -1;
        // 0: none.
        qint64 checkpointBytes = 0;
        // What may wait for the writer before append() says it is full.
        qint64 queueBytes = 32 * 1024 * 1024;
    };

    StagingFileWriter(int fd, const Plan &plan, Calls calls) : m_state(std::make_shared<State>())
    {
        State &state = *m_state;
        state.plan = plan;
        state.calls = std::move(calls);
        state.written = plan.from;
        state.syncAsked = plan.from;
        state.syncStep = plan.checkpointBytes > 0 ? std::min(kSyncStep, plan.checkpointBytes) : kSyncStep;
        // A queue smaller than a batch is written as soon as it is full.
        state.batchBytes = std::clamp<qint64>(plan.queueBytes, 1, kBatchBytes);
        state.fd = ::dup(fd);
        if (state.fd < 0)
            return;
        m_writer = std::thread([state = m_state] { writeLoop(*state); });
        std::thread([state = m_state] { syncLoop(*state); }).detach();
    }
    ~StagingFileWriter() { stop(); }
    StagingFileWriter(const StagingFileWriter &) = delete;
    StagingFileWriter &operator=(const StagingFileWriter &) = delete;

    bool isValid() const { return m_state->fd >= 0; }

    // Queues a chunk; false when the queue is full now: read no more until
    // drained() is called.
    bool append(QByteArray chunk)
    {
        bool room = true;
        bool due = false;
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->stopping)
                return true;
            // The first chunk wakes the writer to start its wait for more.
            due = m_state->chunks.empty();
            m_state->queued += chunk.size();
            m_state->chunks.push_back(std::move(chunk));
            room = m_state->queued < m_state->plan.queueBytes;
            if (!room)
                m_state->wantsDrain = true;
            due = due || m_state->queued >= m_state->batchBytes;
        }
        if (due)
            m_state->wake.notify_all();
        return room;
    }

    // Waits until every chunk is written, then stops; the errno of a failed
    // write, 0 when all went well. The caller syncs the file itself.
    int finish()
    {
        std::unique_lock lock(m_state->mutex);
        m_state->flushing = true;
        m_state->wake.notify_all();
        m_state->idle.wait(lock, [this] { return m_state->error != 0 || (m_state->chunks.empty() && !m_state->writing); });
        const int error = m_state->error;
        lock.unlock();
        stop();
        return error;
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
            m_state->chunks.clear();
        }
        m_state->wake.notify_all();
        m_state->syncWake.notify_all();
        if (m_writer.joinable())
            m_writer.join();
    }

private:
    static constexpr qint64 kWritebackStep = 2 * 1024 * 1024;
    static constexpr qint64 kBatchBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kBatchWait{50};
    static constexpr std::size_t kBatchChunks = 256;
    static constexpr qsizetype kWriteCall = 1024 * 1024;
    static constexpr qint64 kSyncStep = 16 * 1024 * 1024;

    struct State {
        ~State()
        {
            if (fd >= 0)
                ::close(fd);
        }
        int fd = -1;
        Plan plan;
        Calls calls;
        qint64 syncStep = kSyncStep;
        qint64 batchBytes = kBatchBytes;
        std::mutex mutex;
        // The writer waits on `wake`, the sync thread on `syncWake`: a
        // chunk wakes only the writer, and the writer wakes the sync thread
        // only once a sync step has been written.
        std::condition_variable wake;
        std::condition_variable syncWake;
        std::condition_variable idle;
        std::deque<QByteArray> chunks;
        qint64 queued = 0;
        bool writing = false;
        bool wantsDrain = false;
        // finish() waits: write what is queued without waiting for more.
        bool flushing = false;
        // Bytes in the file, written by the writer.
        qint64 written = 0;
        // The written size the sync thread last synced to.
        qint64 syncAsked = 0;
        int error = 0;
        bool stopping = false;
    };

    // Writes the chunks in order, kWriteCall bytes or less per call.
    static bool writeAll(int fd, const std::vector<QByteArray> &chunks)
    {
        std::vector<iovec> parts;
        for (const QByteArray &chunk : chunks) {
            for (qsizetype at = 0; at < chunk.size(); at += kWriteCall)
                parts.push_back({const_cast<char *>(chunk.constData()) + at,
                                 std::size_t(std::min<qsizetype>(kWriteCall, chunk.size() - at))});
        }
        std::size_t first = 0;
        while (first < parts.size()) {
            std::size_t count = 1;
            std::size_t bytes = parts[first].iov_len;
            while (first + count < parts.size() && count < std::size_t(IOV_MAX)
                   && bytes + parts[first + count].iov_len <= std::size_t(kWriteCall))
                bytes += parts[first + count++].iov_len;
            const ssize_t n = ::writev(fd, parts.data() + first, int(count));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            std::size_t done = std::size_t(n);
            while (first < parts.size() && done >= parts[first].iov_len)
                done -= parts[first++].iov_len;
            if (done > 0) {
                parts[first].iov_base = static_cast<char *>(parts[first].iov_base) + done;
                parts[first].iov_len -= done;
            }
        }
        return true;
    }

    static void writeLoop(State &state)
    {
        qint64 hinted = state.plan.from;
        std::vector<QByteArray> batch;
        for (;;) {
            qint64 bytes = 0;
            {
                std::unique_lock lock(state.mutex);
                state.writing = false;
                state.idle.notify_all();
                const auto due = [&] {
                    return state.stopping || state.queued >= state.batchBytes
                           || (state.flushing && !state.chunks.empty());
                };
                while (!due()) {
                    if (state.chunks.empty())
                        state.wake.wait(lock);
                    else if (state.wake.wait_for(lock, kBatchWait) == std::cv_status::timeout)
                        break;
                }
                if (state.stopping)
                    return;
                // Not stopping, so due or timed out with chunks queued.
                while (!state.chunks.empty() && batch.size() < kBatchChunks) {
                    bytes += state.chunks.front().size();
                    batch.push_back(std::move(state.chunks.front()));
                    state.chunks.pop_front();
                }
                state.queued -= bytes;
                state.writing = true;
                if (state.wantsDrain && state.queued <= state.plan.queueBytes / 2) {
                    state.wantsDrain = false;
                    state.calls.drained();
                }
            }
            errno = 0;
            if (!writeAll(state.fd, batch)) {
                const int error = errno != 0 ? errno : EIO;
                const std::lock_guard lock(state.mutex);
                state.writing = false;
                state.error = error;
                state.idle.notify_all();
                if (!state.stopping)
                    state.calls.failed(error);
                return;
            }
            batch.clear();
            qint64 written = 0;
            bool syncDue = false;
            {
                const std::lock_guard lock(state.mutex);
                state.written += bytes;
                written = state.written;
                syncDue = written - state.syncAsked >= state.syncStep;
            }
            if (syncDue)
                state.syncWake.notify_all();
#ifdef __linux__
            if (written - hinted >= kWritebackStep) {
                ::sync_file_range(state.fd, hinted, written - hinted, SYNC_FILE_RANGE_WRITE);
                hinted = written;
            }
#endif
        }
    }

    static void syncLoop(State &state)
    {
        qint64 recorded = state.plan.from;
        for (;;) {
            qint64 target = 0;
            {
                std::unique_lock lock(state.mutex);
                state.syncWake.wait(lock, [&] {
                    return state.stopping || state.written - state.syncAsked >= state.syncStep;
                });
                if (state.stopping)
                    return;
                target = state.written;
                state.syncAsked = target;
            }
            const bool synced = ::fdatasync(state.fd) == 0;
            const int error = errno;
            const std::lock_guard lock(state.mutex);
            if (state.stopping)
                return;
            if (!synced) {
                qCWarning(lcBackgroundDownloads) << "a staging file could not be synced:" << strerror(error);
                continue;
            }
            const qint64 every = state.plan.checkpointBytes;
            if (every > 0 && target - recorded >= every && (state.plan.total <= 0 || target < state.plan.total)) {
                recorded = target;
                state.calls.checkpoint(target);
            }
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_writer;
};

// One transfer on its own thread with its own network access manager. It
// writes the staging file and reports only by signals, queued to the
// downloader on the UI thread.
class BackgroundTransfer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString url;
        HeaderList headers;
        QString stagingPath;
        QString targetPath;
        qint64 offset = 0;
        QByteArray validator;
        bool ranged = false;
        qint64 checkpointBytes = 0;
        qint64 writeQueueBytes = 0;
        QString trustedBaseUrl;
        QByteArray pin;
    };
    explicit BackgroundTransfer(Request request) : m_request(std::move(request)) {}

public slots:
    void start()
    {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_offset = m_request.ranged ? m_request.offset : 0;
        send(QUrl(m_request.url), m_offset > 0);
    }

    // Stops and removes the staging file.
    void abort()
    {
        if (m_over)
            return;
        m_over = true;
        if (m_reply)
            m_reply->abort();
        closeFile();
        QFile::remove(m_request.stagingPath);
    }

signals:
    void head(int status, qint64 total, QByteArray validator, bool ranges, HeaderList headers);
    void progressed(qint64 bytes, qint64 total);
    void checkpoint(qint64 bytes);
    void done(qint64 bytes);
    // fileError: the system's error number of a failure to write, else 0.
    void failed(int httpCode, QString description, bool retryable, int fileError);

private:
    static constexpr qint64 kReadBuffer = 4 * 1024 * 1024;
    static constexpr int kMaxRedirects = 10;

    void send(const QUrl &url, bool withRange)
    {
        QNetworkRequest request{url};
        for (const auto &[name, value] : m_request.headers)
            request.setRawHeader(name, value);
        request.setRawHeader("Accept-Encoding", "identity");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        m_ranged = withRange;
        if (withRange) {
            request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
            request.setRawHeader("If-Range", m_request.validator);
        }
        m_headSeen = false;
        m_reply = m_network->get(request);
        // Unbounded while the writer keeps up, bounded while it is full
        // (pause()): with a bound the network thread reads the socket in
        // smaller pieces and tells the reply of every piece this thread
        // takes, 59,000 reads and 55,000 wake-ups for four 128 MiB
        // downloads of bench/bg_download against 19,500 and 18,000 without.
        m_reply->setReadBufferSize(0);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &BackgroundTransfer::onHead);
        connect(m_reply, &QNetworkReply::readyRead, this, &BackgroundTransfer::onReadable);
        connect(m_reply, &QNetworkReply::finished, this, &BackgroundTransfer::onFinished);
        if (!m_request.pin.isEmpty())
            connect(m_reply, &QNetworkReply::sslErrors, this, &BackgroundTransfer::onSslErrors);
    }

    void onSslErrors(const QList<QSslError> &errors)
    {
        acceptConfirmedCertificate(m_reply, errors, m_request.trustedBaseUrl, m_request.pin);
    }

    // Leaves the reply that was answered, so its finished() is ignored.
    void drop()
    {
        if (!m_reply)
            return;
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        // Not inside its own signal: aborted from the event loop.
        QMetaObject::invokeMethod(old, &QNetworkReply::abort, Qt::QueuedConnection);
        old->deleteLater();
    }

    void onHead()
    {
        if (m_headSeen || m_over || !m_reply)
            return;
        const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid())
            return;
        m_headSeen = true;
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400) {
            const QUrl next = m_reply->url().resolved(QUrl(QString::fromUtf8(m_reply->rawHeader("Location"))));
            const QUrl from = m_reply->url();
            drop();
            if (!next.isValid() || !isSameOrigin(from, next)) {
                fail(0, QStringLiteral("Download was redirected to another server"), false);
                return;
            }
            if (++m_redirects > kMaxRedirects) {
                fail(0, QStringLiteral("Download was redirected too often"), false);
                return;
            }
            send(next, m_ranged);
            return;
        }
        if (status == 416 && m_ranged) {
            // The server no longer has what was kept: again from byte 0.
            const QUrl at = m_reply->url();
            drop();
            m_offset = 0;
            send(at, false);
            return;
        }
        if (status < 200 || status > 299) {
            fail(status, QStringLiteral("The server answered %1").arg(status), status >= 500 || status == 408
                                                                                   || status == 429);
            return;
        }
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity") {
            fail(0, QStringLiteral("Download returned an encoded body (%1) although none was asked for")
                        .arg(QString::fromLatin1(encoding)),
                 false);
            return;
        }
        bool ok = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        qint64 total = ok ? length : -1;
        bool append = false;
        if (status == 206 && m_ranged) {
            // "bytes <first>-<last>/<size>": only a range from the kept length appends.
            const QByteArray range = m_reply->rawHeader("Content-Range").trimmed();
            static const QRegularExpression form(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));
            const QRegularExpressionMatch match = form.match(QString::fromLatin1(range));
            if (!match.hasMatch() || match.captured(1).toLongLong() != m_offset) {
                drop();
                m_offset = 0;
                send(QUrl(m_request.url), false);
                return;
            }
            append = true;
            total = match.captured(3) == u"*" ? -1 : match.captured(3).toLongLong();
        } else {
            m_offset = 0; // a 200 to a ranged request: the whole file again
            if (ok && length >= 0)
                total = length;
        }
        m_total = total;
        m_bytes = m_offset;
        m_file.setFileName(m_request.stagingPath);
        QDir().mkpath(QFileInfo(m_request.stagingPath).absolutePath());
        if (!m_file.open(append ? (QIODevice::WriteOnly | QIODevice::Append)
                                : (QIODevice::WriteOnly | QIODevice::Truncate))) {
            failToWrite(m_file.errorString());
            return;
        }
        if (append && m_file.size() != m_offset && !m_file.resize(m_offset)) {
            failToWrite(m_file.errorString());
            return;
        }
        StagingFileWriter::Calls calls;
        calls.checkpoint = [this](qint64 bytes) {
            // From the writer's threads, which call nothing once this
            // transfer has stopped the writer; a call still queued when the
            // transfer goes is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this, bytes] {
                    if (!m_over)
                        emit checkpoint(bytes);
                },
                Qt::QueuedConnection);
        };
        calls.drained = [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_paused = false;
                    if (m_reply)
                        m_reply->setReadBufferSize(0);
                    onReadable();
                },
                Qt::QueuedConnection);
        };
        calls.failed = [this](int error) {
            QMetaObject::invokeMethod(
                this, [this, error] { failToWrite(error); }, Qt::QueuedConnection);
        };
        m_writer = std::make_unique<StagingFileWriter>(
            m_file.handle(),
            StagingFileWriter::Plan{.from = m_offset, .total = m_total, .checkpointBytes = m_request.checkpointBytes,
                                    .queueBytes = m_request.writeQueueBytes},
            std::move(calls));
        if (!m_writer->isValid()) {
            failToWrite(errno);
            return;
        }
        QByteArray validator = m_reply->rawHeader("ETag");
        if (validator.isEmpty())
            validator = m_reply->rawHeader("Last-Modified");
        const bool ranges = m_reply->rawHeader("Accept-Ranges").trimmed().toLower() == "bytes";
        HeaderList headers;
        for (const auto &pair : m_reply->rawHeaderPairs())
            headers.append({pair.first.toLower(), pair.second});
        emit head(status, m_total, validator, ranges, headers);
    }

    void onReadable()
    {
        if (!m_headSeen)
            onHead();
        if (m_over || !m_file.isOpen() || !m_reply)
            return;
        take(false);
    }

    // Hands what the reply holds to the writer; until the writer's queue is
    // full unless `all`. All that is there is asked for at once: when the
    // reply holds one block of what arrived, QIODevice hands that block over
    // without copying it. Read in blocks of 1 MiB, every byte was copied once
    // more on this thread (a tenth of its time in memmove, four 128 MiB
    // downloads of bench/bg_download).
    void take(bool all)
    {
        while (m_reply && m_writer && (all || !m_paused) && m_reply->bytesAvailable() > 0) {
            QByteArray chunk = m_reply->read(m_reply->bytesAvailable());
            if (chunk.isEmpty())
                break;
            m_bytes += chunk.size();
            report();
            if (!m_writer->append(std::move(chunk)))
                pause();
        }
    }

    // The writer is full: the reply holds at most kReadBuffer more, and the
    // network thread stops reading once it does, until drained() comes. It
    // learns of the bound late: four transfers from a loopback server at
    // 1.7 GB/s into a writer slowed to 50 MB/s held at most 19-26 MiB each
    // in the reply (4-7 MiB when it was bounded throughout): about 15 ms of
    // what arrives, 2 MiB from a network of 1 Gbit/s.
    void pause()
    {
        m_paused = true;
        if (m_reply)
            m_reply->setReadBufferSize(kReadBuffer);
    }

    // The error number is read before anything else can change it.
    void failToWrite(const QString &reason, int error = errno)
    {
        fail(0, QStringLiteral("Cannot write %1: %2").arg(m_request.targetPath, reason), false, error);
    }
    void failToWrite(int error) { failToWrite(QString::fromLocal8Bit(strerror(error)), error); }

    // Stops the writer first: nothing writes to a closed file.
    void closeFile()
    {
        m_writer.reset();
        if (m_file.isOpen())
            m_file.close();
    }

    // Writes what was handed to the writer before the file is closed.
    void keepWhatArrived()
    {
        if (m_writer)
            m_writer->finish();
        closeFile();
    }

    void report()
    {
        if (m_throttle.due(m_bytes, m_total))
            emit progressed(m_bytes, m_total);
    }

    void onFinished()
    {
        if (m_over || !m_reply)
            return;
        if (!m_headSeen)
            onHead();
        if (m_over || !m_reply)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            const QString message = m_reply->errorString();
            // Keep what arrived: a later attempt may resume it.
            keepWhatArrived();
            m_over = true;
            emit failed(0, message, true, 0);
            return;
        }
        take(true);
        if (!m_file.isOpen()) {
            m_file.setFileName(m_request.stagingPath);
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                failToWrite(m_file.errorString());
                return;
            }
        }
        if (m_total > 0 && m_bytes < m_total) {
            keepWhatArrived();
            m_over = true;
            emit failed(0, QStringLiteral("The connection closed before the whole file arrived"), true, 0);
            return;
        }
        if (m_writer) {
            const int error = m_writer->finish();
            m_writer.reset();
            if (error != 0) {
                failToWrite(error);
                return;
            }
        }
        const bool flushed = ::fsync(m_file.handle()) == 0;
        m_file.close();
        QString error;
        if (!flushed || !moveIntoPlace(m_request.stagingPath, m_request.targetPath, &error)) {
            fail(0, error.isEmpty() ? QStringLiteral("Cannot write %1").arg(m_request.targetPath) : error, false);
            return;
        }
        m_over = true;
        emit done(m_bytes);
    }

    void fail(int httpCode, const QString &description, bool retryable, int fileError = 0)
    {
        if (m_over)
            return;
        m_over = true;
        drop();
        closeFile();
        QFile::remove(m_request.stagingPath);
        emit failed(httpCode, description, retryable, fileError);
    }

    Request m_request;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    // While the file is open.
    std::unique_ptr<StagingFileWriter> m_writer;
    qint64 m_offset = 0;
    qint64 m_total = -1;
    qint64 m_bytes = 0;
    TransferProgressThrottle m_throttle;
    int m_redirects = 0;
    bool m_headSeen = false;
    bool m_ranged = false;
    bool m_over = false;
    // The writer's queue is full.
    bool m_paused = false;
};

} // namespace background_detail

using background_detail::BackgroundTransfer;

// A task's record as stored.
struct BackgroundDownloader::Stored {
    BackgroundTask task;
    BackgroundTaskStatus status = BackgroundTaskStatus::enqueued;
    double progress = 0;
    qint64 expectedFileSize = -1;
    std::optional<BackgroundTaskFailure> exception;
    QByteArray validator;
    bool ranges = false;
    // Bytes of the staging file synced to disk.
    qint64 committed = 0;
};

// A task this process holds.
struct BackgroundDownloader::Held {
    BackgroundTask task;
    BackgroundTaskCredentials credentials;
    int attemptsLeft = 0;
    QThread *thread = nullptr;
    BackgroundTransfer *worker = nullptr;
    bool running = false;
    bool cancelled = false;
    std::unique_ptr<Timer> retry;
    qint64 startedAtMs = 0;
    qint64 startBytes = 0;
    int responseStatus = -1;
    HeaderList responseHeaders;
};

BackgroundDownloader::BackgroundDownloader(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    qRegisterMetaType<tarvo::BackgroundStatusUpdate>();
    qRegisterMetaType<tarvo::BackgroundProgressUpdate>();
    qRegisterMetaType<HeaderList>("HeaderList");
    if (!m_options.clock)
        m_options.clock = Clock::system();
    const QString path = m_options.databasePath;
    m_database = std::make_shared<DatabaseConnection>([path] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        sqlite::Connection db = sqlite::Connection::open(path);
        db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tasks (task_id TEXT PRIMARY KEY, grp TEXT NOT NULL, "
                                  "task TEXT NOT NULL, status TEXT NOT NULL, progress REAL NOT NULL DEFAULT 0, "
                                  "expected_size INTEGER NOT NULL DEFAULT -1, failure TEXT, validator TEXT, "
                                  "ranges INTEGER NOT NULL DEFAULT 0, committed INTEGER NOT NULL DEFAULT 0, "
                                  "updated INTEGER NOT NULL DEFAULT 0)"));
        return db;
    });
}

BackgroundDownloader::~BackgroundDownloader()
{
    for (const std::shared_ptr<Held> &held : std::as_const(m_held))
        stopWorker(*held);
}

void BackgroundDownloader::configure(int maxConcurrent, QString stagingFolder)
{
    m_maxConcurrent = std::max(1, maxConcurrent);
    if (!stagingFolder.isEmpty())
        m_staging = std::move(stagingFolder);
    schedule();
}

QString BackgroundDownloader::stagingFileName(const QString &taskId)
{
    QString name = taskId;
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.'))
            c = u'_';
    }
    return QString::fromLatin1(kTemporaryPrefix) + name;
}

namespace {

BackgroundTaskStatus statusFromName(const QString &name)
{
    for (BackgroundTaskStatus status :
         {BackgroundTaskStatus::enqueued, BackgroundTaskStatus::running, BackgroundTaskStatus::complete,
          BackgroundTaskStatus::notFound, BackgroundTaskStatus::failed, BackgroundTaskStatus::canceled,
          BackgroundTaskStatus::waitingToRetry, BackgroundTaskStatus::paused}) {
        if (backgroundTaskStatusName(status) == name)
            return status;
    }
    throw std::runtime_error("an unknown task status");
}

struct RawRecord {
    QString taskId;
    QString task;
    QString status;
    double progress = 0;
    qint64 expected = -1;
    QString failure;
    QString validator;
    bool ranges = false;
    qint64 committed = 0;
    qint64 updated = 0;
};

// Not coroutines: a lambda in a co_await expression is destroyed twice (g++ 12).
QCoro::Task<QList<RawRecord>> readRecords(DatabaseConnection &database)
{
    return database.run<QList<RawRecord>>([](sqlite::Connection &db) {
        QList<RawRecord> out;
        db.forEachRow(QStringLiteral("SELECT task_id, task, status, progress, expected_size, failure, validator, "
                                     "ranges, committed, updated FROM tasks ORDER BY rowid"),
                      {}, [&out](std::vector<sqlite::Value> &row) {
                          const auto text = [&row](int i) {
                              return std::holds_alternative<QString>(row[i]) ? std::get<QString>(row[i]) : QString();
                          };
                          const auto integer = [&row](int i) -> qint64 {
                              if (std::holds_alternative<std::int64_t>(row[i]))
                                  return std::get<std::int64_t>(row[i]);
                              if (std::holds_alternative<double>(row[i]))
                                  return qint64(std::get<double>(row[i]));
                              return 0;
                          };
                          RawRecord r;
                          r.taskId = text(0);
                          r.task = text(1);
                          r.status = text(2);
                          r.progress = std::holds_alternative<double>(row[3]) ? std::get<double>(row[3])
                                                                               : double(integer(3));
                          r.expected = integer(4);
                          r.failure = text(5);
                          r.validator = text(6);
                          r.ranges = integer(7) != 0;
                          r.committed = integer(8);
                          r.updated = integer(9);
                          out.append(std::move(r));
                      });
        return out;
    });
}

QCoro::Task<> deleteRecords(DatabaseConnection &database, QStringList ids)
{
    return database.run<void>([ids = std::move(ids)](sqlite::Connection &db) {
        for (const QString &id : ids)
            db.execute(QStringLiteral("DELETE FROM tasks WHERE task_id = ?"), {id});
    });
}

QCoro::Task<QStringList> recordIds(DatabaseConnection &database, QString group)
{
    return database.run<QStringList>([group = std::move(group)](sqlite::Connection &db) {
        QStringList ids;
        db.forEachRow(QStringLiteral("SELECT task_id FROM tasks WHERE grp = ? ORDER BY rowid"), {group},
                      [&ids](std::vector<sqlite::Value> &row) {
                          if (std::holds_alternative<QString>(row[0]))
                              ids << std::get<QString>(row[0]);
                      });
        return ids;
    });
}

} // namespace

QCoro::Task<> BackgroundDownloader::start()
{
    if (m_started)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<DatabaseConnection> database = m_database;
    const QList<RawRecord> raw = co_await readRecords(*database);
    if (!alive)
        co_return;
    QStringList unreadable;
    const qint64 nowMs = m_options.clock->now().toMSecsSinceEpoch();
    for (const RawRecord &r : raw) {
        try {
            auto stored = std::make_shared<Stored>();
            stored->task = taskFromJson(r.task);
            if (stored->task.taskId != r.taskId)
                throw std::runtime_error("the task's id differs from its record's");
            stored->status = statusFromName(r.status);
            stored->progress = r.progress;
            stored->expectedFileSize = r.expected;
            if (!r.failure.isEmpty()) {
                const json failure = json::parse(r.failure.toStdString());
                stored->exception = BackgroundTaskFailure{q(failure, "description"), failure.value("code", -1),
                                                          failure.value("fileError", 0)};
            }
            stored->validator = r.validator.toUtf8();
            stored->ranges = r.ranges;
            stored->committed = r.committed;
            // The downloader's own clean-up: a final record nobody asked for in a week goes.
            if (!isLive(stored->status) && stored->status != BackgroundTaskStatus::paused
                && nowMs - r.updated > kFinalRecordKeptMs) {
                unreadable << r.taskId;
                continue;
            }
            m_records.insert(r.taskId, std::move(stored));
        } catch (const std::exception &error) {
            qCWarning(lcBackgroundDownloads) << "dropped the download task record" << r.taskId
                                             << "that cannot be read:" << error.what();
            unreadable << r.taskId;
        }
    }
    if (!unreadable.isEmpty()) {
        co_await deleteRecords(*database, unreadable);
        if (!alive)
            co_return;
    }
    m_started = true;
    schedule();
}

QCoro::Task<> BackgroundDownloader::persist(Stored stored)
{
    const QString taskJson = QString::fromStdString(taskToJson(stored.task).dump());
    const QString failure = stored.exception ? QString::fromStdString(json{{"description", s(stored.exception->description)},
                                                                           {"code", stored.exception->httpResponseCode},
                                                                           {"fileError", stored.exception->fileError}}
                                                                          .dump())
                                             : QString();
    std::vector<sqlite::Value> values{stored.task.taskId,
                                      stored.task.group,
                                      taskJson,
                                      backgroundTaskStatusName(stored.status),
                                      stored.progress,
                                      std::int64_t(stored.expectedFileSize),
                                      failure.isEmpty() ? sqlite::Value() : sqlite::Value(failure),
                                      QString::fromUtf8(stored.validator),
                                      std::int64_t(stored.ranges ? 1 : 0),
                                      std::int64_t(stored.committed),
                                      std::int64_t(m_options.clock->now().toMSecsSinceEpoch())};
    // Not a coroutine: a lambda in a co_await expression is destroyed twice (g++ 12).
    return m_database->run<void>([values = std::move(values)](sqlite::Connection &db) {
        db.execute(QStringLiteral("INSERT INTO tasks (task_id, grp, task, status, progress, expected_size, failure, "
                                  "validator, ranges, committed, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT(task_id) DO UPDATE SET grp = excluded.grp, task = excluded.task, "
                                  "status = excluded.status, progress = excluded.progress, "
                                  "expected_size = excluded.expected_size, failure = excluded.failure, "
                                  "validator = excluded.validator, ranges = excluded.ranges, "
                                  "committed = excluded.committed, updated = excluded.updated"),
                   values);
    });
}

QCoro::Task<bool> BackgroundDownloader::enqueue(BackgroundTask task, BackgroundTaskCredentials credentials)
{
    if (!m_started || m_staging.isEmpty() || task.taskId.isEmpty() || m_held.contains(task.taskId))
        co_return false;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    auto held = std::make_shared<Held>();
    held->task = task;
    held->credentials = std::move(credentials);
    held->attemptsLeft = std::max(0, task.retries);
    m_held.insert(task.taskId, held);
    auto stored = std::make_shared<Stored>();
    stored->task = task;
    stored->status = BackgroundTaskStatus::enqueued;
    m_records.insert(task.taskId, stored);
    try {
        co_await persist(*stored);
    } catch (const std::exception &error) {
        qCWarning(lcBackgroundDownloads) << "a download task was not recorded:" << error.what();
        if (alive) {
            m_held.remove(task.taskId);
            m_records.remove(task.taskId);
        }
        co_return false;
    }
    if (!alive)
        co_return false;
    if (held->cancelled)
        co_return true;
    BackgroundStatusUpdate update;
    update.task = task;
    update.status = BackgroundTaskStatus::enqueued;
    emit statusChanged(update);
    m_waiting.push_back(task.taskId);
    schedule();
    co_return true;
}

void BackgroundDownloader::schedule()
{
    if (!m_started || m_staging.isEmpty())
        return;
    while (m_running < m_maxConcurrent && !m_waiting.empty()) {
        const QString id = m_waiting.front();
        m_waiting.pop_front();
        const std::shared_ptr<Held> held = m_held.value(id);
        if (!held || held->cancelled || held->running)
            continue;
        held->running = true;
        ++m_running;
        runDetached(startTransfer(id), lcBackgroundDownloads, "a background transfer");
    }
}

QCoro::Task<> BackgroundDownloader::startTransfer(QString taskId)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<Held> held = m_held.value(taskId);
    const std::shared_ptr<Stored> stored = m_records.value(taskId);
    if (!held || !stored)
        co_return;
    const QString staging = m_staging + QLatin1Char('/') + stagingFileName(taskId);
    // What a resumed transfer may keep: a staging file no smaller than its
    // last checkpoint and no larger than the file.
    qint64 offset = 0;
    const QFileInfo kept(staging);
    if (kept.exists()) {
        const qint64 size = kept.size();
        const bool resumable = held->task.allowPause && stored->ranges && !stored->validator.isEmpty();
        if (resumable && size >= stored->committed && (stored->expectedFileSize <= 0 || size <= stored->expectedFileSize))
            offset = size;
        else {
            if (resumable)
                qCWarning(lcBackgroundDownloads) << "the staging file of" << taskId << "holds" << size
                                                 << "bytes, its record" << stored->committed << "of"
                                                 << stored->expectedFileSize << "; starting again from 0";
            QFile::remove(staging);
        }
    }
    stored->status = BackgroundTaskStatus::running;
    stored->exception.reset();
    try {
        co_await persist(*stored);
    } catch (const std::exception &error) {
        qCWarning(lcBackgroundDownloads) << "a download task's start was not recorded:" << error.what();
    }
    if (!alive || held->cancelled)
        co_return;
    BackgroundStatusUpdate running;
    running.task = held->task;
    running.status = BackgroundTaskStatus::running;
    emit statusChanged(running);

    BackgroundTransfer::Request request;
    QUrl url(held->task.url);
    if (!held->credentials.query.isEmpty()) {
        QUrlQuery query(url);
        for (const auto &[key, value] : held->credentials.query)
            query.addQueryItem(key, value);
        url.setQuery(query);
    }
    request.url = url.toString(QUrl::FullyEncoded);
    request.headers = held->task.headers + held->credentials.headers;
    request.stagingPath = staging;
    request.targetPath = held->task.filePath();
    request.offset = offset;
    request.validator = stored->validator;
    request.ranged = offset > 0;
    request.checkpointBytes = m_options.checkpointBytes;
    request.writeQueueBytes = m_options.writeQueueBytes;
    request.trustedBaseUrl = held->credentials.trustedBaseUrl;
    request.pin = held->credentials.pinnedSha256;
    held->startedAtMs = m_options.clock->elapsedMs();
    held->startBytes = offset;
    held->thread = new QThread;
    held->thread->setObjectName(QStringLiteral("background download"));
    held->worker = new BackgroundTransfer(std::move(request));
    held->worker->moveToThread(held->thread);
    QObject::connect(held->thread, &QThread::finished, held->worker, &QObject::deleteLater);
    QObject::connect(held->thread, &QThread::finished, held->thread, &QObject::deleteLater);
    BackgroundTransfer *worker = held->worker;
    connect(worker, &BackgroundTransfer::head, this,
            [this, taskId](int status, qint64 total, QByteArray validator, bool ranges, HeaderList headers) {
                onHead(taskId, status, total, std::move(validator), ranges, std::move(headers));
            });
    connect(worker, &BackgroundTransfer::progressed, this,
            [this, taskId](qint64 bytes, qint64 total) { onProgress(taskId, bytes, total); });
    connect(worker, &BackgroundTransfer::checkpoint, this,
            [this, taskId](qint64 bytes) { onCheckpoint(taskId, bytes); });
    connect(worker, &BackgroundTransfer::done, this, [this, taskId](qint64 bytes) { onDone(taskId, bytes); });
    connect(worker, &BackgroundTransfer::failed, this,
            [this, taskId](int code, QString description, bool retryable, int fileError) {
                onFailed(taskId, code, std::move(description), retryable, fileError);
            });
    held->thread->start();
    QMetaObject::invokeMethod(worker, &BackgroundTransfer::start, Qt::QueuedConnection);
}

void BackgroundDownloader::stopWorker(Held &held)
{
    if (held.worker) {
        held.worker->disconnect(this);
        BackgroundTransfer *worker = held.worker;
        // Waits for it: a cancelled task's staging file is gone afterwards.
        QMetaObject::invokeMethod(worker, [worker] { worker->abort(); }, Qt::BlockingQueuedConnection);
        held.worker = nullptr;
    }
    if (held.thread) {
        held.thread->quit();
        held.thread->wait();
        held.thread = nullptr;
    }
    if (held.running) {
        held.running = false;
        --m_running;
    }
}

void BackgroundDownloader::onHead(const QString &taskId, int status, qint64 total, QByteArray validator, bool ranges,
                                  HeaderList headers)
{
    const std::shared_ptr<Held> held = m_held.value(taskId);
    const std::shared_ptr<Stored> stored = m_records.value(taskId);
    if (!held || !stored)
        return;
    held->responseStatus = status;
    held->responseHeaders = std::move(headers);
    // A whole answer restarts the count.
    if (status != 206)
        held->startBytes = 0;
    stored->expectedFileSize = total;
    stored->validator = std::move(validator);
    stored->ranges = ranges && held->task.allowPause;
    if (status != 206)
        stored->committed = 0;
    runDetached(persist(*stored), lcBackgroundDownloads, "a download task's record");
}

void BackgroundDownloader::onProgress(const QString &taskId, qint64 bytes, qint64 total)
{
    const std::shared_ptr<Held> held = m_held.value(taskId);
    const std::shared_ptr<Stored> stored = m_records.value(taskId);
    if (!held || !stored)
        return;
    BackgroundProgressUpdate update;
    update.task = held->task;
    update.expectedFileSize = total;
    update.progress = total > 0 ? std::clamp(double(bytes) / double(total), 0.0, 1.0) : -1;
    stored->progress = std::max(0.0, update.progress);
    const qint64 elapsed = m_options.clock->elapsedMs() - held->startedAtMs;
    const qint64 moved = bytes - held->startBytes;
    if (elapsed >= 500 && moved > 0) {
        const double perSecond = double(moved) * 1000.0 / double(elapsed);
        update.networkSpeed = perSecond / 1e6;
        if (total > 0)
            update.timeRemainingUs = qint64(double(total - bytes) / perSecond * 1e6);
    }
    emit progressChanged(update);
}

void BackgroundDownloader::onCheckpoint(const QString &taskId, qint64 bytes)
{
    const std::shared_ptr<Stored> stored = m_records.value(taskId);
    if (!stored)
        return;
    stored->committed = bytes;
    runDetached(persist(*stored), lcBackgroundDownloads, "a download task's checkpoint");
}

void BackgroundDownloader::onDone(const QString &taskId, qint64 bytes)
{
    const std::shared_ptr<Held> held = m_held.value(taskId);
    if (!held)
        return;
    stopWorker(*held);
    BackgroundStatusUpdate update;
    update.task = held->task;
    update.status = BackgroundTaskStatus::complete;
    update.responseStatusCode = held->responseStatus == 206 ? 200 : held->responseStatus;
    update.responseHeaders = held->responseHeaders;
    for (const auto &[name, value] : held->responseHeaders) {
        if (name == "content-type")
            update.mimeType = QString::fromLatin1(value);
    }
    if (const std::shared_ptr<Stored> stored = m_records.value(taskId)) {
        stored->progress = 1;
        stored->committed = bytes;
        if (stored->expectedFileSize <= 0)
            stored->expectedFileSize = bytes;
    }
    runDetached(settle(taskId, std::move(update)), lcBackgroundDownloads, "a finished download task");
}

void BackgroundDownloader::onFailed(const QString &taskId, int httpCode, QString description, bool retryable,
                                    int fileError)
{
    const std::shared_ptr<Held> held = m_held.value(taskId);
    if (!held)
        return;
    stopWorker(*held);
    BackgroundStatusUpdate update;
    update.task = held->task;
    update.responseStatusCode = httpCode > 0 ? httpCode : -1;
    if (retryable && held->attemptsLeft > 0) {
        --held->attemptsLeft;
        qCInfo(lcBackgroundDownloads) << "download task" << taskId << "failed (" << description << "), retrying";
        update.status = BackgroundTaskStatus::waitingToRetry;
        const std::shared_ptr<Stored> stored = m_records.value(taskId);
        if (stored)
            stored->status = update.status;
        const QPointer<BackgroundDownloader> self(this);
        const std::shared_ptr<Stored> record = stored;
        held->retry = m_options.clock->singleShot(m_options.retryDelay, [self, taskId] {
            if (!self)
                return;
            const std::shared_ptr<Held> again = self->m_held.value(taskId);
            if (!again || again->cancelled)
                return;
            again->retry.reset();
            self->m_waiting.push_front(taskId);
            self->schedule();
        });
        if (record)
            runDetached(announceRecorded(*record, update), lcBackgroundDownloads, "a download task waiting to retry");
        schedule();
        return;
    }
    QFile::remove(m_staging + QLatin1Char('/') + stagingFileName(taskId));
    update.status = httpCode == 404 ? BackgroundTaskStatus::notFound : BackgroundTaskStatus::failed;
    update.exception = BackgroundTaskFailure{description, httpCode > 0 ? httpCode : -1, fileError};
    runDetached(settle(taskId, std::move(update)), lcBackgroundDownloads, "a failed download task");
}

QCoro::Task<> BackgroundDownloader::announceRecorded(Stored stored, BackgroundStatusUpdate update)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await persist(stored);
    if (alive)
        emit statusChanged(update);
}

// A final status: recorded, then the task is let go and the status announced.
QCoro::Task<> BackgroundDownloader::settle(QString taskId, BackgroundStatusUpdate update)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    m_held.remove(taskId);
    if (const std::shared_ptr<Stored> stored = m_records.value(taskId)) {
        stored->status = update.status;
        stored->exception = update.exception;
        try {
            co_await persist(*stored);
        } catch (const std::exception &error) {
            qCWarning(lcBackgroundDownloads) << "a download task's end was not recorded:" << error.what();
        }
        if (!alive)
            co_return;
    }
    emit statusChanged(update);
    schedule();
}

void BackgroundDownloader::cancelTaskWithId(const QString &taskId)
{
    const std::shared_ptr<Held> held = m_held.value(taskId);
    if (!held || held->cancelled)
        return;
    held->cancelled = true;
    held->retry.reset();
    const bool hadWorker = held->worker != nullptr;
    stopWorker(*held);
    if (!hadWorker)
        QFile::remove(m_staging + QLatin1Char('/') + stagingFileName(taskId));
    std::erase(m_waiting, taskId);
    BackgroundStatusUpdate update;
    update.task = held->task;
    update.status = BackgroundTaskStatus::canceled;
    runDetached(settle(taskId, std::move(update)), lcBackgroundDownloads, "a cancelled download task");
}

void BackgroundDownloader::cancelAll()
{
    const QStringList ids = m_held.keys();
    for (const QString &id : ids)
        cancelTaskWithId(id);
}

QCoro::Task<QList<BackgroundTaskRecord>> BackgroundDownloader::allRecords(QString group)
{
    co_await start();
    QList<BackgroundTaskRecord> out;
    // In the records' order: the database's.
    const std::shared_ptr<DatabaseConnection> database = m_database;
    const QStringList order = co_await recordIds(*database, group);
    for (const QString &id : order) {
        const std::shared_ptr<Stored> stored = m_records.value(id);
        if (!stored)
            continue;
        out.append({stored->task, stored->status, stored->progress, stored->expectedFileSize, stored->exception});
    }
    co_return out;
}

QCoro::Task<> BackgroundDownloader::deleteRecordWithId(QString taskId)
{
    m_records.remove(taskId);
    return deleteRecords(*m_database, {taskId});
}

QCoro::Task<> BackgroundDownloader::rescheduleKilledTasks()
{
    co_await start();
    QStringList killed;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        if (isLive((*it)->status) && !m_held.contains(it.key()))
            killed << it.key();
    }
    for (const QString &id : std::as_const(killed)) {
        const std::shared_ptr<Stored> stored = m_records.value(id);
        if (!stored || m_held.contains(id))
            continue;
        auto held = std::make_shared<Held>();
        held->task = stored->task;
        if (m_options.authority) {
            if (const auto credentials = m_options.authority->credentialsFor(stored->task.url))
                held->credentials = *credentials;
        }
        held->attemptsLeft = std::max(0, stored->task.retries);
        m_held.insert(id, held);
        qCInfo(lcBackgroundDownloads) << "rescheduled the download task" << id << "of an ended run";
        m_waiting.push_back(id);
    }
    schedule();
}

QSet<QString> BackgroundDownloader::heldTaskIds() const
{
    QSet<QString> ids;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

QCoro::Task<> BackgroundDownloader::close()
{
    for (const std::shared_ptr<Held> &held : std::as_const(m_held))
        stopWorker(*held);
    m_held.clear();
    m_waiting.clear();
    const std::shared_ptr<DatabaseConnection> database = m_database;
    co_await database->close();
}

} // namespace tarvo

#include "background_downloader.moc"
