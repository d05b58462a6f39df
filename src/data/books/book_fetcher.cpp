/*
 * Walks a list of candidate addresses, one at a time and in order, either to get a book's bytes or
 * to name its file type. Both coroutines build a client with makeClient(), keep it in a
 * ForcedClose for the length of the call and shape their requests with requestFor(). The download
 * reads local files on a worker thread and sends server requests through the client's fetch(); the
 * probe judges local files by name and talks to the adapter directly. An unsuitable status or an
 * unusable local file leads to the next candidate, while a thrown transport error ends the call.
 */
#include "data/books/book_fetcher.h"

#include "data/books/book_reader_service.h"

#include "server_core/http_adapter.h"
#include "server_core/http_client.h"
#include "server_core/server_transport.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <variant>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// Lower-case extensions without the dot, compared exactly. The entries equal those of
// BookReaderService::supportedExtensions() but are kept separately, so a format added there is not
// reported by a probe until it is added here too.
const QStringList &probeAnswers()
{
    static const QStringList answers{QStringLiteral("azw"),  QStringLiteral("azw3"), QStringLiteral("cb7"),
                                     QStringLiteral("cbr"),  QStringLiteral("cbt"),  QStringLiteral("cbz"),
                                     QStringLiteral("epub"), QStringLiteral("mobi"), QStringLiteral("pdf"),
                                     QStringLiteral("zip")};
    return answers;
}

constexpr qint64 kProbeBodyBytes = 64 * 1024;

bool isProbeAnswer(const std::optional<QString> &extension)
{
    return extension && probeAnswers().contains(*extension);
}

// Separates the two ways a read can yield no bytes, so that downloadBytes() can word its error. An
// empty file is a success: bytes is set and holds nothing.
struct LocalRead {
    std::optional<QByteArray> bytes; // none: missing
    bool tooLarge = false;
};

// Runs on a thread pool thread through QtConcurrent::run, so it works only on its arguments and
// touches no BookFetcher member. A directory, a missing file and a file that cannot be opened all
// come back as missing.
LocalRead readLocalFile(const QString &path, qint64 cap)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // The size is checked before readAll() so that an oversized file is never loaded into memory.
    // A file of exactly cap bytes is still read.
    if (file.size() > cap)
        return {std::nullopt, true};
    return {file.readAll(), false};
}

// The total limit is a parameter because the two callers differ: downloadBytes() passes
// downloadLimit, probeExtension() the shorter probeLimit by default.
std::shared_ptr<HttpClient> makeClient(const BookFetchLimits &limits, std::chrono::milliseconds total)
{
    BaseOptions options;
    options.connectTimeout = limits.connectTimeout;
    options.receiveTimeout = limits.idleTimeout;
    options.totalTimeout = total;
    options.maxBodyBytes = limits.maxBytes;
    auto client = HttpClient::create(std::move(options));
    configureServerDio(*client, limits.idleTimeout);
    client->addInterceptor(redirectInterceptor(*client));
    return client;
}

RequestOptions requestFor(const QUrl &address, const QMap<QString, QString> &headers)
{
    RequestOptions request;
    request.path = address.toString(QUrl::FullyEncoded);
    request.responseType = ResponseType::bytes;
    // Accepts any status, because downloadBytes() looks at the code itself: a 404 has to become a
    // recorded failure and a move to the next candidate.
    request.validateStatus = [](int) { return true; };
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

// Closes the client, aborting what is in flight, however the call ends.
struct ForcedClose {
    std::shared_ptr<HttpClient> client;
    ~ForcedClose() { client->close(true); }
};

} // namespace

BookFetcher::BookFetcher(BookFetchLimits limits) : m_limits(limits) {}

QCoro::Task<QByteArray> BookFetcher::downloadBytes(QList<QUrl> candidates, QMap<QString, QString> headers) const
{
    // Copied into the coroutine frame, so the loop does not reach through this again after a
    // suspension.
    const BookFetchLimits limits = m_limits;
    // One client serves all candidates of this call. It is declared ahead of the loop, so it is
    // closed only after the responses inside the loop are gone.
    const ForcedClose closer{makeClient(limits, limits.downloadLimit)};
    std::optional<QString> lastFailure;
    std::optional<int> lastStatus;
    for (const QUrl &address : candidates) {
        if (address.isLocalFile() || address.scheme() == u"file") {
            const QString path = address.toLocalFile();
            const qint64 cap = limits.maxBytes;
            // Named: g++ 12 may destroy temporaries of an awaited expression twice.
            QFuture<LocalRead> reading = QtConcurrent::run([path, cap] { return readLocalFile(path, cap); });
            const LocalRead read = co_await reading;
            if (read.bytes)
                co_return copyOf(*read.bytes);
            // Status and message must describe the same, latest failure. If a server answered 404
            // and the next candidate is a missing file, the error names the file and httpStatus()
            // is empty.
            lastStatus.reset();
            lastFailure = read.tooLarge ? QStringLiteral("Book file is too large: ") + BookReaderService::withoutQuery(address)
                                        : QStringLiteral("Missing local file for book data: ")
                                              + BookReaderService::withoutQuery(address);
            continue;
        }
        const std::shared_ptr<HttpClient> client = closer.client;
        RequestOptions request = requestFor(address, headers);
        const HttpResponse response = co_await client->fetch(std::move(request));
        if (response.statusCode >= 200 && response.statusCode <= 299)
            co_return copyOf(response.rawBody);
        lastFailure = QStringLiteral("HTTP %1 while downloading book data from %2")
                          .arg(response.statusCode)
                          .arg(BookReaderService::withoutQuery(address));
        lastStatus = response.statusCode;
    }
    // The general text is used only when the candidate list was empty, since each failed candidate
    // sets lastFailure.
    const std::string what = lastFailure.value_or(QStringLiteral("Failed to download book data")).toStdString();
    if (lastStatus)
        throw BookDownloadError(what, *lastStatus);
    throw BookDownloadError(what);
}

