#include "data/artwork/artwork_pipeline.h"

#include "data/artwork/image_disk_cache.h"
#include "data/artwork/image_file_service.h"
#include "data/artwork/image_lru.h"

#include <server_core/http_client_exception.h>
#include <server_core/secret_masking.h>

#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

Q_LOGGING_CATEGORY(lcArtworkPipeline, "tarvotv.artwork.pipeline")

namespace tarvo {

namespace {

QString boundText(const ArtworkRequest &request)
{
    QString out;
    if (request.width)
        out += QLatin1Char('w') + QString::number(*request.width);
    if (request.height)
        out += QLatin1Char('h') + QString::number(*request.height);
    return out.isEmpty() ? QStringLiteral("full") : out;
}

constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString artworkImageId(const ArtworkRequest &request)
{
    QString flags = imageFetchPriorityName(request.priority);
    if (request.withAuthorization)
        flags += QStringLiteral("+auth");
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
    static const QRegularExpression bound(QStringLiteral("^(?:w(\\d{1,5}))?(?:h(\\d{1,5}))?$"));
    if (parts[0] != QLatin1String("full")) {
        const auto match = bound.match(parts[0]);
        if (!match.hasMatch() || parts[0].isEmpty())
            return std::nullopt;
        if (match.capturedLength(1) > 0)
            request.width = match.captured(1).toInt();
        if (match.capturedLength(2) > 0)
            request.height = match.captured(2).toInt();
        if ((request.width && *request.width <= 0) || (request.height && *request.height <= 0))
            return std::nullopt;
    }
    QString flags = parts[1];
    if (flags.endsWith(QLatin1String("+auth"))) {
        request.withAuthorization = true;
        flags.chop(5);
    }
    const auto priority = parseImageFetchPriority(flags);
    if (!priority)
        return std::nullopt;
    request.priority = *priority;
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
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

bool ArtworkPipeline::Handle::post(std::function<void(ArtworkPipeline &)> fn)
{
    std::lock_guard lock(m_mutex);
    if (!m_pipeline)
        return false;
    ArtworkPipeline *pipeline = m_pipeline;
    QMetaObject::invokeMethod(pipeline, [pipeline, fn = std::move(fn)] { fn(*pipeline); }, Qt::QueuedConnection);
    return true;
}

ArtworkPipeline::ArtworkPipeline(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_memory(collaborators.memory)
    , m_disk(collaborators.disk)
    , m_promote(std::move(collaborators.promote))
    , m_authorization(std::move(collaborators.authorization))
    , m_handle(std::make_shared<Handle>())
{
    Q_ASSERT(m_memory);
    m_decoders.setMaxThreadCount(std::max(1, collaborators.decodeThreads));
    m_decoders.setObjectName(QStringLiteral("artwork decode"));
    m_handle->m_pipeline = this;
}

ArtworkPipeline::~ArtworkPipeline()
{
    {
        std::lock_guard lock(m_handle->m_mutex);
        m_handle->m_pipeline = nullptr;
    }
    m_decoders.waitForDone();
}

QString ArtworkPipeline::memoryKey(const ArtworkRequest &request)
{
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
    return m_memory->removeWithPrefix(key + QLatin1Char('\n'));
}

ImageHeaders ArtworkPipeline::headersFor(const ArtworkRequest &request) const
{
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
    if (isLocalImagePath(request.source))
        co_return request.source;
    if (request.source.isEmpty())
        throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("No image address"));
    if (!m_disk)
        throw HttpClientException(HttpClientException::Kind::unknown,
                                  QStringLiteral("No image cache for %1").arg(maskSecretsInUrl(request.source)));
    if (auto fresh = m_disk->freshFile(request.source))
        co_return *fresh;
    const ImageHeaders headers = headersFor(request);
    co_return co_await m_disk->file(request.source, headers, std::move(cancel));
}

QCoro::Task<QImage> ArtworkPipeline::decode(QString path, std::optional<int> width, std::optional<int> height)
{
    struct Decoded {
        QImage image;
        QString error;
    };
    artwork::Latch<Decoded> done;
    artwork::runOffThread(
        this,
        [path, width, height] {
            Decoded result;
            result.image = decodeArtworkFile(path, width, height, &result.error);
            return result;
        },
        [done](Decoded result) mutable { done.set(std::move(result)); }, &m_decoders);
    const Decoded decoded = co_await done;
    if (decoded.image.isNull())
        throw HttpClientException(HttpClientException::Kind::badResponse,
                                  QStringLiteral("Image could not be decoded: %1").arg(decoded.error));
    co_return decoded.image;
}

QCoro::Task<QImage> ArtworkPipeline::load(ArtworkRequest request, std::shared_ptr<ArtworkCancel> cancel)
{
    const QString key = memoryKey(request);
    if (auto hit = m_memory->find(key))
        co_return *hit;
    const auto start = [this, request, key](std::shared_ptr<ArtworkCancel> merged) {
        return loadUncached(request, key, std::move(merged));
    };
    QImage image = co_await m_loading.run(key, std::move(cancel), start);
    co_return image;
}

QCoro::Task<QImage> ArtworkPipeline::precache(QString source, double displayWidth, double devicePixelRatio,
                                              DecodeWidthOptions width, ImageFetchPriority priority)
{
    width.minWidth = 64;
    ArtworkRequest request;
    request.source = std::move(source);
    request.width = artworkDecodeWidth(displayWidth, devicePixelRatio, width);
    request.priority = priority;
    QImage image;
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
    QPointer<ArtworkPipeline> self(this);
    ImageLru *memory = m_memory;
    QImage image;
    // A cached file that does not decode is dropped and downloaded once more.
    for (int attempt = 0; image.isNull(); ++attempt) {
        const QString path = co_await file(request, cancel);
        if (!self)
            throw HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("Artwork pipeline closed"));
        std::optional<HttpClientException> failure;
        try {
            image = co_await decode(path, request.width, request.height);
        } catch (const HttpClientException &error) {
            failure = error;
        }
        if (!failure)
            break;
        if (attempt > 0 || !self || isLocalImagePath(request.source) || !self->m_disk)
            throw *failure;
        qCDebug(lcArtworkPipeline) << "dropping a cached file that does not decode:"
                                   << maskSecretsInUrl(request.source);
        self->m_disk->discard(request.source);
    }
    memory->insert(key, image);
    co_return image;
}

} // namespace tarvo
