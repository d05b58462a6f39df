/*
 * Paints a rounded box with an optional ring, drop shadow and proportional fill into a
 * premultiplied image, computing each pixel from signed distances instead of using a painter. The
 * setters store the look and go through lookMoved(), which asks for a redraw. prepareDraw() then
 * completes a copy of the look with the item's size and mirroring and takes the image from a cache
 * shared by the marks, or has rasterCardMark() draw it. drawImages() hands over what prepareDraw()
 * left in m_image and m_imageRect, so it has to run after it.
 */
#include "ui/components/media/card_mark.h"

#include "ui/components/media/recent_images.h"

#include <QCache>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace cards {

namespace {

// The shadow reaches a pixel beside the box and 2.5 below it.
constexpr qreal kShadowSide = 1;
// Matches the lower edge of the wider shadow layer in rasterCardMark(), 0.5 + height + 2; change
// the two together, or the shadow is cut off.
constexpr qreal kShadowBelow = 2.5;

QRectF boxOf(const CardMarkLook &look)
{
    return {QPointF(0, 0), look.size};
}

// Half the shorter side is the largest radius that fits: a 40 by 10 box asked for 20 gets 5, a
// pill.
qreal clampedRadius(const QRectF &rect, qreal radius)
{
    return std::clamp(radius, qreal(0), std::min(rect.width(), rect.height()) / 2);
}

// Names everything that changes the pixels. A field added to the look has to be added here too, or
// marks that differ only in it would share one cached image.
QString keyOf(const CardMarkLook &look, qreal dpr)
{
    return QStringLiteral("%1x%2 r%3 %4 %5/%6 %7 %8/%9 %10 %11")
        .arg(look.size.width())
        .arg(look.size.height())
        .arg(look.radius)
        .arg(QString::number(look.fill.rgba64(), 16))
        .arg(QString::number(look.ringColor.rgba64(), 16))
        .arg(look.ring)
        .arg(look.shadow ? u's' : u'-')
        .arg(QString::number(look.valueColor.rgba64(), 16))
        .arg(look.value)
        .arg(look.mirrored ? u'm' : u'l')
        .arg(dpr);
}

} // namespace

// In the item's coordinates, so the shadow gives it a negative left: a 20 by 10 box with shadow
// yields (-1, 0), 22 by 12.5. An empty rectangle tells the callers that there is nothing to draw.
QRectF cardMarkImageRect(const CardMarkLook &look)
{
    const QRectF box = boxOf(look);
    if (box.isEmpty())
        return {};
    return look.shadow ? box.adjusted(-kShadowSide, 0, kShadowSide, kShadowBelow) : box;
}

