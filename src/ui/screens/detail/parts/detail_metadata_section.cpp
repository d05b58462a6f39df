/*
 * Shows the groups of a list model as labelled cells of tappable chips, side by side, or stacked
 * when compact. rebuild() reads the model and replaces the cells when the groups differ;
 * relayout() then places them and sets the implicit height. Off compact layouts the focus stops at
 * the cells, and enter() opens a lone name or moves into the chips, recorded in m_activeGroup,
 * which the cells and chips read through entered(). In compact ones the chips take the focus
 * themselves and chipToward() finds the next. Taps and select keys on a chip end in open(), which
 * emits openRequested().
 */
#include "ui/screens/detail/parts/detail_metadata_section.h"

#include "ui/components/media/atlas_image.h"
#include "util/focus/dpad_keys.h"

#include <design/app_color_scheme.h>

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo {

namespace metadata_section {

// Places the sizes in reading order from the left; mirroring is left to the caller. With a width
// of 200 and a spacing of 8, chips 100, 80 and 60 wide and 24 high go to (0, 0), (108, 0) and (0,
// 32): the third would end at 196 + 60 = 256.
QList<QRectF> wrapChips(const QList<QSizeF> &sizes, qreal width, qreal spacing)
{
    QList<QRectF> out;
    out.reserve(sizes.size());
    qreal x = 0, y = 0, lineHeight = 0;
    for (const QSizeF &size : sizes) {
        // The test for x > 0 lets a chip wider than the whole width stand alone on its line
        // instead of leaving an empty line above it. The spacing after the last chip does not
        // count against the width.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        out.append(QRectF(QPointF(x, y), size));
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return out;
}

} // namespace metadata_section

namespace {

constexpr qreal kCellPadding = 12;
constexpr qreal kSpacing = 8;

// The chips' and the labels' fonts, made once: looking a font up costs
// more than drawing a chip.
const QFont &chipFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(12);
        return f;
    }();
    return font;
}

const QFont &labelFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(10);
        f.setWeight(QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        return f;
    }();
    return font;
}

// Rounded up to a whole pixel, so the boxes built from it do not cut the text.
qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

namespace metadata_section {

// A text shaped once on one unbounded line, measured and drawn from that
// shaping: measuring and drawing a plain string shaped it each time, the
// most of a chip's cost.
ShapedLine::ShapedLine(const QString &text, const QFont &font)
    : m_layout(std::make_unique<QTextLayout>(text, font))
{
    // AlignAbsolute keeps right-to-left text at x = 0. Without it, left would mean the leading
    // side, and such text would land at the far end of the huge line width set below.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    m_layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(), so draw() does not have to shape the text again.
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    if (line.isValid()) {
        // A huge finite width stands for no bound; the measured width is the text's natural one,
        // not this.
        line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
        line.setPosition(QPointF(0, 0));
        m_width = std::ceil(line.naturalTextWidth());
    }
    m_layout->endLayout();
    // The height comes from the font and not from the text, so all lines in one font are equally
    // high.
    m_height = lineHeight(font);
}

ShapedLine::~ShapedLine() = default;

void ShapedLine::draw(QPainter &painter, const QColor &color, const QPointF &topLeft) const
{
    painter.setPen(color);
    m_layout->draw(&painter, topLeft);
}

} // namespace metadata_section

