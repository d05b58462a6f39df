#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include "ui/components/drawn/drawn_item.h"

#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace cards {

// A placeholder title drawn into an image: upper-cased, word-wrapped in the
// box and centred in it, at the largest pixel size from `font`'s down to
// `minimumPixelSize` at which it fits (the smallest when none does).
struct TitleRaster {
    QImage image; // premultiplied, at the device pixel ratio
    QRectF rect;  // where the image lies, in the box's coordinates
    int pixelSize = 0;
};
TitleRaster rasterPlaceholderTitle(const QString &title, QFont font, int minimumPixelSize, const QColor &color,
                                   const QSizeF &box, qreal devicePixelRatio);

// How many gradient images the placeholders have drawn so far (tests).
int placeholderGradientsDrawn();

} // namespace cards

// What a card shows without artwork: a rounded area filled with a gradient
// from its top-left corner to its bottom-right one through a middle colour,
// with the upper-cased title over it. One item with two image nodes in the
// texture atlas (the gradient shared by every placeholder of its size and
// look, the title its own) where it was a tree of items, text and a shader
// effect: a grid creates one for every card it makes while scrolling. The
// same nodes draw under the software renderer. It stands for missing
// artwork: the card it lies in reads the title to a screen reader.
class CardPlaceholder : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The gradient's colours (at the corners and halfway) and the title's.
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY startColorChanged)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY middleColorChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY endColorChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY titleColorChanged)
    // The title's size, shown for tests: 0 while no title is drawn.
    Q_PROPERTY(int titlePixelSize READ titlePixelSize NOTIFY titlePixelSizeChanged)

public:
    explicit CardPlaceholder(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &color);
    QColor middleColor() const { return m_middle; }
    void setMiddleColor(const QColor &color);
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    int titlePixelSize() const { return m_titlePixelSize; }

signals:
    void titleChanged();
    void radiusChanged();
    void startColorChanged();
    void middleColorChanged();
    void endColorChanged();
    void titleColorChanged();
    void titlePixelSizeChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void prepareDraw() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void invalidateTitle();
    void gradientChanged();

    QString m_title;
    qreal m_radius = 0;
    QColor m_start = Qt::transparent;
    QColor m_middle = Qt::transparent;
    QColor m_end = Qt::transparent;
    QColor m_titleColor = Qt::white;
    int m_titlePixelSize = 0;
    bool m_titleDirty = true;
    bool m_imageChanged = false;
    QImage m_image; // the title
    QRectF m_imageRect;
};

} // namespace tarvo
