/*
 * Reduces raw pixels to a three-colour palette. fromPixels() sorts pixels into coarse colour
 * buckets, ranks the buckets by size and saturation, picks hues that lie apart and evens out their
 * lightness. It returns either three colours or none, and effective() turns a short list into
 * shades derived from the accent. Everything passes through the toHsl()/fromHsl() pair, whose hue
 * is in degrees and whose saturation and lightness run from 0 to 1.
 */
#include "design/ambient_palette.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvo::AmbientPalette {

Hsl toHsl(const QColor &c)
{
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    const double d = mx - mn;
    Hsl out;
    out.l = l;
    // Grey has to leave here, as the divisions below need a spread above 0; this also covers pure
    // black and white, where a saturation divisor would be 0.
    if (d == 0)
        return out; // grey: hue 0, saturation 0
    out.s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    // Adding 6 keeps the hue positive when blue exceeds green: red 1, green 0, blue 0.5 gives
    // -0.5, then 5.5, which is 330 degrees.
    if (mx == r)
        h = std::fmod((g - b) / d + 6.0, 6.0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    out.h = std::fmod(h * 60.0 + 360.0, 360.0);
    return out;
}

// Expects a hue of 0 or more; 360 wraps to 0. The result is opaque, so a caller that needs an
// alpha sets it afterwards.
QColor fromHsl(const Hsl &hsl)
{
    const double c = (1 - std::abs(2 * hsl.l - 1)) * hsl.s;
    const double hp = std::fmod(hsl.h, 360.0) / 60.0;
    const double x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const double m = hsl.l - c / 2;
    auto ch = [m](double v) { return float(std::clamp(v + m, 0.0, 1.0)); };
    return QColor::fromRgbF(ch(r), ch(g), ch(b), 1.0f);
}

// Takes the short way round the circle for hues within 0 to 360: 350 and 10 are 20 apart, not 340.
double hueDistance(double a, double b)
{
    const double d = std::abs(a - b);
    return std::min(d, 360.0 - d);
}

QList<QColor> fromPixels(const uchar *rgba, qsizetype byteCount)
{
    struct Bucket { quint64 r = 0, g = 0, b = 0, count = 0; };
    std::vector<Bucket> buckets; // first-met order
    // Maps a key to a position in the vector, not to a pointer, because push_back may move the
    // buckets.
    QHash<int, size_t> index;
    // The bound drops an incomplete pixel at the end of the data.
    for (qsizetype i = 0; i + 3 < byteCount; i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3];
        if (a < 128)
            continue;
        if (0.299 * r + 0.587 * g + 0.114 * b < 18)
            continue;
        // The top four bits of each channel form the key, so 200, 100, 50 becomes 0xC63 and near
        // shades share a bucket.
        const int key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, buckets.size());
            buckets.push_back({});
        }
        Bucket &bucket = buckets[*it];
        bucket.r += r;
        bucket.g += g;
        bucket.b += b;
        ++bucket.count;
    }
    if (buckets.empty())
        return {};

    struct Scored { QColor color; double score; double hue; };
    std::vector<Scored> scored;
    for (const Bucket &bk : buckets) {
        const QColor c(int(bk.r / bk.count), int(bk.g / bk.count), int(bk.b / bk.count));
        const Hsl hsl = toHsl(c);
        // The 0.35 lets grey areas score too, but colour outweighs size: 30 fully saturated pixels
        // score 40.5, 100 grey ones 35.
        scored.push_back({c, double(bk.count) * (hsl.s + 0.35), hsl.h});
    }
    // A stable sort over first-met order keeps the result repeatable when scores tie.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &x, const Scored &y) { return x.score > y.score; });

    QList<Scored> picked;
    for (const Scored &candidate : scored) {
        if (picked.size() == 3)
            break;
        const bool tooClose = std::any_of(picked.begin(), picked.end(), [&](const Scored &p) {
            return hueDistance(p.hue, candidate.hue) < 24.0;
        });
        if (!tooClose)
            picked.append(candidate);
    }
    // The first candidate is always accepted, so last() exists here; an image of one hue repeats
    // its colour.
    while (picked.size() < 3)
        picked.append(picked.last());

    QList<QColor> out;
    for (const Scored &p : picked) {
        Hsl hsl = toHsl(p.color);
        hsl.s = std::clamp(hsl.s * 1.1, 0.0, 1.0);
        // Lifts dark colours and caps bright ones: lightness 0 becomes 0.22, 0.5 becomes 0.495 and
        // 1 is cut from 0.77 to 0.7.
        hsl.l = std::clamp(0.55 * hsl.l + 0.22, 0.0, 0.7);
        out.append(fromHsl(hsl));
    }
    return out;
}

QList<QColor> fallbackFor(const QColor &accent)
{
    const Hsl base = toHsl(accent);
    QList<QColor> out{accent};
    // 320 is 40 degrees backwards without a negative hue: an accent at 200 gives 240 and 160.
    for (double turn : {40.0, 320.0}) {
        Hsl h = base;
        h.h = std::fmod(base.h + turn, 360.0);
        QColor c = fromHsl(h);
        c.setAlphaF(accent.alphaF());
        out.append(c);
    }
    return out;
}

QList<QColor> effective(const QList<QColor> &extracted, const QColor &accent)
{
    return extracted.size() >= 3 ? extracted : fallbackFor(accent);
}

} // namespace tarvo::AmbientPalette
