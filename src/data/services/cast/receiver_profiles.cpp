/*
 * Two public functions assemble JSON device profiles from the small builders in the anonymous
 * namespace: entries for direct play, transcoding and codec limits are built first, then profile()
 * wraps them in the common outer object. The Chromecast bitrate follows the caller's preference up
 * to a ceiling, while the AirPlay one is a constant. ordered_json keeps keys in insertion order,
 * so the order of the assignments is the order in the serialized text. Nothing is shared between
 * calls.
 */
#include "data/services/cast/receiver_profiles.h"

#include <algorithm>

namespace tarvo {

namespace {

using ProfileJson = nlohmann::ordered_json;

// Upper bound and also the default: a missing preference or one below 1 ends up at this value.
constexpr qint64 chromecastCeiling = 20'000'000;
constexpr qint64 airPlayBitrate = 15'000'000;

// A null video codec leaves the "VideoCodec" key out altogether instead of writing a JSON null;
// the audio entries rely on this.
ProfileJson directPlay(const char *type, const char *container, const char *video, const char *audio)
{
    ProfileJson profile = ProfileJson::object();
    profile["Type"] = type;
    profile["Container"] = container;
    if (video)
        profile["VideoCodec"] = video;
    profile["AudioCodec"] = audio;
    return profile;
}

// Container and protocol are fixed to "ts" over "hls". copyTimestamps has three states: nullopt
// omits the key, while false is written out as false. maxChannels is text because the profile
// carries the number as a string, and null omits it.
ProfileJson transcoding(const char *type, const char *video, const char *audio, std::optional<bool> copyTimestamps,
                 const char *maxChannels)
{
    ProfileJson profile = ProfileJson::object();
    profile["Type"] = type;
    profile["Context"] = "Streaming";
    profile["Container"] = "ts";
    profile["Protocol"] = "hls";
    if (video)
        profile["VideoCodec"] = video;
    profile["AudioCodec"] = audio;
    if (copyTimestamps)
        profile["CopyTimestamps"] = *copyTimestamps;
    if (maxChannels)
        profile["MaxAudioChannels"] = maxChannels;
    return profile;
}

// The value is always a string, even for numeric limits such as "1920"; alternatives for
// "EqualsAny" are joined with "|".
ProfileJson condition(const char *kind, const char *property, const char *value)
{
    return ProfileJson{{"Condition", kind}, {"Property", property}, {"Value", value}, {"IsRequired", false}};
}

ProfileJson codec(const char *name, ProfileJson conditions)
{
    return ProfileJson{{"Type", "Video"}, {"Codec", name}, {"Conditions", std::move(conditions)}};
}

// The same bitrate goes into both the static and the streaming limit, so a lower preference
// restricts direct play as well as transcodes.
ProfileJson profile(const char *name, qint64 bitrate, ProfileJson direct, ProfileJson transcodes, ProfileJson codecs)
{
    ProfileJson out = ProfileJson::object();
    out["Name"] = name;
    out["MaxStaticBitrate"] = bitrate;
    out["MaxStreamingBitrate"] = bitrate;
    out["MusicStreamingTranscodingBitrate"] = 384000;
    out["DirectPlayProfiles"] = std::move(direct);
    out["TranscodingProfiles"] = std::move(transcodes);
    out["ContainerProfiles"] = ProfileJson::array();
    out["CodecProfiles"] = std::move(codecs);
    out["SubtitleProfiles"] = ProfileJson::array();
    return out;
}

} // namespace

nlohmann::ordered_json chromecastDeviceProfile(std::optional<int> maxBitrateMbps)
{
    // Widened to 64 bits before multiplying, since 3000 Mbps in bits would already overflow an
    // int. A preference of 8 gives 8,000,000; 50 is cut to 20,000,000; 0 or a negative number
    // gives the ceiling.
    const qint64 bitrate = !maxBitrateMbps || *maxBitrateMbps < 1
                               ? chromecastCeiling
                               : std::min<qint64>(qint64(*maxBitrateMbps) * 1'000'000, chromecastCeiling);
    return profile("Velkora Chromecast", bitrate,
                   ProfileJson::array({directPlay("Video", "mp4,m4v", "h264", "aac,mp3"),
                                directPlay("Video", "webm", "vp8,vp9", "vorbis,opus"),
                                directPlay("Audio", "mp3,aac,m4a,m4b,flac,wav,ogg,oga,webma", nullptr,
                                           "mp3,aac,flac,wav,vorbis,opus")}),
                   ProfileJson::array({transcoding("Video", "h264", "aac,mp3", false, "2"),
                                transcoding("Audio", nullptr, "aac", std::nullopt, "2")}),
                   ProfileJson::array({codec("h264", ProfileJson::array({condition("EqualsAny", "VideoProfile",
                                                                     "high|main|baseline|constrained baseline"),
                                                           condition("LessThanEqual", "VideoLevel", "41"),
                                                           condition("LessThanEqual", "Width", "1920")}))}));
}

nlohmann::ordered_json airPlayDeviceProfile()
{
    // Passing nullptr for the channels leaves the transcodes without a "MaxAudioChannels" key,
    // unlike the Chromecast profile, which limits them to two.
    return profile("Velkora AirPlay", airPlayBitrate,
                   ProfileJson::array({directPlay("Video", "mp4,m4v,mov", "h264,hevc", "aac,mp3,ac3,eac3,alac"),
                                directPlay("Audio", "mp3,aac,m4a,m4b,flac,alac,wav", nullptr, "mp3,aac,flac,alac,wav")}),
                   ProfileJson::array({transcoding("Video", "h264", "aac,ac3,eac3", false, nullptr),
                                transcoding("Audio", nullptr, "aac", std::nullopt, nullptr)}),
                   ProfileJson::array({codec("h264", ProfileJson::array({condition("LessThanEqual", "VideoLevel", "51")})),
                                codec("hevc", ProfileJson::array({condition("EqualsAny", "VideoProfile", "main|main 10"),
                                                           condition("LessThanEqual", "VideoLevel", "153")}))}));
}

} // namespace tarvo
