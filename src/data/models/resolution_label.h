#pragma once

#include <QString>

#include <cstdint>

namespace tarvo {

// "8K", "4K", "1440p", "1080i", "720p", "480p" or "SD" for a picture size.
QString resolutionLabel(std::int64_t width, std::int64_t height, bool interlaced);

} // namespace tarvo
