/*
 * Draws a row of programme cells as one scene graph item. drawImages() walks the cells and
 * collects coloured triangles for fills, stripes, bars, dots and the focus frame in m_shapes, and
 * images for the texts in the list it is given. updatePaintNode() then copies the triangles into
 * one geometry node and leaves the texts to DrawnItem, whose node goes above it. Since the texts
 * lie over all the shapes, a covering cell cannot hide them, and textSpanOf() has to cut them
 * instead. Setters and model signals only request a redraw, which reads the cells afresh.
 */
#include "ui/screens/livetv/guide_program_row.h"

#include "ui/components/drawn/drawn_text.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace guide_cells {

namespace {

constexpr qreal kTwoLinesWidth = 116; // narrower cells: one title line and no rating
constexpr qreal kDotWidth = 27;       // narrower cells: no timer dot
constexpr int kCornerSteps = 4;       // segments of a quarter circle
const QColor kFocusedFill(0x1c, 0x2c, 0x3c);
const QColor kTimerDot(0xe0, 0x68, 0x5c);

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont fontOf(int pixelSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// The outline of a rounded rectangle moved `inset` inwards (outwards when
// negative), clockwise from the top left corner's start.
QList<QPointF> outline(const QRectF &rect, qreal radius, qreal inset)
{
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // The radius shrinks with the inset so that nested outlines share their corner centres: radius
    // 8 gives 7.5 at inset 0.5 and 8.5 at inset -0.5.
    const qreal rad = std::clamp(radius - inset, 0.0, std::min(r.width(), r.height()) / 2);
    const QPointF centres[4] = {{r.left() + rad, r.top() + rad}, {r.right() - rad, r.top() + rad},
                                {r.right() - rad, r.bottom() - rad}, {r.left() + rad, r.bottom() - rad}};
    QList<QPointF> points;
    points.reserve(4 * (kCornerSteps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // Angles start at the left point of the circle. With y growing downwards a rising angle
        // runs clockwise on screen, so corner 0 goes from its left point to its top.
        const qreal from = M_PI + corner * M_PI / 2;
        // Both ends are included, so an outline has 20 points whatever the radius, even 0;
        // addBand() pairs outlines by index and needs equal counts.
        for (int step = 0; step <= kCornerSteps; ++step) {
            const qreal angle = from + step * (M_PI / 2) / kCornerSteps;
            points.append(centres[corner] + QPointF(std::cos(angle), std::sin(angle)) * rad);
        }
    }
    return points;
}

void addVertex(QList<Shapes::Vertex> &out, QPointF p, const QColor &c)
{
    // The vertex colour material expects premultiplied colours: a red of 200 at half opacity is
    // stored as about 100.
    const float a = c.alphaF();
    out.append({float(p.x()), float(p.y()), uchar(c.red() * a), uchar(c.green() * a), uchar(c.blue() * a), uchar(c.alpha())});
}

// The band between two outlines of as many points, as triangles.
void addBand(QList<Shapes::Vertex> &out, const QList<QPointF> &outer, const QColor &outerColor, const QList<QPointF> &inner,
             const QColor &innerColor)
{
    const qsizetype n = outer.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The last point joins the first, closing the ring. Each step adds two triangles, so
        // outlines of 20 points give 120 vertices.
        const qsizetype j = (i + 1) % n;
        addVertex(out, outer.at(i), outerColor);
        addVertex(out, outer.at(j), outerColor);
        addVertex(out, inner.at(i), innerColor);
        addVertex(out, inner.at(i), innerColor);
        addVertex(out, outer.at(j), outerColor);
        addVertex(out, inner.at(j), innerColor);
    }
}

// A filled rounded rectangle with a soft half-pixel edge.
void addRounded(QList<Shapes::Vertex> &out, const QRectF &rect, qreal radius, const QColor &color)
{
    if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0)
        return;
    const QList<QPointF> inner = outline(rect, radius, 0.5);
    const QPointF centre = rect.center();
    for (qsizetype i = 0; i < inner.size(); ++i) {
        addVertex(out, centre, color);
        addVertex(out, inner.at(i), color);
        addVertex(out, inner.at((i + 1) % inner.size()), color);
    }
    addBand(out, outline(rect, radius, -0.5), Qt::transparent, inner, color);
}

// A rounded frame `width` wide inside the rectangle, soft at both edges.
void addFrame(QList<Shapes::Vertex> &out, const QRectF &rect, qreal radius, qreal width, const QColor &color)
{
    const QList<QPointF> outer = outline(rect, radius, 0.5);
    const QList<QPointF> inner = outline(rect, radius, width - 0.5);
    // For a width of 2 the solid part runs from 0.5 to 1.5 px inside the edge, with a one-pixel
    // fade on each side, which reads as 2 px.
    addBand(out, outline(rect, radius, -0.5), Qt::transparent, outer, color);
    addBand(out, outer, color, inner, color);
    addBand(out, inner, color, outline(rect, radius, width + 0.5), Qt::transparent);
}

void addRect(QList<Shapes::Vertex> &out, const QRectF &r, const QColor &color)
{
    if (r.width() <= 0 || r.height() <= 0 || color.alpha() == 0)
        return;
    addVertex(out, r.topLeft(), color);
    addVertex(out, r.topRight(), color);
    addVertex(out, r.bottomLeft(), color);
    addVertex(out, r.bottomLeft(), color);
    addVertex(out, r.topRight(), color);
    addVertex(out, r.bottomRight(), color);
}

// A text drawn no wider than its longest line, so the images of a row fit
// the texture atlas.
QImage textImage(const QString &text, const QFont &font, qreal width, int maxLines, const QColor &color, qreal dpr)
{
    if (width <= 0 || text.isEmpty())
        return {};
    const drawn_text::Lines lines = drawn_text::layOut({text, font, 1, width, maxLines});
    if (lines.lines.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    qreal used = 0;
    for (const QString &line : lines.lines)
        used = std::max(used, metrics.horizontalAdvance(line));
    // One spare pixel after rounding up, but never past the layout width: a longest line of 80.3
    // px in a width of 200 gives 82.
    used = std::min(width, std::ceil(used) + 1);
    const drawn_text::Style style{color};
    return drawn_text::kept(drawn_text::keyOf(lines, font, style, used, dpr),
                            [&] { return drawn_text::draw(lines, font, style, used, dpr); });
}

} // namespace

QRectF cellRect(const GuideCellRow &cell, qreal rowHeight)
{
    // The pixel taken off the width is the gap to the next cell, and 2 px stay free above and
    // below: a cell 180 wide in a row of 84 gives 179 by 80. A width of 1 or less gives an empty
    // rectangle, which drawImages() skips.
    return QRectF(cell.left, 2, std::max(0.0, cell.width - 1), std::max(0.0, rowHeight - 4));
}

Shapes shapesOf(const GuideCellRow &cell, const Look &look, bool focused, const QRectF &rect)
{
    Shapes shapes;
    QList<Shapes::Vertex> &v = shapes.vertices;
    const qreal w = rect.width();
    const qreal h = rect.height();
    if (w <= 0 || h <= 0)
        return shapes;
    const QColor genre = cell.genreColor.isValid() && cell.genreColor.alpha() > 0 ? cell.genreColor : look.accent;
    const qreal radius = std::min(look.radius, std::min(w, h) / 2);
    addRounded(v, rect, radius, focused ? kFocusedFill : cell.airing ? withOpacity(genre, 0.14) : withOpacity(look.surface, 0.5));
    // The genre stripe along the left edge, inside the corners' curve.
    addRect(v, QRectF(rect.left(), rect.top() + radius / 2, std::min(3.0, w), h - radius), withOpacity(genre, focused || cell.airing ? 0.9 : 0.5));
    // The bar starts clear of the stripe and stops short of the right corner. At w 179 and radius
    // 8 the track is 164 px, and progress 0.5 fills 82. When the radius leaves no track, addRect()
    // adds nothing.
    if (cell.airing && cell.progress > 0 && w > 11) {
        const QRectF track(rect.left() + 11, rect.bottom() - 4, w - 11 - radius / 2, 4);
        addRect(v, track, withOpacity(look.onSurface, 0.2));
        addRect(v, QRectF(track.topLeft(), QSizeF(track.width() * std::min(1.0, cell.progress), 4)), look.accent);
    }
    if (cell.hasTimer && w >= kDotWidth)
        addRounded(v, QRectF(rect.right() - 8 - 12, rect.top() + 8, 12, 12), 6, kTimerDot);
    // Added last, since triangles later in the list cover earlier ones.
    if (focused)
        addFrame(v, rect, radius, 2, look.accent);
    return shapes;
}

QList<DrawnImage> textsOf(const GuideCellRow &cell, const Look &look, const QRectF &rect, qreal dpr,
                          std::optional<TextSpan> span)
{
    QList<DrawnImage> out;
    const qreal w = rect.width();
    const bool dot = cell.hasTimer && w >= kDotWidth;
    const bool wide = w >= kTwoLinesWidth;
    // A cell drawn over this one ends its texts where it begins, or starts
    // them where it ends.
    const qreal left = span ? std::max(rect.left(), span->left) : rect.left();
    const qreal right = span ? std::min(rect.right(), span->right) : rect.right();
    // The 20 px are 12 before the text and 8 after it. The title also gives up 14 px to the timer
    // dot: at w 179, uncovered and with a dot, it gets 145 while the rating may use 159.
    const qreal room = right - left - 20;
    const qreal titleWidth = std::min(room, w - 20 - (dot ? 14 : 0));
    if (titleWidth < 16)
        return out;
    const QImage title = textImage(cell.title, fontOf(18), titleWidth, wide ? 2 : 1, look.onSurface, dpr);
    if (!title.isNull())
        out.append({title, QRectF(left + 12, rect.top() + 4, title.width() / dpr, title.height() / dpr)});
    if (wide && !cell.rating.isEmpty()) {
        const QImage rating = textImage(cell.rating, fontOf(14), room, 1, withOpacity(look.onSurface, 0.55), dpr);
        if (!rating.isNull())
            out.append({rating, QRectF(left + 12, rect.bottom() - 8 - rating.height() / dpr, rating.width() / dpr,
                                       rating.height() / dpr)});
    }
    return out;
}

TextSpan textSpanOf(const QList<GuideCellRow> &cells, qsizetype index, qreal rowHeight, qsizetype onTop)
{
    const QRectF rect = cellRect(cells.at(index), rowHeight);
    TextSpan span{rect.left(), rect.right()};
    // Nothing is drawn over the cell on top, so its texts keep the full width.
    if (index == onTop)
        return span;
    const bool topIsEarlier = onTop >= 0 && onTop < index;
    // Visits the cells drawn over this one: the later ones, plus the cell on top when it comes
    // earlier. With index 3 and onTop 1 the order is 1, 4, 5 and so on.
    for (qsizetype j = topIsEarlier ? onTop : index + 1; j < cells.size(); j = j == onTop && topIsEarlier ? index + 1 : j + 1) {
        const QRectF over = cellRect(cells.at(j), rowHeight);
        if (over.isEmpty() || over.left() >= span.right || over.right() <= span.left)
            continue;
        // Texts start 12 px in. With a span of 0 to 179, a cell over 100 to 279 ends the texts at
        // 100, while one over 0 to 59 moves their start to 60. A cell that hides the rest returns
        // a span of no width, for which textsOf() draws nothing.
        if (over.left() <= span.left + 12) {
            // Its start is hidden: its texts begin beside the cell over it.
            if (over.right() >= span.right)
                return TextSpan{span.left, span.left};
            span.left = over.right() + 1;
            continue;
        }
        span.right = over.left();
    }
    return span;
}

int cellAt(const QList<GuideCellRow> &cells, qreal x)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const GuideCellRow &cell = cells.at(i);
        // The gap pixel belongs to no cell: a cell at 0 that is 180 wide takes x below 179, and
        // 179 itself gives -1 unless another cell covers it.
        if (x >= cell.left && x < cell.left + cell.width - 1)
            return int(i);
    }
    return -1;
}

} // namespace guide_cells

