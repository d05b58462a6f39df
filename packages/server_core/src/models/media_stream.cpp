/*
 * Fills MediaStream records from JSON objects and selects streams by type and index. The small
 * stream helpers wrap the tolerant jsonread functions, so a mistyped property leaves its field
 * empty or unset and the rest of the stream is still read. The selection functions work on a
 * finished list and keep its order.
 */
#include "server_core/models/media_stream.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace tarvo {

namespace {

// Numbers are accepted as text, so a Level of 41 is stored as "41"; booleans, lists and objects
// give an empty string.
QString streamText(const Json &object, std::string_view key) { return jsonread::scalarText(object, key); }

std::optional<std::int64_t> streamWhole(const Json &object, std::string_view key)
{
    // Accepts 1920, 1920.0 and "1920" alike.
    return jsonread::toInt(jsonread::find(object, key));
}

std::optional<double> streamNumber(const Json &object, std::string_view key)
{
    return jsonread::toNumber(jsonread::find(object, key));
}

bool streamFlag(const Json &object, std::string_view key) { return jsonread::isTrue(jsonread::find(object, key)); }

} // namespace

bool MediaStream::deliveredExternally() const
{
    // Either sign is enough: the flag, or a delivery method that equals "external" apart from case
    // and surrounding blanks.
    return isExternal || deliveryMethod.trimmed().compare(QLatin1String("external"), Qt::CaseInsensitive) == 0;
}

MediaStream MediaStream::fromJson(const Json &s)
{
    MediaStream m;
    m.type = streamText(s, "Type");
    // The range is checked before narrowing to int, since a larger value would otherwise turn into
    // a different index. When the check fails, the index keeps its default.
    if (const std::optional<std::int64_t> i = streamWhole(s, "Index"); i && *i >= INT_MIN && *i <= INT_MAX)
        m.index = int(*i);
    m.codec = streamText(s, "Codec");
    m.codecTag = streamText(s, "CodecTag");
    m.codecTagString = streamText(s, "CodecTagString");
    m.codecId = streamText(s, "CodecId");
    m.profile = streamText(s, "Profile");
    m.level = streamText(s, "Level");
    m.language = streamText(s, "Language");
    m.title = streamText(s, "Title");
    m.displayTitle = streamText(s, "DisplayTitle");
    m.name = streamText(s, "Name");
    m.deliveryMethod = streamText(s, "DeliveryMethod");
    m.deliveryUrl = streamText(s, "DeliveryUrl");
    m.videoRange = streamText(s, "VideoRange");
    m.videoRangeType = streamText(s, "VideoRangeType");
    m.extendedVideoType = streamText(s, "ExtendedVideoType");
    m.channelLayout = streamText(s, "ChannelLayout");
    m.width = streamWhole(s, "Width");
    m.height = streamWhole(s, "Height");
    m.channels = streamWhole(s, "Channels");
    m.bitRate = streamWhole(s, "BitRate");
    m.bitDepth = streamWhole(s, "BitDepth");
    m.realFrameRate = streamNumber(s, "RealFrameRate");
    m.sampleRate = streamNumber(s, "SampleRate");
    // Only a JSON number is taken here, whereas RealFrameRate and SampleRate also accept numeric
    // text.
    if (const Json *gain = jsonread::find(s, "NormalizationGain"); gain && gain->is_number())
        m.normalizationGain = gain->get<double>();
    m.isDefault = streamFlag(s, "IsDefault");
    m.isExternal = streamFlag(s, "IsExternal");
    m.isForced = streamFlag(s, "IsForced");
    m.isInterlaced = streamFlag(s, "IsInterlaced");
    m.isCommentary = streamFlag(s, "IsCommentary");
    m.isAudioDescription = streamFlag(s, "IsAudioDescription");
    m.isHearingImpaired = streamFlag(s, "IsHearingImpaired");
    return m;
}

MediaStreamList mediaStreamsOf(const Json *list) { return jsonread::records<MediaStream>(list); }

// Copies the matching streams, so the result stays usable after the source list is gone.
MediaStreamList mediaStreamsOfType(const MediaStreamList &streams, QLatin1String type)
{
    MediaStreamList out;
    for (const MediaStream &s : streams)
        if (s.hasType(type))
            out.push_back(s);
    return out;
}

// Without an index the first stream of the type is returned; with one, type and index must both
// match. The pointer refers into streams, so it must not be used after that list changes or is
// destroyed.
const MediaStream *findMediaStream(const MediaStreamList &streams, QLatin1String type, std::optional<int> index)
{
    for (const MediaStream &s : streams) {
        if (s.hasType(type) && (!index || s.index == index))
            return &s;
    }
    return nullptr;
}

} // namespace tarvo
