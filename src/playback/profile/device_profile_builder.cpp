/*
 * Builds the JSON device profile a media server reads to choose between direct play, transcoding
 * and subtitle delivery. The inputs become comma-joined codec lists for direct play, two
 * transcoding targets, and conditions that limit level, bit depth, size, range and channels. The
 * size conditions and range list are gathered first and then shared by the video codec entries.
 * The ordered JSON type keeps the keys in the order they are written here.
 */
#include "playback/profile/device_profile_builder.h"

namespace tarvo {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string joined(const QStringList &list) { return list.join(QLatin1Char(',')).toStdString(); }

OrderedJson condition(const char *kind, const char *property, const std::string &value, bool required = false)
{
    return OrderedJson{{"Condition", kind}, {"Property", property}, {"Value", value}, {"IsRequired", required}};
}

} // namespace

// An unknown name such as "auto" has no preferred list, so the result is the container list in its
// own order. For "AC3" with containerSafeOnly the result is ac3, opus, aac, eac3, alac, flac: the
// preference first, without mp3, then what the container still offers.
QStringList DeviceProfileBuilder::transcodeTargetAudioCodecs(const QString &fallbackCodec, bool containerSafeOnly)
{
    const QString fallback = fallbackCodec.trimmed().toLower();
    QStringList preferred;
    if (fallback == QLatin1String("aac"))
        preferred = {QStringLiteral("aac"), QStringLiteral("opus"), QStringLiteral("mp3")};
    else if (fallback == QLatin1String("ac3"))
        preferred = {QStringLiteral("ac3"), QStringLiteral("opus"), QStringLiteral("aac"), QStringLiteral("mp3")};
    else if (fallback == QLatin1String("eac3"))
        preferred = {QStringLiteral("eac3"), QStringLiteral("ac3"), QStringLiteral("opus"), QStringLiteral("aac"),
                     QStringLiteral("mp3")};
    else if (fallback == QLatin1String("mp3"))
        preferred = {QStringLiteral("mp3"), QStringLiteral("opus"), QStringLiteral("aac")};
    else if (fallback == QLatin1String("opus"))
        preferred = {QStringLiteral("opus"), QStringLiteral("aac"), QStringLiteral("mp3")};
    else if (fallback == QLatin1String("flac"))
        preferred = {QStringLiteral("flac"), QStringLiteral("opus"), QStringLiteral("aac"), QStringLiteral("mp3")};

    // This list has two jobs below: it filters the preferred codecs and supplies the rest of the
    // result. A codec missing here can't be a transcode target, even when preferred.
    QStringList container{QStringLiteral("aac"), QStringLiteral("ac3"),  QStringLiteral("dts"),
                          QStringLiteral("eac3"), QStringLiteral("mp2"), QStringLiteral("mp3"),
                          QStringLiteral("alac"), QStringLiteral("flac"), QStringLiteral("opus")};
    if (containerSafeOnly)
        container.removeIf([](const QString &c) {
            return c == QLatin1String("dts") || c == QLatin1String("mp2") || c == QLatin1String("mp3");
        });
    QStringList out;
    // Preferred codecs come first, so when a codec is met again in the container part the earlier
    // place is kept.
    for (const QString &codec : preferred + container) {
        if (container.contains(codec) && !out.contains(codec))
            out << codec;
    }
    return out;
}