namespace {

QImage newImage(const QSizeF &size, qreal dpr)
{
    // Rounded up to whole device pixels: a width of 10.5 at a ratio of 1.5 is 15.75, so 16 pixels.
    // With the ratio set on the image, painters work in the item's own units.
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

// A rounded box with its border drawn inside its edge, as a rectangle of
// the scene draws it: the fill inside the border, the border's stroke along
// the middle of its width.
void paintBox(QPainter &painter, const QRectF &rect, qreal radius, qreal border, const QColor &fill, const QColor &stroke)
{
    // The fill ends where the stroke begins, so two translucent colours do not add up under the
    // border. With a radius of 8 and a border of 1.5 the fill is inset by 1.5 with a radius of
    // 6.5, the stroke's middle by 0.75 with a radius of 7.25.
    const QRectF inner = rect.adjusted(border, border, -border, -border);
    const qreal innerRadius = std::max(0.0, radius - border);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (fill.alpha() > 0)
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    if (border > 0 && stroke.alpha() > 0) {
        const qreal half = border / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(stroke, border));
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    }
}

// A chip's box `width` device pixels wide: its rounded ends and one column
// of its middle drawn once per look and height, the middle repeated in
// between. Antialiased rounded corners cost far more than the copies.
QImage chipBox(const QSizeF &size, qreal dpr, const QColor &fill, const QColor &stroke)
{
    constexpr qreal radius = 8;
    constexpr qreal border = 1.5;
    const int height = int(std::ceil(size.height() * dpr));
    const int width = int(std::ceil(size.width() * dpr));
    // One unit more than the radius, so the column after the cap lies on the straight part of the
    // edge and can be repeated.
    const int cap = int(std::ceil((radius + 1) * dpr));
    // Everything the pixels of a template depend on. The width is left out, because chips of
    // different widths share a template.
    struct Key {
        int height;
        qreal dpr;
        QRgb fill;
        QRgb stroke;
        bool operator==(const Key &) const = default;
    };
    static QList<std::pair<Key, QImage>> templates; // a few looks; the UI thread only
    const Key key{height, dpr, fill.rgba(), stroke.rgba()};
    auto found = std::find_if(templates.begin(), templates.end(), [&key](const auto &entry) { return entry.first == key; });
    if (found == templates.end()) {
        QImage image(2 * cap + 1, height, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBox(painter, QRectF(0, 0, (2 * cap + 1) / dpr, height / dpr), radius, border, fill, stroke);
        painter.end();
        // At most eight templates are kept; the one added first goes first. Both the removal and
        // the append can invalidate iterators, so found is taken again afterwards.
        if (templates.size() >= 8)
            templates.removeFirst();
        templates.append({key, image});
        found = templates.end() - 1;
    }
    const QImage &source = found->second;
    // Never narrower than the two caps and one middle column, so the copies below stay inside the
    // row. A chip 120 by 24 at a ratio of 2 has caps of 18 pixels and a template 37 wide; its 240
    // columns are 18 of cap, 204 of middle and 18 of cap.
    QImage out(std::max(width, 2 * cap + 1), height, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    for (int y = 0; y < height; ++y) {
        // Both images hold 32-bit premultiplied pixels, so whole QRgb values can be copied.
        // constScanLine() reads the template without detaching it.
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        const int right = out.width() - cap;
        std::copy(from, from + cap, to);
        std::fill(to + cap, to + right, from[cap]);
        std::copy(from + cap + 1, from + 2 * cap + 1, to + right);
    }
    return out;
}

void clearChildren(QSGNode *node)
{
    while (QSGNode *child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }
}

QSGImageNode *imageNode(QQuickWindow *window, const QImage &image, const QRectF &rect)
{
    QSGImageNode *node = cards::newAtlasImageNode(window, true);
    node->setTexture(cards::atlasTexture(window, image));
    node->setRect(rect);
    return node;
}

} // namespace

// ---- chip ----

DetailMetadataChip::DetailMetadataChip(DetailMetadataSectionItem *section, int group, int index, const QString &text,
                                       const QString &route, QQuickItem *parent)
    : DrawnItem(parent), m_section(section), m_group(group), m_index(index), m_text(text), m_route(route),
      m_line(text, chipFont())
{
    // The tab stop is switched off here because the cell decides it: it sets it right after making
    // the chip and again when the entered group changes. A chip without a route gets no hand
    // cursor.
    setObjectName(QStringLiteral("metadataChip_%1_%2").arg(group).arg(index));
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = false, .handCursor = !m_route.isEmpty()});
    // 10 units at each side of the text and 5 above and below: a text 63 by 15 gives a chip 83 by
    // 25. layOut() moves the chips but leaves this size alone.
    m_natural = QSizeF(m_line.width() + 20, m_line.height() + 10);
    setSize(m_natural);
    setAccessibility({QAccessible::Button, m_text});
}

void DetailMetadataChip::restyle()
{
    redraw();
}

void DetailMetadataChip::redraw()
{
    requestRedraw();
}

