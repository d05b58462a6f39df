/*
 * Lays chat text out with QTextLayout, paints it into an image and hands that image over for
 * drawing. Changes of text, font, line limit or width go through relayout, which updates the
 * implicit size and the truncated flag and marks the image stale. prepareDraw then repaints only
 * if the image is stale or the width or pixel ratio differs, and drawImages passes the result on.
 * Measuring and painting use the same layOut, so both break lines by the same rules.
 */
#include "ui/components/achievements/emoji_text_item.h"

#include "ui/components/achievements/emoji_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tarvo {

namespace {

// A finished layout with its measures: the summed height of its lines, the width of the widest,
// and whether text was left over after the last line allowed. It owns the layout, so it can be
// moved but not copied.
struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
    bool truncated = false;
};

QList<QTextLayout::FormatRange> emojiFormats(const QString &text, const QFont &font)
{
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const emoji_text::Span &span : emoji_text::spans(text)) {
        if (span.emoji) {
            QTextLayout::FormatRange range;
            range.start = at;
            range.length = int(span.text.size());
            QFont emojiFont = font;
            emojiFont.setFamilies(emoji_text::installedEmojiFamilies());
            // One font for the whole run, so that its sequences (a keycap,
            // a flag, a joined family) are shaped as one glyph.
            emojiFont.setStyleStrategy(QFont::NoFontMerging);
            range.format.setFont(emojiFont);
            formats.append(range);
        }
        // Advances over text runs as well, so that the next range starts at its true UTF-16
        // offset.
        at += int(span.text.size());
    }
    return formats;
}

// Lays the text out in `width` (unbounded when 0); `maxLines` 0 means no limit.
Laid layOut(const QString &text, const QFont &font, qreal width, int maxLines)
{
    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(text, font);
    laid.layout->setFormats(emojiFormats(text, font));
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Taken from the text itself, so a right-to-left message is ordered correctly whatever the
    // interface's direction.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid())
            break;
        // Unbounded: one line as long as the text.
        line.setLineWidth(width > 0 ? width : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid.naturalWidth = std::max(laid.naturalWidth, line.naturalTextWidth());
        if (maxLines > 0 && laid.layout->lineCount() == maxLines) {
            // With a limit of 2, a second line starting at 20 with 18 characters ends at 38; a
            // text of 50 is then truncated, one of 38 is not.
            laid.truncated = line.textStart() + line.textLength() < text.size();
            break;
        }
    }
    laid.layout->endLayout();
    laid.height = y;
    return laid;
}

} // namespace

EmojiTextItem::EmojiTextItem(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
    setRedrawOnResize(true);
}

void EmojiTextItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Counted before textChanged is emitted, since that signal also announces emojiRunCount.
    m_emojiRuns = 0;
    for (const emoji_text::Span &span : emoji_text::spans(text))
        m_emojiRuns += span.emoji ? 1 : 0;
    setAccessibility({QAccessible::StaticText, text});
    emit textChanged();
    relayout();
}

void EmojiTextItem::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    emit fontChanged();
    relayout();
}

void EmojiTextItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    // A colour changes no measure, so the image is repainted without a new relayout.
    m_dirty = true;
    requestRedraw();
}

void EmojiTextItem::setMaximumLineCount(int lines)
{
    if (m_maxLines == lines)
        return;
    m_maxLines = lines;
    emit maximumLineCountChanged();
    relayout();
}

void EmojiTextItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // Line breaks depend on the width alone. relayout sets the implicit height, which can change
    // the item's height and lead back here; this check ends that round.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void EmojiTextItem::relayout()
{
    // The implicit size: one line of the natural width, or the lines in the width given.
    const Laid natural = layOut(m_text, m_font, 0, 1);
    // Set before width() is read below: without an explicit width, Qt Quick makes the implicit
    // width the item's width.
    setImplicitWidth(std::ceil(natural.naturalWidth));
    const Laid laid = layOut(m_text, m_font, width() > 0 ? width() : 0, m_maxLines);
    // An empty text keeps the height of one line, so the item does not collapse.
    setImplicitHeight(m_text.isEmpty() ? QFontMetricsF(m_font).height() : std::ceil(laid.height));
    if (laid.truncated != m_truncated) {
        m_truncated = laid.truncated;
        emit truncatedChanged();
    }
    m_dirty = true;
    requestRedraw();
}

void EmojiTextItem::prepareDraw()
{
    const qreal dpr = devicePixelRatio();
    const qreal w = width() > 0 ? width() : implicitWidth();
    if (!m_dirty && m_laidOutWidth == w && qFuzzyCompare(m_image.devicePixelRatio(), dpr))
        return;
    m_dirty = false;
    m_laidOutWidth = w;
    if (m_text.isEmpty() || w <= 0) {
        // Drops the old picture, or the previous text would stay on screen.
        m_image = QImage();
        return;
    }
    // Without a width the text is laid out unbounded, not at w, so that it stays on one line.
    Laid laid = layOut(m_text, m_font, width() > 0 ? w : 0, m_maxLines);
    QString shown = m_text;
    if (laid.truncated) {
        // The last line cut with an ellipsis: the text up to it, and its own
        // text elided into the width.
        const QTextLine last = laid.layout->lineAt(laid.layout->lineCount() - 1);
        const QString head = m_text.left(last.textStart());
        // simplified() turns line breaks in the rest of the text into spaces, so they cannot start
        // further lines after the cut.
        const QString tail = QFontMetricsF(m_font).elidedText(m_text.mid(last.textStart()).simplified(),
                                                              Qt::ElideRight, w - 1);
        shown = head + tail;
        // This frees the layout that `last` belongs to, so `last` must not be read from here on.
        laid = layOut(shown, m_font, w, m_maxLines);
    }
    // Sized in device pixels, rounded up so that no edge is cut: a width of 100.5 at a ratio of
    // 1.5 gives 150.75, so 151. The pixel ratio set next lets the painter work in item units.
    QImage image(QSize(int(std::ceil(w * dpr)), int(std::ceil(std::max<qreal>(1, laid.height) * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    const bool rtl = layoutMirrored() || shown.isRightToLeft();
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        const qreal x = rtl ? w - line.naturalTextWidth() : 0;
        line.draw(&painter, QPointF(x - line.x(), 0));
    }
    painter.end();
    m_image = image;
}

void EmojiTextItem::drawImages(QList<DrawnImage> &images)
{
    if (!m_image.isNull())
        images.append({m_image, QRectF(QPointF(0, 0), m_image.deviceIndependentSize())});
}

} // namespace tarvo
