#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

namespace tarvo {

// Rounded corners cut into a decoded image: the part of the image that a
// centred crop to a box of boxWidth x boxHeight shows gets corners of
// `radius`, all in the box's units (whole logical pixels).
//
// Cards draw their artwork this way rather than through a rounding shader:
// a plain texture draws in the scene graph's batches with its neighbours and
// from its texture atlas, where a shader per card cost a draw call and a
// copy of the texture out of the atlas each, and the software renderer,
// which has no shaders, draws the corners too.
struct ArtworkRounding {
    int radius = 0;
    int boxWidth = 0;
    int boxHeight = 0;

    bool operator==(const ArtworkRounding &) const = default;
};

// The rounding for a box of this size: the radius capped at half the shorter
// side (a circle, or a pill), rounded to whole pixels; none for a box or a
// radius that is empty or not a number.
std::optional<ArtworkRounding> artworkRounding(double radius, double boxWidth, double boxHeight);

// The part of an image of `imageSize` that a centred crop to a box of the
// aspect ratio `boxAspect` (width / height) shows.
QRectF centredCropRect(QSize imageSize, double boxAspect);

// The image with the corners of its centred crop cut round, in premultiplied
// ARGB: a pixel on the curve keeps the share of it that lies inside (one
// pixel of smoothing, as an antialiased edge), pixels beyond it become
// transparent, the rest is unchanged. An image that was opaque throughout
// (no alpha channel, or every alpha at its full value) is marked so (read by
// cutFromOpaqueImage): only its cut corners are see-through.
QImage withRoundedCorners(QImage image, const ArtworkRounding &rounding);

// Whether withRoundedCorners() cut the image's corners into a picture that
// was opaque throughout: its middle may be drawn without blending.
bool cutFromOpaqueImage(const QImage &image);

} // namespace tarvo
