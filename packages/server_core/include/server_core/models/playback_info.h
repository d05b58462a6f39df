/*
 * Holds a server's playback answer as plain values: the candidate media sources, each owning its
 * stream list, plus a session id and error code for the answer as a whole.
 */
#pragma once

#include "server_core/models/media_stream.h"
#include "server_core/models/playback_reports.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace tarvo {

// One media source of a playback-information answer.
struct PlaybackMediaSource {
    QString id;
    std::optional<QString> name;
    std::optional<QString> eTag;
    std::optional<QString> container;
    std::optional<qint64> bitrate;
    std::optional<QString> path;
    std::optional<QString> protocol;
    bool isRemote = false;
    bool supportsDirectPlay = false;
    bool supportsDirectStream = false;
    bool supportsTranscoding = false;
    std::optional<QString> transcodingUrl;
    std::optional<QString> directStreamUrl;
    std::optional<QString> liveStreamId;
    std::optional<PlayMethod> playMethod;
    MediaStreamList mediaStreams;
    // Refers to MediaStream::index, not to a position in mediaStreams: given to findMediaStream, 2
    // finds the stream whose index is 2, or null when none has it, while an empty value gives the
    // first of the type.
    std::optional<int> defaultAudioStreamIndex;
    std::optional<int> defaultSubtitleStreamIndex;
    QStringList transcodingReasons;

    // Raises FormatError on a value of the wrong JSON type.
    static PlaybackMediaSource fromJson(const nlohmann::json &json);
};

struct PlaybackInfoResult {
    std::vector<PlaybackMediaSource> mediaSources;
    std::optional<QString> playSessionId;
    // Empty is distinct from PlaybackErrorCode::unknown, which playbackErrorCodeFromServer returns
    // for a text it does not recognise.
    std::optional<PlaybackErrorCode> errorCode;

    static PlaybackInfoResult fromJson(const nlohmann::json &json);
};

} // namespace tarvo
