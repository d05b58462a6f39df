/*
 * Stacks the header's lines from top to bottom and draws each as an image. A changed property
 * leads to invalidate(), which places the lines, asks for a redraw and renews the accessible text.
 * relayout() records where each line starts in m_tops and drawImages() reads it from there, so
 * placing must come before drawing. Nothing is placed until the component is complete, which
 * spares a layout for each property set while QML builds the item.
 */
#include "ui/screens/detail/detail_header_lines.h"

#include "ui/components/drawn/drawn_text.h"

#include <QFontMetricsF>
#include <QQuickWindow>

#include <cmath>

namespace tarvo {

namespace {

constexpr qreal kGapBelowTitle = 8;
constexpr qreal kGapAboveRatings = 8;
constexpr qreal kGapAboveTagline = 6;

} // namespace

DetailHeaderLines::DetailHeaderLines(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
}

void DetailHeaderLines::invalidate()
{
    relayout();
    requestRedraw();
    if (!m_completed)
        return;
    // Read as one static text, as it is drawn.
    QStringList shown;
    for (const QString &line : {m_showTitle ? m_title : QString(), m_facts, m_tagline}) {
        if (!line.isEmpty())
            shown.append(line);
    }
    setAccessibility({QAccessible::StaticText, shown.join(QStringLiteral(", "))});
}

void DetailHeaderLines::componentComplete()
{
    // Must be set before invalidate(), or relayout() would return at once and the first layout
    // would be lost.
    m_completed = true;
    DrawnItem::componentComplete();
    invalidate();
}

void DetailHeaderLines::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // Only the width matters, since it wraps the title. Reacting to the height would loop back, as
    // relayout() sets the implicit height itself.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

// The lines stand as a column would place them: the title (or the logo's
// room), a gap, then each line that has a text, the ratings' room after the
// facts.
void DetailHeaderLines::relayout()
{
    if (!m_completed)
        return;
    qreal y = 0;
    qreal logoTop = 0;
    // -1 marks a line that is not shown. The title relies on it: its text may be set while the
    // logo stands in its place.
    for (qreal &top : m_tops)
        top = -1;
    if (m_showTitle) {
        m_tops[TitleLine] = 0;
        const drawn_text::Lines title = drawn_text::layOut(m_title, m_titleFont, width(), 2);
        // An empty title still keeps one line's height. Two lines of 27.4 make 54.8, rounded up to
        // 55, so the facts start at 55 + 8 = 63.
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
    qreal ratingsTop = y;
    if (m_ratingsSpace > 0) {
        y += kGapAboveRatings;
        ratingsTop = y;
        y += m_ratingsSpace;
    }
    line(TaglineLine, m_tagline, m_taglineFont, kGapAboveTagline, m_tops);
    setImplicitHeight(y);
    // The new values are stored before the signal, so that bindings reading them in response see
    // the current layout.
    if (logoTop != m_logoTop || ratingsTop != m_ratingsTop) {
        m_logoTop = logoTop;
        m_ratingsTop = ratingsTop;
        emit layoutChanged();
    }
}

void DetailHeaderLines::drawImages(QList<DrawnImage> &images)
{
    const qreal dpr = devicePixelRatio();
    const qreal w = width();
    const Qt::Alignment alignment = m_centred ? Qt::AlignHCenter : effectiveAlignment(Qt::AlignLeft);
    const auto place = [&](Line which, const QString &text, const QFont &font, const QColor &color, bool raised,
                           int maxLines) {
        if (m_tops[which] < 0 || text.isEmpty() || !(w > 0))
            return;
        drawn_text::Style style;
        style.color = color;
        style.raised = raised ? m_raisedColor : QColor(Qt::transparent);
        style.alignment = alignment;
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({text, font, 1, w, maxLines}, style, dpr);
        // The image's height is in device pixels and the rectangle in item units: at a ratio of 2,
        // an image 60 high fills 30.
        if (!drawn.image.isNull())
            images.append({drawn.image, QRectF(0, m_tops[which], w, drawn.image.height() / dpr)});
    };
    place(TitleLine, m_title, m_titleFont, m_titleColor, true, 2);
    place(FactsLine, m_facts, m_factsFont, m_factsColor, true, 1);
    place(TaglineLine, m_tagline, m_taglineFont, m_taglineColor, true, 1);
}

} // namespace tarvo
