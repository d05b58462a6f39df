/*
 * Lays text out into lines, paints those lines into an image and keeps painted images for reuse. A
 * caller runs layOut(), builds a key with keyOf(), and passes kept() a function that calls draw()
 * when the key has no image yet. The same font has to go to all three, because the line height
 * comes from layOut() and the ascent from draw().
 */
#include "ui/screens/detail/detail_text_raster.h"

#include "ui/components/media/recent_images.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvo::detail_text {

Lines layOut(const QString &text, const QFont &font, qreal width, int maxLines)
{
    Lines out;
    const QFontMetricsF metrics(font);
    out.lineHeight = metrics.height();
    // The negated test also turns away a NaN width. The result then has no lines but does have the
    // line height.
    if (text.isEmpty() || !(width > 0) || maxLines <= 0)
        return out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 3 this is reached when two lines are stored: everything from the third
        // line's start on becomes one string, cut with an ellipsis if it is too wide.
        if (out.lines.size() == maxLines - 1) {
            // The last line: what is left, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            out.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        out.lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

QImage draw(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr)
{
    const bool raised = style.raised.alpha() > 0;
    // The raised copy sits one logical pixel lower, so the image grows by that pixel. At least 1 x
    // 1 keeps the image valid when there are no lines.
    const QSize pixels(int(std::ceil(width * dpr)), int(std::ceil((lines.height() + (raised ? 1 : 0)) * dpr)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < lines.lines.size(); ++i) {
        const QString &line = lines.lines.at(i);
        const qreal advance = metrics.horizontalAdvance(line);
        qreal left = 0;
        if (style.alignment & Qt::AlignHCenter)
            left = (width - advance) / 2;
        else if (style.alignment & Qt::AlignRight)
            left = width - advance;
        // Snaps the start to a whole device pixel: 25.5 at a ratio of 1.5 is 38.25 pixels, becomes
        // 38, and so 25.33.
        left = std::round(left * dpr) / dpr;
        const qreal baseline = i * lines.lineHeight + metrics.ascent();
        if (raised) {
            painter.setPen(style.raised);
            painter.drawText(QPointF(left, baseline + 1), line);
        }
        painter.setPen(style.color);
        painter.drawText(QPointF(left, baseline), line);
    }
    return image;
}

QImage kept(const QString &key, const std::function<QImage()> &make)
{
    static QCache<QString, QImage> images(3 * 1024); // kilobytes
    return cards::recentOrDrawn(images, key, make, [](const QImage &image) -> const QImage & { return image; });
}

QString keyOf(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr)
{
    return QStringLiteral("lines|%1|%2|%3|%4|%5|%6|%7")
        .arg(lines.lines.join(u'\n'), font.key(), QString::number(style.color.rgba(), 16),
             QString::number(style.raised.rgba(), 16))
        .arg(int(style.alignment))
        .arg(width)
        .arg(dpr);
}

} // namespace tarvo::detail_text