// m_wasLit is the look drawImages() last painted. Comparing with it avoids a redraw when, say, the
// pointer enters a chip that is already lit by the focus.
void DetailMetadataChip::hoverChanged()
{
    if (lit() != m_wasLit) {
        redraw();
        emit litChanged();
    }
}

void DetailMetadataChip::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged && lit() != m_wasLit) {
        redraw();
        emit litChanged();
    }
}

void DetailMetadataChip::drawImages(QList<DrawnImage> &images)
{
    // Recorded before anything else, so the look counts as painted even when an empty box yields
    // no image.
    m_wasLit = lit();
    const QColor focus = m_section->focusBorderColor();
    const QColor fill = m_wasLit ? withOpacity(focus, 0.15) : withOpacity(Qt::white, 0.04);
    // The lit look goes before neon: a lit chip has the full focus colour as its border under
    // either theme.
    const QColor stroke = m_wasLit ? focus : m_section->neon() ? withOpacity(m_section->accentColor(), 0.3)
                                                                : withOpacity(Qt::white, 0.1);
    const QSizeF box = size();
    if (box.isEmpty())
        return;
    QImage image = chipBox(box, m_section->devicePixelRatio(), fill, stroke);
    QPainter painter(&image);
    m_line.draw(painter, m_wasLit ? QColor(Qt::white) : withOpacity(Qt::white, 0.85),
                QPointF((box.width() - m_line.width()) / 2, (box.height() - m_line.height()) / 2));
    painter.end();
    images.append({image, QRectF(QPointF(0, 0), box)});
}

// The order of the cases matters. Select opens the chip in every state; inside an entered group
// the direction keys are then used up here; compact layouts search by position. Any other key is
// left unaccepted and goes to the cell, which ignores it while entered or compact, and so on to
// the items around the section.
void DetailMetadataChip::keyPressEvent(QKeyEvent *event)
{
    const std::optional<DpadKeyInput> input = DpadKeyInput::from(event);
    if (!input) {
        event->ignore();
        return;
    }
    auto *cell = qobject_cast<DetailMetadataCell *>(parentItem());
    const bool entered = cell && cell->entered();
    // Moves are clamped at the ends: with three chips, moving on from index 2 asks for min(2, 3) =
    // 2, so the last chip keeps the focus and the key is still used.
    const int key = input->key;
    // The chips stand from the right when mirrored: Left moves on.
    const bool back = layoutMirrored() ? DpadKeys::isRightKey(key) : DpadKeys::isLeftKey(key);
    const bool on = layoutMirrored() ? DpadKeys::isLeftKey(key) : DpadKeys::isRightKey(key);
    bool used = true;
    if (DpadKeys::isActivateKey(*input))
        m_section->open(m_route);
    else if (entered && back)
        cell->focusChip(std::max(0, m_index - 1));
    else if (entered && on)
        cell->focusChip(std::min(cell->chipCount() - 1, m_index + 1));
    else if (entered && DpadKeys::isDirectional(key))
        ; // an entered group keeps the focus
    else if (m_section->compact())
        used = m_section->compactKey(this, key);
    else
        used = false;
    event->setAccepted(used);
}

void DetailMetadataChip::hoverEnterEvent(QHoverEvent *event)
{
    // The base class runs first, so the accept below holds whatever it left on the event. An
    // accepted hover does not go on to the items underneath.
    DrawnItem::hoverEnterEvent(event);
    event->accept();
}

void DetailMetadataChip::hoverLeaveEvent(QHoverEvent *event)
{
    DrawnItem::hoverLeaveEvent(event);
    event->accept();
}

void DetailMetadataChip::pointerTap()
{
    m_section->open(m_route);
}

// ---- cell ----

DetailMetadataCell::DetailMetadataCell(DetailMetadataSectionItem *section, int index,
                                       const metadata_section::Group &group, QQuickItem *parent)
    : DrawnItem(parent), m_section(section), m_index(index), m_group(group), m_label(group.label, labelFont())
{
    setObjectName(QStringLiteral("metadataGroup_%1").arg(index));
    setFlag(ItemHasContents);
    setFlag(ItemIsFocusScope);
    // Tab stops are split by layout: the cells off compact layouts, the chips in compact ones.
    // This is read while the cell is built, which is why a change of layout needs new cells.
    setActiveFocusOnTab(!section->compact());
    // Names decide how many chips there are. value() gives an empty route where the routes run
    // short: with three names and two routes the third chip shows its name but opens nothing.
    for (int i = 0; i < group.names.size(); ++i) {
        auto *chip = new DetailMetadataChip(section, index, i, group.names.at(i), group.routes.value(i), this);
        chip->setActiveFocusOnTab(section->compact());
        m_chips.append(chip);
    }
    updateAccessibility();
}

