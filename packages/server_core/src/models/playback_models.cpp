/*
 * Writes playback reports as JSON for the server and reads its playback answers back into records.
 * PlaybackInfoResult::fromJson is the way in for an answer: it builds a PlaybackMediaSource from
 * each source, which in turn builds its media streams. Enumerations cross the wire as fixed texts,
 * matched exactly, and a text not recognised falls back to a set value instead of failing. The
 * three toJson methods share putOptional, so a member without a value leaves no key behind. Image
 * types are mapped through one name table that serves both directions.
 */
#include "server_core/json_readers.h"
#include "server_core/models/image_type.h"
#include "server_core/models/playback_info.h"
#include "server_core/models/playback_reports.h"

#include "server_core/errors.h"

#include <limits>

namespace tarvo {

// The switch has no default, so a compiler that checks switches can point out an enumerator added
// later. The return after it covers a value that matches no enumerator.
QString playMethodWireText(PlayMethod method)
{
    switch (method) {
    case PlayMethod::directPlay: return QStringLiteral("DirectPlay");
    case PlayMethod::directStream: return QStringLiteral("DirectStream");
    case PlayMethod::transcode: return QStringLiteral("Transcode");
    }
    return QStringLiteral("Transcode");
}

// The comparison is case-sensitive: "DirectPlay" gives directPlay, while "directplay", an empty
// text or a new server word gives transcode.
PlayMethod playMethodFromServer(const QString &text)
{
    if (text == QLatin1String("DirectPlay"))
        return PlayMethod::directPlay;
    if (text == QLatin1String("DirectStream"))
        return PlayMethod::directStream;
    return PlayMethod::transcode;
}

PlaybackErrorCode playbackErrorCodeFromServer(const QString &text)
{
    if (text == QLatin1String("NoCompatibleStream"))
        return PlaybackErrorCode::noCompatibleStream;
    if (text == QLatin1String("NotAllowed"))
        return PlaybackErrorCode::notAllowed;
    if (text == QLatin1String("RateLimitExceeded"))
        return PlaybackErrorCode::rateLimitExceeded;
    return PlaybackErrorCode::unknown;
}

namespace {

// Writes the key only when there is a value; an empty optional leaves the key out instead of
// sending null. A QString goes through UTF-8 std::string, other types are assigned as they are.
template <typename T>
void putOptional(nlohmann::ordered_json &json, const char *key, const std::optional<T> &value)
{
    if (!value)
        return;
    if constexpr (std::is_same_v<T, QString>)
        json[key] = value->toStdString();
    else
        json[key] = *value;
}

} // namespace

// ordered_json keeps keys in the order they are inserted, so the statements below fix the order on
// the wire. The position is optional here, whereas the progress and stop reports write it in any
// case.
nlohmann::ordered_json PlaybackStartReport::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ItemId"] = itemId.toStdString();
    putOptional(json, "MediaSourceId", mediaSourceId);
    putOptional(json, "PlaySessionId", playSessionId);
    putOptional(json, "AudioStreamIndex", audioStreamIndex);
    putOptional(json, "SubtitleStreamIndex", subtitleStreamIndex);
    json["PlayMethod"] = playMethodWireText(playMethod).toStdString();
    putOptional(json, "PositionTicks", positionTicks);
    return json;
}

nlohmann::ordered_json PlaybackProgressReport::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ItemId"] = itemId.toStdString();
    putOptional(json, "MediaSourceId", mediaSourceId);
    putOptional(json, "PlaySessionId", playSessionId);
    putOptional(json, "AudioStreamIndex", audioStreamIndex);
    putOptional(json, "SubtitleStreamIndex", subtitleStreamIndex);
    json["PositionTicks"] = positionTicks;
    json["IsPaused"] = isPaused;
    json["IsMuted"] = isMuted;
    putOptional(json, "VolumeLevel", volumeLevel);
    return json;
}

nlohmann::ordered_json PlaybackStopReport::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ItemId"] = itemId.toStdString();
    putOptional(json, "MediaSourceId", mediaSourceId);
    putOptional(json, "PlaySessionId", playSessionId);
    json["PositionTicks"] = positionTicks;
    return json;
}

// ---- playback information ----

