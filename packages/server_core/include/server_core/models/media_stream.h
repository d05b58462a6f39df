#pragma once

#include "server_core/json_readers.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvo {

// One media stream ("MediaStreams" of an item or of a media source): a video,
// audio or subtitle track as the server describes it. Read leniently from the
// server's map: an entry that is not an object gives no record, a missing or
// null field is left empty, a text field takes a string as it is and a number
// in its digits, and a field of another JSON type reads as missing.
struct MediaStream {
    QString type; // "Video", "Audio", "Subtitle", "EmbeddedImage", …
    std::optional<int> index;
    QString codec;
    QString codecTag;
    QString codecTagString;
    QString codecId;
    QString profile;
    QString level;
    QString language;
    QString title;
    QString displayTitle;
    QString name;
    QString deliveryMethod; // "Embed", "External", "Hls", …
    QString deliveryUrl;
    QString videoRange;
    QString videoRangeType;
    QString extendedVideoType;
    QString channelLayout;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> channels;
    std::optional<std::int64_t> bitRate;
    std::optional<std::int64_t> bitDepth;
    std::optional<double> realFrameRate;
    std::optional<double> sampleRate;
    // The loudness gain the server measured ("NormalizationGain", a JSON
    // number only), in dB.
    std::optional<double> normalizationGain;
    bool isDefault = false;
    bool isExternal = false;
    bool isForced = false;
    bool isInterlaced = false;
    bool isCommentary = false;
    bool isAudioDescription = false;
    bool isHearingImpaired = false;

    bool isVideo() const { return type == QLatin1String("Video"); }
    bool isAudio() const { return type == QLatin1String("Audio"); }
    bool isSubtitle() const { return type == QLatin1String("Subtitle"); }
    // The type, compared without case ("audio" matches "Audio").
    bool hasType(QLatin1String name) const { return type.compare(name, Qt::CaseInsensitive) == 0; }
    // Flagged external, or delivered as a file of its own.
    bool deliveredExternally() const;

    static MediaStream fromJson(const Json &stream);
    bool operator==(const MediaStream &) const = default;
};
using MediaStreamList = std::vector<MediaStream>;

// The object entries of a list, each made a record; anything else gives none.
MediaStreamList mediaStreamsOf(const Json *list);
// The streams of the type, in order (the type compared without case).
MediaStreamList mediaStreamsOfType(const MediaStreamList &streams, QLatin1String type);
// The stream of the type (compared without case) with the index when one is
// given (null when none has it), else the first of the type; null when there
// is none.
const MediaStream *findMediaStream(const MediaStreamList &streams, QLatin1String type, std::optional<int> index);

} // namespace tarvo
