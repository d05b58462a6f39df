/*
 * Turns blocks of text into images: a block is shaped into lines, cut to its line count and width,
 * and the lines are painted into a transparent picture. drawnBlock() runs the whole path, from
 * layOut() through keyOf() to kept(), which takes draw() as the way to make the picture. Layouts,
 * text widths, key strings and images each have a bounded cache, a static inside its function and
 * shared by every caller. None of these caches is locked here, so the functions that use them must
 * not run on two threads at once.
 */
#include "ui/components/drawn/drawn_text.h"

#include "ui/components/media/recent_images.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvo::drawn_text {

namespace {

// What a layout is kept by.
struct BlockKey {
    QString text;
    QFont font;
    qreal fontScale;
    qreal width;
    int maxLines;
    int direction;
    bool operator==(const BlockKey &) const = default;
};
size_t qHash(const BlockKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.fontScale, key.width, key.maxLines, key.direction);
}

// What an image's key is kept by.
struct LinesKey {
    // Holds what draw() reads from the lines and style; the truncated flag is left out because it
    // changes no pixel.
    QStringList lines;
    qreal lineHeight;
    int direction;
    QFont font;
    QRgb color;
    QRgb raised;
    int alignment;
    qreal width;
    qreal dpr;
    bool operator==(const LinesKey &) const = default;
};
size_t qHash(const LinesKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.lines, key.lineHeight, key.direction, key.font, key.color, key.raised, key.alignment,
                      key.width, key.dpr);
}

struct AdvanceKey {
    QString text;
    QFont font;
    bool operator==(const AdvanceKey &) const = default;
};
size_t qHash(const AdvanceKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font);
}

// The value kept under `key`, made by `make` when none is.
template <typename Key, typename Value, typename Make>
Value remembered(QCache<Key, Value> &cache, Key &&key, Make &&make)
{
    if (const Value *found = cache.object(key))
        return *found;
    // The value is made before the insert and returned as a copy, because the cache owns its
    // object and may delete it on this or a later insert. Each entry has the default cost of 1, so
    // a cache's limit is a number of entries.
    Value value = make();
    cache.insert(std::move(key), new Value(value));
    return value;
}

} // namespace

QFont scaledFont(const QFont &font, qreal scale)
{
    // Written as a negation so that NaN, like zero and negative scales, leaves the font as it is.
    if (!(scale > 0) || scale == 1)
        return font;
    QFont out = font;
    // A font sized in points reports a pixel size of -1, so whichever unit was set is scaled.
    // Pixel sizes are whole: 13 at a scale of 1.25 is 16.25 and becomes 16, and never less than 1.
    if (font.pixelSize() > 0)
        out.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    else if (font.pointSizeF() > 0)
        out.setPointSizeF(font.pointSizeF() * scale);
    return out;
}

