#include "ui/screens/detail/detail_header_lines.h"

#include "ui/components/media/atlas_image.h"
#include "ui/screens/detail/detail_text_raster.h"

#include <QFontMetricsF>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kGapBelowTitle = 8;
constexpr qreal kGapAboveRatings = 8;
constexpr qreal kGapAboveTagline = 6;

} // namespace

DetailHeaderLines::DetailHeaderLines(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DetailHeaderLines::invalidate()
{
    relayout();
    m_dirty = true;
    if (m_completed && window())
        polish();
}

void DetailHeaderLines::componentComplete()
{
    QQuickItem::componentComplete();
    m_completed = true;
    invalidate();
}

void DetailHeaderLines::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        invalidate();
}

void DetailHeaderLines::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        m_dirty = true;
        if (m_completed && window())
            polish();
    }
}

// The lines stand as a column would place them: the title (or the logo's
// room), a gap, then each line that has a text.
void DetailHeaderLines::relayout()
{
    if (!m_completed)
        return;
    qreal y = 0;
    qreal logoTop = 0;
    for (qreal &top : m_tops)
        top = -1;
    if (m_showTitle) {
        m_tops[TitleLine] = 0;
        const detail_text::Lines title = detail_text::layOut(m_title, m_titleFont, width(), 2);
        y += std::ceil(std::max<qsizetype>(1, title.lines.size()) * title.lineHeight);
    } else {
        logoTop = y;
        y += m_logoSpace;
    }
    y += kGapBelowTitle;
    const auto line = [&y](Line which, const QString &text, const QFont &font, qreal gap, qreal *tops) {
        if (text.isEmpty())
            return;
        y += gap;
        tops[which] = y;
        y += std::ceil(QFontMetricsF(font).height());
    };
    line(FactsLine, m_facts, m_factsFont, 0, m_tops);
    line(RatingsLine, m_ratings, m_ratingsFont, kGapAboveRatings, m_tops);
    line(TaglineLine, m_tagline, m_taglineFont, kGapAboveTagline, m_tops);
    setImplicitHeight(y);
    if (logoTop != m_logoTop) {
        m_logoTop = logoTop;
        emit layoutChanged();
    }
}

void DetailHeaderLines::updatePolish()
{
    if (!m_dirty || !window())
        return;
    m_dirty = false;
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const qreal w = width();
    const Qt::Alignment alignment = m_centred ? Qt::AlignHCenter : Qt::AlignLeft;
    const auto place = [&](Line which, const QString &text, const QFont &font, const QColor &color, bool raised,
                           int maxLines) {
        Placed &placed = m_placed[which];
        placed = {};
        if (m_tops[which] < 0 || text.isEmpty() || !(w > 0))
            return;
        const detail_text::Lines lines = detail_text::layOut(text, font, w, maxLines);
        detail_text::Style style;
        style.color = color;
        style.raised = raised ? m_raisedColor : QColor(Qt::transparent);
        style.alignment = alignment;
        placed.image = detail_text::kept(detail_text::keyOf(lines, font, style, w, dpr),
                                         [&] { return detail_text::draw(lines, font, style, w, dpr); });
        placed.rect = QRectF(0, m_tops[which], w, placed.image.height() / dpr);
    };
    place(TitleLine, m_title, m_titleFont, m_titleColor, true, 2);
    place(FactsLine, m_facts, m_factsFont, m_factsColor, true, 1);
    place(RatingsLine, m_ratings, m_ratingsFont, m_ratingsColor, false, 1);
    place(TaglineLine, m_tagline, m_taglineFont, m_taglineColor, true, 1);
    m_imagesChanged = true;
    update();
}

QSGNode *DetailHeaderLines::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!old)
        old = new QSGNode;
    if (!m_imagesChanged)
        return old;
    m_imagesChanged = false;
    cards::ImageNodeList nodes(old, window());
    for (const Placed &placed : m_placed)
        nodes.add(placed.image, placed.rect);
    nodes.finish();
    return old;
}

} // namespace tarvo
