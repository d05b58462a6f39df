#pragma once

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace cards {

// The ground of a card's mark drawn into one image: a rounded box of the
// item's size, its fill inside a ring (`ring` wide), over the badge shadow
// (0x33000000 a pixel beside and half a pixel below, 0x66000000 1.5
// below), or a bar's track with its played part from the start.
struct CardMarkLook {
    QSizeF size;
    qreal radius = 0;
    QColor fill;
    QColor ringColor;
    qreal ring = 0;
    bool shadow = false;
    QColor valueColor;
    qreal value = -1; // the bar's played part, 0 to 1; below 0: no bar
    bool mirrored = false; // the played part from the right
};
// Where the image lies against the item (the shadow reaches past it).
QRectF cardMarkImageRect(const CardMarkLook &look);
// The image at the pixel ratio (premultiplied).
QImage rasterCardMark(const CardMarkLook &look, qreal devicePixelRatio);

} // namespace cards

// The ground of a mark over a card's artwork (the watched check's, the
// unplayed count's and the favourite's round or pill box with its ring and
// shadow, the progress bar) as one image in the shared texture atlas, kept
// by what it shows; the glyph or number is a text item above it. Drawn as
// rectangles, a mark's shadows and box were scene-graph nodes that lie on
// one another: the renderer draws a batch of alike nodes only as long as no
// node of it lies on an earlier one, so each card's marks were draw calls
// of their own. As images, a grid's marks join the batch of its label lines.
class CardMark : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY lookChanged)
    Q_PROPERTY(qreal ringWidth READ ringWidth WRITE setRingWidth NOTIFY lookChanged)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow NOTIFY lookChanged)
    // A bar: its played part (0 to 1) in `valueColor` over the track in `color`.
    Q_PROPERTY(QColor valueColor READ valueColor WRITE setValueColor NOTIFY lookChanged)
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY lookChanged)

public:
    explicit CardMark(QQuickItem *parent = nullptr);

    qreal radius() const { return m_look.radius; }
    void setRadius(qreal radius);
    QColor color() const { return m_look.fill; }
    void setColor(const QColor &color);
    QColor ringColor() const { return m_look.ringColor; }
    void setRingColor(const QColor &color);
    qreal ringWidth() const { return m_look.ring; }
    void setRingWidth(qreal width);
    bool shadow() const { return m_look.shadow; }
    void setShadow(bool shadow);
    QColor valueColor() const { return m_look.valueColor; }
    void setValueColor(const QColor &color);
    qreal value() const { return m_look.value; }
    void setValue(qreal value);

signals:
    void lookChanged();

protected:
    void prepareDraw() override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    void lookMoved();

    cards::CardMarkLook m_look;
    QImage m_image;
    QRectF m_imageRect;
};

} // namespace tarvo