nlohmann::ordered_json DeviceProfileBuilder::build(const DeviceProfileInputs &in)
{
    QStringList videoCodecs{QStringLiteral("h264"), QStringLiteral("hevc"), QStringLiteral("mpeg4"),
                            QStringLiteral("mpeg2video"), QStringLiteral("vp8"), QStringLiteral("vp9")};
    if (in.av1)
        videoCodecs << QStringLiteral("av1");
    if (in.vc1)
        videoCodecs << QStringLiteral("vc1");
    const QStringList audio = in.decodableAudioCodecs + in.passthroughAudioCodecs;
    const std::string audioCodecs = joined(audio);

    // Starts as an array, so each braced list of key and value pairs pushed below is appended as
    // one object.
    OrderedJson directPlay = OrderedJson::array();
    directPlay.push_back({{"Container", "mkv,mp4,m4v,mov,webm,avi,ts,m2ts,mpegts,wmv,asf,flv,3gp,ogv"},
                          {"Type", "Video"},
                          {"VideoCodec", joined(videoCodecs)},
                          {"AudioCodec", audioCodecs}});
    directPlay.push_back({{"Container", "mp3,aac,m4a,m4b,flac,alac,ogg,oga,opus,wav,wma,webma,ape,wv"},
                          {"Type", "Audio"},
                          {"AudioCodec", audioCodecs}});

    // Only the video target uses this list and the input's channel limit; the audio target further
    // down is fixed to stereo mp3.
    const std::string transcodeAudio = joined(transcodeTargetAudioCodecs(in.transcodeAudioCodec, in.containerSafeAudioOnly));
    OrderedJson transcoding = OrderedJson::array();
    // hevcMain10 also decides whether HEVC is offered as a transcode target, ahead of h264. The
    // channel limit is written as text here, while MinSegments is a number.
    transcoding.push_back({{"Container", "ts"},
                           {"Type", "Video"},
                           {"VideoCodec", in.hevcMain10 ? "hevc,h264" : "h264"},
                           {"AudioCodec", transcodeAudio},
                           {"Protocol", "hls"},
                           {"Context", "Streaming"},
                           {"MaxAudioChannels", std::to_string(in.maxAudioChannels)},
                           {"MinSegments", 1},
                           {"BreakOnNonKeyFrames", true}});
    transcoding.push_back({{"Container", "mp3"},
                           {"Type", "Audio"},
                           {"AudioCodec", "mp3"},
                           {"Protocol", "http"},
                           {"Context", "Streaming"},
                           {"MaxAudioChannels", "2"}});

    // A limit of 0 or less adds no condition, so with both unset the array stays empty and the
    // codec entries carry no size limit.
    OrderedJson sizeConditions = OrderedJson::array();
    if (in.maxWidth > 0)
        sizeConditions.push_back(condition("LessThanEqual", "Width", std::to_string(in.maxWidth)));
    if (in.maxHeight > 0)
        sizeConditions.push_back(condition("LessThanEqual", "Height", std::to_string(in.maxHeight)));
    // SDR is listed whatever the inputs say. The hdr10 flag stands for HLG as well, so the two
    // can't be switched separately.
    QStringList ranges{QStringLiteral("SDR")};
    if (in.hdr10)
        ranges << QStringLiteral("HDR10") << QStringLiteral("HLG");
    if (in.hdr10Plus)
        ranges << QStringLiteral("HDR10Plus");
    // Profile 7 counts only with the enhancement layer flag, and numbers other than 5, 7 and 8 add
    // nothing. {5, 7} without the flag adds DOVI alone; {8} adds the three forms with an HDR10,
    // HLG or SDR base.
    for (int profile : in.dolbyVisionProfiles) {
        if (profile == 5)
            ranges << QStringLiteral("DOVI");
        else if (profile == 7 && in.dolbyVisionProfile7EnhancementLayer)
            ranges << QStringLiteral("DOVIWithEL");
        else if (profile == 8)
            ranges << QStringLiteral("DOVIWithHDR10") << QStringLiteral("DOVIWithHLG") << QStringLiteral("DOVIWithSDR");
    }
    // Puts the codec's own conditions first, then the shared size limits, then the range. It reads
    // sizeConditions and ranges by reference, so both must be complete before the first call;
    // conditions is a copy, so entries don't affect one another.
    auto codecProfile = [&](const char *codec, OrderedJson conditions) {
        for (const OrderedJson &c : sizeConditions)
            conditions.push_back(c);
        conditions.push_back(condition("EqualsAny", "VideoRangeType", joined(ranges)));
        return OrderedJson{{"Type", "Video"}, {"Codec", codec}, {"Conditions", conditions}};
    };
    OrderedJson codecProfiles = OrderedJson::array();
    // The default inputs give a level of at most 52 and a depth of at most 10 bits; without
    // h264High10 the depth limit is 8.
    codecProfiles.push_back(codecProfile(
        "h264", OrderedJson::array({condition("LessThanEqual", "VideoLevel", std::to_string(in.h264Level)),
                             condition("LessThanEqual", "VideoBitDepth", in.h264High10 ? "10" : "8")})));
    codecProfiles.push_back(codecProfile(
        "hevc", OrderedJson::array({condition("LessThanEqual", "VideoLevel", std::to_string(in.hevcLevel)),
                             condition("LessThanEqual", "VideoBitDepth", in.hevcMain10 ? "10" : "8")})));
    // AV1 gets an entry under the same flag that lists it for direct play, and no level condition,
    // as the inputs hold no AV1 level.
    if (in.av1)
        codecProfiles.push_back(codecProfile(
            "av1", OrderedJson::array({condition("LessThanEqual", "VideoBitDepth", in.av1Main10 ? "10" : "8")})));
    // Names no codec, so the channel limit isn't tied to a particular one.
    codecProfiles.push_back({{"Type", "VideoAudio"},
                             {"Conditions", OrderedJson::array({condition("LessThanEqual", "AudioChannels",
                                                                   std::to_string(in.maxAudioChannels))})}});

    // Text formats are offered as separate files, and the direct formats plus srt and subrip
    // inside the stream. By default pgssub is thus offered embedded only, while ass appears with
    // both methods.
    OrderedJson subtitles = OrderedJson::array();
    for (const char *format : {"srt", "subrip", "vtt", "webvtt", "ass", "ssa", "ttml"})
        subtitles.push_back({{"Format", format}, {"Method", "External"}});
    for (const QString &format : in.directSubtitleCodecs + QStringList{QStringLiteral("srt"), QStringLiteral("subrip")})
        subtitles.push_back({{"Format", format.toStdString()}, {"Method", "Embed"}});

    // The streaming and static limits share one input, while the music bitrate is fixed.
    return OrderedJson{{"Name", "TarvoTV"},
                {"MaxStreamingBitrate", in.maxStreamingBitrate},
                {"MaxStaticBitrate", in.maxStreamingBitrate},
                {"MusicStreamingTranscodingBitrate", 384000},
                {"DirectPlayProfiles", directPlay},
                {"TranscodingProfiles", transcoding},
                {"ContainerProfiles", OrderedJson::array()},
                {"CodecProfiles", codecProfiles},
                {"SubtitleProfiles", subtitles}};
}

} // namespace tarvo
