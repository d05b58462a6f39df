/*
 * Turns the direct-play records into text, hash values and the JSON body of a playback-information
 * request. A StreamRequest is copied into a PlaybackInfoRequest, whose toJson() alone decides
 * which keys are sent and in what order.
 */
#include "data/models/direct_play.h"

#include "playback_core/stream_resolution.h"

#include <nlohmann/json.hpp>

#include <QHashFunctions>

namespace tarvo {

QString DirectPlayFailureDetail::toString() const
{
    return QStringLiteral("DirectPlayFailureDetail(reason: %1, codec: %2, container: %3)")
        .arg(reason, codec.value_or(QStringLiteral("null")), container.value_or(QStringLiteral("null")));
}

size_t qHash(const DirectPlayFailureDetail &d, size_t seed)
{
    // An absent value hashes like an empty string or -1, while operator== still tells them apart;
    // such pairs merely collide, and equal details still hash equally.
    return qHashMulti(seed, d.reason, d.codec.value_or(QString()), d.container.value_or(QString()), d.bitrate.value_or(-1),
                      d.maxStreamingBitrate.value_or(-1), d.channels.value_or(-1), d.videoRangeType.value_or(QString()),
                      d.videoProfile.value_or(QString()));
}

QString DirectPlayReasonItem::toString() const
{
    return hint ? text + QStringLiteral(" (Hint: ") + *hint + QLatin1Char(')') : text;
}

nlohmann::ordered_json PlaybackInfoRequest::toJson() const
{
    nlohmann::ordered_json o;
    // An unset optional leaves its key out instead of sending null; a set value of 0 is still
    // sent.
    if (mediaSourceId)
        o["MediaSourceId"] = mediaSourceId->toStdString();
    if (startTimeTicks)
        o["StartTimeTicks"] = *startTimeTicks;
    if (audioStreamIndex)
        o["AudioStreamIndex"] = *audioStreamIndex;
    if (subtitleStreamIndex)
        o["SubtitleStreamIndex"] = *subtitleStreamIndex;
    if (maxStreamingBitrate)
        o["MaxStreamingBitrate"] = *maxStreamingBitrate;
    // The profile goes through text to become an ordered_json value. A null profile becomes an
    // empty object, so the key is present in every body.
    o["DeviceProfile"] = nlohmann::ordered_json::parse(deviceProfile.is_null() ? std::string("{}") : deviceProfile.dump());
    o["EnableDirectPlay"] = enableDirectPlay;
    o["EnableDirectStream"] = enableDirectStream;
    o["EnableTranscoding"] = enableTranscoding;
    o["AllowVideoStreamCopy"] = true;
    o["AllowAudioStreamCopy"] = true;
    o["AutoOpenLiveStream"] = true;
    return o;
}

QString PlaybackInfoRequest::toJsonText() const { return QString::fromStdString(toJson().dump()); }

// A field added to PlaybackInfoRequest must be copied here too, or it keeps its default in the
// body.
nlohmann::ordered_json playbackInfoRequestBody(const StreamRequest &request)
{
    PlaybackInfoRequest body;
    body.mediaSourceId = request.mediaSourceId;
    body.startTimeTicks = request.startTimeTicks;
    body.audioStreamIndex = request.audioStreamIndex;
    body.subtitleStreamIndex = request.subtitleStreamIndex;
    body.maxStreamingBitrate = request.maxStreamingBitrate;
    body.deviceProfile = request.deviceProfile;
    body.enableDirectPlay = request.enableDirectPlay;
    body.enableDirectStream = request.enableDirectStream;
    body.enableTranscoding = request.enableTranscoding;
    return body.toJson();
}

} // namespace tarvo
