/*
 * Paints the middle square of a picture, still or animated, as a smooth-edged disc. load() starts
 * afresh for each source: local files and resources are read directly, while other sources are
 * fetched through the pipeline as a file that PacedFrames plays. The player's frame requests wait
 * for the window's afterAnimating signal, and its frames come back through frameShown into
 * m_image.
 */
#include "ui/components/images/circular_image.h"

#include "data/artwork/image_file_service.h"
#include "data/artwork/paced_frames.h"
#include "ui/components/images/artwork_service.h"

#include <server_core/http_client_exception.h>

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCircularImage, "tarvotv.artwork.circular")

namespace tarvo {

CircularImage::CircularImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

CircularImage::~CircularImage()
{
    if (m_cancel)
        m_cancel->cancel();
    disconnect(m_windowFrames);
}

void CircularImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    // Until the component is complete only the address is kept; componentComplete() then loads
    // once, with the item's initial size.
    if (isComponentComplete())
        load();
}

void CircularImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void CircularImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void CircularImage::load()
{
    if (auto cancel = std::exchange(m_cancel, nullptr))
        cancel->cancel();
    m_loads.cancel();
    m_frames.reset();
    // The listener went with the player, so the flag is reset without calling removeListener().
    m_listening = false;
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (m_source.isLocalFile() || m_source.scheme() == QLatin1String("qrc")) {
        // Turns a resource address into the path QImage reads: "qrc:/icons/a.png" becomes
        // ":/icons/a.png".
        const QString path = m_source.isLocalFile() ? m_source.toLocalFile()
                                                    : QLatin1Char(':') + m_source.path();
        m_image = QImage(path);
        setStatus(m_image.isNull() ? Error : Ready);
        update();
        return;
    }
    ArtworkService *artwork = ArtworkService::of(this);
    if (!artwork) {
        setStatus(Error);
        return;
    }
    // Uses the longer side, and at least 40, so an item that has no size yet still asks for a
    // usable picture.
    const qreal side = std::max({width(), height(), qreal(40)});
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    ArtworkRequest request;
    request.source = m_source.toString();
    request.width = artworkDecodeWidth(side, ratio, DecodeWidthOptions{std::nullopt, 512, 64, 1.0, std::nullopt});
    setStatus(Loading);
    fetch(&artwork->pipeline(), std::move(request));
}

QCoro::Task<> CircularImage::fetch(ArtworkPipeline *pipeline, ArtworkRequest request)
{
    const FlowTicket ticket = m_loads.start(this);
    auto cancel = std::make_shared<ArtworkCancel>();
    m_cancel = cancel;
    QString path;
    try {
        // The request is not moved into the call, because its width is needed again for play().
        path = co_await pipeline->file(request, cancel);
    } catch (const HttpClientException &error) {
        // The Error status: the item shows its placeholder.
        qCDebug(lcCircularImage) << "picture not loaded:" << error.what();
    }
    // A newer load owns m_cancel and the status by now, so a replaced fetch leaves without
    // touching them.
    if (!ticket)
        co_return;
    m_cancel.reset();
    if (path.isEmpty()) {
        setStatus(Error);
        co_return;
    }
    play(path, request.width);
}

void CircularImage::play(const QString &path, std::optional<int> width)
{
    auto requestFrame = [this](std::function<void()> callback) {
        // Kept until the window has run its animations; update() makes sure such a frame comes.
        // Without a window the callback waits for itemChange().
        m_frameCallbacks.push_back(std::move(callback));
        if (window())
            window()->update();
    };
    m_frames = std::make_unique<PacedFrames>(path, width, std::nullopt, std::move(requestFrame));
    connect(m_frames.get(), &PacedFrames::frameShown, this, [this](const QImage &image) {
        m_image = image;
        setStatus(Ready);
        update();
        // A hidden item listened only for its first frame; now that there is an image, this stops
        // it.
        updateListening();
    });
    connect(m_frames.get(), &PacedFrames::failed, this, [this] {
        // A failure after a frame has been shown keeps that picture and its Ready status.
        if (m_image.isNull())
            setStatus(Error);
    });
    m_listening = false;
    updateListening();
}

// Frames are shown while the item is visible in a window. The first frame is
// shown even while the item is hidden: a view may keep it hidden until it has
// an image.
void CircularImage::updateListening()
{
    const bool listen = m_frames && window() && (isVisible() || m_image.isNull());
    // Keeps addListener() and removeListener() strictly paired, however often this is called.
    if (listen == m_listening)
        return;
    m_listening = listen;
    if (listen)
        m_frames->addListener();
    else
        m_frames->removeListener();
}

void CircularImage::runFrameCallbacks()
{
    // The list is emptied before the calls, since a callback may ask for its next frame: that
    // request goes into the new list for the next round, not into the one being walked.
    for (auto &callback : std::exchange(m_frameCallbacks, {}))
        callback();
}

void CircularImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        disconnect(m_windowFrames);
        if (value.window)
            m_windowFrames = connect(value.window, &QQuickWindow::afterAnimating, this,
                                     &CircularImage::runFrameCallbacks);
        // Runs before the callbacks below, so that without a window the player has lost its
        // listener by the time they are answered.
        updateListening();
        // Asked of a window that is gone: answered now (nothing is shown
        // without a listener), so that the next frame can be asked for.
        if (!value.window)
            runFrameCallbacks();
        else if (!m_frameCallbacks.empty())
            value.window->update();
    } else if (change == ItemVisibleHasChanged) {
        updateListening();
    }
}

void CircularImage::paint(QPainter *painter)
{
    // Also keeps the scale below from dividing by zero: an image that is not null has sides of at
    // least 1.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    // The middle square of the image, filling the circle; drawn as the brush
    // of an antialiased ellipse, whose edge stays smooth (a clip would not).
    const int sourceSide = std::min(m_image.width(), m_image.height());
    // For a 300x200 image the square starts at (50, 0) and has a side of 200; in a circle 100 wide
    // the brush is then scaled by 0.5.
    const QImage square = m_image.copy((m_image.width() - sourceSide) / 2, (m_image.height() - sourceSide) / 2,
                                       sourceSide, sourceSide);
    QBrush brush(square);
    QTransform transform;
    // QTransform applies the last call first: the square is scaled about its own origin, then
    // moved to the circle's corner. Swapped, the offset would be scaled too.
    transform.translate(circle.x(), circle.y());
    transform.scale(side / sourceSide, side / sourceSide);
    brush.setTransform(transform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(circle);
}

} // namespace tarvo
