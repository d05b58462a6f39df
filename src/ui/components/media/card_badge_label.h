#pragma once

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace cards {

// A badge label drawn into an image: a rounded box filled with `fill` and
// one line of text centred in it, `padding` wide at each side and
// `verticalPadding` above and below; its size follows the text's.
struct BadgeLabelLook {
    QString text;
    QFont font;
    QColor fill;
    QColor textColor = Qt::white;
    qreal radius = 0;
    qreal padding = 0;
    qreal verticalPadding = 0;
};
// The box a look takes: the text's natural width and line height, as a
// text item's implicit size, with the paddings.
QSizeF badgeLabelSize(const BadgeLabelLook &look);
// The look drawn at the pixel ratio (premultiplied); null for no text.
QImage rasterBadgeLabel(const BadgeLabelLook &look, qreal devicePixelRatio);

} // namespace cards

// A small label over a card's artwork (the request service's media type):
// its box and text in one image, kept by what it shows, so a grid of
// request-service titles draws one image per badge (every "MOVIE" of the
// grid the same) where a rectangle and a text item drew a rounded fill and
// a glyph run per card. Its size follows the text, as the rectangle around
// a text did. The card it lies on reads itself to a screen reader; the
// badge stays out of the accessible tree.
class CardBadgeLabel : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY lookChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    // Beside the text at each side, and above and below it.
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY lookChanged)
    Q_PROPERTY(qreal verticalPadding READ verticalPadding WRITE setVerticalPadding NOTIFY lookChanged)

public:
    explicit CardBadgeLabel(QQuickItem *parent = nullptr);

    QString text() const { return m_look.text; }
    void setText(const QString &text);
    QFont font() const { return m_look.font; }
    void setFont(const QFont &font);
    QColor color() const { return m_look.fill; }
    void setColor(const QColor &color);
    QColor textColor() const { return m_look.textColor; }
    void setTextColor(const QColor &color);
    qreal radius() const { return m_look.radius; }
    void setRadius(qreal radius);
    qreal padding() const { return m_look.padding; }
    void setPadding(qreal padding);
    qreal verticalPadding() const { return m_look.verticalPadding; }
    void setVerticalPadding(qreal padding);

signals:
    void lookChanged();

protected:
    void componentComplete() override;
    void prepareDraw() override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    // A part of the look moved on: the size follows at once, the image at
    // the next polish.
    void lookMoved();

    cards::BadgeLabelLook m_look;
    QImage m_image;
    qreal m_imageDpr = 0;
    bool m_imageDirty = true;
    bool m_completed = false;
};

} // namespace tarvo