QCoro::Task<std::optional<QString>> BookFetcher::probeExtension(QList<QUrl> candidates,
                                                                 QMap<QString, QString> headers) const
{
    const BookFetchLimits limits = m_limits;
    const ForcedClose closer{makeClient(limits, limits.probeLimit)};
    for (const QUrl &address : candidates) {
        const QString lastSegment = address.path().section(u'/', -1);
        const std::optional<QString> fromPath =
            BookReaderService::extractExtensionFromFileName(lastSegment.isEmpty() ? address.path() : lastSegment);
        if (address.isLocalFile() || address.scheme() == u"file") {
            // The file is neither opened nor checked for existence; the name alone gives the
            // answer.
            if (isProbeAnswer(fromPath))
                co_return fromPath;
            continue;
        }
        QMap<QString, QString> probeHeaders;
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
            // QMap keys are case-sensitive, so a caller's "Range" would survive next to the
            // "range" inserted below and the request would be given two ranges.
            if (it.key().compare(u"range", Qt::CaseInsensitive) != 0)
                probeHeaders.insert(it.key(), it.value());
        }
        probeHeaders.insert(QStringLiteral("range"), QStringLiteral("bytes=0-0"));
        RequestOptions request = requestFor(address, probeHeaders);
        // This request does not go through the client's fetch(), so the limits are set on the
        // request itself, with the values makeClient() received.
        request.effectiveConnectTimeout = limits.connectTimeout;
        request.effectiveReceiveTimeout = limits.idleTimeout;
        request.effectiveTotalTimeout = limits.probeLimit;
        request.effectiveMaxBodyBytes = limits.maxBytes;
        // Straight through the adapter: the head decides, and the body of an
        // answer that ignored the range is never read.
        const std::shared_ptr<HttpClient> client = closer.client;
        FetchResult fetched = co_await client->adapter().fetch(std::move(request));
        // The adapter reports a failure as a value. Throwing it ends the whole probe, just as a
        // failure while reading the short body does below.
        if (auto *failure = std::get_if<TransportError>(&fetched))
            throw HttpClientException(failure->kind, failure->message);
        std::unique_ptr<AdapterResponse> head = std::move(std::get<std::unique_ptr<AdapterResponse>>(fetched));
        // A short body is read and dropped; a long one (a server that ignored
        // the range) is never read: the forced close abandons it.
        const bool shortBody = head->contentLength && *head->contentLength <= kProbeBodyBytes;
        // A missing length counts as long, so such a body is left unread; a length of exactly
        // 65536 bytes still counts as short.
        if (shortBody) {
            auto body = co_await head->readAll();
            if (auto *failure = std::get_if<TransportError>(&body))
                throw HttpClientException(failure->kind, failure->message);
        }
        // Wider than the download's 200 to 299: the headers of a 3xx answer are examined too,
        // while a 404 moves on to the next candidate.
        if (head->statusCode < 200 || head->statusCode > 399)
            continue;
        int dispositions = 0;
        QByteArray disposition;
        QByteArray contentType;
        // Header names are matched without regard to case. The first non-empty content type is
        // kept, while dispositions are counted so that a repeated one can be refused.
        for (const auto &[name, value] : head->headers) {
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0) {
                ++dispositions;
                disposition = value;
            } else if (contentType.isEmpty() && name.compare("content-type", Qt::CaseInsensitive) == 0) {
                contentType = value;
            }
        }
        if (dispositions > 1)
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      QStringLiteral("The answer carries more than one Content-Disposition"));
        // Cuts the parameters off, since the lookup needs the bare type: "Application/PDF;
        // charset=binary" becomes "application/pdf".
        const QString mime = QString::fromLatin1(contentType).section(u';', 0, 0).trimmed().toLower();
        const std::optional<QString> candidatesInOrder[] = {
            BookReaderService::extractExtensionFromContentDisposition(
                dispositions ? std::optional<QString>(QString::fromUtf8(disposition)) : std::nullopt),
            BookReaderService::extensionFromMime(mime.isEmpty() ? std::nullopt : std::optional<QString>(mime)),
            fromPath,
        };
        // The order is the priority: the file name the server gives, then the content type, then
        // the address path. An unsupported value does not stop the search, so a file name ending
        // in ".bin" sent as application/epub+zip still gives "epub".
        for (const std::optional<QString> &extension : candidatesInOrder) {
            if (isProbeAnswer(extension))
                co_return extension;
        }
    }
    co_return std::nullopt;
}

} // namespace tarvo
