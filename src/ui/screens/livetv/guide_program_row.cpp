#include "ui/screens/livetv/guide_program_row.h"

#include "ui/components/drawn/drawn_text.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace guide_cells {

namespace {

constexpr qreal kTwoLinesWidth = 116; // narrower cells: one title line and no rating
constexpr qreal kDotWidth = 27;       // narrower cells: no timer dot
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

} // namespace

QRectF cellRect(const GuideCellRow &cell, qreal rowHeight)
{
    return QRectF(cell.left, 2, std::max(0.0, cell.width - 1), std::max(0.0, rowHeight - 4));
}

QImage paintCell(const GuideCellRow &cell, const Look &look, bool focused, QSizeF size, qreal dpr)
{
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    const QColor genre = cell.genreColor.isValid() && cell.genreColor.alpha() > 0 ? cell.genreColor : look.accent;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, w, h), look.radius, look.radius);
    painter.setClipPath(frame);
    painter.fillRect(QRectF(0, 0, w, h), focused ? kFocusedFill
                                         : cell.airing ? withOpacity(genre, 0.14) : withOpacity(look.surface, 0.5));
    painter.fillRect(QRectF(0, 0, 3, h), withOpacity(genre, focused || cell.airing ? 0.9 : 0.5));
    if (cell.airing && cell.progress > 0) {
        const QRectF track(11, h - 4, std::max(0.0, w - 11), 4);
        painter.fillRect(track, withOpacity(look.onSurface, 0.2));
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * std::min(1.0, cell.progress), 4)), look.accent);
    }
    const bool dot = cell.hasTimer && w >= kDotWidth;
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTimerDot);
        painter.drawEllipse(QRectF(w - 8 - 12, 8, 12, 12));
    }
    const bool wide = w >= kTwoLinesWidth;
    const qreal titleWidth = w - 20 - (dot ? 14 : 0);
    if (titleWidth > 0 && !cell.title.isEmpty()) {
        const drawn_text::Drawn title = drawn_text::drawnBlock({cell.title, fontOf(18), 1, titleWidth, wide ? 2 : 1},
                                                               {look.onSurface}, dpr);
        if (!title.image.isNull())
            painter.drawImage(QPointF(12, 4), title.image);
    }
    if (wide && !cell.rating.isEmpty()) {
        const drawn_text::Drawn rating = drawn_text::drawnBlock({cell.rating, fontOf(14), 1, w - 20, 1},
                                                                {withOpacity(look.onSurface, 0.55)}, dpr);
        if (!rating.image.isNull())
            painter.drawImage(QPointF(12, h - 8 - rating.image.height() / dpr), rating.image);
    }
    if (focused) {
        painter.setClipping(false);
        painter.setPen(QPen(look.accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), std::max(0.0, look.radius - 1), std::max(0.0, look.radius - 1));
    }
    return image;
}

int cellAt(const QList<GuideCellRow> &cells, qreal x)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const GuideCellRow &cell = cells.at(i);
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
    m_drawn.clear();
    emit lookChanged();
    requestRedraw();
}

void GuideProgramRowItem::setAccent(const QColor &color)
{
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
    QList<Drawn> drawn;
    drawn.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const GuideCellRow &cell = cells.at(i);
        const QRectF rect = guide_cells::cellRect(cell, height());
        if (rect.isEmpty())
            continue;
        const bool focused = i == m_focusedCell;
        // A cell drawn before as it is now keeps its image.
        const auto same = std::find_if(m_drawn.cbegin(), m_drawn.cend(), [&](const Drawn &d) {
            return d.focused == focused && d.dpr == dpr && d.rect == rect && d.cell == cell;
        });
        Drawn next{cell, focused, dpr, {}, rect};
        next.image = same != m_drawn.cend() ? same->image : guide_cells::paintCell(cell, m_look, focused, rect.size(), dpr);
        images.append({next.image, rect});
        drawn.append(std::move(next));
    }
    m_drawn = std::move(drawn);
}

} // namespace tarvo
