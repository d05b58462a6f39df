#include "data/artwork/artwork_blur.h"

#include <algorithm>
#include <cmath>

// The blur's pixel loops are compiled with optimisation in every build type
// (data/artwork/sources.cmake): unoptimised and instrumented, the backdrops'
// blur was 3.5 % of a sanitizer end-to-end test's processor time.

namespace tarvo {

namespace {

// One box pass of the given radius along rows (or columns), edges clamped.
void boxPass(const QRgb *src, QRgb *dst, int length, int stride, int radius)
{
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    const auto at = [&](int i) { return src[std::clamp(i, 0, length - 1) * stride]; };
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
    }
    for (int i = 0; i < length; ++i) {
        dst[i * stride] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        const QRgb in = at(i + radius + 1);
        const QRgb out = at(i - radius);
        sum[0] += qAlpha(in) - qAlpha(out);
        sum[1] += qRed(in) - qRed(out);
        sum[2] += qGreen(in) - qGreen(out);
        sum[3] += qBlue(in) - qBlue(out);
    }
}

} // namespace

QImage blurArtworkImage(const QImage &image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return image;
    // Three box passes of this radius approximate the Gaussian's spread.
    const int radius = std::max(1, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0) / 2.0)));
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    const int w = a.width();
    const int h = a.height();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(reinterpret_cast<const QRgb *>(a.constScanLine(y)), reinterpret_cast<QRgb *>(b.scanLine(y)), w, 1,
                    radius);
        const int stride = int(b.bytesPerLine() / sizeof(QRgb));
        for (int x = 0; x < w; ++x)
            boxPass(reinterpret_cast<const QRgb *>(b.constBits()) + x, reinterpret_cast<QRgb *>(a.bits()) + x, h,
                    stride, radius);
    }
    // An opaque picture blurs to an opaque one (every alpha stays 255): kept
    // without an alpha channel, its texture is drawn without blending and
    // hides what lies under it.
    if (!image.hasAlphaChannel())
        a.reinterpretAsFormat(QImage::Format_RGB32);
    return a;
}

} // namespace tarvo
