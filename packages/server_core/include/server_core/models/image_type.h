#pragma once

#include <QString>

namespace tarvo {

enum class ImageType { primary, backdrop, banner, thumb, logo, art, screenshot, disc, box, boxRear, menu };

QString imageTypeServerName(ImageType type); // "Primary", "Backdrop", ...
// The exact server name; any other text reads as primary.
ImageType imageTypeFromServerString(const QString &name);

} // namespace tarvo
