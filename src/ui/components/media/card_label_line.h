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

// A card label line drawn into an image: the text on one line of the box's
// width, cut with an ellipsis and centred in the box below `topPadding`, over
// its soft shadow (black at 54 %, no offset, blur radius 4).
struct LabelRaster {
    QImage image; // premultiplied, at the device pixel ratio
    QRectF rect;  // where the image lies, in the line's coordinates
    QString shown; // the text as drawn (elided)
    bool truncated = false;
    qreal lineAdvance = 0;  // the whole text's width on one line
    qreal shownAdvance = 0; // the shown text's
};
// `shadowAbove`: the shadow may reach above the box (else it is cut at the
// box's top). An empty result for an empty text or box.
LabelRaster rasterLabel(const QString &text, const QFont &font, const QColor &color, const QSizeF &box,
                        qreal topPadding, bool shadowAbove, qreal devicePixelRatio);
// Whether `raster`, drawn for `text` in `font` in a box `drawnWidth` wide,
// is the image rasterLabel() draws for a box `width` wide of the same height
// and inputs: a left-to-right text that shows the same (whole, or cut at the
// same place) starts at the box's start and ends where its text ends, so only
// the cut depends on the width.
bool labelRasterHoldsAt(const LabelRaster &raster, const QString &text, const QFont &font, qreal drawnWidth,
                        qreal width);
// Gaussian blur (three box passes) of a tightly packed 8-bit alpha plane.
void blurAlpha(uchar *plane, int width, int height, qreal sigma);

} // namespace cards

// One label line of a media card. The text and its soft shadow are drawn
// once into an image, kept in the scene graph's texture atlas: the label
// lines of a whole grid share that texture and draw in one batch, where
// text with an outline drew two glyph runs per line that never merged with
// the other cards' runs. The card it belongs to reads its text to a screen
// reader; the line itself stays out of the accessible tree.
class CardLabelLine : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY topPaddingChanged)
    // Off where other content lies right above the line: its shadow stays
    // below the line's top, so the two never overlap (and draw in batches of
    // their own).
    Q_PROPERTY(bool shadowAbove READ shadowAbove WRITE setShadowAbove NOTIFY shadowAboveChanged)
    // Draws nothing (the card's marquee stands in its place); the line keeps its box.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // The width the line settles at while its owner animates its width (0:
    // its width). The text is laid out for that width once, not in every
    // frame: a narrowing line shows its settled text at once, a widening one
    // keeps the text it shows until it reaches its width.
    Q_PROPERTY(qreal settledWidth READ settledWidth WRITE setSettledWidth NOTIFY settledWidthChanged)
    // The line is at the width it settles at.
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
    // The text does not fit the width the line settles at and is drawn cut there.
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged)

public:
    explicit CardLabelLine(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding);
    bool shadowAbove() const { return m_shadowAbove; }
    void setShadowAbove(bool above);
    bool running() const { return m_running; }
    void setRunning(bool running);
    qreal settledWidth() const { return m_settledWidth; }
    void setSettledWidth(qreal width);
    bool settled() const { return m_settled; }
    bool truncated() const { return m_truncated; }

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void topPaddingChanged();
    void shadowAboveChanged();
    void runningChanged();
    void settledWidthChanged();
    void settledChanged();
    void truncatedChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void prepareDraw() override;
    void drawImages(QList<DrawnImage> &images) override;

public:
    // A label the label worker drew (for these inputs); shown when the line
    // still shows them.
    void labelDrawn(const QString &text, const QFont &font, QRgb color, const QSizeF &box, qreal topPadding,
                    bool shadowAbove, qreal dpr, const cards::LabelRaster &raster);

private:
    void invalidate();
    bool inView() const;
    void showRaster(const cards::LabelRaster &raster);
    void setTruncated(bool truncated);
    void updateSettled();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    qreal m_topPadding = 0;
    bool m_shadowAbove = true;
    bool m_running = false;
    bool m_truncated = false;
    qreal m_settledWidth = 0;
    bool m_settled = true;
    bool m_rasterDirty = true;
    QSizeF m_rasterBox;
    qreal m_rasterDpr = 0;
    cards::LabelRaster m_raster;
};

} // namespace tarvo
