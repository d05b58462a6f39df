#pragma once

#include <QImage>

namespace tarvo {

// A Gaussian blur (three box passes each way) with clamped edges; the image
// keeps its size, and an image without an alpha channel stays without one.
// Nothing changes for a sigma of 0 or less.
QImage blurArtworkImage(const QImage &image, double sigma);

} // namespace tarvo
