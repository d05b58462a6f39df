/*
 * Turns an artwork request into a decoded image, and converts requests to image provider ids and
 * back. load() asks the memory cache first, then runs one load per key; loadUncached() gets a path
 * from fileOf(), has decode() work on it in a thread pool and stores the result under the key. The
 * memory key and the image id share boundText(), so a bound, blur or rounding that changes the
 * pixels changes both. loadUncached() checks after each wait that the pipeline still exists before
 * it touches a member again.
 */
#include "data/artwork/artwork_pipeline.h"

#include <async_support/flow_guard.h>
#include "data/artwork/image_disk_cache.h"
#include "data/artwork/image_file_service.h"
#include "data/artwork/image_lru.h"

#include <server_core/http_client_exception.h>
#include <server_core/secret_masking.h>

#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <async_support/co_return_copy.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcArtworkPipeline, "tarvotv.artwork.pipeline")

namespace tarvo {

namespace {

// Names what changes the pixels: width 240, blur 10 and radius 10 in a 150x225 box give
// "w240b10-r10-150x225". Priority, authorization and foreground stay out, so requests differing
// only in those share a memory entry.
QString boundText(const ArtworkRequest &request)
{
    QString out;
    if (request.width)
        out += QLatin1Char('w') + QString::number(*request.width);
    if (request.height)
        out += QLatin1Char('h') + QString::number(*request.height);
    // Has to come before the blur is added: a lone "b10" has no bound in front, and
    // parseArtworkImageId() refuses it.
    if (out.isEmpty())
        out = QStringLiteral("full");
    if (request.blurSigma > 0)
        out += QLatin1Char('b') + QString::number(request.blurSigma);
    if (const auto &rounding = request.rounding)
        out += QStringLiteral("-r%1-%2x%3").arg(rounding->radius).arg(rounding->boxWidth).arg(rounding->boxHeight);
    return out;
}

constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// A decoder yields the processors to the frames: at the interface's own
// priority, on two cores, it took one of them from the UI thread and the
// renderer whenever a row of posters came into view, and those frames came
// late. Ten steps of niceness (the background level) still leave it a share
// while the interface is busy, and all of an idle processor. Linux keeps the
// niceness per thread; a pool thread lowers its own once (and cannot raise it
// again, so foreground decodes have threads of their own).
void decodeAtBackgroundPriority()
{
#ifdef Q_OS_LINUX
    static thread_local bool lowered = false;
    if (lowered)
        return;
    // Set before the attempt, so a thread whose priority could not be changed does not try again
    // at each decode.
    lowered = true;
    const pid_t thread = gettid();
    // getpriority() may return -1 as a real niceness, so only errno tells a failure, and it must
    // be cleared first.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno != 0)
        return;
    // 19 is the weakest niceness Linux has: a thread at 0 goes to 10, one at 12 stops at 19.
    if (setpriority(PRIO_PROCESS, id_t(thread), std::min(19, current + 10)) != 0)
        qCDebug(lcArtworkPipeline) << "decode thread keeps its priority:" << std::strerror(errno);
#endif
}

} // namespace

QString artworkImageId(const ArtworkRequest &request)
{
    // The order of the suffixes is part of the format: the parser takes "+fg" off the end first,
    // then "+auth".
    QString flags = imageFetchPriorityName(request.priority);
    if (request.withAuthorization)
        flags += QStringLiteral("+auth");
    if (request.foreground)
        flags += QStringLiteral("+fg");
    // The URL-safe alphabet has no '/', so the source cannot add a part to the three the parser
    // expects.
    return boundText(request) + QLatin1Char('/') + flags + QLatin1Char('/')
           + QString::fromLatin1(request.source.toUtf8().toBase64(kBase64));
}

QString artworkImageUrl(const ArtworkRequest &request)
{
    return QStringLiteral("image://art/") + artworkImageId(request);
}

std::optional<ArtworkRequest> parseArtworkImageId(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    ArtworkRequest request;
    // "<width/height or full>[b<blur sigma>][-r<radius>-<box width>x<box height>]"
    static const QRegularExpression bound(QStringLiteral(
        "^(full|(?:w(\\d{1,5}))?(?:h(\\d{1,5}))?)(?:b(\\d{1,3}))?(?:-r(\\d{1,5})-(\\d{1,5})x(\\d{1,5}))?$"));
    const auto match = bound.match(parts[0]);
    // The first group can match nothing, as in "b10" or an empty part; such an id has no bound and
    // is refused.
    if (!match.hasMatch() || match.capturedLength(1) == 0)
        return std::nullopt;
    if (match.capturedLength(2) > 0)
        request.width = match.captured(2).toInt();
    if (match.capturedLength(3) > 0)
        request.height = match.captured(3).toInt();
    // The pattern lets "w0" through, so zero is refused here.
    if ((request.width && *request.width <= 0) || (request.height && *request.height <= 0))
        return std::nullopt;
    if (match.capturedLength(4) > 0) {
        request.blurSigma = match.captured(4).toInt();
        if (request.blurSigma <= 0)
            return std::nullopt;
    }
    if (match.capturedLength(5) > 0) {
        ArtworkRounding rounding{match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt()};
        // Only a rounding that artworkRounding() would itself produce is accepted. Radius 200 in a
        // 150x225 box comes back as 75, differs from what was parsed and is refused, so one look
        // does not get several cache keys.
        if (artworkRounding(rounding.radius, rounding.boxWidth, rounding.boxHeight) != rounding)
            return std::nullopt;
        request.rounding = rounding;
    }
    QString flags = parts[1];
    // Suffixes come off from the end, in the reverse of the order artworkImageId() adds them; what
    // remains must be a bare priority name.
    if (flags.endsWith(QLatin1String("+fg"))) {
        request.foreground = true;
        flags.chop(3);
    }
    if (flags.endsWith(QLatin1String("+auth"))) {
        request.withAuthorization = true;
        flags.chop(5);
    }
    const auto priority = parseImageFetchPriority(flags);
    if (!priority)
        return std::nullopt;
    request.priority = *priority;
    // Without the abort option, Qt would skip invalid characters and return some other source
    // instead of an error.
    const auto decoded = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    request.source = QString::fromUtf8(*decoded);
    return request;
}

QImage decodeArtworkFile(const QString &path, std::optional<int> maxWidth, std::optional<int> maxHeight, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize scaled = boundedDecodeSize(reader.size(), maxWidth, maxHeight);
    // The size is set before read(), so a format that can scale while decoding never builds the
    // full image. With no valid size the file is read at its own.
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

bool ArtworkPipeline::Handle::post(std::function<void(ArtworkPipeline &)> fn)
{
    // Held until the call is queued: the destructor clears the pointer under the same mutex, so
    // the pipeline cannot go away between the check and the post.
    std::lock_guard lock(m_mutex);
    if (!m_pipeline)
        return false;
    ArtworkPipeline *pipeline = m_pipeline;
    // Queued even when the caller is on the pipeline's thread, so fn never runs under the lock.
    // The pipeline is the context object, and Qt drops the call if it is destroyed first.
    QMetaObject::invokeMethod(pipeline, [pipeline, fn = std::move(fn)] { fn(*pipeline); }, Qt::QueuedConnection);
    return true;
}

ArtworkPipeline::ArtworkPipeline(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_memory(collaborators.memory)
    , m_disk(collaborators.disk)
    , m_promote(std::move(collaborators.promote))
    , m_authorization(std::move(collaborators.authorization))
    , m_ownFolders(std::move(collaborators.ownFolders))
    , m_moreFolders(std::move(collaborators.moreFolders))
    , m_handle(std::make_shared<Handle>())
{
    Q_ASSERT(m_memory);
    // One processor stays for the frames: on two cores, two decoders busy with
    // a row of posters coming into view took both from the UI and the renderer.
    const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, std::max(1, collaborators.decodeThreads));
    // With two processors the limit is 1; with eight and decodeThreads at 2 it is 2. It applies to
    // each pool separately.
    m_decoders.setMaxThreadCount(threads);
    m_decoders.setObjectName(QStringLiteral("artwork decode"));
    m_foregroundDecoders.setMaxThreadCount(threads);
    m_foregroundDecoders.setObjectName(QStringLiteral("artwork shown"));
    m_handle->m_pipeline = this;
}

ArtworkPipeline::~ArtworkPipeline()
{
    {
        // From here on post() returns false. This comes before the waits below, so other threads
        // cannot queue more work while the pools drain.
        std::lock_guard lock(m_handle->m_mutex);
        m_handle->m_pipeline = nullptr;
    }
    // Blocks until the running and the queued decodes are through, so closing can take as long as
    // they need.
    m_decoders.waitForDone();
    m_foregroundDecoders.waitForDone();
}

QString ArtworkPipeline::memoryKey(const ArtworkRequest &request)
{
    // Network sources enter the key only after stripSecretsFromUrl(). evict() builds its prefix in
    // the same way, and the two must change together.
    const QString source = isLocalImagePath(request.source) ? request.source : stripSecretsFromUrl(request.source);
    return source + QLatin1Char('\n') + boundText(request);
}

std::optional<QImage> ArtworkPipeline::cached(const ArtworkRequest &request) const
{
    return m_memory->find(memoryKey(request));
}

int ArtworkPipeline::evict(const QString &source)
{
    const QString key = isLocalImagePath(source) ? source : stripSecretsFromUrl(source);
    // The newline ends the source within the key. Without it, evicting a source ending in "/1"
    // would also drop the one ending in "/10".
    return m_memory->removeWithPrefix(key + QLatin1Char('\n'));
}

ImageHeaders ArtworkPipeline::headersFor(const ArtworkRequest &request) const
{
    // Stays empty unless the request asks for credentials and the hook has some for this URL;
    // artworkFetchHeaders() then works from the source and priority without a base.
    std::optional<ImageHeaders> base;
    if (request.withAuthorization && m_authorization) {
        const ImageHeaders extra = m_authorization(QUrl(request.source));
        if (!extra.isEmpty())
            base = extra;
    }
    return artworkFetchHeaders(request.source, request.priority, base, m_promote).value_or(ImageHeaders{});
}

QCoro::Task<QString> ArtworkPipeline::file(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel)
{
    return fileOf(std::move(request), std::move(cancel), false);
}

QCoro::Task<QString> ArtworkPipeline::fileOf(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel,
                                             bool trustIndex)
{
    // Local sources are settled first and return here, so they work without a disk cache and never
    // get request headers.
    if (isLocalImagePath(request.source)) {
        if (!mayReadLocalImage(request.source, m_moreFolders ? m_ownFolders + m_moreFolders() : m_ownFolders))
            throw HttpClientException(HttpClientException::Kind::badResponse,
                                      QStringLiteral("Refused to read %1 as an image: not one of the app's own files")
                                          .arg(maskSecretsInUrl(request.source)));
        // A file URL is read as its file.
        if (request.source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            co_return QUrl(request.source).toLocalFile();
        co_return copyOf(request.source);
    }
    if (request.source.isEmpty())
        throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("No image address"));
    if (!m_disk)
        throw HttpClientException(HttpClientException::Kind::unknown,
                                  QStringLiteral("No image cache for %1").arg(maskSecretsInUrl(request.source)));
    // Only the first attempt of loadUncached() comes this way; file() and the retry go on to the
    // disk cache's own lookup below.
    if (trustIndex) {
        if (auto fresh = m_disk->freshFile(request.source))
            co_return copyOf(*fresh);
    }
    const ImageHeaders headers = headersFor(request);
    co_return co_await m_disk->file(request.source, headers, std::move(cancel));
}

QCoro::Task<QImage> ArtworkPipeline::decode(QString path, ArtworkRequest request)
{
    struct Decoded {
        QImage image;
        QString error;
    };
    // The worker's result reaches this coroutine through the latch: the second callback sets it
    // and the co_await below resumes. The work itself captures plain values and not the request or
    // the pipeline.
    artwork::Latch<Decoded> done;
    artwork::runOffThread(
        this,
        [path, width = request.width, height = request.height, blurSigma = request.blurSigma,
         rounding = request.rounding, foreground = request.foreground] {
            if (!foreground)
                decodeAtBackgroundPriority();
            Decoded result;
            result.image = decodeArtworkFile(path, width, height, &result.error);
            // The blur runs before the corners are cut; the other way round it would smear the
            // transparent corners into the picture and soften their edge.
            if (blurSigma > 0 && !result.image.isNull())
                result.image = blurArtworkImage(result.image, blurSigma);
            // Needs no null check: withRoundedCorners() hands a null image back as it is, and the
            // failure is raised after the wait.
            if (rounding)
                result.image = withRoundedCorners(std::move(result.image), *rounding);
            return result;
        },
        [done](Decoded result) mutable { done.set(std::move(result)); },
        request.foreground ? &m_foregroundDecoders : &m_decoders);
    const Decoded decoded = co_await done;
    if (decoded.image.isNull())
        throw HttpClientException(HttpClientException::Kind::badResponse,
                                  QStringLiteral("Image could not be decoded: %1").arg(decoded.error));
    co_return copyOf(decoded.image);
}

QCoro::Task<QImage> ArtworkPipeline::load(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel)
{
    // Taken once and passed on, so the lookup, the sharing of running loads and the final insert
    // agree on one key.
    const QString key = memoryKey(request);
    if (auto hit = m_memory->find(key))
        co_return copyOf(*hit);
    const auto start = [this, request, key](std::shared_ptr<ArtworkCancel> merged) {
        return loadUncached(request, key, std::move(merged));
    };
    QImage image = co_await m_loading.run(key, std::move(cancel), start);
    co_return image;
}

QCoro::Task<QImage> ArtworkPipeline::precache(QString source, double displayWidth, double devicePixelRatio,
                                              DecodeWidthOptions width, ImageFetchPriority priority)
{
    // Overrides whatever minimum the caller set in the options.
    width.minWidth = 64;
    ArtworkRequest request;
    request.source = std::move(source);
    request.width = artworkDecodeWidth(displayWidth, devicePixelRatio, width);
    request.priority = priority;
    QImage image;
    // Only HttpClientException, cancellation included, ends as a null image; other exceptions
    // still reach the caller.
    try {
        image = co_await load(std::move(request));
    } catch (const HttpClientException &error) {
        qCDebug(lcArtworkPipeline) << "precache ended without an image:" << error.message();
    }
    co_return image;
}

QCoro::Task<QImage> ArtworkPipeline::loadUncached(ArtworkRequest request, QString key,
                                                  std::shared_ptr<ArtworkCancel> cancel)
{
    // Taken before the first wait. It lives in the coroutine, so it can still be asked once the
    // pipeline is gone, when no member may be read.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    QImage image;
    // A cached file that does not decode (or is gone) is dropped and
    // downloaded once more.
    for (int attempt = 0; image.isNull(); ++attempt) {
        // Attempt 0 may take a path straight from the index, attempt 1 may not. An exception from
        // here is not caught, so a failed download ends the load without a second try.
        const QString path = co_await fileOf(request, cancel, attempt == 0);
        if (!alive)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Artwork pipeline closed"));
        // Kept aside so that the check for a closed pipeline comes before the failure is handled,
        // which reads m_disk.
        std::optional<HttpClientException> failure;
        try {
            image = co_await decode(path, request);
        } catch (const HttpClientException &error) {
            failure = error;
        }
        // A decode ending as the pipeline closes resumes here from the event
        // loop, possibly in a later run of the application: the memory cache
        // went with the pipeline's owner.
        if (!alive)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Artwork pipeline closed"));
        if (!failure)
            break;
        // A local file is never discarded or tried again: its first failure is final. For a
        // network source the second one is.
        if (attempt > 0 || isLocalImagePath(request.source) || !m_disk)
            throw *failure;
        qCDebug(lcArtworkPipeline) << "dropping a cached file that does not decode:"
                                   << maskSecretsInUrl(request.source) << failure->message();
        m_disk->discard(request.source, path);
    }
    // Nothing waits between the last check and this line, so the memory cache is still there.
    // Failed loads leave by an exception and store nothing.
    m_memory->insert(key, image);
    co_return image;
}

} // namespace tarvo
