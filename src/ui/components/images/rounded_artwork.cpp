#include "ui/components/images/rounded_artwork.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGOpaqueTextureMaterial>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

// Two quads' worth of triangles per rectangle.
void addRect(QSGGeometry::TexturedPoint2D *&out, const QRectF &box, const QRectF &texture)
{
    const auto at = [&](double fx, double fy) {
        (out++)->set(float(box.x() + fx * box.width()), float(box.y() + fy * box.height()),
                     float(texture.x() + fx * texture.width()), float(texture.y() + fy * texture.height()));
    };
    at(0, 0);
    at(1, 0);
    at(0, 1);
    at(0, 1);
    at(1, 0);
    at(1, 1);
}

// A quarter of a disc around `centre` of `radius`, from `from` radians a
// quarter turn on, as a fan of triangles (the texture's point for each
// point by `textureAt`).
constexpr int kArcSteps = 8;
template <typename TextureAt>
void addQuarter(QSGGeometry::TexturedPoint2D *&out, QPointF centre, double radius, double from,
                const TextureAt &textureAt)
{
    const auto at = [&](QPointF p) {
        const QPointF t = textureAt(p);
        (out++)->set(float(p.x()), float(p.y()), float(t.x()), float(t.y()));
    };
    for (int i = 0; i < kArcSteps; ++i) {
        const double a = from + M_PI / 2 * i / kArcSteps;
        const double b = from + M_PI / 2 * (i + 1) / kArcSteps;
        at(centre);
        at(centre + QPointF(std::cos(a), std::sin(a)) * radius);
        at(centre + QPointF(std::cos(b), std::sin(b)) * radius);
    }
}

// How far from the box's edges a corner of `radius` holds its curve: the
// rest of the corner's square lies inside it by a pixel and a half (the
// curve's smoothing and the texture's filtering), opaque in an opaque
// picture. The whole square for a small radius.
double cornerBand(double radius)
{
    if (radius <= 0)
        return 0;
    return std::clamp(std::ceil(radius - (radius - 1.5) / std::sqrt(2.0)), 0.0, radius);
}

// The node reads its texture from the source's provider, not from the item:
// the source may swap or free its texture in a sync in which this item is not
// updated (its update() on textureChanged is queued to the GUI thread), so
// before each frame is drawn (preprocess) the node takes the provider's
// current texture, and with none it blocks its subtree, keeping no pointer to
// a texture that may be gone.
class Node : public QSGNode {
public:
    Node()
    {
        setFlag(QSGNode::UsePreprocess);
        m_cross.setGeometry(&m_crossGeometry);
        m_cross.setMaterial(&m_crossBlended);
        m_cross.setOpaqueMaterial(&m_crossOpaque);
        m_crossGeometry.setDrawingMode(QSGGeometry::DrawTriangles);
        // Members, not owned by this node: unlinked before it is destroyed.
        m_cross.setFlag(QSGNode::OwnedByParent, false);
        for (Edge &edge : m_edges) {
            edge.node.setGeometry(&edge.geometry);
            edge.node.setMaterial(&m_cornerMaterial);
            edge.geometry.setDrawingMode(QSGGeometry::DrawTriangles);
            edge.node.setFlag(QSGNode::OwnedByParent, false);
        }
        for (QSGTextureMaterial *material : {&m_crossBlended, &m_cornerMaterial})
            material->setFiltering(QSGTexture::Linear);
        m_crossOpaque.setFiltering(QSGTexture::Linear);
        appendChildNode(&m_cross);
        for (Edge &edge : m_edges)
            appendChildNode(&edge.node);
    }
    ~Node() override
    {
        removeAllChildNodes();
    }

    // On the render thread during the sync.
    void update(QSGTextureProvider *provider, const QSizeF &size, const QRectF &sourceRect, double radius,
                double zoom, bool cutCorners, double pixelsUnscaled)
    {
        const bool layoutChanged = size != m_size || sourceRect != m_sourceRect || radius != m_radius
                                   || zoom != m_zoom || cutCorners != m_cutCorners
                                   || pixelsUnscaled != m_pixelsUnscaled;
        m_cutCorners = cutCorners;
        m_pixelsUnscaled = pixelsUnscaled;
        m_provider = provider;
        m_size = size;
        m_sourceRect = sourceRect;
        m_radius = radius;
        m_zoom = zoom;
        refresh(layoutChanged);
    }