// Off compact layouts the group is a stop of its own: a button named by
// its label, its names told after it.
void DetailMetadataCell::updateAccessibility()
{
    if (m_section->compact())
        setAccessibility({QAccessible::Grouping, m_group.label});
    else
        setAccessibility({QAccessible::Button, m_group.label, m_group.names.join(QStringLiteral(", "))});
}

QQuickItem *DetailMetadataCell::chipAt(int index) const
{
    return index >= 0 && index < m_chips.size() ? m_chips.at(index) : nullptr;
}

// An index outside the group leaves the focus where it is.
void DetailMetadataCell::focusChip(int index)
{
    if (QQuickItem *chip = chipAt(index))
        chip->forceActiveFocus();
}

bool DetailMetadataCell::entered() const
{
    // With no group entered the section's index is -1, which matches no cell.
    return m_section->activeGroup() == m_index;
}

bool DetailMetadataCell::focusLook() const
{
    // A focus scope also reports active focus while a chip inside it holds the focus, so entered()
    // is needed to take the cell's frame away once the focus moves in.
    return !m_section->compact() && hasActiveFocus() && !entered();
}

// Runs for every cell when the active group changes. Off compact layouts the chips of the entered
// group become tab stops and those of the group left behind stop being ones; enteredChanged() goes
// out just from cells whose state flipped.
void DetailMetadataCell::enteredMayHaveChanged()
{
    const bool now = entered();
    for (DetailMetadataChip *chip : std::as_const(m_chips))
        chip->setActiveFocusOnTab(m_section->compact() || now);
    if (now != m_wasEntered) {
        m_wasEntered = now;
        emit enteredChanged();
    }
    if (focusLook() != m_wasFocusLook)
        redraw();
}

// Places the chips and the label for a cell of this width and returns the content's height without
// the padding, which relayout() adds. At a width of 200 the chips wrap within 176. With a label 13
// high and two lines of chips 25 high, the chips start at 12 + 13 + 8 = 33 and the result is 13 +
// 8 + 58 = 79.
qreal DetailMetadataCell::layOut(qreal width)
{
    const qreal inner = std::max(0.0, width - 2 * kCellPadding);
    const qreal labelHeight = m_label.height();
    QList<QSizeF> sizes;
    sizes.reserve(m_chips.size());
    for (const DetailMetadataChip *chip : std::as_const(m_chips))
        sizes.append(chip->naturalSize());
    const QList<QRectF> places = metadata_section::wrapChips(sizes, inner, kSpacing);
    const qreal top = kCellPadding + labelHeight + kSpacing;
    const bool mirror = layoutMirrored();
    qreal bottom = 0;
    for (int i = 0; i < m_chips.size(); ++i) {
        // In a cell 200 wide, a chip of 83 that starts a line stands at x = 12, or mirrored at 200
        // - 12 - 83 = 105, leaving the same padding at the right.
        const QRectF &place = places.at(i);
        // Mirrored, the chips wrap from the right edge.
        const qreal x = mirror ? width - kCellPadding - place.right() : kCellPadding + place.x();
        m_chips.at(i)->setPosition(QPointF(x, top + place.y()));
        bottom = std::max(bottom, place.bottom());
    }
    // The label's image is made to this size, so a new rectangle needs a new drawing. In a cell no
    // wider than its padding the rectangle is empty and no label is drawn.
    const QRectF label(kCellPadding, kCellPadding, inner, labelHeight);
    if (label != m_labelRect) {
        m_labelRect = label;
        redraw();
    }
    return labelHeight + kSpacing + bottom;
}

void DetailMetadataCell::restyle()
{
    redraw();
    for (DetailMetadataChip *chip : std::as_const(m_chips))
        chip->restyle();
}

