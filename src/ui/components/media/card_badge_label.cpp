#include "ui/components/media/card_badge_label.h"

#include "ui/components/media/recent_images.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace tarvo {

namespace cards {

namespace {

// The text on one unbounded line, laid out from the left.
struct LaidOutText {
    qreal width = 0;
    qreal height = 0;
};

LaidOutText layOutText(QTextLayout &layout)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    LaidOutText out;
    if (line.isValid()) {
        line.setLineWidth(std::numeric_limits<qreal>::max() / 4);
        line.setPosition(QPointF(0, 0));
        out.width = line.naturalTextWidth();
        out.height = line.height();
    }
    layout.endLayout();
    return out;
}

// A badge's text is one of a few words: its measure is kept by what it is.
// Unrounded, as a text item's implicit width is.
QSizeF textSize(const QString &text, const QFont &font)
{
    static QHash<QString, QSizeF> known;
    const QString key = font.key() + u'\x1f' + text;
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    QTextLayout layout(text, font);
    const LaidOutText laidOut = layOutText(layout);
    const QSizeF size(laidOut.width, laidOut.height);
    if (known.size() > 256)
        known.clear();
    known.insert(key, size);
    return size;
}

QString keyOf(const BadgeLabelLook &look, qreal dpr)
{
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5\x1f%6\x1f%7\x1f%8")
        .arg(look.text, look.font.key(), QString::number(look.fill.rgba64(), 16),
             QString::number(look.textColor.rgba64(), 16))
        .arg(look.radius)
        .arg(look.padding)
        .arg(look.verticalPadding)
        .arg(dpr);
}

} // namespace

QSizeF badgeLabelSize(const BadgeLabelLook &look)
{
    if (look.text.isEmpty())
        return {};
    const QSizeF text = textSize(look.text, look.font);
    return {text.width() + 2 * look.padding, text.height() + 2 * look.verticalPadding};
}

QImage rasterBadgeLabel(const BadgeLabelLook &look, qreal devicePixelRatio)
{
    const QSizeF box = badgeLabelSize(look);
    if (box.isEmpty())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    const qreal radius = std::min(look.radius, std::min(box.width(), box.height()) / 2);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), box), radius, radius);
    // The text where a text item centred in the box lies: its own box in
    // the middle, on whole pixels (as centring anchors align it).
    const QSizeF text = textSize(look.text, look.font);
    QTextLayout layout(look.text, look.font, &image);
    layOutText(layout);
    painter.setPen(look.textColor);
    layout.draw(&painter, QPointF(std::floor((box.width() - text.width()) / 2), std::floor((box.height() - text.height()) / 2)));
    return image;
}

} // namespace cards

CardBadgeLabel::CardBadgeLabel(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    // A badge over the card takes no input: the card below it does.
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
}

void CardBadgeLabel::setText(const QString &text)
{
    if (text == m_look.text)
        return;
    m_look.text = text;
    lookMoved();
}

void CardBadgeLabel::setFont(const QFont &font)
{
    if (font == m_look.font)
        return;
    m_look.font = font;
    lookMoved();
}

void CardBadgeLabel::setColor(const QColor &color)
{
    if (color == m_look.fill)
        return;
    m_look.fill = color;
    lookMoved();
}

void CardBadgeLabel::setTextColor(const QColor &color)
{
    if (color == m_look.textColor)
        return;
    m_look.textColor = color;
    lookMoved();
}

void CardBadgeLabel::setRadius(qreal radius)
{
    if (radius == m_look.radius)
        return;
    m_look.radius = radius;
    lookMoved();
}

void CardBadgeLabel::setPadding(qreal padding)
{
    if (padding == m_look.padding)
        return;
    m_look.padding = padding;
    lookMoved();
}

void CardBadgeLabel::setVerticalPadding(qreal padding)
{
    if (padding == m_look.verticalPadding)
        return;
    m_look.verticalPadding = padding;
    lookMoved();
}

void CardBadgeLabel::componentComplete()
{
    DrawnItem::componentComplete();
    m_completed = true;
    lookMoved();
}

// QML sets the parts one by one as the badge is made: it is measured once,
// as it completes, and from then on as they change.
void CardBadgeLabel::lookMoved()
{
    m_imageDirty = true;
    if (m_completed) {
        const QSizeF size = cards::badgeLabelSize(m_look);
        setImplicitSize(size.width(), size.height());
        requestRedraw();
    }
    emit lookChanged();
}

void CardBadgeLabel::prepareDraw()
{
    const qreal dpr = devicePixelRatio();
    if (!m_imageDirty && m_imageDpr == dpr)
        return;
    m_imageDirty = false;
    m_imageDpr = dpr;
    // Kept by what they show, in kilobytes: a grid's badges are a few words.
    static QCache<QString, QImage> recent(256);
    m_image = m_look.text.isEmpty()
                  ? QImage()
                  : cards::recentOrDrawn(
                        recent, cards::keyOf(m_look, dpr), [this, dpr] { return cards::rasterBadgeLabel(m_look, dpr); },
                        [](const QImage &image) -> const QImage & { return image; });
}

void CardBadgeLabel::drawImages(QList<DrawnImage> &images)
{
    if (!m_image.isNull())
        // At its own pixels: the box inside it may end within the last one.
        images.append({m_image, QRectF(QPointF(0, 0), m_image.deviceIndependentSize())});
}

} // namespace tarvo