GuideProgramRowItem::GuideProgramRowItem(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
}

void GuideProgramRowItem::setCells(QObject *cells)
{
    if (cells == m_cells)
        return;
    if (m_cells)
        disconnect(m_cells, nullptr, this, nullptr);
    m_cells = cells;
    // Null, or an object that is no item model, leaves nothing to connect; rows() then gives an
    // empty list and the row draws blank.
    if (auto *model = qobject_cast<QAbstractItemModel *>(cells)) {
        const auto redraw = [this] { requestRedraw(); };
        connect(model, &QAbstractItemModel::dataChanged, this, redraw);
        connect(model, &QAbstractItemModel::modelReset, this, redraw);
        connect(model, &QAbstractItemModel::rowsInserted, this, redraw);
        connect(model, &QAbstractItemModel::rowsRemoved, this, redraw);
        connect(model, &QAbstractItemModel::rowsMoved, this, redraw);
        connect(model, &QAbstractItemModel::layoutChanged, this, redraw);
    }
    emit cellsChanged();
    requestRedraw();
}

void GuideProgramRowItem::setFocusedCell(int cell)
{
    if (cell == m_focusedCell)
        return;
    m_focusedCell = cell;
    emit focusedCellChanged();
    requestRedraw();
}

void GuideProgramRowItem::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    emit lookChanged();
    requestRedraw();
}

