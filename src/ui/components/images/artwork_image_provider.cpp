#include "ui/components/images/artwork_image_provider.h"

#include "data/artwork/image_file_service.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <mutex>

namespace tarvo {

namespace {

// What a response and the pipeline's side share. The response may be deleted
// on Qt's reader thread at any time; it clears `owner` under the lock first,
// so the pipeline's side never signals a deleted response.
struct ResponseState {
    std::recursive_mutex mutex;
    QQuickImageResponse *owner = nullptr;
    QImage image;
    QString error;
    bool settled = false;
    std::shared_ptr<ArtworkCancel> cancel = std::make_shared<ArtworkCancel>(); // pipeline thread only
};

void settle(const std::shared_ptr<ResponseState> &state, QImage image, QString error)
{
    std::lock_guard lock(state->mutex);
    if (state->settled)
        return;
    state->settled = true;
    state->image = std::move(image);
    state->error = std::move(error);
    if (state->owner)
        emit state->owner->finished();
}

// A picture that was opaque throughout before the pipeline cut its corners
// round: its texture is made opaque, so that RoundedArtwork draws the middle
// without blending (the corners blend through their own material) and a
// card's picture is drawn in the opaque pass, front to back, with what it
// hides skipped. A picture with see-through parts of its own (a logo, a
// transparent PNG) keeps its alpha channel and blends all over. The software
// renderer, which draws the Image itself, keeps the alpha channel too.
class OpaquePictureTextureFactory : public QQuickTextureFactory {
public:
    explicit OpaquePictureTextureFactory(QImage image)
        : m_image(std::move(image))
    {
    }
    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        QQuickWindow::CreateTextureOptions options = QQuickWindow::TextureCanUseAtlas;
        if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
            options |= QQuickWindow::TextureIsOpaque;
        return window->createTextureFromImage(m_image, options);
    }
    QSize textureSize() const override { return m_image.size(); }
    int textureByteCount() const override { return int(m_image.sizeInBytes()); }
    QImage image() const override { return m_image; }

private:
    QImage m_image;
};

class ArtworkImageResponse : public QQuickImageResponse {
public:
    ArtworkImageResponse(std::shared_ptr<ResponseState> state, std::shared_ptr<ArtworkPipeline::Handle> pipeline)
        : m_state(std::move(state))
        , m_pipeline(std::move(pipeline))
    {
        m_state->owner = this;
    }
    ~ArtworkImageResponse() override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->owner = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->image.isNull())
            return nullptr;
        if (cutFromOpaqueImage(m_state->image))
            return new OpaquePictureTextureFactory(m_state->image);
        return QQuickTextureFactory::textureFactoryForImage(m_state->image);
    }
    QString errorString() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->error;
    }
    // The engine no longer wants the image: a request still waiting for its
    // download slot leaves the queue. finished() still follows.
    void cancel() override
    {
        m_pipeline->post([state = m_state](ArtworkPipeline &) { state->cancel->cancel(); });
    }

    // Settles from this response's own thread, after the caller connected.
    void failLater(const QString &error)
    {
        QMetaObject::invokeMethod(this, [state = m_state, error] { settle(state, {}, error); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<ResponseState> m_state;
    std::shared_ptr<ArtworkPipeline::Handle> m_pipeline;
};

QCoro::Task<> serve(ArtworkPipeline &pipeline, ArtworkRequest request, std::shared_ptr<ResponseState> state)
{
    try {
        const QImage image = co_await pipeline.load(std::move(request), state->cancel);
        settle(state, image, {});
    } catch (const std::exception &) {
        // The image element logs this text; the user sees the placeholder.
        settle(state, {}, failureReason());
    }
}

} // namespace

ArtworkImageProvider::ArtworkImageProvider(std::shared_ptr<ArtworkPipeline::Handle> pipeline)
    : m_pipeline(std::move(pipeline))
{
}

QQuickImageResponse *ArtworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto state = std::make_shared<ResponseState>();
    auto *response = new ArtworkImageResponse(state, m_pipeline);
    std::optional<ArtworkRequest> request = parseArtworkImageId(id);
    if (!request) {
        response->failLater(QStringLiteral("Not an artwork image id"));
        return response;
    }
    if (!request->width && !request->height) {
        if (requestedSize.width() > 0)
            request->width = requestedSize.width();
        if (requestedSize.height() > 0)
            request->height = requestedSize.height();
    }
    const bool posted = m_pipeline && m_pipeline->post([request = *request, state](ArtworkPipeline &pipeline) {
        serve(pipeline, request, state);
    });
    if (!posted)
        response->failLater(QStringLiteral("Artwork is not available"));
    return response;
}

} // namespace tarvo