namespace {

// The lines of a block, shaped now.
Lines layOutNow(const Block &block)
{
    Lines out;
    const QFont font = scaledFont(block.font, block.fontScale);
    const QFontMetricsF metrics(font);
    // Set before the early return below, so a block without lines still reports its line height
    // and direction.
    out.lineHeight = metrics.height();
    const QString &text = block.text;
    out.direction = block.direction != Qt::LayoutDirectionAuto ? block.direction
                    : text.isRightToLeft()                     ? Qt::RightToLeft
                                                               : Qt::LeftToRight;
    if (text.isEmpty() || !(block.width > 0) || block.maxLines <= 0)
        return out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(out.direction);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(block.width);
        // With maxLines 2, the first line is appended below as wrapped; at the second, one line is
        // already kept, so all the remaining text is elided into it. With maxLines 1 this happens
        // at once.
        if (out.lines.size() == block.maxLines - 1) {
            // The last line: what is left, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, block.width);
            // Compared with the trimmed rest, so trailing spaces alone do not count as truncation.
            out.truncated = shown != rest;
            out.lines.append(shown);
            break;
        }
        // Trimming drops the space the line wrapped at, which is not to count when the line is
        // aligned.
        out.lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

} // namespace

Lines layOut(const Block &block)
{
    static QCache<BlockKey, Lines> layouts(2048);
    return remembered(layouts,
                      BlockKey{block.text, block.font, block.fontScale, block.width, block.maxLines, int(block.direction)},
                      [&block] { return layOutNow(block); });
}

qreal advance(const QString &text, const QFont &font)
{
    static QCache<AdvanceKey, qreal> advances(4096);
    return remembered(advances, AdvanceKey{text, font},
                      [&] { return text.isEmpty() ? 0.0 : QFontMetricsF(font).horizontalAdvance(text); });
}

Lines layOut(const QString &text, const QFont &font, qreal width, int maxLines)
{
    return layOut(Block{text, font, 1, width, maxLines, Qt::LayoutDirectionAuto});
}

namespace {

// One line shaped in its paragraph's direction and placed in the width by
// the alignment (left and right without Qt::AlignAbsolute are the start and
// end of that direction), its baseline on the font's (a fallback font for
// another script may be taller and would move it).
void drawLine(QPainter &painter, const QString &text, const QFont &font, const QFontMetricsF &metrics,
              const Lines &lines, Qt::Alignment alignment, qreal width, const QPointF &at)
{
    QTextLayout layout(text, font);
    // The line is laid out from the absolute left whatever its direction; the shift for the
    // alignment is worked out below.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(lines.direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal left = 0;
    if (line.isValid()) {
        line.setLineWidth(width);
        const qreal natural = line.naturalTextWidth();
        const bool absolute = alignment & Qt::AlignAbsolute;
        // For a width of 200 and a natural width of 150, a right-to-left line with plain AlignLeft
        // starts at 50 and with AlignRight at 0. With AlignAbsolute the two are 0 and 50.
        const bool rightToLeft = lines.direction == Qt::RightToLeft && !absolute;
        if (alignment & Qt::AlignHCenter)
            left = (width - natural) / 2;
        else if (alignment & Qt::AlignRight)
            left = rightToLeft ? 0 : width - natural;
        else
            left = rightToLeft ? width - natural : 0;
        line.setPosition(QPointF(0, metrics.ascent() - line.ascent()));
    }
    layout.endLayout();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The shift is rounded to whole device pixels: 10.3 at a ratio of 2 is 20.6, rounded to 21, so
    // 10.5.
    layout.draw(&painter, at + QPointF(std::round(left * dpr) / dpr, 0));
}

} // namespace

QImage canvas(QSizeF size, qreal dpr)
{
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // Fonts sized in points take their pixels from the device's resolution, so it is fixed here:
    // 3780 dots per metre is about 96 per inch.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);
    return image;
}

QImage draw(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr)
{
    const bool raised = style.raised.alpha() > 0;
    // The raised copy lies one unit lower, so the image grows by one unit to hold the last line's:
    // a height of 40 at a ratio of 2 gives 82 pixels instead of 80.
    const QSize pixels(int(std::ceil(width * dpr)), int(std::ceil((lines.height() + (raised ? 1 : 0)) * dpr)));
    // At least one pixel each way, as a painter cannot begin on a null image.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.lines.size(); ++i) {
        const QString &line = lines.lines.at(i);
        const qreal top = i * lines.lineHeight;
        // Painted first, so that the line's own colour covers it.
        if (raised) {
            painter.setPen(style.raised);
            drawLine(painter, line, font, metrics, lines, style.alignment, width, QPointF(0, top + 1));
        }
        painter.setPen(style.color);
        drawLine(painter, line, font, metrics, lines, style.alignment, width, QPointF(0, top));
    }
    return image;
}

// The key alone stands for the picture, so it must contain everything the result of make depends
// on.
QImage kept(const QString &key, const std::function<QImage()> &make)
{
    static QCache<QString, QImage> images(3 * 1024); // kilobytes
    return cards::recentOrDrawn(images, key, make, [](const QImage &image) -> const QImage & { return image; });
}

QString keyOf(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr)
{
    // Keeps the finished strings, so a repeated draw does not join and format them again.
    static QCache<LinesKey, QString> keys(2048);
    LinesKey key{lines.lines, lines.lineHeight, int(lines.direction), font, style.color.rgba(), style.raised.rgba(),
                 int(style.alignment), width, dpr};
    return remembered(keys, std::move(key), [&] {
        return QStringLiteral("lines|%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(lines.lines.join(u'\n'), font.key(), QString::number(style.color.rgba(), 16),
                 QString::number(style.raised.rgba(), 16))
            .arg(int(style.alignment))
            .arg(width)
            .arg(dpr)
            .arg(int(lines.direction));
    });
}

Drawn drawnBlock(const Block &block, const Style &style, qreal dpr)
{
    Drawn out;
    out.lines = layOut(block);
    // No lines means a null image, but the layout is still returned.
    if (out.lines.lines.isEmpty())
        return out;
    // Must be the same scaling the layout used, or the glyphs would not fit the measured widths
    // and line height.
    const QFont font = scaledFont(block.font, block.fontScale);
    out.image = kept(keyOf(out.lines, font, style, block.width, dpr),
                     [&] { return draw(out.lines, font, style, block.width, dpr); });
    return out;
}

} // namespace tarvo::drawn_text