void DetailMetadataCell::redraw()
{
    requestRedraw();
}

void DetailMetadataCell::keyPressEvent(QKeyEvent *event)
{
    const std::optional<DpadKeyInput> input = DpadKeyInput::from(event);
    // Keys that an entered or compact chip did not use arrive here next. They are passed on, or
    // the cell would treat them as a step between groups.
    if (!input || entered() || m_section->compact()) {
        event->ignore();
        return;
    }
    const int key = input->key;
    // The groups stand from the right when mirrored: Left moves on.
    const int step = DpadKeys::isLeftKey(key) ? -1 : DpadKeys::isRightKey(key) ? 1 : 0;
    if (DpadKeys::isActivateKey(*input)) {
        m_section->enter(m_index);
    } else if (step != 0) {
        // Mirrored, Left on group 0 gives a step of -1, turned into +1, and leads to group 1. Past
        // either end cellAt() returns null: the focus stays, and the key still counts as used.
        if (QQuickItem *cell = m_section->cellAt(m_index + (layoutMirrored() ? -step : step)))
            cell->forceActiveFocus();
    } else if (DpadKeys::isUpKey(key)) {
        m_section->moveUp();
    } else if (DpadKeys::isDownKey(key)) {
        m_section->moveDown();
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void DetailMetadataCell::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged && focusLook() != m_wasFocusLook)
        redraw();
}

// Paints into members that updatePaintNode() later turns into nodes. A null image means that part
// is not shown.
void DetailMetadataCell::prepareDraw()
{
    const qreal dpr = m_section->devicePixelRatio();
    const QColor accent = m_section->accentColor();
    m_labelImage = QImage();
    if (!m_labelRect.isEmpty() && !m_group.label.isEmpty()) {
        m_labelImage = newImage(m_labelRect.size(), dpr);
        QPainter painter(&m_labelImage);
        painter.setRenderHint(QPainter::Antialiasing);
        // Compact labels stand at the leading edge, others in the middle. A label 60 wide in a
        // rectangle of 176 starts at 0, or at 116 when mirrored, and at 58 when centred.
        const qreal start = layoutMirrored() ? m_labelRect.width() - m_label.width() : 0;
        const qreal x = m_section->compact() ? start : (m_labelRect.width() - m_label.width()) / 2;
        m_label.draw(painter, m_section->neon() ? accent : withOpacity(Qt::white, 0.4), QPointF(x, 0));
    }
    m_wasFocusLook = focusLook();
    m_focusImage = QImage();
    // The frame is inset by 1 on each side, so a smaller cell would leave it no area.
    if (m_wasFocusLook && width() > 2 && height() > 2) {
        m_focusImage = newImage(size(), dpr);
        QPainter painter(&m_focusImage);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor focus = m_section->focusColor();
        paintBox(painter, QRectF(QPointF(0, 0), size()).adjusted(1, 1, -1, -1), 11, 1.5, withOpacity(focus, 0.1), focus);
    }
    m_imagesChanged = true;
}

// Qt calls this with the GUI thread blocked, so the members can be read here. The children are
// rebuilt just when prepareDraw() has run since the last time; otherwise the old node is returned
// as it is.
QSGNode *DetailMetadataCell::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QSGNode *node = old ? old : new QSGNode;
    if (!m_imagesChanged)
        return node;
    m_imagesChanged = false;
    clearChildren(node);
    QQuickWindow *win = window();
    // The nodes paint in the order they are appended: the focus frame lies under the divider and
    // the label.
    if (!m_focusImage.isNull())
        node->appendChildNode(imageNode(win, m_focusImage, QRectF(QPointF(0, 0), size())));
    // The divider stands at a cell's leading edge, so the first group has none; mirrored() moves
    // it to the right edge.
    if (!m_section->compact() && m_index > 0) {
        QSGRectangleNode *divider = win->createRectangleNode();
        divider->setRect(mirrored(QRectF(0, 0, 1, height())));
        divider->setColor(m_section->neon() ? withOpacity(m_section->accentColor(), 0.8) : withOpacity(Qt::white, 0.08));
        node->appendChildNode(divider);
    }
    if (!m_labelImage.isNull())
        node->appendChildNode(imageNode(win, m_labelImage, m_labelRect));
    return node;
}

