#pragma once

// One row of the guide's programme grid drawn in C++: the frames, genre
// stripes, timer dots and progress bars of all its programmes are one node
// of coloured triangles, and their titles and ratings small images in the
// texture atlas. Scrolling through hundreds of channels made a tree of
// eight QML items and a dozen bindings per programme for every row that
// came into view; a row is now one item that draws in few batches. Focus
// and taps stay with the grid: the row draws the focused cell it is told
// and says which cell lies under a point.

#include "ui/components/drawn/drawn_item.h"
#include "ui/screens/livetv/guide_grid_model.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

namespace guide_cells {

// The colours a cell is drawn in (the theme's tokens).
struct Look {
    QColor accent;
    QColor surface;
    QColor onSurface;
    qreal radius = 6;
    bool operator==(const Look &) const = default;
};

// Where a cell of a row lies in the row: 2 px in from the top and bottom,
// with its last pixel left as the gap to the next cell.
QRectF cellRect(const GuideCellRow &cell, qreal rowHeight);
// A cell's frame, genre stripe, timer dot and progress bar as coloured
// triangles (premultiplied), with soft edges, in the row's coordinates.
struct Shapes {
    struct Vertex {
        float x, y;
        uchar r, g, b, a;
    };
    QList<Vertex> vertices;
};
Shapes shapesOf(const GuideCellRow &cell, const Look &look, bool focused, const QRectF &rect);
// Where a cell's texts may go: all of it, or the part of it left in sight
// by the cells drawn over it.
struct TextSpan {
    qreal left = 0;
    qreal right = 0;
    bool operator==(const TextSpan &) const = default;
};
// Its title and rating as images, each no wider than its text nor than
// `span` (the cell, or the part of it no cell drawn over it hides).
QList<DrawnImage> textsOf(const GuideCellRow &cell, const Look &look, const QRectF &rect, qreal dpr,
                          std::optional<TextSpan> span = std::nullopt);
// Where the texts of cell `index` go: overlapping programmes are drawn in
// order, each over the ones before, and the cell `onTop` (the focused one)
// over all, so a title stops where a cell drawn over it begins inside its
// cell, and begins where such a cell ends when it covers its start (left ==
// right when nothing of it is left in sight).
TextSpan textSpanOf(const QList<GuideCellRow> &cells, qsizetype index, qreal rowHeight, qsizetype onTop = -1);
// The cell under x in the row, or -1 (a gap, or past the last).
int cellAt(const QList<GuideCellRow> &cells, qreal x);

} // namespace guide_cells

class GuideProgramRowItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The row's cells: the GuideCellModel of its channel.
    Q_PROPERTY(QObject *cells READ cells WRITE setCells NOTIFY cellsChanged)
    // The cell drawn with the focus, or -1.
    Q_PROPERTY(int focusedCell READ focusedCell WRITE setFocusedCell NOTIFY focusedCellChanged)
    // The row draws the focus frame of one of its cells.
    Q_PROPERTY(bool framed READ framed NOTIFY focusedCellChanged)
    // The theme's colours, which change together with the theme.
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY lookChanged)
    Q_PROPERTY(QColor surface READ surface WRITE setSurface NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)

public:
    using Look = guide_cells::Look;

    explicit GuideProgramRowItem(QQuickItem *parent = nullptr);

    QObject *cells() const { return m_cells; }
    void setCells(QObject *cells);
    int focusedCell() const { return m_focusedCell; }
    bool framed() const { return m_focusedCell >= 0; }
    void setFocusedCell(int cell);
    QColor accent() const { return m_look.accent; }
    void setAccent(const QColor &color);
    QColor surface() const { return m_look.surface; }
    void setSurface(const QColor &color);
    QColor textColor() const { return m_look.onSurface; }
    void setTextColor(const QColor &color);
    qreal radius() const { return m_look.radius; }
    void setRadius(qreal radius);

    Q_INVOKABLE int cellAt(qreal x) const;
    // The cells drawn last (tests).
    int drawnCount() const { return m_drawnCount; }

signals:
    void cellsChanged();
    void focusedCellChanged();
    void lookChanged();

protected:
    void drawImages(QList<DrawnImage> &images) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void setLook(const Look &look);
    QList<GuideCellRow> rows() const;

    QPointer<QObject> m_cells;
    int m_focusedCell = -1;
    Look m_look{QColor(0x4f, 0xc3, 0xf7), QColor(0x1c, 0x20, 0x28), Qt::white, 6};
    guide_cells::Shapes m_shapes;
    bool m_shapesChanged = false;
    int m_drawnCount = 0;
};

} // namespace tarvo
