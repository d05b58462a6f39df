// Path outlines shared by the decorative surfaces (SVG path syntax, logical pixels).
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>

namespace tarvo::DesignGeometry {

QString roundedRectPath(const QRectF &rect, double radius);
// Octagon of the rectangle with its corners cut by chamfer, clamped to half the shorter side.
QString chamferedPath(const QRectF &rect, double chamfer);
double clampedChamfer(const QRectF &rect, double chamfer);

// Pixel frame: the frame rectangle inside a W x H box with border width B.
QRectF pixelFrameRect(double width, double height, double borderWidth);
QMarginsF pixelContentInsets(double borderWidth);

} // namespace tarvo::DesignGeometry