// ---- section ----

DetailMetadataSectionItem::DetailMetadataSectionItem(QQuickItem *parent)
    : DetailThemedItem(parent)
{
    setFlag(ItemIsFocusScope);
}

DetailMetadataSectionItem::~DetailMetadataSectionItem() = default;

QObject *DetailMetadataSectionItem::groups() const
{
    return m_groups.data();
}

// An object that is not a list model is reported and then treated as null, which empties the
// section.
void DetailMetadataSectionItem::setGroups(QObject *groups)
{
    auto *model = qobject_cast<QAbstractItemModel *>(groups);
    if (groups && !model)
        qmlWarning(this) << "the groups are not a list model";
    if (model == m_groups)
        return;
    // Without this a model that was replaced would go on triggering rebuilds.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_groups = model;
    if (model) {
        // Each change, however small, reads the whole model again; rebuild() returns early when
        // the groups come out equal.
        const auto changed = [this] { rebuild(); };
        m_modelConnections = {connect(model, &QAbstractItemModel::modelReset, this, changed),
                              connect(model, &QAbstractItemModel::rowsInserted, this, changed),
                              connect(model, &QAbstractItemModel::rowsRemoved, this, changed),
                              connect(model, &QAbstractItemModel::rowsMoved, this, changed),
                              connect(model, &QAbstractItemModel::dataChanged, this, changed),
                              connect(model, &QAbstractItemModel::layoutChanged, this, changed)};
    }
    emit groupsChanged();
    rebuild();
}

void DetailMetadataSectionItem::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    emit compactChanged();
    // The groups themselves have not changed, so without the clearing rebuild() would find them
    // equal to m_shown and keep the old cells.
    m_shown.clear(); // the cells and chips take other focus rules
    rebuild();
}

void DetailMetadataSectionItem::setFocusUp(const QJSValue &action)
{
    if (action.strictlyEquals(m_focusUp))
        return;
    m_focusUp = action;
    emit focusUpChanged();
}

void DetailMetadataSectionItem::setFocusDown(const QJSValue &action)
{
    if (action.strictlyEquals(m_focusDown))
        return;
    m_focusDown = action;
    emit focusDownChanged();
}

// Polishing waits for the next frame, so several theme changes in a row cost one restyling.
void DetailMetadataSectionItem::themeMoved(bool) { polish(); }

void DetailMetadataSectionItem::updatePolish()
{
    // The look changed: every cell and chip draws itself again.
    for (DetailMetadataCell *cell : std::as_const(m_cells))
        cell->restyle();
}

qreal DetailMetadataSectionItem::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

QQuickItem *DetailMetadataSectionItem::cellAt(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index) : nullptr;
}

void DetailMetadataSectionItem::componentComplete()
{
    DetailThemedItem::componentComplete();
    // Until now rebuild() returned at once, so the properties could be set in any order without
    // cells being made for half-set values.
    m_completed = true;
    rebuild();
}

void DetailMetadataSectionItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DetailThemedItem::geometryChange(newGeometry, oldGeometry);
    // The height is left out because it is a result: relayout() sets the implicit height, and
    // answering to a height change would lay out again for nothing.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

QList<metadata_section::Group> DetailMetadataSectionItem::readGroups() const
{
    QList<metadata_section::Group> out;
    if (!m_groups)
        return out;
    const QHash<int, QByteArray> names = m_groups->roleNames();
    // A role the model does not name becomes -1.
    const int labelRole = names.key("label", -1);
    const int namesRole = names.key("names", -1);
    const int routesRole = names.key("routes", -1);
    for (int row = 0; row < m_groups->rowCount(); ++row) {
        const QModelIndex index = m_groups->index(row, 0);
        out.append({m_groups->data(index, labelRole).toString(), m_groups->data(index, namesRole).toStringList(),
                    m_groups->data(index, routesRole).toStringList()});
    }
    return out;
}

