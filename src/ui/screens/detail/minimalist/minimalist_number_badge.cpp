/*
 * Paints a number on a translucent rounded plate, as one image the size of the item. A new number
 * is measured again, so the implicit size follows its digits, while a new colour only asks for a
 * redraw. Measuring and drawing both use font(), which keeps the text matched to the plate.
 */
#include "ui/screens/detail/minimalist/minimalist_number_badge.h"

#include "ui/components/drawn/drawn_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr qreal kHorizontalInset = 11;
constexpr qreal kVerticalInset = 1;
constexpr qreal kRadius = 14;
} // namespace

MinimalistNumberBadge::MinimalistNumberBadge(QQuickItem *parent) : DrawnItem(parent)
{
    setObjectName(QStringLiteral("minimalistNumberBadge"));
    setFlag(ItemHasContents);
    // No tab focus, hover, mouse button or hand cursor: the badge is only there to be seen.
    takeInput({false, false, Qt::NoButton, false});
    // Needed for the initial 0, since setNumber(0) returns early and would never measure it.
    measure();
}

QFont MinimalistNumberBadge::font() const
{
    QFont f;
    f.setPixelSize(17);
    f.setWeight(QFont::Bold);
    return f;
}

void MinimalistNumberBadge::setNumber(int number)
{
    if (number == m_number)
        return;
    m_number = number;
    emit numberChanged();
    measure();
    updateAccessibility();
    requestRedraw();
}

void MinimalistNumberBadge::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    emit textColorChanged();
    requestRedraw();
}

void MinimalistNumberBadge::componentComplete()
{
    DrawnItem::componentComplete();
    updateAccessibility();
}

void MinimalistNumberBadge::updateAccessibility()
{
    setAccessibility({QAccessible::StaticText, QString::number(m_number)});
}

void MinimalistNumberBadge::measure()
{
    const QFont f = font();
    const drawn_text::Lines lines = drawn_text::layOut(QString::number(m_number), f, 1000, 1);
    const qreal text = drawn_text::advance(QString::number(m_number), f);
    // Rounded up so the text is not cut: an advance of 9.4 gives 31.4 with both insets, so 32.
    setImplicitSize(std::ceil(text + 2 * kHorizontalInset), std::ceil(lines.lineHeight + 2 * kVerticalInset));
}

void MinimalistNumberBadge::drawImages(QList<DrawnImage> &images)
{
    const qreal dpr = devicePixelRatio();
    if (width() <= 0 || height() <= 0)
        return;
    // Sized in device pixels: 31 by 24 at a ratio of 1.5 becomes 47 by 36.
    QImage image(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is handed to the list.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(0.78 * 255))));
        // The radius is capped at half the height: a badge 22 high gets 11, which makes its ends
        // fully round.
        const qreal radius = std::min(kRadius, height() / 2);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), size()), radius, radius);
        const QFont f = font();
        const drawn_text::Lines lines = drawn_text::layOut(QString::number(m_number), f, width(), 1);
        const QImage text = drawn_text::draw(lines, f, {m_textColor, Qt::transparent, Qt::AlignHCenter}, width(), dpr);
        painter.drawImage(QPointF(0, (height() - lines.height()) / 2), text);
    }
    images.append({image, QRectF(QPointF(0, 0), size())});
}

} // namespace tarvo
