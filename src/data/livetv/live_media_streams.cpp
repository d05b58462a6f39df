/*
 * Copies stream records field by field into the player's own value type, narrowing or widening
 * numbers where the two types differ.
 */
#include "data/livetv/live_media_streams.h"

#include <climits>

namespace tarvo {

LiveMediaStream LiveMediaStream::of(const MediaStream &stream)
{
    LiveMediaStream s;
    s.type = stream.type;
    s.index = stream.index;
    s.displayTitle = stream.displayTitle;
    s.title = stream.title;
    s.language = stream.language;
    s.codec = stream.codec;
    s.channelLayout = stream.channelLayout;
    s.profile = stream.profile;
    s.videoRangeType = stream.videoRangeType;
    s.videoRange = stream.videoRange;
    s.isDefault = stream.isDefault;
    s.isExternal = stream.isExternal;
    s.width = stream.width;
    s.height = stream.height;
    s.realFrameRate = stream.realFrameRate;
    // An absent rate stays absent instead of becoming 0, so a reader can tell unknown from zero.
    if (stream.bitRate)
        s.bitRate = double(*stream.bitRate);
    s.sampleRate = stream.sampleRate;
    // A count outside the range of int is left unset, because the cast would otherwise yield a
    // different number.
    if (stream.channels && *stream.channels >= INT_MIN && *stream.channels <= INT_MAX)
        s.channels = int(*stream.channels);
    return s;
}

// Reserves the full size first, as one entry is appended per stream.
QList<LiveMediaStream> liveMediaStreamsOf(const MediaStreamList &streams)
{
    QList<LiveMediaStream> out;
    out.reserve(qsizetype(streams.size()));
    for (const MediaStream &s : streams)
        out.append(LiveMediaStream::of(s));
    return out;
}

} // namespace tarvo
