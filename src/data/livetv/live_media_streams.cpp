#include "data/livetv/live_media_streams.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

using nlohmann::json;

QString liveStreamText(const json &stream, const char *key)
{
    const auto it = stream.find(key);
    if (it == stream.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

bool liveStreamFlag(const json &stream, const char *key)
{
    const auto it = stream.find(key);
    return it != stream.end() && it->is_boolean() && it->get<bool>();
}

const json *liveStreamNumber(const json &stream, const char *key)
{
    const auto it = stream.find(key);
    return it != stream.end() && it->is_number() ? &*it : nullptr;
}

} // namespace

LiveMediaStream LiveMediaStream::fromJson(const json &stream)
{
    LiveMediaStream s;
    if (!stream.is_object())
        return s;
    s.type = liveStreamText(stream, "Type");
    if (const json *n = liveStreamNumber(stream, "Index"); n && n->is_number_integer())
        s.index = n->get<int>();
    s.displayTitle = liveStreamText(stream, "DisplayTitle");
    s.title = liveStreamText(stream, "Title");
    s.language = liveStreamText(stream, "Language");
    s.codec = liveStreamText(stream, "Codec");
    s.channelLayout = liveStreamText(stream, "ChannelLayout");
    s.profile = liveStreamText(stream, "Profile");
    s.videoRangeType = liveStreamText(stream, "VideoRangeType");
    s.videoRange = liveStreamText(stream, "VideoRange");
    s.isDefault = liveStreamFlag(stream, "IsDefault");
    s.isExternal = liveStreamFlag(stream, "IsExternal");
    if (const json *n = liveStreamNumber(stream, "Width"))
        s.width = n->get<qint64>();
    if (const json *n = liveStreamNumber(stream, "Height"))
        s.height = n->get<qint64>();
    if (const json *n = liveStreamNumber(stream, "RealFrameRate"))
        s.realFrameRate = n->get<double>();
    if (const json *n = liveStreamNumber(stream, "BitRate"))
        s.bitRate = n->get<double>();
    if (const json *n = liveStreamNumber(stream, "SampleRate"))
        s.sampleRate = n->get<double>();
    if (const json *n = liveStreamNumber(stream, "Channels"))
        s.channels = n->get<int>();
    return s;
}

QList<LiveMediaStream> liveMediaStreamsOf(const json &streams)
{
    QList<LiveMediaStream> out;
    if (streams.is_array())
        for (const json &s : streams)
            out.append(LiveMediaStream::fromJson(s));
    return out;
}

} // namespace tarvo
