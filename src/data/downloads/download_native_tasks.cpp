// The background downloader's tasks of one server's downloads.

#include "data/downloads/download_native_tasks.h"

#include "data/downloads/download_deletion.h"
#include "data/downloads/download_follow_up.h"
#include "data/downloads/download_ledger.h"
#include "data/downloads/download_progress_tracker.h"

#include <async_support/co_return_copy.h>

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

// Turns a native failure into the text a person reads. A missing failure goes in as an empty
// string, so the wording for "nothing known" also comes from the shared rules and the callers need
// no case of their own.
QString download_detail::nativeFailureText(const std::optional<BackgroundTaskFailure> &failure)
{
    return rules::friendlyDownloadFailure(failure ? failure->description : QString());
}

namespace {

// A native task failed its TLS handshake: the item goes on with the worker engine.
class TlsRejected : public std::runtime_error {
public:
    TlsRejected() : std::runtime_error("the server rejected the background downloader's TLS handshake") {}
};

// Thrown by downloadWithPlugin when the downloader answers an enqueue with false.
const QString kEnqueueRefusedText = QStringLiteral("Failed to enqueue background download");

// Reads one text field from the JSON that taskMetadata wrote into a task. Text that is no JSON, a
// value that is no object, a missing key and a field that is no string all give nullopt. Update
// handlers can therefore ignore a task they cannot place instead of throwing inside a callback.
std::optional<QString> metadataText(const BackgroundTask &task, const char *key)
{
    try {
        const nlohmann::json meta = nlohmann::json::parse(task.metaData.toStdString());
        if (!meta.is_object())
            return std::nullopt;
        const auto found = meta.find(key);
        if (found == meta.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

// Splits the access token off a media URL and its headers: the records keep
// neither, the transfer adds them when it starts.
std::pair<QString, BackgroundTaskCredentials> withoutCredentials(const QString &url, HeaderList &headers)
{
    BackgroundTaskCredentials credentials;
    QUrl parsed(url);
    QUrlQuery query(parsed);
    // Both spellings of the token parameter are taken in any letter case. A query of
    // "x=2&API_KEY=T" leaves "x=2" in the URL and puts API_KEY=T into the credentials.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("ApiKey"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("api_key"), Qt::CaseInsensitive) == 0)
            credentials.query.append({key, value});
    }
    // Removal matches a key exactly, so it uses the spelling found in the URL. It runs on the
    // collected list, after the loop over the query items has ended.
    for (const auto &[key, value] : std::as_const(credentials.query))
        query.removeAllQueryItems(key);
    parsed.setQuery(query);
    HeaderList kept;
    for (auto &pair : headers) {
        if (pair.first.compare("Authorization", Qt::CaseInsensitive) == 0
            || pair.first.compare("X-Emby-Token", Qt::CaseInsensitive) == 0)
            credentials.headers.append(pair);
        else
            kept.append(pair);
    }
    // The caller's list is changed in place: after this call it holds only headers that may be
    // stored with the task.
    headers = kept;
    return {parsed.toString(QUrl::FullyEncoded), credentials};
}

} // namespace

// How a native transfer ended. Either the response or the error is set: the waiting code looks at
// the error first and reads the response without a further check when there is none.
struct DownloadNativeTasks::NativeOutcome {
    std::optional<DownloadEngineResponse> response;
    std::exception_ptr error;
};

// One download the background downloader carries for this service.
struct DownloadNativeTasks::NativeContext {
    QString label;
    QString itemId;
    DownloadQuality quality = DownloadQuality::original;
    QString savePath;
    QString url;
    download_detail::TransferProgress progress;
    // Both places that create a context call start() on it before they put it into the map. The
    // coroutine that carries the download waits on its future.
    QPromise<std::shared_ptr<NativeOutcome>> result;
    // The first outcome wins. A final status update and stop() can both reach the same context,
    // and a promise that has finished must not get a second result.
    bool settled = false;
    // Updates are matched against this id as well as the item, so a late update of an earlier task
    // for the same item does not end the current one.
    QString taskId;

    void settle(std::shared_ptr<NativeOutcome> outcome)
    {
        if (settled)
            return;
        settled = true;
        result.addResult(std::move(outcome));
        result.finish();
    }
    void fail(std::exception_ptr error)
    {
        auto outcome = std::make_shared<NativeOutcome>();
        outcome->error = std::move(error);
        settle(std::move(outcome));
    }
};

// Keeps references to the ledger, tracker, follow-up and deletion objects, so they must outlive
// this one. The coordinator's handlers capture `this`, which is why stop() and detach() exist to
// undo the registration.
DownloadNativeTasks::DownloadNativeTasks(DownloadLedger &ledger,
                                         const ServerDownloadService::Collaborators &collaborators,
                                         DownloadProgressTracker &tracker, DownloadFollowUp &followUp,
                                         DownloadDeletion &deletion)
    : m_ledger(ledger)
    , m_c(collaborators)
    , m_tracker(tracker)
    , m_followUp(followUp)
    , m_deletion(deletion)
    , m_engine(m_c.clock, m_c.engineTiming)
{
    // A self-signed certificate the user confirmed for this server holds for
    // its downloads too, and only for its own host and port.
    if (const auto *base = dynamic_cast<const ServerClientBase *>(m_c.client.get()))
        m_engine.trustCertificate(m_c.client->baseUrl(), base->httpShared()->options().pinnedCertificateSha256);
    // The coordinator is optional. Without one canTransferInBackground answers false and downloads
    // stay with the worker engine.
    if (m_c.coordinator) {
        m_c.coordinator->attach(
            this, [this](const BackgroundProgressUpdate &update) { onTaskProgress(update); },
            [this](const BackgroundStatusUpdate &update) { onTaskStatus(update); });
    }
}

// Ends this service's part in its native downloads. The coordinator forgets the handlers first,
// then each context fails with a cancel error, so no coroutine stays suspended on a future that
// would never finish. Contexts that already have an outcome ignore the call.
void DownloadNativeTasks::stop()
{
    if (m_c.coordinator)
        m_c.coordinator->forget(this);
    for (const std::shared_ptr<NativeContext> &context : std::as_const(m_contexts))
        context->fail(std::make_exception_ptr(
            HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"))));
}

// Unlike stop(), this leaves the contexts unsettled: code waiting for an outcome is not woken by
// it.
void DownloadNativeTasks::detach()
{
    if (m_c.coordinator)
        m_c.coordinator->detach(this);
}

// Directs the updates of one task to this object. The coordinator is used without a null check, so
// callers must know there is one. The context has to be in the map before the claim, or an early
// update would be handled as unattended.
void DownloadNativeTasks::claim(const QString &taskId)
{
    m_c.coordinator->claim(
        taskId, this, [this](const BackgroundProgressUpdate &update) { onTaskProgress(update); },
        [this](const BackgroundStatusUpdate &update) { onTaskStatus(update); });
}

// Joins the item id, "::" and the clock's milliseconds times 1000. Item "a1" at 1700000000123 ms
// becomes "a1::1700000000123000". The time part sets a later attempt for the same item apart from
// an earlier one.
QString DownloadNativeTasks::newTaskId(const QString &itemId, const Clock &clock)
{
    return itemId + QStringLiteral("::") + QString::number(clock.now().toMSecsSinceEpoch() * 1000);
}

// These fields travel with the task and are what is left to work from when no context is held for
// it. The key names must stay the same as those itemIdForTask and savePathForTask read, also for
// tasks that are already queued.
QString DownloadNativeTasks::taskMetadata(const QString &itemId, DownloadQuality quality, const QString &savePath)
{
    nlohmann::ordered_json meta;
    meta["itemId"] = itemId.toStdString();
    meta["quality"] = downloadQualityName(quality).toStdString();
    meta["savePath"] = savePath.toStdString();
    return QString::fromStdString(meta.dump());
}

std::optional<QString> DownloadNativeTasks::itemIdForTask(const BackgroundTask &task)
{
    return metadataText(task, "itemId");
}

std::optional<QString> DownloadNativeTasks::savePathForTask(const BackgroundTask &task)
{
    return metadataText(task, "savePath");
}

// Builds again the credentials that a task's record leaves out, from the client's current token.
// There is no answer when the client has no base URL or no token, or when the URL does not belong
// to its server, so the token is not added to a request for another host.
std::optional<BackgroundTaskCredentials> DownloadNativeTasks::credentialsFor(const MediaServerClient &client,
                                                                              const QString &url)
{
    const QString base = client.baseUrl();
    const std::optional<QString> token = client.accessToken();
    if (base.isEmpty() || !token || token->isEmpty())
        return std::nullopt;
    const QUrl asked(url);
    const QUrl server(base);
    if (asked.scheme() != server.scheme() || asked.host() != server.host() || asked.port() != server.port()
        || !asked.path().startsWith(server.path()))
        return std::nullopt;
    BackgroundTaskCredentials credentials;
    credentials.query.append({QStringLiteral("ApiKey"), *token});
    credentials.headers = rules::authHeaders(token);
    // The certificate pin is known only to clients built on ServerClientBase; for others the token
    // is passed on without it.
    if (const auto *serverBase = dynamic_cast<const ServerClientBase *>(&client)) {
        credentials.trustedBaseUrl = base;
        credentials.pinnedSha256 = serverBase->httpShared()->options().pinnedCertificateSha256;
    }
    return credentials;
}

// Recognises a refused TLS handshake by words in the failure text. The text is lower-cased first,
// so entries in the word list must be lower case too: "SSLHandshakeException" is found through
// "handshake". A match has a lasting effect, since transferAttempt then lists the whole server for
// the worker engine; a word that is too general would move servers over for unrelated errors.
bool DownloadNativeTasks::looksLikeTlsError(const std::optional<BackgroundTaskFailure> &failure)
{
    if (!failure)
        return false;
    const QString text = failure->description.toLower();
    for (const char *word : {"certificate", "handshake", "ssl", "trust anchor", "cert path", "certpath"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// Tells whether this server is on the stored list of those the background downloader cannot reach
// over TLS. The answer is kept together with the text it was read from, and the JSON is parsed
// again only when the preference has changed.
bool DownloadNativeTasks::serverNeedsLegacyTls() const
{
    const QString text = m_c.preferences->get(D::legacyDownloadEngineServers);
    if (text == m_legacyTlsText)
        return m_legacyTls;
    // The text is remembered before it is parsed, so a malformed list counts as "no" and is logged
    // once, not at each question.
    m_legacyTlsText = text;
    m_legacyTls = false;
    if (text.isEmpty())
        return false;
    try {
        const nlohmann::json list = nlohmann::json::parse(text.toStdString());
        if (list.is_array()) {
            const std::string base = m_c.client->baseUrl().toStdString();
            for (const nlohmann::json &entry : list) {
                // Entries are compared as whole strings with the base URL, in the same form in
                // which markServerNeedsLegacyTls writes them.
                if (entry.is_string() && entry.get<std::string>() == base)
                    m_legacyTls = true;
            }
        }
    } catch (const nlohmann::json::exception &error) {
        qCDebug(lcDownloads) << "the legacy-TLS server list does not read as a list:" << error.what();
    }
    return m_legacyTls;
}

QCoro::Task<> DownloadNativeTasks::markServerNeedsLegacyTls()
{
    // What is needed from the members is read before the only co_await, so this detached coroutine
    // does not touch the object after it resumes.
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::string base = m_c.client->baseUrl().toStdString();
    nlohmann::json list = nlohmann::json::array();
    try {
        const nlohmann::json read = nlohmann::json::parse(preferences->get(D::legacyDownloadEngineServers).toStdString());
        if (read.is_array())
            list = read;
    } catch (const nlohmann::json::exception &error) {
        // an empty or bad text counts as an empty list and is replaced
        qCDebug(lcDownloads) << "the legacy-TLS server list is replaced:" << error.what();
    }
    // A server that is already listed ends the call without a write, which keeps the list free of
    // duplicates when several downloads are refused at once.
    for (const nlohmann::json &entry : list) {
        if (entry.is_string() && entry.get<std::string>() == base)
            co_return;
    }
    list.push_back(base);
    const QString text = QString::fromStdString(list.dump());
    co_await preferences->set(D::legacyDownloadEngineServers, text);
}

// Decides which engine a new download starts with. Only original files are handed to the
// background downloader; other qualities go to the worker engine, as do all downloads when there
// is no coordinator or the server is on the legacy-TLS list.
bool DownloadNativeTasks::canTransferInBackground(DownloadQuality quality) const
{
    if (quality != DownloadQuality::original)
        return false;
    return m_c.coordinator && !serverNeedsLegacyTls();
}

// Waits until each unfinished download in the ledger has a native task, or until the timeout. It
// looks again every 250 ms: with a timeout of 1000 ms the checks come at about 0, 250, 500, 750
// and 1000 ms, and the last one returns in any case. The ticket is tested after each pause, before
// the ledger is read again.
QCoro::Task<> DownloadNativeTasks::waitForNativeHandoff(std::chrono::milliseconds timeout)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<Clock> clock = m_c.clock;
    const qint64 until = clock->elapsedMs() + timeout.count();
    while (alive) {
        bool preparing = false;
        for (auto it = m_ledger.progress.cbegin(); it != m_ledger.progress.cend(); ++it) {
            if (it->complete || it->error)
                continue;
            // A download without a context, or with one that has no task id yet, still counts as
            // being prepared.
            const std::shared_ptr<NativeContext> context = m_contexts.value(it.key());
            if (!context || context->taskId.isEmpty())
                preparing = true;
        }
        if (!preparing || clock->elapsedMs() >= until)
            co_return;
        co_await clock->after(250ms);
    }
}

// Makes one attempt at a transfer, natively if `native` says so, otherwise or after a refused TLS
// handshake with the worker engine. The flag is shared with the caller: once cleared here, further
// attempts with it skip the native path. Other errors of the native path pass through to the
// caller unchanged.
QCoro::Task<DownloadEngineResponse> DownloadNativeTasks::transferAttempt(
    QString url, std::shared_ptr<CancelToken> token, HeaderList headers, AggregatedItem full, qint64 estimate,
    download_detail::TransferProgress progress, DownloadQuality quality, QString savePath, std::shared_ptr<bool> native)
{
    const FlowTicket alive = m_ledger.alive();
    if (*native) {
        bool rejected = false;
        std::optional<DownloadEngineResponse> response;
        try {
            response = co_await downloadWithPlugin(url, token, headers, full, progress, quality, savePath);
        } catch (const TlsRejected &) {
            // Only noted here, because a handler may not contain co_await and the fallback has to
            // wait for the worker engine.
            rejected = true;
        }
        if (response)
            co_return copyOf(*response);
        // The object may be gone after the wait, so this test must come before the members below
        // are used.
        if (!alive)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
        if (rejected) {
            qCInfo(lcDownloads) << "the background downloader's TLS handshake was refused; the worker engine goes on";
            *native = false;
            // Detached, so the fallback transfer does not wait for the preference to be stored.
            runDetached(markServerNeedsLegacyTls(), lcDownloads, "the legacy-TLS server list");
        }
    }
    // The worker engine reports bytes only: the rate is measured here.
    const LegacyDownloadEngine::Progress bytes = [progress](qint64 received, qint64 total) {
        progress(received, total, std::nullopt, std::nullopt);
    };
    const DownloadEngineResponse answer
        = co_await m_engine.downloadWithHangGuard(url, savePath, token, estimate, bytes, headers);
    co_return answer;
}

// Hands a download to the background downloader and suspends until onTaskStatus or stop() settles
// its context. The order matters: the context goes into the map, then the task is claimed, then it
// is enqueued. A task that ran before its context was known would have its updates treated as
// unattended, and this coroutine would keep waiting.
QCoro::Task<DownloadEngineResponse> DownloadNativeTasks::downloadWithPlugin(
    QString url, std::shared_ptr<CancelToken> token, HeaderList headers, AggregatedItem full,
    download_detail::TransferProgress progress, DownloadQuality quality, QString savePath)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    co_await coordinator->ensureInitialized();
    // Here and after the later waits, a dead ticket means no member may be touched any more. A
    // result is owed to the caller, so the flow ends with a cancel error instead of a plain
    // return.
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    const QString id = full.id();
    auto context = std::make_shared<NativeContext>();
    context->label = download_detail::notificationLabel(full);
    context->itemId = id;
    context->quality = quality;
    context->savePath = savePath;
    context->progress = progress;
    context->result.start();
    // Taken before the task is enqueued: an outcome that arrives while enqueue is still being
    // awaited is kept in the future.
    QFuture<std::shared_ptr<NativeOutcome>> future = context->result.future();

    BackgroundTask task;
    task.taskId = newTaskId(id, *m_c.clock);
    // This also strips the auth headers from `headers`, so it has to run before they are copied
    // into the task.
    std::pair<QString, BackgroundTaskCredentials> split = withoutCredentials(url, headers);
    BackgroundTaskCredentials credentials = split.second;
    task.url = split.first;
    context->url = split.first;
    const QFileInfo target(savePath);
    task.directory = QDir::cleanPath(target.absolutePath());
    task.filename = target.fileName();
    task.headers = headers;
    task.group = QString::fromLatin1(BackgroundDownloadCoordinator::kGroup);
    task.requiresWifi = m_c.preferences->get(D::downloadWifiOnly);
    // Original files get three retries and may be paused; other qualities get neither.
    task.retries = quality == DownloadQuality::original ? 3 : 0;
    task.allowPause = quality == DownloadQuality::original;
    task.metaData = taskMetadata(id, quality, savePath);
    task.displayName = context->label;
    // Gives the native transfer the same certificate pin that the constructor gave the worker
    // engine, bound to this server's base URL.
    if (const auto *base = dynamic_cast<const ServerClientBase *>(m_c.client.get())) {
        credentials.trustedBaseUrl = m_c.client->baseUrl();
        credentials.pinnedSha256 = base->httpShared()->options().pinnedCertificateSha256;
    }
    context->taskId = task.taskId;
    m_contexts.insert(id, context);
    const QString taskId = task.taskId;
    // A weak pointer, so a token that lives on does not keep the coordinator alive; a cancel after
    // the coordinator is gone does nothing.
    const std::weak_ptr<BackgroundDownloadCoordinator> weakCoordinator = coordinator;
    // Cancelling only asks the downloader to stop the task. The wait below ends with the status
    // update that follows, not with this call.
    const int cancelId = token->onCancel([weakCoordinator, taskId] {
        if (const std::shared_ptr<BackgroundDownloadCoordinator> held = weakCoordinator.lock())
            held->downloader().cancelTaskWithId(taskId);
    });
    // Removes the context only if the map still holds this very one, since a newer download of the
    // same item may have taken its place. It uses members, so it may run only while the ticket is
    // alive.
    const auto release = [this, id, context, token, cancelId] {
        token->removeCallback(cancelId);
        if (m_contexts.value(id) == context)
            m_contexts.remove(id);
    };
    // Catches a cancel that came before the callback was registered, for example during
    // ensureInitialized, so nothing is enqueued for it.
    if (token->isCancelled()) {
        release();
        const QString reason = token->reason().isEmpty() ? QStringLiteral("Download cancelled") : token->reason();
        throw HttpClientException(HttpClientException::Kind::cancel, reason);
    }
    claim(taskId);
    BackgroundDownloader &downloader = coordinator->downloader();
    const bool enqueued = co_await downloader.enqueue(task, credentials);
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    // A refused task is given up at once instead of being waited for, and its context must not
    // stay behind as if a transfer were running.
    if (!enqueued) {
        release();
        throw HttpClientException(HttpClientException::Kind::unknown, kEnqueueRefusedText);
    }
    const std::shared_ptr<NativeOutcome> outcome = co_await future;
    if (!alive)
        throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
    release();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return copyOf(*outcome->response);
}

// Passes a task's progress on to whoever started or adopted the download. Updates with no readable
// item id, with no context, or from another task of the same item are dropped.
void DownloadNativeTasks::onTaskProgress(const BackgroundProgressUpdate &update)
{
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        return;
    const std::shared_ptr<NativeContext> context = m_contexts.value(*id);
    if (!context || context->taskId != update.task.taskId)
        return;
    // Fractions outside 0 to 1 and updates without a known file size carry no usable byte count.
    if (update.progress < 0 || update.progress > 1 || update.expectedFileSize <= 0)
        return;
    // The downloader's own measure: megabytes per second and microseconds left.
    std::optional<qint64> rate;
    // A negative speed means there is no measurement and stays empty. 2.5 megabytes per second
    // becomes 2500000 bytes per second.
    if (update.networkSpeed >= 0)
        rate = qint64(std::llround(update.networkSpeed * 1e6));
    std::optional<qint64> eta;
    // Whole seconds, rounded down: 90500000 microseconds give 90.
    if (update.timeRemainingUs >= 0)
        eta = update.timeRemainingUs / 1'000'000;
    // The received bytes are worked out from the fraction: 0.25 of 8000000 bytes is reported as
    // 2000000.
    if (context->progress)
        context->progress(qint64(std::llround(update.progress * double(update.expectedFileSize))),
                          update.expectedFileSize, rate, eta);
}

// Translates a task's final status into the outcome of its context, which wakes the coroutine
// waiting for it. An update that matches no current context goes to handleUnattendedTaskUpdate,
// which works from the task's metadata and the stored row alone.
void DownloadNativeTasks::onTaskStatus(const BackgroundStatusUpdate &update)
{
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        return;
    const std::shared_ptr<NativeContext> context = m_contexts.value(*id);
    if (!context || context->taskId != update.task.taskId) {
        runDetached(handleUnattendedTaskUpdate(update), lcDownloads, "a background download's update");
        return;
    }
    const QString path = QUrl(context->url).path();
    // A status of 1 or more makes a bad-response error with that code; anything lower means no
    // HTTP answer is known and gives an error of unknown kind. The request path is set without the
    // query.
    const auto failWith = [&](int status) {
        const QString text = download_detail::nativeFailureText(update.exception);
        HttpClientException error = status >= 1
                                        ? HttpClientException(HttpClientException::Kind::badResponse, text, status)
                                        : HttpClientException(HttpClientException::Kind::unknown, text);
        error.setRequestPath(path);
        context->fail(std::make_exception_ptr(std::move(error)));
    };
    switch (update.status) {
    // The task is still under way in these states, so the context stays open.
    case BackgroundTaskStatus::enqueued:
    case BackgroundTaskStatus::running:
    case BackgroundTaskStatus::waitingToRetry:
    case BackgroundTaskStatus::paused:
        return;
    case BackgroundTaskStatus::complete: {
        auto outcome = std::make_shared<NativeOutcome>();
        DownloadEngineResponse response;
        response.url = context->url;
        // A completed task that reports no status code counts as 200.
        response.statusCode = update.responseStatusCode > 0 ? update.responseStatusCode : 200;
        QByteArray type = update.mimeType.toUtf8();
        QByteArray disposition;
        for (const auto &[name, value] : update.responseHeaders) {
            // The header is only a fallback: a MIME type reported by the downloader itself takes
            // precedence.
            if (type.isEmpty() && name.compare("content-type", Qt::CaseInsensitive) == 0)
                type = value;
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0)
                disposition = value;
        }
        if (!type.isEmpty())
            response.headers.append({"content-type", type});
        if (!disposition.isEmpty())
            response.headers.append({"content-disposition", disposition});
        // The size is read from the finished file on disk, not taken from the last progress
        // update.
        response.bytesReceived = QFileInfo(context->savePath).size();
        outcome->response = std::move(response);
        context->settle(std::move(outcome));
        return;
    }
    case BackgroundTaskStatus::notFound:
        failWith(404);
        return;
    case BackgroundTaskStatus::failed:
        // Tested before the file error and the status code, because this error type is what makes
        // transferAttempt go on with the worker engine. An adopted task has no such fallback:
        // awaitAdopted records it as an ordinary failure.
        if (looksLikeTlsError(update.exception)) {
            context->fail(std::make_exception_ptr(TlsRejected()));
            return;
        }
        if (update.exception && update.exception->fileError != 0) {
            // The disk, not the server: told as such, whatever the answer's status was.
            context->fail(std::make_exception_ptr(
                DownloadWriteError(update.exception->fileError, context->savePath, update.exception->description)));
            return;
        }
        // The code in the failure comes first, then the one in the update. With 0 in the failure
        // and 503 in the update the error carries 503; with 0 in both it is of unknown kind.
        failWith(update.exception && update.exception->httpResponseCode >= 1 ? update.exception->httpResponseCode
                                                                            : update.responseStatusCode);
        return;
    case BackgroundTaskStatus::canceled: {
        // The cancel kind must be kept, since awaitAdopted uses it to tell a cancelled download
        // from a failed one.
        HttpClientException error(HttpClientException::Kind::cancel, QStringLiteral("Download cancelled"));
        error.setRequestPath(path);
        context->fail(std::make_exception_ptr(std::move(error)));
        return;
    }
    }
}

// Settles a task that nobody here is waiting for, such as one that ended without being adopted.
// The update is taken by value because the coroutine outlives the callback that delivered it.
QCoro::Task<> DownloadNativeTasks::handleUnattendedTaskUpdate(BackgroundStatusUpdate update)
{
    const FlowTicket alive = m_ledger.alive();
    const std::optional<QString> id = itemIdForTask(update.task);
    if (!id)
        co_return;
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString taskId = update.task.taskId;
    switch (update.status) {
    case BackgroundTaskStatus::complete:
        co_await finalizeUnattendedDownload(*id, update.task);
        co_return;
    case BackgroundTaskStatus::notFound:
    case BackgroundTaskStatus::failed: {
        // The partial files go first. An error while deleting them is only logged, so the row
        // still gets its failure text.
        if (const std::optional<QString> path = savePathForTask(update.task)) {
            try {
                co_await m_deletion.deleteFileArtifacts(*path);
            } catch (const std::exception &error) {
                qCDebug(lcDownloads) << "a failed background download's files stay:" << error.what();
            }
            if (!alive)
                co_return;
        }
        const std::optional<QString> error = download_detail::nativeFailureText(update.exception);
        co_await repository->updateDownloadStatus(*id, 3, std::nullopt, error);
        if (!alive)
            co_return;
        // The downloader's record is deleted after the row has been written, so until then the
        // task can still be found there.
        if (coordinator)
            co_await coordinator->downloader().deleteRecordWithId(taskId);
        if (!alive)
            co_return;
        m_ledger.notify();
        co_return;
    }
    // Only the downloader's record is dropped here; the row and the files are left as they are.
    case BackgroundTaskStatus::canceled:
        if (coordinator)
            co_await coordinator->downloader().deleteRecordWithId(taskId);
        co_return;
    default:
        co_return;
    }
}

// Completes a download whose task finished unattended. A row that is missing or already completed
// is left alone and only the task's record is removed, so a repeated completion does not run the
// steps again.
QCoro::Task<> DownloadNativeTasks::finalizeUnattendedDownload(QString itemId, BackgroundTask task)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<BackgroundDownloadCoordinator> coordinator = m_c.coordinator;
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::optional<DownloadedItem> row = co_await repository->getItem(itemId);
    if (!alive)
        co_return;
    if (row && row->downloadStatus != OfflineRepository::kCompleted) {
        // Metadata without a save path falls back to the location the task itself names.
        const QString path = savePathForTask(task).value_or(task.filePath());
        std::optional<QString> failure;
        try {
            co_await persistCompletedFile(itemId, path, downloadQualityFromName(row->qualityPreset));
        } catch (const std::exception &error) {
            // Kept as text because the row is updated with co_await, which is not allowed inside a
            // handler.
            failure = QString::fromUtf8(error.what());
        }
        if (!alive)
            co_return;
        if (failure) {
            // If the failure itself cannot be stored, the exception is held back until the task's
            // record has been deleted, and is then thrown on to the caller.
            std::exception_ptr unstored;
            try {
                co_await repository->updateDownloadStatus(itemId, 3, std::nullopt, failure);
            } catch (...) {
                unstored = std::current_exception();
            }
            if (unstored) {
                if (coordinator && alive)
                    co_await coordinator->downloader().deleteRecordWithId(task.taskId);
                std::rethrow_exception(unstored);
            }
            if (!alive)
                co_return;
        }
        m_ledger.notify();
    }
    if (coordinator)
        co_await coordinator->downloader().deleteRecordWithId(task.taskId);
}

// Checks a finished file and records it as downloaded. A file that does not pass throws
// PipelineFailure with the finding, and the row is left untouched. If the service ends midway it
// returns quietly, so callers must test their own ticket before they treat a normal return as
// success.
QCoro::Task<> DownloadNativeTasks::persistCompletedFile(QString itemId, QString path, DownloadQuality quality)
{
    const FlowTicket alive = m_ledger.alive();
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const std::optional<DownloadedItem> before = co_await repository->getItem(itemId);
    if (!alive)
        co_return;
    // Without a row the file is checked against an item that has only its id and server.
    const AggregatedItem item = before ? AggregatedItem(itemId, before->serverId, OfflineRepository::rowToRawData(*before))
                                       : AggregatedItem(itemId, m_c.serverId, nlohmann::json::object());
    // The check reads the file, so it runs on a pool thread. The lambda holds copies and no
    // `this`, because the object may be gone before it ends.
    QFuture<std::pair<std::optional<QString>, qint64>> checking = QtConcurrent::run([path, quality, item] {
        const std::optional<QString> finding = rules::validateDownloadedFile(path, quality, item, 0, std::nullopt);
        return std::pair<std::optional<QString>, qint64>(finding, QFileInfo(path).size());
    });
    const std::pair<std::optional<QString>, qint64> checked = co_await checking;
    if (!alive)
        co_return;
    if (checked.first)
        throw download_detail::PipelineFailure(*checked.first);
    const std::optional<QString> local = path;
    // The path and size are stored before the status, so a row is not marked completed while its
    // file is still unknown.
    co_await repository->setLocalFilePath(itemId, local, checked.second);
    if (!alive)
        co_return;
    co_await repository->updateDownloadStatus(itemId, OfflineRepository::kCompleted);
    if (!alive)
        co_return;
    // Read again, so the follow-up steps see the row with the path and status just written. A row
    // deleted in the meantime ends the flow here.
    const std::optional<DownloadedItem> after = co_await repository->getItem(itemId);
    if (!alive || !after)
        co_return;
    const AggregatedItem stored(itemId, after->serverId, OfflineRepository::rowToRawData(*after));
    const QFileInfo file(path);
    // Detached: the download already counts as complete, and an error in these steps does not turn
    // it into a failure.
    runDetached(m_followUp.run(file.absolutePath(), file.fileName(), stored, path), lcDownloads,
                "a download's follow-up steps");
}

// Takes over a task that the downloader already holds and gives it the context, cancel token and
// progress entry of a download started here. It needs a coordinator. If the item already has a
// context, or the task names no save path, only the download source is noted.
void DownloadNativeTasks::adoptRunningTask(const DownloadedItem &row, const BackgroundTaskRecord &record)
{
    const QString id = row.itemId;
    m_ledger.sources.insert(id, downloadSourceFromName(row.downloadSource));
    const std::optional<QString> savePath = savePathForTask(record.task);
    if (m_contexts.contains(id) || !savePath)
        return;
    const DownloadQuality quality = downloadQualityFromName(row.qualityPreset);
    const QString fileName = QFileInfo(*savePath).fileName();
    const QString label = record.task.displayName.isEmpty() ? row.name : record.task.displayName;
    auto context = std::make_shared<NativeContext>();
    context->label = label;
    context->itemId = id;
    context->quality = quality;
    context->savePath = *savePath;
    // The recorded URL carries no token; it serves for the response and for the path in errors.
    context->url = record.task.url;
    context->taskId = record.task.taskId;
    context->progress = [this, id, fileName, quality, label](qint64 received, qint64 total, std::optional<qint64> rate,
                                                             std::optional<qint64> eta) {
        m_tracker.record(id, fileName, quality, 0, label, received, total, rate, eta);
    };
    context->result.start();
    m_contexts.insert(id, context);
    // The token the task was started with is not at hand, so a new one is put into the ledger and
    // cancels the task by its id.
    const std::shared_ptr<CancelToken> token = CancelToken::create();
    m_ledger.tokens.insert(id, token);
    const std::weak_ptr<BackgroundDownloadCoordinator> weakCoordinator = m_c.coordinator;
    const QString taskId = record.task.taskId;
    token->onCancel([weakCoordinator, taskId] {
        if (const std::shared_ptr<BackgroundDownloadCoordinator> held = weakCoordinator.lock())
            held->downloader().cancelTaskWithId(taskId);
    });
    claim(taskId);
    DownloadProgress entry;
    entry.itemId = id;
    entry.itemName = fileName;
    // A recorded fraction above 0 and up to 1 is shown as it is, such as 0.4. Otherwise the entry
    // starts at 0 for an original file and at -1 for other qualities.
    entry.progress = record.progress > 0 && record.progress <= 1 ? record.progress
                                                                 : (quality == DownloadQuality::original ? 0 : -1);
    entry.quality = quality;
    m_ledger.progress.insert(id, entry);
    m_ledger.notify();
    runDetached(awaitAdopted(context, row.name), lcDownloads, "an adopted background download");
}

// Waits for an adopted task and closes it in one of three ways: a good file is recorded, a
// cancelled download loses its files and its row, and a failed one loses its files and keeps a row
// with the error. The context is passed as a shared pointer, so it stays valid after it leaves the
// map.
QCoro::Task<> DownloadNativeTasks::awaitAdopted(std::shared_ptr<NativeContext> context, QString name)
{
    const FlowTicket alive = m_ledger.alive();
    QFuture<std::shared_ptr<NativeOutcome>> future = context->result.future();
    const std::shared_ptr<NativeOutcome> outcome = co_await future;
    if (!alive)
        co_return;
    const QString id = context->itemId;
    if (m_contexts.value(id) == context)
        m_contexts.remove(id);
    m_ledger.tokens.remove(id);
    const std::shared_ptr<OfflineRepository> repository = m_c.repository;
    const QString fileName = QFileInfo(context->savePath).fileName();
    DownloadProgress entry;
    entry.itemId = id;
    entry.itemName = fileName;
    entry.quality = context->quality;
    if (!outcome->error) {
        std::optional<QString> failure;
        try {
            co_await persistCompletedFile(id, context->savePath, context->quality);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // persistCompletedFile also returns normally when the service has ended, so this test must
        // come before success is assumed.
        if (!alive)
            co_return;
        if (failure) {
            // A file that could not be accepted is removed before the failure is stored.
            co_await m_deletion.deleteFileArtifacts(context->savePath);
            if (!alive)
                co_return;
            co_await repository->updateDownloadStatus(id, 3, std::nullopt, failure);
            if (!alive)
                co_return;
            entry.progress = 0;
            entry.error = failure;
        } else {
            entry.progress = 1;
            entry.complete = true;
        }
        m_ledger.progress.insert(id, entry);
        m_tracker.finish(id);
        co_return;
    }
    bool cancelled = false;
    QString message;
    try {
        // Thrown again only to sort it by type. The handlers do no more than set the flag and the
        // message, since the clean-up needs co_await, which a handler may not contain.
        std::rethrow_exception(outcome->error);
    } catch (const HttpClientException &e) {
        cancelled = e.kind() == HttpClientException::Kind::cancel;
        message = rules::friendlyHttpError(e.statusCode(), e.message());
    } catch (const DownloadWriteError &e) {
        qCWarning(lcDownloads) << "an adopted download could not be written:" << e.what();
        // A write error gets its own localized wording, because the cause is the local disk and an
        // HTTP text would mislead.
        message = describeError(std::current_exception(), currentAppLocalizations());
    } catch (const std::exception &e) {
        message = rules::friendlyDownloadFailure(QString::fromUtf8(e.what()));
    }
    // Partial files are removed after a cancel and after a failure alike.
    co_await m_deletion.deleteFileArtifacts(context->savePath);
    if (!alive)
        co_return;
    // A cancelled item leaves neither a progress entry nor a row, and no failure is reported for
    // it.
    if (cancelled) {
        m_ledger.progress.remove(id);
        co_await repository->deleteItem(id);
        if (!alive)
            co_return;
        m_tracker.finish(id);
        co_return;
    }
    const std::optional<QString> error = message;
    co_await repository->updateDownloadStatus(id, 3, std::nullopt, error);
    if (!alive)
        co_return;
    entry.progress = 0;
    entry.error = message;
    // The failure is stored in the row first, then shown in the progress entry and reported under
    // the item's name; the tracker is finished last, once the entry holds the final state.
    m_ledger.progress.insert(id, entry);
    m_ledger.reportFailure(name, message);
    m_tracker.finish(id);
}

} // namespace tarvo
