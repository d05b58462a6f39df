/*
 * Turns the bytes of a photo into a rounded picture at the screen's pixels and draws it as a Qt
 * Quick item. Each setter stores its value, signals the change and calls startDecode, which
 * settles the failed and empty cases at once and otherwise runs decode on a worker thread. The
 * worker gets copies of its input and never touches the item. Its result comes back through a
 * future watcher, which sets image, implicit size and status; drawImages hands the image out only
 * in the Ready state.
 */
#include "ui/components/achievements/chat_photo.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

Q_LOGGING_CATEGORY(lcChatPhoto, "tarvotv.achievements.photo")

namespace tarvo {

namespace chat_photo {

// Shrinks to the box but never enlarges: 4000x3000 in 800x800 gives 800x600. A very long picture
// could round to zero on its short side, so each side is kept at 1 or more; an empty picture or
// box gives an empty size.
QSize fittedSize(QSize pictureSize, QSize box)
{
    if (pictureSize.isEmpty() || box.isEmpty())
        return {};
    if (pictureSize.width() <= box.width() && pictureSize.height() <= box.height())
        return pictureSize;
    return pictureSize.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Runs off the GUI thread, so it uses only its arguments. `box` and `radius` are in device pixels.
// A null image is the one sign of failure; the reason goes to the log.
QImage decode(const QByteArray &bytes, QSize box, qreal radius, int allocationLimitMiB)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) {
        qCInfo(lcChatPhoto) << "Photo refused:" << bytes.size() << "bytes";
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        qCInfo(lcChatPhoto) << "Photo not readable:" << reader.errorString();
        return {};
    }
    // Qt's decoders check the allocation limit against what they allocate at
    // the scaled size; all but JPEG's decode the whole picture first without
    // that check, so such a picture must fit the limit at its own size.
    const QByteArray format = reader.format();
    const bool scalesWhileReading = format == "jpeg" || format == "jpg";
    // Counts four bytes a pixel, in 64 bits so that large sides cannot overflow: 6000x4000 needs
    // about 91.6 MiB, so a limit of 64 refuses it and 128 lets it through.
    if (!scalesWhileReading && qint64(size.width()) * size.height() * 4 > qint64(allocationLimitMiB) * 1024 * 1024) {
        qCInfo(lcChatPhoto) << "Photo refused: a picture of" << size << "is over the allocation limit";
        return {};
    }
    const QSize shown = fittedSize(size, box);
    if (shown.isEmpty())
        return {};
    // Must be set before read(), so that a decoder able to scale while reading never builds the
    // full picture.
    reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(lcChatPhoto) << "Photo not decoded:" << reader.errorString();
        return {};
    }
    if (image.size() != shown)
        image = image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The canvas takes the image's size, as keeping the aspect ratio can leave it smaller than
    // `shown`. It starts transparent so the corners outside the rounded clip stay clear.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(image.size())), radius, radius);
        painter.setClipPath(clip);
    }
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return out;
}

} // namespace chat_photo

ChatPhotoItem::ChatPhotoItem(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
    setAccessibility({QAccessible::Graphic, QString()});
}

ChatPhotoItem::~ChatPhotoItem() = default;

void ChatPhotoItem::setBytes(const QByteArray &bytes)
{
    if (m_bytes == bytes && !bytes.isEmpty())
        return;
    m_bytes = bytes;
    emit bytesChanged();
    startDecode();
}

void ChatPhotoItem::setLoadFailed(bool failed)
{
    if (m_loadFailed == failed)
        return;
    m_loadFailed = failed;
    emit loadFailedChanged();
    startDecode();
}

void ChatPhotoItem::setMaximumWidth(qreal width)
{
    if (m_maxWidth == width)
        return;
    m_maxWidth = width;
    emit boxChanged();
    startDecode();
}

void ChatPhotoItem::setMaximumHeight(qreal height)
{
    if (m_maxHeight == height)
        return;
    m_maxHeight = height;
    emit boxChanged();
    startDecode();
}

void ChatPhotoItem::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    emit boxChanged();
    startDecode();
}

// The base class sees the change first.
void ChatPhotoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    // Another pixel ratio decodes anew at its pixels.
    if (change == ItemDevicePixelRatioHasChanged)
        startDecode();
}

void ChatPhotoItem::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void ChatPhotoItem::startDecode()
{
    // A decode under way for what was asked before is dropped unseen.
    m_decoding.reset();
    if (m_loadFailed) {
        m_image = QImage();
        setStatus(Status::Failed);
        requestRedraw();
        return;
    }
    if (m_bytes.isEmpty()) {
        setStatus(Status::Waiting);
        return;
    }
    const qreal dpr = devicePixelRatio();
    // Rounded down so the picture never exceeds the box: 240.5 at ratio 1.5 is 360.75, so 360. A
    // side below one pixel makes the box empty, and the decode then ends as Failed.
    const QSize box(int(std::floor(m_maxWidth * dpr)), int(std::floor(m_maxHeight * dpr)));
    setStatus(Status::Decoding);
    m_decoding = std::make_unique<QFutureWatcher<QImage>>();
    // Keeps the ratio the pixels were made for. Connecting before setFuture ensures a quick
    // decode's finished signal is not missed.
    connect(m_decoding.get(), &QFutureWatcher<QImage>::finished, this, [this, dpr] {
        QImage image = m_decoding->result();
        // The watcher is still emitting this signal, so it is deleted later, not here. Releasing
        // it first leaves m_decoding empty, so a status handler may start another decode.
        m_decoding.release()->deleteLater();
        if (image.isNull()) {
            m_image = QImage();
            setImplicitSize(48, 48);
            setStatus(Status::Failed);
        } else {
            // Makes the implicit size logical: 600x400 pixels at ratio 2 ask for 300x200. The
            // status changes last, so its listeners already find the new image and size.
            image.setDevicePixelRatio(dpr);
            m_image = image;
            setImplicitSize(image.deviceIndependentSize().width(), image.deviceIndependentSize().height());
            setStatus(Status::Ready);
        }
        requestRedraw();
    });
    m_decoding->setFuture(QtConcurrent::run(chat_photo::decode, m_bytes, box, m_radius * dpr,
                                            chat_photo::kAllocationLimitMiB));
}

void ChatPhotoItem::drawImages(QList<DrawnImage> &images)
{
    // While a new decode runs, m_image still holds the previous picture; the status test keeps it
    // from being drawn.
    if (m_status == Status::Ready && !m_image.isNull())
        images.append({m_image, QRectF(0, 0, width(), height())});
}

} // namespace tarvo