void DetailMetadataSectionItem::rebuild()
{
    if (!m_completed)
        return;
    QList<metadata_section::Group> groups = readGroups();
    if (groups == m_shown && groups.size() == m_cells.size())
        return;
    m_shown = std::move(groups);
    // Read before the cells go, because removing them takes the focus away with them.
    const bool focused = hasActiveFocus();
    // Done while the old cells are still listed, and before new ones exist, so an old index cannot
    // mark a new cell as entered.
    setActiveGroup(-1);
    for (DetailMetadataCell *cell : std::as_const(m_cells)) {
        // The old cells leave the scene at once but are deleted from the event loop, since a
        // rebuild may be started from the handler of one of their own chips.
        cell->setVisible(false);
        cell->setParentItem(nullptr);
        cell->deleteLater();
    }
    m_cells.clear();
    for (int i = 0; i < m_shown.size(); ++i) {
        auto *cell = new DetailMetadataCell(this, i, m_shown.at(i), this);
        // Makes the first cell the one this focus scope hands its focus to, also when the section
        // gains it later.
        if (i == 0)
            cell->setFocus(true);
        m_cells.append(cell);
    }
    relayout();
    if (focused)
        forceActiveFocus(); // on the first cell, where the focused one went away
    emit countChanged();
}

// Needs the cells' widths before their heights, as the wrapping of the chips decides how high a
// cell is.
void DetailMetadataSectionItem::relayout()
{
    if (m_cells.isEmpty()) {
        setImplicitHeight(2);
        return;
    }
    // The cells stand inside the frame's 1-pixel border.
    const qreal inner = std::max(0.0, width() - 2);
    qreal height = 0;
    // Stacked cells keep their own heights: with 103 and 70 they stand at y = 1 and y = 104, and
    // the implicit height is 103 + 70 + 2 = 175.
    if (m_compact) {
        for (DetailMetadataCell *cell : std::as_const(m_cells)) {
            const qreal h = cell->layOut(inner) + 2 * kCellPadding;
            cell->setPosition(QPointF(1, 1 + height));
            cell->setSize(QSizeF(inner, h));
            height += h;
        }
    } else {
        // The cells share the width equally and all take the height of the tallest, so every cell
        // is measured before the first is placed. At a width of 602 three cells are 200 wide;
        // mirrored, group 0 takes place 2, at x = 401.
        const qreal cellWidth = inner / m_cells.size();
        for (DetailMetadataCell *cell : std::as_const(m_cells))
            height = std::max(height, cell->layOut(cellWidth) + 2 * kCellPadding);
        // Mirrored, the first group stands at the right.
        const bool mirror = layoutMirrored();
        for (int i = 0; i < m_cells.size(); ++i) {
            const int place = mirror ? int(m_cells.size()) - 1 - i : i;
            m_cells.at(i)->setPosition(QPointF(1 + place * cellWidth, 1));
            m_cells.at(i)->setSize(QSizeF(cellWidth, height));
        }
    }
    setImplicitHeight(height + 2);
}

void DetailMetadataSectionItem::setActiveGroup(int group)
{
    if (group == m_activeGroup)
        return;
    // Set before the cells are told, because they read it back through entered().
    m_activeGroup = group;
    for (DetailMetadataCell *cell : std::as_const(m_cells))
        cell->enteredMayHaveChanged();
    emit activeGroupChanged();
}

void DetailMetadataSectionItem::open(const QString &route)
{
    if (!route.isEmpty())
        emit openRequested(route);
}

// A group without names does nothing, and one with a single name opens it directly, with no step
// into the chips. From two names on the group is entered.
void DetailMetadataSectionItem::enter(int group)
{
    if (group < 0 || group >= m_cells.size())
        return;
    const metadata_section::Group &shown = m_cells.at(group)->group();
    if (shown.names.isEmpty())
        return;
    if (shown.names.size() == 1) {
        open(shown.routes.value(0));
        return;
    }
    setActiveGroup(group);
    // The first chip takes the focus once the cell shows itself entered.
    QMetaObject::invokeMethod(this, [this, group] {
        // By the time this queued call runs, the group may have been left or the cells rebuilt, so
        // both are checked again.
        if (m_activeGroup == group && group < m_cells.size())
            m_cells.at(group)->focusChip(0);
    }, Qt::QueuedConnection);
}

