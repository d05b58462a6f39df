#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo {

struct TrickplayThumbnail {
    std::int64_t positionTicks = 0;
    QString imageTag;

    // Nothing unless the position is 0 or more and the tag is not blank.
    static std::optional<TrickplayThumbnail> fromJson(const nlohmann::json &json);
};

// An Emby item's trickplay frames.
struct TrickplayThumbnailSet {
    double aspectRatio = 0;
    std::vector<TrickplayThumbnail> thumbnails;

    bool isValid() const { return aspectRatio > 0 && !thumbnails.empty(); }
    // Nothing unless the aspect ratio is finite and above 0 and a frame parses.
    static std::optional<TrickplayThumbnailSet> fromJson(const nlohmann::json &json);
};

} // namespace tarvo
