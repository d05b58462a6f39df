// Colour extraction for the ambient background: three dominant, distinct hues of a small image.
#pragma once

#include <QColor>
#include <QList>

namespace tarvo::AmbientPalette {

// rgba: 8-bit R, G, B, A per pixel, row by row. Empty when no pixel is usable.
QList<QColor> fromPixels(const uchar *rgba, qsizetype byteCount);
// Accent, accent turned +40 degrees and +320 degrees.
QList<QColor> fallbackFor(const QColor &accent);
// The extracted palette when it holds three colours, else the fallback.
QList<QColor> effective(const QList<QColor> &extracted, const QColor &accent);

struct Hsl { double h = 0, s = 0, l = 0; };
Hsl toHsl(const QColor &c);
QColor fromHsl(const Hsl &hsl);
double hueDistance(double a, double b);

} // namespace tarvo::AmbientPalette