    void preprocess() override { refresh(false); }
    bool isSubtreeBlocked() const override { return !m_texture; }

private:
    void refresh(bool layoutChanged)
    {
        QSGTexture *texture = m_provider ? m_provider->texture() : nullptr;
        if (texture == m_texture && !layoutChanged)
            return;
        const bool wasBlocked = !m_texture;
        m_texture = texture;
        if (!texture) {
            setTexture(nullptr);
            m_atlas = QRectF(); // the shape may change before the next texture comes
            if (!wasBlocked)
                markDirty(QSGNode::DirtySubtreeBlocked);
            return;
        }
        // Only what changed is marked dirty: a dirty node of a blended batch
        // has the renderer build its batches again, and the artwork updates
        // on every change of its item, most of which change neither its
        // texture nor its shape.
        QSGNode::DirtyState dirty;
        if (m_crossBlended.texture() != texture) {
            setTexture(texture);
            dirty |= QSGNode::DirtyMaterial;
        }
        const QRectF atlas = texture->normalizedTextureSubRect();
        if (layoutChanged || atlas != m_atlas) {
            m_atlas = atlas;
            layOut(atlas);
            dirty |= QSGNode::DirtyGeometry;
        }
        const QSGTexture::Filtering filtering = texelForPixel(texture) ? QSGTexture::Nearest : QSGTexture::Linear;
        if (filtering != m_crossOpaque.filtering()) {
            for (QSGTextureMaterial *material : {&m_crossBlended, &m_cornerMaterial})
                material->setFiltering(filtering);
            m_crossOpaque.setFiltering(filtering);
            dirty |= QSGNode::DirtyMaterial;
        }
        if (dirty) {
            m_cross.markDirty(dirty);
            for (Edge &edge : m_edges)
                edge.node.markDirty(dirty);
        }
        if (wasBlocked)
            markDirty(QSGNode::DirtySubtreeBlocked);
    }

    // The shown part of the texture covers the box texel for pixel, from a
    // whole texel on: each pixel's centre falls on a texel's centre, where
    // smoothing reads that texel alone.
    bool texelForPixel(QSGTexture *texture) const
    {
        if (m_pixelsUnscaled <= 0 || m_zoom != 1)
            return false;
        const QSize texels = texture->textureSize();
        const auto whole = [](double v) { return std::abs(v - std::round(v)) < 0.01; };
        const auto same = [](double a, double b) { return std::abs(a - b) < 0.01; };
        return same(texels.width() * m_sourceRect.width(), m_size.width() * m_pixelsUnscaled)
               && same(texels.height() * m_sourceRect.height(), m_size.height() * m_pixelsUnscaled)
               && whole(texels.width() * m_sourceRect.x()) && whole(texels.height() * m_sourceRect.y())
               && whole(m_size.width() * m_pixelsUnscaled) && whole(m_size.height() * m_pixelsUnscaled);
    }

    // A material blends as its texture has an alpha channel: the middle of
    // an opaque picture's texture has none (ArtworkImageProvider), the cut
    // corners always blend.
    void setTexture(QSGTexture *texture)
    {
        for (QSGTextureMaterial *material : {&m_crossBlended, &m_cornerMaterial})
            material->setTexture(texture);
        m_crossOpaque.setTexture(texture);
        m_cornerMaterial.setFlag(QSGMaterial::Blending, true);
    }

