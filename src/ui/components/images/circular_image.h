#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace tarvo {

// An image drawn inside a circle (the item's largest centred circle), cropped
// to fill it. Painted with QPainter, so it is round under every scene-graph
// backend, the software renderer included. The image is fetched through the
// QML engine's network access manager, like Image's, with the same headers.
class CircularImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    // Bounds what a reply may hold before it is decoded.
    static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

    explicit CircularImage(QQuickItem *parent = nullptr);
    ~CircularImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    Status status() const { return m_status; }
    // The decoded image (tests).
    QImage image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void finish(QNetworkReply *reply);
    void setStatus(Status status);

    QUrl m_source;
    QImage m_image;
    Status m_status = Null;
    QPointer<QNetworkReply> m_reply;
};

} // namespace tarvo
