#pragma once

#include "server_core/json_readers.h"
#include "server_core/models/media_stream.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

struct StreamRequest;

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

// The media source a direct-play check looks at: its container, bitrate and
// streams.
struct DirectPlaySourceSummary {
    std::optional<QString> container;
    std::optional<std::int64_t> bitrate;
    MediaStreamList streams;
};

// What the playback core's failure resolver looks at to explain why a media
// source would not play directly.
struct DirectPlayFailureInputs {
    std::optional<int> selectedAudioStreamIndex;
    std::optional<QString> container;
    Json deviceProfile;
    std::optional<std::int64_t> maxStreamingBitrate;
    MediaStreamList mediaStreams;
    QStringList transcodeReasons;
    std::optional<std::int64_t> sourceBitrate;
    std::optional<int> selectedSubtitleStreamIndex;
};

// The playback core's resolver: the server's reasons first, then its own checks
// against the device profile; a single "DirectPlayError" when nothing is found.
using DirectPlayFailureResolver = std::function<std::vector<DirectPlayFailureDetail>(const DirectPlayFailureInputs &)>;

// What the detail pages need of the playback engine: the device profile of its
// current player backend (none without a backend). Registered by the playback
// core under this type.
class DeviceProfileSource {
public:
    virtual ~DeviceProfileSource() = default;
    virtual std::optional<Json> currentDeviceProfile() const = 0;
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
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;
};

// The body of the playback-information request for a resolution.
nlohmann::ordered_json playbackInfoRequestBody(const StreamRequest &request);

} // namespace tarvo
