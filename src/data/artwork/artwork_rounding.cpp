/*
 * Cuts rounded corners into a decoded image so that they fit once it is shown centre-cropped in a
 * box. artworkRounding() normalises the radius and box, centredCropRect() finds the part of the
 * image the box shows, and withRoundedCorners() fades the pixels around that part's four corners.
 * A text entry in the image records whether the picture was opaque before the cut, which
 * cutFromOpaqueImage() reads back.
 */
#include "data/artwork/artwork_rounding.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}

// Columns (or rows) [from, to) of the two corner bands along one axis, one
// range when the bands meet.
struct Bands {
    int firstFrom = 0, firstTo = 0, secondFrom = 0, secondTo = 0;
};

// For a crop from 0 to 100, radius 10 and limit 100 the span is 11, giving [0, 11) and [89, 100).
// Both ends are clamped to the image.
Bands cornerBands(double start, double end, double radius, int limit)
{
    // One pixel beyond the crop's edge too: the texture's filtering reads it.
    const int span = int(std::ceil(radius)) + 1;
    Bands bands;
    bands.firstFrom = std::max(0, int(std::floor(start)) - 1);
    bands.firstTo = std::min(limit, int(std::floor(start)) + span);
    bands.secondFrom = std::max(0, int(std::ceil(end)) - span);
    bands.secondTo = std::min(limit, int(std::ceil(end)) + 1);
    // Overlapping bands would fade the shared pixels twice. With radius 50 in the same crop they
    // are [0, 51) and [49, 100), and become [0, 100) and an empty range.
    if (bands.secondFrom <= bands.firstTo) {
        bands.firstTo = bands.secondTo;
        bands.secondFrom = bands.secondTo;
    }
    return bands;
}

// The text key under which a cut image tells that its picture was opaque.
QString opaqueKey()
{
    return QStringLiteral("tarvo-opaque-picture");
}

// Every pixel of a premultiplied ARGB image at full alpha.
bool everyPixelOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// Scales alpha together with the colours, as premultiplied pixels require: opaque white at a share
// of 0.25 becomes 64 in all four channels.
QRgb scaled(QRgb pixel, double share)
{
    const auto part = [share](int channel) { return int(channel * share + 0.5); };
    return qRgba(part(qRed(pixel)), part(qGreen(pixel)), part(qBlue(pixel)), part(qAlpha(pixel)));
}

} // namespace

std::optional<ArtworkRounding> artworkRounding(double radius, double boxWidth, double boxHeight)
{
    if (!usable(radius) || !usable(boxWidth) || !usable(boxHeight))
        return std::nullopt;
    ArtworkRounding rounding;
    rounding.boxWidth = int(std::lround(boxWidth));
    rounding.boxHeight = int(std::lround(boxHeight));
    // A radius over half the shorter side is cut to that half: 200 in a 150x225 box becomes 75.
    rounding.radius = int(std::lround(std::min(radius, std::min(boxWidth, boxHeight) / 2)));
    // Positive values can still round to zero, such as a radius of 0.4; that counts as no
    // rounding.
    if (rounding.boxWidth <= 0 || rounding.boxHeight <= 0 || rounding.radius <= 0)
        return std::nullopt;
    return rounding;
}

QRectF centredCropRect(QSize imageSize, double boxAspect)
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    if (!usable(width) || !usable(height) || !usable(boxAspect))
        return {};
    // A 300x300 image in a 150x225 box is too wide: 200 columns are shown, starting at 50. In the
    // other case the full width stays and rows are cut evenly from top and bottom.
    if (width / height > boxAspect) {
        const double shown = height * boxAspect;
        return QRectF((width - shown) / 2, 0, shown, height);
    }
    const double shown = width / boxAspect;
    return QRectF(0, (height - shown) / 2, width, shown);
}

QImage withRoundedCorners(QImage image, const ArtworkRounding &rounding)
{
    if (image.isNull() || rounding.radius <= 0 || rounding.boxWidth <= 0 || rounding.boxHeight <= 0)
        return image;
    const QRectF crop = centredCropRect(image.size(), double(rounding.boxWidth) / rounding.boxHeight);
    if (crop.isEmpty())
        return image;
    // Opaque pixels (0xffRRGGBB) are already premultiplied.
    const bool alphaChannel = image.hasAlphaChannel();
    // RGB32 only changes its label, without a conversion. The alpha question is asked beforehand,
    // since the new format reports an alpha channel.
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    else if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Found here, on the decoding worker, once per decoded image.
    const bool opaque = !alphaChannel || everyPixelOpaque(image);

    // The signed distance from a pixel's centre to the rounded crop, in image
    // pixels: negative inside.
    const double radius = std::min(rounding.radius * crop.width() / rounding.boxWidth,
                                   std::min(crop.width(), crop.height()) / 2);
    // The radius is now in image pixels: 10 in a box 150 wide becomes 16 when the crop is 240
    // wide.
    const QPointF centre = crop.center();
    const double halfWidth = crop.width() / 2;
    const double halfHeight = crop.height() / 2;
    // In a 100x100 crop with radius 10, pixel (2, 3) has its centre 7.5 and 6.5 beyond the inner
    // corner point, so the distance is about 9.93 - 10 = -0.07 and the share about 0.57.
    const auto distance = [&](double x, double y) {
        const double qx = std::abs(x - centre.x()) - halfWidth + radius;
        const double qy = std::abs(y - centre.y()) - halfHeight + radius;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };

    const Bands columns = cornerBands(crop.left(), crop.right(), radius, image.width());
    const Bands rows = cornerBands(crop.top(), crop.bottom(), radius, image.height());
    const auto cutRow = [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto cut = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const double share = std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0);
                // Pixels wholly inside are not written; those half a pixel or more outside become
                // fully transparent.
                if (share < 1.0)
                    line[x] = share > 0.0 ? scaled(line[x], share) : 0;
            }
        };
        cut(columns.firstFrom, columns.firstTo);
        cut(columns.secondFrom, columns.secondTo);
    };
    // Only the rows near the corners are visited, and the two ranges do not overlap, so no pixel
    // is faded twice.
    for (int y = rows.firstFrom; y < rows.firstTo; ++y)
        cutRow(y);
    for (int y = rows.secondFrom; y < rows.secondTo; ++y)
        cutRow(y);
    // The answer was found before the cut, which itself makes pixels transparent. Images returned
    // early above do not get this entry.
    if (opaque)
        image.setText(opaqueKey(), QStringLiteral("1"));
    return image;
}

bool cutFromOpaqueImage(const QImage &image)
{
    return !image.isNull() && image.text(opaqueKey()) == QLatin1String("1");
}

} // namespace tarvo
