#pragma once

#include <QPointer>
#include "ui/components/drawn/drawn_item.h"

#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

namespace tarvo {

// Draws an Image's texture, whose corners the artwork pipeline has already cut
// round (ArtworkRounding), cropped to this item's box: the middle as one
// piece, and the bands of the corner squares along the box's edges, where
// the curves lie, as four thin pieces, one per edge (marks drawn over the
// artwork near its corners lie outside them). The corners always blend; the cross blends only when the texture has an alpha channel,
// which the texture of a picture that was opaque throughout has not
// (ArtworkImageProvider): the renderer then draws it like a square image (no
// blending, hidden parts skipped). Drawing the whole image blended, as an
// Image of a texture with an alpha channel is drawn, cost a grid of cards
// about as much as a rounding shader did, a fifth of its frame time on a
// software rasterizer.
class RoundedArtwork : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The Image whose texture is drawn (kept hidden by its owner).
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    // The shown part of the source's image, in 0..1 of its size.
    Q_PROPERTY(QRectF sourceRect READ sourceRect WRITE setSourceRect NOTIFY sourceRectChanged)
    // The corner radius of the box, as cut into the image.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The picture grown about the box's middle (1: as it is), its corners
    // still round: the box shows the middle 1 / zoom of the shown part.
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    // The image's round corners lie outside the shown part (it was cut for
    // a box of another shape): the box's corners are cut here, as when zoomed.
    Q_PROPERTY(bool cutCorners READ cutCorners WRITE setCutCorners NOTIFY cutCornersChanged)
    // Nothing above the item scales it (its owner says so): where the shown
    // part of the texture lies texel for pixel on the box, and the box on
    // whole pixels as it is drawn (told when it is updated), it is sampled
    // from the nearest texel, which draws the same pixels as smoothing
    // there and costs a software rasterizer a fraction of it.
    Q_PROPERTY(bool unscaled READ unscaled WRITE setUnscaled NOTIFY unscaledChanged)

public:
    explicit RoundedArtwork(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    QRectF sourceRect() const { return m_sourceRect; }
    void setSourceRect(const QRectF &rect);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    bool cutCorners() const { return m_cutCorners; }
    void setCutCorners(bool cut);
    bool unscaled() const { return m_unscaled; }
    void setUnscaled(bool unscaled);

signals:
    void sourceChanged();
    void sourceRectChanged();
    void radiusChanged();
    void zoomChanged();
    void cutCornersChanged();
    void unscaledChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    double pixelsUnscaled() const;

    QPointer<QQuickItem> m_source;
    QPointer<QSGTextureProvider> m_provider; // render thread
    QRectF m_sourceRect{0, 0, 1, 1};
    qreal m_radius = 0;
    qreal m_zoom = 1;
    bool m_cutCorners = false;
    bool m_unscaled = false;
};

} // namespace tarvo