void GuideProgramRowItem::setAccent(const QColor &color)
{
    // The colour and radius setters change a copy and go through setLook(), so the comparison, the
    // signal and the redraw stay in one place.
    Look look = m_look;
    look.accent = color;
    setLook(look);
}

void GuideProgramRowItem::setSurface(const QColor &color)
{
    Look look = m_look;
    look.surface = color;
    setLook(look);
}

void GuideProgramRowItem::setTextColor(const QColor &color)
{
    Look look = m_look;
    look.onSurface = color;
    setLook(look);
}

void GuideProgramRowItem::setRadius(qreal radius)
{
    Look look = m_look;
    look.radius = radius;
    setLook(look);
}

QList<GuideCellRow> GuideProgramRowItem::rows() const
{
    // A class template cannot carry Q_OBJECT, so qobject_cast does not fit this type; dynamic_cast
    // also lets a null pointer end in the empty list below.
    if (const auto *model = dynamic_cast<const GuideCellModel *>(m_cells.data()))
        return model->rows();
    return {};
}

int GuideProgramRowItem::cellAt(qreal x) const
{
    return guide_cells::cellAt(rows(), x);
}

void GuideProgramRowItem::drawImages(QList<DrawnImage> &images)
{
    const QList<GuideCellRow> cells = rows();
    const qreal dpr = devicePixelRatio();
    m_shapes.vertices.clear();
    m_drawnCount = 0;
    // The focused cell is drawn last, over a programme that overlaps it.
    const qsizetype top = m_focusedCell >= 0 && m_focusedCell < cells.size() ? m_focusedCell : -1;
    for (qsizetype n = 0; n < cells.size(); ++n) {
        // With four cells and top 1 the order is 0, 2, 3, 1: the cells after top each move up one
        // turn and top takes the last.
        const qsizetype i = top < 0 ? n : n == cells.size() - 1 ? top : n < top ? n : n + 1;
        const GuideCellRow &cell = cells.at(i);
        const QRectF rect = guide_cells::cellRect(cell, height());
        if (rect.isEmpty())
            continue;
        ++m_drawnCount;
        m_shapes.vertices += guide_cells::shapesOf(cell, m_look, i == top, rect).vertices;
        images += guide_cells::textsOf(cell, m_look, rect, dpr, guide_cells::textSpanOf(cells, i, height(), top));
    }
    m_shapesChanged = true;
}