namespace {

// A premultiplied colour.
struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
    static Paint of(const QColor &c)
    {
        const float alpha = float(c.alphaF());
        return {float(c.redF()) * alpha, float(c.greenF()) * alpha, float(c.blueF()) * alpha, alpha};
    }
    Paint scaled(float f) const { return {r * f, g * f, b * f, a * f}; }
    Paint over(const Paint &below) const
    {
        const float keep = 1 - a;
        return {r + below.r * keep, g + below.g * keep, b + below.b * keep, a + below.a * keep};
    }
    static Paint mix(const Paint &from, const Paint &to, float t)
    {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

// How far `p` lies outside a rounded rectangle (negative inside), and
// whether its nearest edge is a corner's curve.
struct Edge {
    double d = 0;
    bool curved = false;
};
// Folds the point into one quadrant and measures from the centre of the corner's curve. For a 40
// by 20 box at the origin with radius 4, the centre gives qx = -16 and qy = -6, so d = -6 - 4 =
// -10; the point (43, 10) gives qx = 7, so d = 7 - 4 = 3.
Edge outside(QPointF p, const QRectF &rect, double radius)
{
    const double r = clampedRadius(rect, radius);
    const double qx = std::abs(p.x() - rect.center().x()) - (rect.width() / 2 - r);
    const double qy = std::abs(p.y() - rect.center().y()) - (rect.height() / 2 - r);
    return {std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r,
            r > 0 && qx > 0 && qy > 0};
}

// The share of a pixel covered by a box, as the scene graph smooths a
// rectangle's edge: a ramp a pixel wide centred on a straight edge, a
// little wider round a corner's curve.
float coverage(const Edge &edge, double pixel)
{
    // The distance is turned into device pixels first, so the ramp stays equally sharp at any
    // ratio. On a straight edge d = 0 gives 0.5, and half a pixel outside gives 0.
    const double reach = edge.curved ? 0.6 : 0.5;
    return float(std::clamp(0.5 - edge.d / pixel / (2 * reach), 0.0, 1.0));
}

// A rounded box as the scene graph draws a rectangle: its fill, and a border
// `ring` wide inside its edge whose inner edge blends into the fill.
struct Layer {
    QRectF rect;
    double radius = 0;
    Paint fill;
    Paint ring;
    double ringWidth = 0;
    Paint at(QPointF p, double pixel) const
    {
        const float shown = coverage(outside(p, rect, radius), pixel);
        if (shown <= 0)
            return {};
        Paint colour = fill;
        if (ringWidth > 0) {
            const QRectF inner = rect.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
            // Less the ring's width, so that both curves share a centre and the ring stays equally
            // wide round the corners.
            const double innerRadius = std::max(0.0, clampedRadius(rect, radius) - ringWidth);
            // Mixing the two colours, instead of laying the fill over the ring, keeps a
            // translucent fill from showing the ring's colour beneath it.
            colour = Paint::mix(ring, fill, coverage(outside(p, inner, innerRadius), pixel));
        }
        return colour.scaled(shown);
    }
};

} // namespace

QImage rasterCardMark(const CardMarkLook &look, qreal devicePixelRatio)
{
    const QRectF area = cardMarkImageRect(look);
    if (area.isEmpty())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QRectF box = boxOf(look);
    const qreal r = clampedRadius(box, look.radius);
    // Bottom to top: the two shadows, the box, then the value's part; the pixel loop relies on
    // this order.
    QVarLengthArray<Layer, 4> layers;
    if (look.shadow) {
        layers.append({QRectF(-kShadowSide, 0.5, box.width() + 2 * kShadowSide, box.height() + 2), r + 1,
                       Paint::of(QColor::fromRgba(0x33000000)), {}, 0});
        layers.append({box.translated(0, 1.5), r, Paint::of(QColor::fromRgba(0x66000000)), {}, 0});
    }
    // A border's width is whole pixels, as a rectangle's border aligns to them.
    const qreal ring = std::round(look.ring * dpr) / dpr;
    // A ring that rounds to zero pixels or is fully transparent is dropped; mixed in, a
    // transparent one would eat away the box's edge.
    const bool ringed = ring > 0 && look.ringColor.alpha() > 0;
    layers.append({box, r, Paint::of(look.fill), Paint::of(look.ringColor), ringed ? ring : 0});
    // A negative value means no bar, and 0 yields an empty part that is skipped. A value of 0.25
    // on a box 40 wide fills 10, from x = 0, or from x = 30 when mirrored.
    if (look.value >= 0) {
        const qreal played = box.width() * std::clamp(look.value, qreal(0), qreal(1));
        const QRectF part = look.mirrored ? QRectF(box.right() - played, 0, played, box.height())
                                          : QRectF(0, 0, played, box.height());
        if (!part.isEmpty())
            layers.append({part, r, Paint::of(look.valueColor), {}, 0});
    }

    // Rounded up to whole pixels, so the image can be larger than the area: 12.5 high at ratio 1
    // takes 13 rows. QImage leaves its pixels uninitialised, so the loop has to write each of
    // them, transparent ones too.
    QImage image(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    const double pixel = 1 / dpr;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The pixel's centre in the item's coordinates.
            const QPointF p(area.x() + (x + 0.5) * pixel, area.y() + (y + 0.5) * pixel);
            Paint out;
            for (const Layer &layer : layers)
                out = layer.at(p, pixel).over(out);
            const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            const int alpha = byte(out.a);
            // A premultiplied channel must not exceed its alpha, hence the cap after rounding.
            line[x] = qRgba(std::min(byte(out.r), alpha), std::min(byte(out.g), alpha), std::min(byte(out.b), alpha),
                            alpha);
        }
    }
    return image;
}

} // namespace cards

CardMark::CardMark(QQuickItem *parent)
    : DrawnItem(parent)
{
    setFlag(ItemHasContents);
    // A mark over the card takes no input: the card below it does.
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
}

void CardMark::setRadius(qreal radius)
{
    if (radius == m_look.radius)
        return;
    m_look.radius = radius;
    lookMoved();
}

void CardMark::setColor(const QColor &color)
{
    if (color == m_look.fill)
        return;
    m_look.fill = color;
    lookMoved();
}

void CardMark::setRingColor(const QColor &color)
{
    if (color == m_look.ringColor)
        return;
    m_look.ringColor = color;
    lookMoved();
}

void CardMark::setRingWidth(qreal width)
{
    if (width == m_look.ring)
        return;
    m_look.ring = width;
    lookMoved();
}

void CardMark::setShadow(bool shadow)
{
    if (shadow == m_look.shadow)
        return;
    m_look.shadow = shadow;
    lookMoved();
}

void CardMark::setValueColor(const QColor &color)
{
    if (color == m_look.valueColor)
        return;
    m_look.valueColor = color;
    lookMoved();
}

// Stored as given; the limit to 1 is applied when the bar is drawn.
void CardMark::setValue(qreal value)
{
    if (value == m_look.value)
        return;
    m_look.value = value;
    lookMoved();
}

// One signal serves all the look's properties. The image itself is not touched until
// prepareDraw().
void CardMark::lookMoved()
{
    requestRedraw();
    emit lookChanged();
}

void CardMark::prepareDraw()
{
    cards::CardMarkLook look = m_look;
    look.size = size();
    look.mirrored = layoutMirrored();
    const qreal dpr = devicePixelRatio();
    // Kept by what they show, in kilobytes: a grid's marks are a few looks.
    static QCache<QString, QImage> recent(512);
    m_imageRect = cards::cardMarkImageRect(look);
    m_image = m_imageRect.isEmpty()
                  ? QImage()
                  : cards::recentOrDrawn(
                        recent, cards::keyOf(look, dpr), [&] { return cards::rasterCardMark(look, dpr); },
                        [](const QImage &image) -> const QImage & { return image; });
}

void CardMark::drawImages(QList<DrawnImage> &images)
{
    // Uses the image's own size, not the area's, so that rows or columns added by rounding up do
    // not get squeezed and blur the mark.
    if (!m_image.isNull())
        images.append({m_image, QRectF(m_imageRect.topLeft(), m_image.deviceIndependentSize())});
}

} // namespace tarvo
