/*
 * Lays out and paints a grid cell as a few cached images instead of a tree of items. A change of
 * size, text or look leads to a relayout, which measures the texts, stores the rectangles and
 * announces a move of the picture. Painting then reads those stored rectangles, so the layout has
 * to be current before it runs. Whether the cell can be activated steers the cursor, the press
 * rules for pointer and keys, and the tap itself.
 */
#include "ui/screens/detail/spotlight/spotlight_grid_cell_item.h"

#include "ui/components/drawn/drawn_text.h"

#include "design/app_color_scheme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

QFont cellTitleFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont cellSubtitleFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

} // namespace

// A round portrait is the cell width less 20, held to 56..90: a cell 100 wide gets 80 starting at
// x 10, one 140 wide gets 90 starting at x 25. Otherwise the picture fills the width, so 120 wide
// at a ratio of 2/3 is 180 high and the title starts at 188. The floor of 0.1 on the ratio keeps a
// zero or negative one from dividing by zero or giving a negative height.
SpotlightGridCellLayout spotlightGridCellLayout(qreal width, bool round, double aspectRatio, qreal titleHeight,
                                                qreal subtitleHeight)
{
    SpotlightGridCellLayout at;
    const qreal artWidth = round ? std::max<qreal>(56, std::min<qreal>(90, width - 20)) : width;
    const qreal artHeight = round ? artWidth : width / std::max(0.1, aspectRatio);
    at.art = QRectF((width - artWidth) / 2, 0, artWidth, artHeight);
    at.title = QRectF(0, artHeight + 8, width, titleHeight);
    at.subtitle = QRectF(0, at.title.bottom(), width, subtitleHeight);
    at.height = at.subtitle.bottom();
    return at;
}

SpotlightGridCellItem::SpotlightGridCellItem(QQuickItem *parent)
    : SpotlightCardItem(parent)
{
}

// Written out rather than left to the shared look setter because the cursor has to change along
// with the flag.
void SpotlightGridCellItem::setCanActivate(bool can)
{
    if (can == m_canActivate)
        return;
    m_canActivate = can;
    setCursor(can ? Qt::PointingHandCursor : Qt::ArrowCursor);
    emit lookChanged();
}

// The cell is as tall as its picture and texts (a studio's as its tile, set by QML).
void SpotlightGridCellItem::relayout()
{
    const qreal w = width();
    const auto linesHeight = [w](const QString &text, const QFont &font, int lines) {
        return text.isEmpty() || !(w > 0) ? 0.0 : drawn_text::layOut(text, font, w, lines).height();
    };
    // The title keeps the height of at least one line even when empty or before the cell has a
    // width, while an empty subtitle takes no height.
    SpotlightGridCellLayout at = spotlightGridCellLayout(w, m_round, m_aspectRatio,
                                                         std::max(linesHeight(m_title, cellTitleFont(), 2),
                                                                  std::ceil(QFontMetricsF(cellTitleFont()).height())),
                                                         linesHeight(m_subtitle, cellSubtitleFont(), 3));
    // Only the picture's rectangle and the total height count as a move. The text rectangles may
    // change without the signal, as the new layout is stored either way and painting reads it from
    // there.
    const bool moved = at.art != m_layout.art || at.height != m_layout.height;
    m_layout = at;
    if (!m_studio)
        setImplicitHeight(at.height);
    if (moved)
        emit layoutChanged();
}

DrawnItem::PressRules SpotlightGridCellItem::pressRules() const
{
    return {.buttons = m_canActivate ? Qt::LeftButton : Qt::NoButton, .secondaryIsLongPress = false,
            .holdIsLongPress = false, .dragCancels = true};
}

KeyPressRules SpotlightGridCellItem::keyPressRules() const
{
    return {.select = m_canActivate, .holdIsLongPress = false, .contextMenuIsLongPress = false};
}

void SpotlightGridCellItem::pointerTap()
{
    if (m_canActivate)
        emit activated();
}

void SpotlightGridCellItem::updateAccessibility()
{
    setButtonAccessibility(m_accessibleText.isEmpty() ? m_title : m_accessibleText);
}

void SpotlightGridCellItem::drawImages(QList<DrawnImage> &images)
{
    if (m_studio || !(width() > 0))
        return;
    const qreal dpr = devicePixelRatio();
    const QRectF art = m_layout.art;
    const qreal radius = m_round ? art.width() / 2 : 10;
    // The ground while no picture shows, and the focus border round it:
    // kept by what they show, so that the cells of a grid draw them once.
    if (!m_imageShown || m_active) {
        // The key must name everything the painted frame depends on; an input left out would let
        // one cell show another's frame. The focus colour counts as 0 while inactive, so resting
        // cells share a frame whatever that colour is.
        const QString key = QStringLiteral("spotlightCell|%1x%2|%3|%4|%5|%6")
                                .arg(art.width())
                                .arg(art.height())
                                .arg(dpr)
                                .arg(radius)
                                .arg(m_imageShown ? 0 : 1)
                                .arg(m_active ? m_focusColor.rgba() : 0);
        const QImage frame = drawn_text::kept(key, [&] {
            QImage image(QSize(int(std::ceil(art.width() * dpr)), int(std::ceil(art.height() * dpr))),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(QPointF(), art.size());
            if (!m_imageShown) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withOpacity(Qt::white, 0.08));
                painter.drawRoundedRect(box, radius, radius);
            }
            if (m_active) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(m_focusColor, 2));
                // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole
                // stroke inside the image. The radius shrinks by the same 1: with 10, the path
                // runs at 9 and the outer edge is back at 10.
                painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
            }
            return image;
        });
        images.append({frame, mirrored(art)});
    }
    // The text boxes span the full cell width, so mirroring changes only the alignment, not the
    // box. AlignAbsolute stops Qt from swapping right back to left for right-to-left text.
    const Qt::Alignment alignment = m_round ? Qt::AlignHCenter
                                            : (layoutMirrored() ? (Qt::AlignRight | Qt::AlignAbsolute) : Qt::AlignLeft);
    const auto text = [&](const QString &value, const QFont &font, const QColor &color, int lines, const QRectF &box) {
        if (value.isEmpty() || box.isEmpty())
            return;
        drawn_text::Style style;
        style.color = color;
        style.alignment = alignment;
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({value, font, 1, box.width(), lines}, style, dpr);
        // The image is measured in device pixels, so its size is divided by the ratio to place it
        // in item units.
        if (!drawn.image.isNull())
            images.append({drawn.image, QRectF(box.topLeft(), drawn.image.size() / dpr)});
    };
    text(m_title, cellTitleFont(), m_active && m_neon ? m_focusColor : m_textColor, 2, m_layout.title);
    text(m_subtitle, cellSubtitleFont(), withOpacity(m_textColor, 0.6), 3, m_layout.subtitle);
}

} // namespace tarvo
