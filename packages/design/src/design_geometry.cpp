/*
 * Computes SVG path strings and pixel-frame measurements for drawing themed shapes, with
 * coordinates written to three decimals.
 */
#include "design/design_geometry.h"

#include <algorithm>

namespace tarvo::DesignGeometry {

namespace {
QString n(double v) { return QString::number(v, 'f', 3); }
} // namespace

QString roundedRectPath(const QRectF &rect, double radius)
{
    // Limits the radius to half the shorter side: 999 on a 100 by 20 rectangle becomes 10.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double l = rect.left(), t = rect.top(), ri = rect.right(), b = rect.bottom();
    if (r <= 0)
        return QStringLiteral("M%1 %2 H%3 V%4 H%1 Z").arg(n(l), n(t), n(ri), n(b));
    return QStringLiteral("M%1 %2 H%3 A%5 %5 0 0 1 %4 %6 V%7 A%5 %5 0 0 1 %3 %8 H%1 A%5 %5 0 0 1 %9 %7 V%6 "
                          "A%5 %5 0 0 1 %1 %2 Z")
        .arg(n(l + r), n(t), n(ri - r), n(ri), n(r), n(t + r), n(b - r), n(b), n(l));
}

double clampedChamfer(const QRectF &rect, double chamfer)
{
    // The inner max keeps the upper bound at 0 for a rectangle of negative size, since std::clamp
    // needs its bounds in order.
    return std::clamp(chamfer, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
}

QString chamferedPath(const QRectF &rect, double chamfer)
{
    const double c = clampedChamfer(rect, chamfer);
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    return QStringLiteral("M%1 %2 L%3 %2 L%4 %5 L%4 %6 L%3 %7 L%1 %7 L%8 %6 L%8 %5 Z")
        .arg(n(l + c), n(t), n(r - c), n(r), n(t + c), n(b - c), n(b), n(l));
}

QRectF pixelFrameRect(double width, double height, double borderWidth)
{
    // Half the border, so a stroke centred on the frame stays inside. With 100 by 50 and a border
    // of 2, the frame runs from (1, 1) to (95, 45), leaving 4 free at right and bottom.
    const double h = borderWidth / 2;
    return QRectF(QPointF(h, h), QPointF(width - 4 - h, height - 4 - h));
}

QMarginsF pixelContentInsets(double borderWidth)
{
    return QMarginsF(borderWidth + 4, borderWidth + 4, borderWidth + 8, borderWidth + 8);
}

} // namespace tarvo::DesignGeometry