void DetailMetadataSectionItem::exitGroup()
{
    // With no group entered this is -1: cellAt() returns null and nothing changes.
    const int group = m_activeGroup;
    // The cell itself takes the focus, not the chip it last gave it to; the
    // chips stop being tab stops once they no longer hold it.
    if (auto *cell = qobject_cast<DetailMetadataCell *>(cellAt(group))) {
        for (int i = 0; i < cell->chipCount(); ++i)
            cell->chipAt(i)->setFocus(false);
        cell->forceActiveFocus();
    }
    setActiveGroup(-1);
}

// Compact cells ignore keys, so a chip must take the focus itself. Otherwise the section passes it
// to the cell that last held it, which is the first one after a rebuild.
void DetailMetadataSectionItem::enterFirst()
{
    const QList<DetailMetadataChip *> chips = m_compact ? compactChips() : QList<DetailMetadataChip *>();
    if (!chips.isEmpty())
        chips.first()->forceActiveFocus();
    else
        forceActiveFocus();
}

// Returns whether there was a function to call, not how it went: one that throws is reported and
// still counts as called.
bool DetailMetadataSectionItem::call(const QJSValue &action)
{
    if (!action.isCallable())
        return false;
    // The call runs on a copy, which keeps the function even if it replaces the property while it
    // runs.
    const QJSValue result = QJSValue(action).call();
    if (result.isError())
        qmlWarning(this) << result.toString();
    return true;
}

bool DetailMetadataSectionItem::moveUp()
{
    return call(m_focusUp);
}

bool DetailMetadataSectionItem::moveDown()
{
    return call(m_focusDown);
}

QList<DetailMetadataChip *> DetailMetadataSectionItem::compactChips() const
{
    QList<DetailMetadataChip *> chips;
    for (const DetailMetadataCell *cell : m_cells) {
        for (int i = 0; i < cell->chipCount(); ++i)
            chips.append(static_cast<DetailMetadataChip *>(cell->chipAt(i)));
    }
    return chips;
}

// The chip a direction key leads to from `chip`, by where the chips stand:
// the nearest line above or below, the neighbour on the same line; null at
// the section's edge.
DetailMetadataChip *DetailMetadataSectionItem::chipToward(DetailMetadataChip *chip, int key) const
{
    // Chips of different cells have different parents, so positions are compared in the section's
    // coordinates. They are those of the top left corners.
    const QPointF here = chip->mapToItem(this, QPointF(0, 0));
    const qreal half = chip->height() / 2;
    DetailMetadataChip *best = nullptr;
    qreal bestScore = std::numeric_limits<qreal>::infinity();
    for (DetailMetadataChip *other : compactChips()) {
        if (other == chip)
            continue;
        const QPointF at = other->mapToItem(this, QPointF(0, 0));
        const qreal dy = at.y() - here.y();
        const qreal dx = at.x() - here.x();
        // Infinity marks a chip that does not lie in the key's direction. Up and Down weigh the
        // line far above the sideways distance: 33 below and 10 aside scores 330010, which beats
        // 33 below and 100 aside (330100) and 66 below and straight under (660000). Half a chip's
        // height separates the same line from another. On a tie the earlier chip wins.
        qreal score = std::numeric_limits<qreal>::infinity();
        if (DpadKeys::isDownKey(key) && dy > half)
            score = dy * 10000 + std::abs(dx);
        else if (DpadKeys::isUpKey(key) && dy < -half)
            score = -dy * 10000 + std::abs(dx);
        else if (DpadKeys::isRightKey(key) && std::abs(dy) < half && dx > 0)
            score = dx;
        else if (DpadKeys::isLeftKey(key) && std::abs(dy) < half && dx < 0)
            score = -dx;
        if (score < bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

// Leaving at the top or bottom edge goes to the owner's actions, and the key counts as used if
// there was one to call. Left and Right at an edge return false, so the key goes on to the items
// around the section.
bool DetailMetadataSectionItem::compactKey(DetailMetadataChip *chip, int key)
{
    if (!DpadKeys::isDirectional(key))
        return false;
    if (DetailMetadataChip *next = chipToward(chip, key)) {
        next->forceActiveFocus();
        return true;
    }
    if (DpadKeys::isUpKey(key))
        return moveUp();
    if (DpadKeys::isDownKey(key))
        return moveDown();
    return false;
}

} // namespace tarvo
