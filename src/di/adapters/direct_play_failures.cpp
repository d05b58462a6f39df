/*
 * Explains why a source could not be played directly. The given transcode reasons come first,
 * filled in with details of the stream they concern. The source is then checked against the
 * bitrate limit and the device profile, which adds the reasons not yet named. One shared step
 * drops repeated reasons, so the order of the checks decides which detail survives. The result has
 * at least one entry.
 */
#include "di/adapters/direct_play_failures.h"

#include <QSet>

namespace tarvo {

namespace {

QString dpText(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A stream's text when there is a stream and the text is not empty.
std::optional<QString> dpOptionalText(const MediaStream *stream, QString MediaStream::*field)
{
    if (!stream || (stream->*field).isEmpty())
        return std::nullopt;
    return stream->*field;
}

// Lower case and trimmed, for comparing: "MKV, mp4" gives "mkv" and "mp4".
QStringList dpList(const QString &commaSeparated)
{
    QStringList out;
    for (const QString &part : commaSeparated.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}

// The values of a profile condition on a property ("EqualsAny", "|"-separated).
std::optional<QStringList> dpConditionValues(const Json &profile, const char *property)
{
    const auto codecProfiles = profile.find("CodecProfiles");
    if (codecProfiles == profile.end() || !codecProfiles->is_array())
        return std::nullopt;
    // The first matching condition wins. No condition gives nullopt, meaning no limit, which
    // differs from an empty list: that one allows no value. A Value of "SDR|HDR10" gives "sdr" and
    // "hdr10".
    for (const Json &cp : *codecProfiles) {
        // The order of the tests matters: the Type test turns away entries that are not objects,
        // and contains must come before the constant lookup, which requires the key to exist.
        if (dpText(cp, "Type") != QLatin1String("Video") || !cp.contains("Conditions") || !cp["Conditions"].is_array())
            continue;
        for (const Json &c : cp["Conditions"]) {
            if (dpText(c, "Property") == QLatin1String(property) && dpText(c, "Condition") == QLatin1String("EqualsAny"))
                return dpText(c, "Value").toLower().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<DirectPlayFailureDetail> resolveDirectPlayFailureDetails(const DirectPlayFailureInputs &in)
{
    std::vector<DirectPlayFailureDetail> out;
    QSet<QString> seen;
    // Reasons are compared without regard to case and the first one stays. After a given
    // "videocodecnotsupported", the "VideoCodecNotSupported" found further down is dropped.
    auto add = [&](DirectPlayFailureDetail d) {
        if (seen.contains(d.reason.toLower()))
            return;
        seen.insert(d.reason.toLower());
        out.push_back(std::move(d));
    };
    const MediaStream *audio = findMediaStream(in.mediaStreams, QLatin1String("audio"), in.selectedAudioStreamIndex);
    const MediaStream *video = findMediaStream(in.mediaStreams, QLatin1String("video"), std::nullopt);
    // A missing or negative index means no subtitle is selected; the pointer stays null and the
    // subtitle check is skipped.
    const MediaStream *subtitle = in.selectedSubtitleStreamIndex && *in.selectedSubtitleStreamIndex >= 0
        ? findMediaStream(in.mediaStreams, QLatin1String("subtitle"), in.selectedSubtitleStreamIndex)
        : nullptr;
    const Json &profile = in.deviceProfile;

    for (const QString &reason : in.transcodeReasons) {
        DirectPlayFailureDetail d;
        d.reason = reason;
        d.container = in.container;
        // The lower-case copy is for matching; the detail keeps the reason as it was spelled.
        const QString lower = reason.toLower();
        if (lower.startsWith(QLatin1String("audio"))) {
            d.codec = dpOptionalText(audio, &MediaStream::codec);
            if (lower == QLatin1String("audiochannelsnotsupported") && audio)
                d.channels = audio->channels;
        } else if (lower.startsWith(QLatin1String("video"))) {
            d.codec = dpOptionalText(video, &MediaStream::codec);
            d.videoRangeType = dpOptionalText(video, &MediaStream::videoRangeType);
            d.videoProfile = dpOptionalText(video, &MediaStream::profile);
        } else if (lower.startsWith(QLatin1String("subtitle"))) {
            d.codec = dpOptionalText(subtitle, &MediaStream::codec);
        }
        // Tested apart from the prefixes above, so "AudioBitrateNotSupported" gets the audio codec
        // and both bitrates.
        if (lower.contains(QLatin1String("bitrate"))) {
            d.bitrate = in.sourceBitrate;
            d.maxStreamingBitrate = in.maxStreamingBitrate;
        }
        add(std::move(d));
    }

    // Needs both numbers, and a source exactly at the limit passes: 8000000 against 8000000 adds
    // nothing, 8000001 does.
    if (in.sourceBitrate && in.maxStreamingBitrate && *in.sourceBitrate > *in.maxStreamingBitrate) {
        DirectPlayFailureDetail d;
        d.reason = QStringLiteral("ContainerBitrateExceedsLimit");
        d.container = in.container;
        d.bitrate = in.sourceBitrate;
        d.maxStreamingBitrate = in.maxStreamingBitrate;
        add(std::move(d));
    }

    // Direct-play profiles of the source's kind.
    const char *kind = video ? "Video" : "Audio";
    // The values of all profiles of this kind are pooled, so a detail below means that none of
    // them lists the value. Pairs are not compared: with profiles for mp4 with h264 and mkv with
    // hevc, an mp4 holding hevc adds no detail here.
    QStringList containers, videoCodecs, audioCodecs;
    // These flags tell a property that no profile lists, which is not checked, from one with a
    // list that lacks the value.
    bool anyProfile = false, anyContainerList = false, anyVideoList = false, anyAudioList = false;
    if (profile.is_object() && profile.contains("DirectPlayProfiles") && profile["DirectPlayProfiles"].is_array()) {
        for (const Json &p : profile["DirectPlayProfiles"]) {
            if (dpText(p, "Type") != QLatin1String(kind))
                continue;
            anyProfile = true;
            const QStringList c = dpList(dpText(p, "Container"));
            const QStringList v = dpList(dpText(p, "VideoCodec"));
            const QStringList a = dpList(dpText(p, "AudioCodec"));
            anyContainerList |= !c.isEmpty();
            anyVideoList |= !v.isEmpty();
            anyAudioList |= !a.isEmpty();
            containers += c;
            videoCodecs += v;
            audioCodecs += a;
        }
    }
    if (anyProfile) {
        if (in.container && anyContainerList) {
            bool match = false;
            // A container may itself be a list of names; for "mov,mp4" one match is enough.
            for (const QString &c : dpList(*in.container))
                match |= containers.contains(c);
            if (!match)
                add(DirectPlayFailureDetail{QStringLiteral("ContainerNotSupported"), std::nullopt, in.container});
        }
        if (video && anyVideoList) {
            const QString codec = video->codec.toLower();
            // An empty codec is unknown rather than unsupported and adds nothing.
            if (!codec.isEmpty() && !videoCodecs.contains(codec))
                add(DirectPlayFailureDetail{QStringLiteral("VideoCodecNotSupported"), video->codec, in.container});
        }
        if (audio && anyAudioList) {
            const QString codec = audio->codec.toLower();
            if (!codec.isEmpty() && !audioCodecs.contains(codec))
                add(DirectPlayFailureDetail{QStringLiteral("AudioCodecNotSupported"), audio->codec, in.container});
        }
    }
    if (video && profile.is_object()) {
        const QString range = video->videoRangeType;
        // Adds a detail only when the profile has such a condition and the stream's range is
        // known.
        if (const auto allowed = dpConditionValues(profile, "VideoRangeType"); allowed && !range.isEmpty()
            && !allowed->contains(range.toLower())) {
            DirectPlayFailureDetail d{QStringLiteral("VideoRangeTypeNotSupported"), video->codec, in.container};
            d.videoRangeType = range;
            add(std::move(d));
        }
        const QString videoProfile = video->profile;
        if (const auto allowed = dpConditionValues(profile, "VideoProfile"); allowed && !videoProfile.isEmpty()
            && !allowed->contains(videoProfile.toLower())) {
            DirectPlayFailureDetail d{QStringLiteral("VideoProfileNotSupported"), video->codec, in.container};
            d.videoProfile = videoProfile;
            add(std::move(d));
        }
    }
    if (subtitle && profile.is_object() && profile.contains("SubtitleProfiles") && profile["SubtitleProfiles"].is_array()) {
        // A subtitle the player can neither take embedded nor as a file is burned in.
        const QString codec = subtitle->codec.toLower();
        bool playable = false;
        for (const Json &sp : profile["SubtitleProfiles"]) {
            const QString method = dpText(sp, "Method");
            // The format is compared in lower case, the method exactly as written. A profile with
            // the right format but another method, such as "Encode", does not make the subtitle
            // playable.
            if (dpText(sp, "Format").toLower() == codec
                && (method == QLatin1String("Embed") || method == QLatin1String("External")))
                playable = true;
        }
        if (!codec.isEmpty() && !playable)
            add(DirectPlayFailureDetail{QStringLiteral("SubtitleCodecNotSupported"), subtitle->codec, in.container});
    }

    // When no check found a cause, a general reason stands in, so callers can rely on a first
    // entry.
    if (out.empty())
        out.push_back(DirectPlayFailureDetail{QStringLiteral("DirectPlayError"), std::nullopt, in.container});
    return out;
}

} // namespace tarvo
