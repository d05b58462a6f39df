#pragma once

// The media streams of a resolved live stream as the channel player's
// pickers and information panel read them, taken from the resolution's
// stream records.

#include "server_core/models/media_stream.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

struct LiveMediaStream {
    QString type;                  // "Type": "Video", "Audio", "Subtitle"
    std::optional<int> index;      // "Index" when a whole number
    QString displayTitle;
    QString title;
    QString language;
    QString codec;
    QString channelLayout;
    QString profile;
    QString videoRangeType;
    QString videoRange;
    bool isDefault = false;
    bool isExternal = false;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> realFrameRate;
    std::optional<double> bitRate;
    std::optional<double> sampleRate;
    std::optional<int> channels;
    bool operator==(const LiveMediaStream &) const = default;

    static LiveMediaStream of(const MediaStream &stream);
};

// Every stream of the list, in order.
QList<LiveMediaStream> liveMediaStreamsOf(const MediaStreamList &streams);

} // namespace tarvo
