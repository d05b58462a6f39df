#pragma once

// The media streams of a resolved live stream as the channel player's
// pickers and information panel read them: each field read once from the
// server's map, a missing or ill-typed one left empty.

#include <nlohmann/json_fwd.hpp>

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

    static LiveMediaStream fromJson(const nlohmann::json &stream);
};

// Every entry of a list of streams, in order (an entry that is no object is
// a record with nothing set); nothing of a value that is no list.
QList<LiveMediaStream> liveMediaStreamsOf(const nlohmann::json &streams);

} // namespace tarvo
