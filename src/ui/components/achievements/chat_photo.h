#pragma once

#include "ui/components/drawn/drawn_item.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <memory>

template <typename T> class QFutureWatcher;

namespace tarvo {

namespace chat_photo {

// A received photo is read only up to this size; a larger one is refused.
inline constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
// What decoding one photo may allocate (Qt's image reader refuses more; a
// picture that is not a JPEG must fit it at its own size).
inline constexpr int kAllocationLimitMiB = 128;

// The photo in `bytes` decoded by QImageReader at the size that fits `box`
// (in device pixels; never larger than the picture), its corners rounded by
// `radius` device pixels. Null when the bytes are too many, not a picture,
// or the picture would take more than the allocation limit. Safe on any thread.
QImage decode(const QByteArray &bytes, QSize box, qreal radius = 0, int allocationLimitMiB = kAllocationLimitMiB);
// The size the picture of `pictureSize` is shown at within `box`: scaled
// down to fit, never up.
QSize fittedSize(QSize pictureSize, QSize box);

} // namespace chat_photo

// A chat photo decoded on a worker at the size it is shown at (within
// `maximumWidth` x `maximumHeight`), drawn with rounded corners. `status`
// says whether it waits for its bytes, decodes, failed (no bytes, too many,
// not a picture, too large to decode) or shows; the QML around it draws the
// spinner and the broken-picture icon.
class ChatPhotoItem : public DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatPhoto)
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    // The loader finished without bytes.
    Q_PROPERTY(bool loadFailed READ loadFailed WRITE setLoadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(qreal maximumWidth READ maximumWidth WRITE setMaximumWidth NOTIFY boxChanged)
    Q_PROPERTY(qreal maximumHeight READ maximumHeight WRITE setMaximumHeight NOTIFY boxChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY boxChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Waiting, Decoding, Failed, Ready };
    Q_ENUM(Status)

    explicit ChatPhotoItem(QQuickItem *parent = nullptr);
    ~ChatPhotoItem() override;

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    bool loadFailed() const { return m_loadFailed; }
    void setLoadFailed(bool failed);
    qreal maximumWidth() const { return m_maxWidth; }
    void setMaximumWidth(qreal width);
    qreal maximumHeight() const { return m_maxHeight; }
    void setMaximumHeight(qreal height);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    Status status() const { return m_status; }

signals:
    void bytesChanged();
    void loadFailedChanged();
    void boxChanged();
    void statusChanged();

protected:
    void drawImages(QList<DrawnImage> &images) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void startDecode();
    void setStatus(Status status);

    QByteArray m_bytes;
    bool m_loadFailed = false;
    qreal m_maxWidth = 336;
    qreal m_maxHeight = 280;
    qreal m_radius = 10;
    Status m_status = Status::Waiting;
    QImage m_image;
    std::unique_ptr<QFutureWatcher<QImage>> m_decoding;
};

} // namespace tarvo