    // The geometry of the box's parts; `atlas`: the texture's part of its atlas.
    void layOut(const QRectF &atlas)
    {
        const QSizeF size = m_size;
        const QRectF sourceRect = m_sourceRect;
        // Box coordinates to the texture's (which may be a part of an atlas).
        const QRectF shown(atlas.x() + sourceRect.x() * atlas.width(), atlas.y() + sourceRect.y() * atlas.height(),
                           sourceRect.width() * atlas.width(), sourceRect.height() * atlas.height());
        // Zoomed, the box shows the middle 1 / zoom of the shown part.
        const double zoom = std::max(1.0, m_zoom);
        const QPointF middle(size.width() / 2, size.height() / 2);
        const auto texturePoint = [&](QPointF p) {
            const QPointF z = middle + (p - middle) / zoom;
            return QPointF(shown.x() + z.x() / size.width() * shown.width(),
                           shown.y() + z.y() / size.height() * shown.height());
        };
        const auto textureOf = [&](const QRectF &box) {
            return QRectF(texturePoint(box.topLeft()), texturePoint(box.bottomRight()));
        };
        const double w = size.width();
        const double h = size.height();
        const double r = std::clamp(m_radius, 0.0, std::min(w, h) / 2);
        // The image's own round corners are out of a zoomed box, or of a box
        // of another shape than the one they were cut for: the box's corners
        // are cut here, as quarter discs of the radius.
        const bool cut = (zoom > 1 || m_cutCorners) && r > 0;

        // The corners blend; of a corner's square only the bands along the
        // box's edges hold the curve (the rest lies inside it, opaque in an
        // opaque picture, and is drawn with the middle). The corners' bands
        // are four pieces, one per edge, each as thin as its band: the
        // renderer merges a card's marks into the batches of the other
        // cards' marks only when nothing drawn before them since covers
        // them, and it tells by a piece's bounding box, which for the four
        // corners together is the whole box.
        const double band = cornerBand(r);
        const std::array<QRectF, 4> corners{QRectF(0, 0, r, r), QRectF(w - r, 0, r, r), QRectF(0, h - r, r, r),
                                            QRectF(w - r, h - r, r, r)};
        QVarLengthArray<QRectF, 7> cross;
        if (r > 0) {
            cross << QRectF(r, 0, w - 2 * r, h) << QRectF(0, r, r, h - 2 * r) << QRectF(w - r, r, r, h - 2 * r);
            if (!cut && band < r) {
                for (const QRectF &corner : corners)
                    cross << insideBands(corner, band, w, h);
            }
        } else {
            cross << QRectF(0, 0, w, h);
        }
        m_crossGeometry.allocate(int(cross.size()) * 6);
        auto *out = m_crossGeometry.vertexDataAsTexturedPoint2D();
        for (const QRectF &box : cross)
            addRect(out, box, textureOf(box));

        enum { Top, Bottom, Left, Right };
        if (cut) {
            // Quarter discs: the top two in the top piece, the bottom two in the bottom one.
            const std::array<QPointF, 4> centres{QPointF(r, r), QPointF(w - r, r), QPointF(r, h - r),
                                                 QPointF(w - r, h - r)};
            const std::array<double, 4> starts{M_PI, 1.5 * M_PI, 0.5 * M_PI, 0};
            for (int edge : {Top, Bottom}) {
                QSGGeometry &geometry = m_edges[size_t(edge)].geometry;
                geometry.allocate(2 * kArcSteps * 3);
                out = geometry.vertexDataAsTexturedPoint2D();
                for (size_t i = edge == Top ? 0 : 2, end = i + 2; i < end; ++i)
                    addQuarter(out, centres[i], r, starts[i], texturePoint);
            }
            for (int edge : {Left, Right})
                m_edges[size_t(edge)].geometry.allocate(0);
            return;
        }
        // Per edge its two corners' bands: the whole square's width along the
        // top and bottom, the part between those along the sides.
        std::array<std::array<QRectF, 2>, 4> pieces{};
        if (r > 0) {
            pieces[Top] = {QRectF(0, 0, r, band), QRectF(w - r, 0, r, band)};
            pieces[Bottom] = {QRectF(0, h - band, r, band), QRectF(w - r, h - band, r, band)};
            pieces[Left] = {QRectF(0, band, band, r - band), QRectF(0, h - r, band, r - band)};
            pieces[Right] = {QRectF(w - band, band, band, r - band), QRectF(w - band, h - r, band, r - band)};
        }
        for (size_t edge = 0; edge < m_edges.size(); ++edge) {
            QSGGeometry &geometry = m_edges[edge].geometry;
            const bool empty = pieces[edge][0].isEmpty();
            geometry.allocate(empty ? 0 : 2 * 6);
            out = geometry.vertexDataAsTexturedPoint2D();
            if (!empty) {
                for (const QRectF &box : pieces[edge])
                    addRect(out, box, textureOf(box));
            }
        }
    }