namespace {

// The range is tested on the wide value before the cast: 2147483647 is kept, 2147483648 gives
// nullopt.
std::optional<int> optionalInt(const nlohmann::json &json, const char *key)
{
    // An index past int is no index of a stream: absent, not wrapped round.
    auto v = jsonread::integer(json, key);
    return v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()
               ? std::optional<int>(int(*v))
               : std::nullopt;
}

QStringList readTranscodingReasons(const nlohmann::json &json)
{
    const nlohmann::json *value = nullptr;
    // The first spelling that holds a non-null value wins, even when that value is an empty list;
    // the second is then not looked at.
    for (const char *key : {"TranscodingReasons", "TranscodeReasons"}) {
        auto it = json.find(key);
        if (it != json.end() && !it->is_null()) {
            value = &*it;
            break;
        }
    }
    QStringList reasons;
    if (!value)
        return reasons;
    // The reasons come as a list or as one comma-separated text: "A,B" gives two entries. Parts
    // are not trimmed, so "A, B" gives "A" and " B". The test for an empty text matters because
    // splitting one would give a list with a single empty entry. Other kinds give no reasons.
    if (value->is_array()) {
        for (const auto &e : *value)
            reasons << jsonread::textForm(e);
    } else if (value->is_string() && !value->get_ref<const std::string &>().empty()) {
        reasons = QString::fromStdString(value->get<std::string>()).split(QLatin1Char(','));
    }
    return reasons;
}

} // namespace

PlaybackMediaSource PlaybackMediaSource::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "MediaSources entry");
    PlaybackMediaSource s;
    s.id = jsonread::text(json, "Id").value_or(QString());
    s.name = jsonread::text(json, "Name");
    s.eTag = jsonread::text(json, "ETag");
    // Keys are case-sensitive, so the second spelling is tried when the first yields no text.
    if (!s.eTag)
        s.eTag = jsonread::text(json, "Etag");
    s.container = jsonread::text(json, "Container");
    s.bitrate = jsonread::integer(json, "Bitrate");
    s.path = jsonread::text(json, "Path");
    s.protocol = jsonread::text(json, "Protocol");
    s.isRemote = jsonread::optTruth(json, "IsRemote").value_or(false);
    s.supportsDirectPlay = jsonread::optTruth(json, "SupportsDirectPlay").value_or(false);
    s.supportsDirectStream = jsonread::optTruth(json, "SupportsDirectStream").value_or(false);
    s.supportsTranscoding = jsonread::optTruth(json, "SupportsTranscoding").value_or(false);
    s.transcodingUrl = jsonread::text(json, "TranscodingUrl");
    s.directStreamUrl = jsonread::text(json, "DirectStreamUrl");
    s.liveStreamId = jsonread::text(json, "LiveStreamId");
    // An absent method leaves the member as the record initialises it, while an unrecognised one
    // sets transcode.
    if (auto method = jsonread::text(json, "PlayMethod"))
        s.playMethod = playMethodFromServer(*method);
    if (const auto *streams = jsonread::list(json, "MediaStreams")) {
        for (const auto &stream : *streams)
            s.mediaStreams.push_back(MediaStream::fromJson(jsonread::requireObject(stream, "MediaStreams entry")));
    }
    s.defaultAudioStreamIndex = optionalInt(json, "DefaultAudioStreamIndex");
    s.defaultSubtitleStreamIndex = optionalInt(json, "DefaultSubtitleStreamIndex");
    s.transcodingReasons = readTranscodingReasons(json);
    return s;
}

PlaybackInfoResult PlaybackInfoResult::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "PlaybackInfo");
    PlaybackInfoResult r;
    if (const auto *sources = jsonread::list(json, "MediaSources")) {
        for (const auto &source : *sources)
            r.mediaSources.push_back(PlaybackMediaSource::fromJson(source));
    }
    r.playSessionId = jsonread::text(json, "PlaySessionId");
    // Without a code the member keeps its initial value; a code that is not recognised becomes
    // PlaybackErrorCode::unknown, so the two cases take different paths.
    if (auto code = jsonread::text(json, "ErrorCode"))
        r.errorCode = playbackErrorCodeFromServer(*code);
    return r;
}

// ---- image types ----

namespace {
// The position in the table is the numeric value of the ImageType: value 1 is "Backdrop". A new
// enumerator needs its name at the same position, since both functions below rely on it.
const char *const kImageTypeNames[] = {"Primary", "Backdrop", "Banner", "Thumb", "Logo", "Art",
                                       "Screenshot", "Disc", "Box", "BoxRear", "Menu"};
}

// The type must have a value from 0 to 10, as it indexes the table directly.
QString imageTypeServerName(ImageType type) { return QString::fromLatin1(kImageTypeNames[int(type)]); }

// Searches the table for an exact match and turns the position back into the enumerator. An
// unknown or empty name gives primary, so a caller can't tell it from a real "Primary".
ImageType imageTypeFromServerString(const QString &name)
{
    for (int i = 0; i < int(std::size(kImageTypeNames)); ++i) {
        if (name == QLatin1String(kImageTypeNames[i]))
            return ImageType(i);
    }
    return ImageType::primary;
}

} // namespace tarvo
