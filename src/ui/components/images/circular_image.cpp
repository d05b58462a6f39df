#include "ui/components/images/circular_image.h"

#include "data/artwork/image_file_service.h"
#include "ui/components/images/artwork_service.h"

#include <server_core/http_client_exception.h>

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace tarvo {

CircularImage::CircularImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

CircularImage::~CircularImage()
{
    if (m_cancel)
        m_cancel->cancel();
}

void CircularImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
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
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (m_source.isLocalFile() || m_source.scheme() == QLatin1String("qrc")) {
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
    QImage image;
    try {
        image = co_await pipeline->load(std::move(request), cancel);
    } catch (const HttpClientException &) {
        // The Error status: the item shows its placeholder.
    }
    if (!ticket)
        co_return;
    m_cancel.reset();
    m_image = image;
    setStatus(m_image.isNull() ? Error : Ready);
    update();
}

void CircularImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    // The middle square of the image, filling the circle; drawn as the brush
    // of an antialiased ellipse, whose edge stays smooth (a clip would not).
    const int sourceSide = std::min(m_image.width(), m_image.height());
    const QImage square = m_image.copy((m_image.width() - sourceSide) / 2, (m_image.height() - sourceSide) / 2,
                                       sourceSide, sourceSide);
    QBrush brush(square);
    QTransform transform;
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
