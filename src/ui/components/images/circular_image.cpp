#include "ui/components/images/circular_image.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

namespace tarvo {

CircularImage::CircularImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

CircularImage::~CircularImage()
{
    if (m_reply)
        m_reply->abort();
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
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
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
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (!network) {
        setStatus(Error);
        return;
    }
    setStatus(Loading);
    m_reply = network->get(QNetworkRequest(m_source));
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void CircularImage::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        setStatus(Error);
        return;
    }
    m_image = QImage::fromData(reply->read(kMaxImageBytes));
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