    // A corner's square without its bands along the box's edges.
    static QRectF insideBands(const QRectF &corner, double band, double w, double h)
    {
        return QRectF(corner.x() == 0 ? band : corner.x(), corner.y() == 0 ? band : corner.y(), corner.width() - band,
                      corner.height() - band)
            .intersected(QRectF(band, band, w - 2 * band, h - 2 * band));
    }

    QPointer<QSGTextureProvider> m_provider; // lives on the render thread, as this node
    QSGTexture *m_texture = nullptr; // the provider's as of the last refresh
    QRectF m_atlas; // the geometry's part of the texture's atlas
    QSizeF m_size;
    QRectF m_sourceRect;
    double m_radius = 0;
    double m_zoom = 1;
    bool m_cutCorners = false;
    double m_pixelsUnscaled = 0; // device pixels per unit when nothing scales the item, else 0
    QSGGeometryNode m_cross;
    QSGGeometry m_crossGeometry{QSGGeometry::defaultAttributes_TexturedPoint2D(), 0};
    QSGOpaqueTextureMaterial m_crossOpaque;
    QSGTextureMaterial m_crossBlended;
    struct Edge {
        QSGGeometryNode node;
        QSGGeometry geometry{QSGGeometry::defaultAttributes_TexturedPoint2D(), 0};
    };
    QSGTextureMaterial m_cornerMaterial;
    std::array<Edge, 4> m_edges; // the corners' bands along the top, bottom, left and right
};

} // namespace

RoundedArtwork::RoundedArtwork(QQuickItem *parent)
    : DrawnItem(parent)
{
    setAutoRedraw(false); // its node follows the source's texture
    setFlag(ItemHasContents, true);
}

void RoundedArtwork::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void RoundedArtwork::setSourceRect(const QRectF &rect)
{
    if (m_sourceRect == rect)
        return;
    m_sourceRect = rect;
    emit sourceRectChanged();
    update();
}

void RoundedArtwork::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedArtwork::setZoom(qreal zoom)
{
    if (qFuzzyCompare(m_zoom, zoom))
        return;
    m_zoom = zoom;
    emit zoomChanged();
    update();
}

void RoundedArtwork::setCutCorners(bool cut)
{
    if (m_cutCorners == cut)
        return;
    m_cutCorners = cut;
    emit cutCornersChanged();
    update();
}

void RoundedArtwork::setUnscaled(bool unscaled)
{
    if (m_unscaled == unscaled)
        return;
    m_unscaled = unscaled;
    emit unscaledChanged();
    update();
}

QSGNode *RoundedArtwork::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QSGTextureProvider *provider = m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    if (provider != m_provider) {
        if (m_provider)
            disconnect(m_provider, nullptr, this, nullptr);
        m_provider = provider;
        // The provider lives on the render thread; update() belongs to this item's.
        if (provider)
            connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update, Qt::QueuedConnection);
    }
    QSGTexture *texture = provider ? provider->texture() : nullptr;
    if (!texture || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<Node *>(old);
    if (!node)
        node = new Node;
    node->update(provider, size(), m_sourceRect, m_radius, m_zoom, m_cutCorners, pixelsUnscaled());
    return node;
}

// The window's device pixels per unit while the owner says nothing scales
// this item and, as it is drawn now, it lies unscaled on whole pixels; else 0.
double RoundedArtwork::pixelsUnscaled() const
{
    if (!m_unscaled || !window())
        return 0;
    const double dpr = window()->effectiveDevicePixelRatio();
    const QRectF onScreen = mapRectToScene(QRectF(QPointF(0, 0), size()));
    const auto whole = [dpr](double v) { return std::abs(v * dpr - std::round(v * dpr)) < 0.01; };
    const bool placed = whole(onScreen.x()) && whole(onScreen.y())
                        && std::abs(onScreen.width() - width()) < 0.01 && std::abs(onScreen.height() - height()) < 0.01;
    return placed ? dpr : 0;
}

} // namespace tarvo
