#pragma once

#include "data/models/json_readers.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvo {

// One reason why a media source would not play directly.
struct DirectPlayFailureDetail {
    QString reason;
    std::optional<QString> codec;
    std::optional<QString> container;
    std::optional<std::int64_t> bitrate;
    std::optional<std::int64_t> maxStreamingBitrate;
    std::optional<std::int64_t> channels;
    std::optional<QString> videoRangeType;
    std::optional<QString> videoProfile;

    bool operator==(const DirectPlayFailureDetail &) const = default;
    QString toString() const;
};
size_t qHash(const DirectPlayFailureDetail &detail, size_t seed = 0);

struct DirectPlayReasonItem {
    QString text;
    std::optional<QString> hint;
    bool operator==(const DirectPlayReasonItem &) const = default;
    QString toString() const;
};

// The body of the server's playback-information request.
struct PlaybackInfoRequest {
    std::optional<QString> mediaSourceId;
    std::optional<std::int64_t> startTimeTicks;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    std::optional<std::int64_t> maxStreamingBitrate;
    Json deviceProfile;
    bool enableDirectPlay = true;
    bool enableDirectStream = true;
    bool enableTranscoding = true;

    // Keys in the fixed order of the request body.
    QString toJsonText() const;
};

} // namespace tarvo