// The shapes as one node of coloured triangles under the texts' nodes.
QSGNode *GuideProgramRowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // The root holds the shapes node first and the texts node, if there is one, second; old is the
    // root returned last time. This may run on the render thread, but the GUI thread is blocked
    // meanwhile, so m_shapes can be read here.
    QSGNode *root = old ? old : new QSGNode;
    auto *shapes = static_cast<QSGGeometryNode *>(root->firstChild());
    if (!shapes) {
        shapes = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        shapes->setGeometry(geometry);
        shapes->setFlag(QSGNode::OwnsGeometry);
        shapes->setMaterial(new QSGVertexColorMaterial);
        shapes->setFlag(QSGNode::OwnsMaterial);
        root->appendChildNode(shapes);
    }
    // An update without new shapes keeps the vertices the node already holds.
    if (m_shapesChanged) {
        m_shapesChanged = false;
        QSGGeometry *geometry = shapes->geometry();
        geometry->allocate(int(m_shapes.vertices.size()));
        auto *points = geometry->vertexDataAsColoredPoint2D();
        for (qsizetype i = 0; i < m_shapes.vertices.size(); ++i) {
            const guide_cells::Shapes::Vertex &p = m_shapes.vertices.at(i);
            points[i].set(p.x, p.y, p.r, p.g, p.b, p.a);
        }
        shapes->markDirty(QSGNode::DirtyGeometry);
    }
    QSGNode *texts = shapes->nextSibling();
    // The texts node leaves the tree before the base class gets it, as a node that still has a
    // parent must not be appended again. When null comes back, only the shapes remain.
    if (texts)
        root->removeChildNode(texts);
    if (QSGNode *next = DrawnItem::updatePaintNode(texts, data))
        root->appendChildNode(next);
    return root;
}

} // namespace tarvo
