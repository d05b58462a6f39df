#include "ui/components/media/track_row_item.h"

#include "ui/components/drawn/drawn_text.h"

#include "design/app_color_scheme.h"

#include <QFontMetricsF>
#include <QMouseEvent>

#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kNumberWidth = 40;
constexpr qreal kEndMargin = 4;
constexpr qreal kMoreWidth = 36;
constexpr qreal kTrailingSpacing = 4;
constexpr qreal kTextGap = 2;
constexpr qreal kIconSize = 20;

} // namespace

TrackRowLayout trackRowLayout(qreal width, qreal height, qreal leadingRoom, qreal trailingRoom, bool more)
{
    const qreal trailing = trailingRoom + (more ? kMoreWidth : 0) + (trailingRoom > 0 && more ? kTrailingSpacing : 0);
    const qreal textsX = kNumberWidth + leadingRoom;
    TrackRowLayout layout;
    layout.number = QRectF(0, 0, kNumberWidth, height);
    layout.texts = QRectF(textsX, 0, std::max<qreal>(0, width - kEndMargin - trailing - textsX), height);
    if (more)
        layout.more = QRectF(width - kEndMargin - kMoreWidth, 0, kMoreWidth, height);
    return layout;
}

TrackRowItem::TrackRowItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = true, .hover = true, .buttons = Qt::LeftButton | Qt::RightButton, .handCursor = true});
}

void TrackRowItem::componentComplete()
{
    DrawnItem::componentComplete();
    updateAccessibility();
}

// A tap, a right click, and the primary button held as the long press; a
// press that moves (a flicked list) is dropped.
DrawnItem::PressRules TrackRowItem::pressRules() const
{
    return {.buttons = Qt::LeftButton | Qt::RightButton, .secondaryIsLongPress = true, .holdIsLongPress = true,
            .dragCancels = true};
}

void TrackRowItem::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    DrawnItem::mousePressEvent(event);
}

void TrackRowItem::pointerTap()
{
    const QRectF more = layout().more;
    if (!more.isEmpty() && mirrored(more).contains(m_pressAt - QPointF(0, m_contentShift)))
        emit moreTapped();
    else
        emit tapped();
}

// The base calls this for a held primary press (the press still held) and
// for a right click (on its release).
void TrackRowItem::pointerLongPress()
{
    if (pressed())
        emit held();
    else
        emit secondaryTapped();
}

void TrackRowItem::hoverChanged()
{
    // A row the keys scroll under a resting pointer is not lit beside the
    // focused one.
    if (!hovered() || isComponentComplete())
        m_hover.update(this, hovered(), [this] {
            emit activeChanged();
            requestRedraw();
        });
    emit activeChanged();
    requestRedraw();
}

void TrackRowItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged) {
        emit activeChanged();
        requestRedraw();
    }
}

void TrackRowItem::updateAccessibility()
{
    setAccessibility({QAccessible::Button, m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(", ") + m_subtitle});
}

TrackRowLayout TrackRowItem::layout() const
{
    return trackRowLayout(width(), height(), m_leadingRoom, m_trailingRoom, !m_moreGlyph.isEmpty());
}

void TrackRowItem::drawImages(QList<DrawnImage> &images)
{
    const qreal dpr = devicePixelRatio();
    const TrackRowLayout at = layout();
    const bool lit = active();
    const auto onPixels = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    // One line of text in a box (laid out from the left), at `top` (centred
    // in the row when negative): its image only as wide as the line, so
    // that a row's texts stay small enough for the texture atlas and are
    // kept by what they show rather than by the row's width.
    const auto place = [&](const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                           const QRectF &box, qreal top) {
        if (text.isEmpty() || !(box.width() > 0))
            return;
        drawn_text::Style style;
        style.color = color;
        style.alignment = alignment;
        const drawn_text::Lines lines = drawn_text::layOut({text, font, 1, box.width(), 1});
        if (lines.lines.isEmpty())
            return;
        const qreal w = std::min(box.width(), std::ceil(drawn_text::advance(lines.lines.first(), font)) + 1);
        const QImage image = drawn_text::kept(drawn_text::keyOf(lines, font, style, w, dpr),
                                              [&] { return drawn_text::draw(lines, font, style, w, dpr); });
        const qreal h = image.height() / dpr;
        const QRectF within = mirrored(box);
        const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        const bool atRight = (alignment & Qt::AlignAbsolute) ? bool(horizontal & Qt::AlignRight)
                                                              : bool(horizontal & Qt::AlignLeft) && lines.direction == Qt::RightToLeft;
        const qreal x = horizontal & Qt::AlignHCenter ? within.x() + (within.width() - w) / 2
                        : atRight                      ? within.right() - w
                                                       : within.x();
        const qreal y = top < 0 ? (box.height() - h) / 2 : top;
        images.append({image, QRectF(x, onPixels(y + m_contentShift), w, h)});
    };

    place(m_number, m_numberFont, withOpacity(Qt::white, lit ? 1 : 0.5), Qt::AlignHCenter, at.number, -1);

    QFont title = m_titleFont;
    title.setWeight(lit ? QFont::DemiBold : QFont::Medium);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal subtitleHeight = m_subtitle.isEmpty() ? 0 : kTextGap + QFontMetricsF(m_subtitleFont).height();
    const qreal textsTop = (at.texts.height() - titleHeight - subtitleHeight) / 2;
    const Qt::Alignment start = effectiveAlignment(Qt::AlignLeft);
    place(m_title, title, Qt::white, start, at.texts, textsTop);
    place(m_subtitle, m_subtitleFont, withOpacity(Qt::white, lit ? 0.82 : 0.6), start, at.texts, textsTop + titleHeight + kTextGap);

    if (!at.more.isEmpty()) {
        QFont icon = m_iconFont;
        icon.setPixelSize(int(kIconSize));
        place(m_moreGlyph, icon, withOpacity(Qt::white, 0.8), Qt::AlignHCenter, at.more, -1);
    }
}

} // namespace tarvo
