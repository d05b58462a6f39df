/*
 * Turns playback decisions into localized text: a label for the playback method, a sentence for a
 * transcode reason, and a list of reasons with optional hints. For that list, the source, profile
 * and selected tracks are packed into one input for a resolver, and each failure it returns is
 * formatted with the user's preferences. Codes without a sentence of their own are shown as they
 * came. The functions keep no state apart from constant lookup sets.
 */
#include "data/tracks/playback_labels.h"

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include <QSet>

namespace tarvo {

QString playbackMethodLabel(const AppLocalizations &l10n, std::optional<StreamPlayMethod> method, const QStringList &reasons,
                            const std::optional<QString> &fallback)
{
    // Without a known method the fallback text decides. It is compared exactly, and an absent or
    // unlisted fallback reads as unknown.
    if (!method) {
        if (fallback == QStringLiteral("directPlay"))
            return l10n.directPlay();
        if (fallback == QStringLiteral("directStream"))
            return l10n.directStream();
        if (fallback == QStringLiteral("transcode"))
            return l10n.transcoding();
        return l10n.unknown();
    }
    if (*method == StreamPlayMethod::directPlay)
        return l10n.directPlay();
    // A known direct stream gets the remux wording, unlike the plain direct stream label used for
    // the fallback text.
    if (*method == StreamPlayMethod::directStream)
        return l10n.directStreamRemux();
    // The entries are lower case because reasons are lower-cased before the lookup; an entry with
    // capitals would never match. An unsupported resolution sits in this set because it shares one
    // label with the bitrate limits.
    static const QSet<QString> bitrate = {"videobitratenotsupported", "containerbitrateexceedslimit", "videobitrateexceedslimit",
                                          "bitratelimitexceeded", "containerbitratenotsupported", "videoresolutionnotsupported",
                                          "audiobitratenotsupported"};
    static const QSet<QString> video = {"videocodecnotsupported", "videoprofilenotsupported", "videolevelnotsupported",
                                        "videoframeratenotsupported", "videorangenotsupported", "videorangetypenotsupported",
                                        "videobitdepthnotsupported", "anamorphicvideonotsupported", "interlacedvideonotsupported",
                                        "refframesnotsupported"};
    static const QSet<QString> audio = {"audiocodecnotsupported", "audiochannelsnotsupported", "audioprofilenotsupported",
                                        "audiosampleratenotsupported", "audiobitdepthnotsupported"};
    bool anyBitrate = false, anyVideo = false, anyAudio = false;
    // The whole list is read before a label is chosen, so the order of the reasons does not
    // matter.
    for (const QString &r : reasons) {
        const QString l = r.toLower();
        anyBitrate = anyBitrate || bitrate.contains(l);
        anyVideo = anyVideo || video.contains(l);
        anyAudio = anyAudio || audio.contains(l);
    }
    // Bitrate or resolution outranks the codec groups. Video and audio codec reasons together give
    // the combined label, but adding "ContainerBitrateExceedsLimit" switches it to this one. The
    // pair must be tested before the single groups, or the combined label could not be reached.
    if (anyBitrate)
        return l10n.transcodingBitrateOrResolution();
    if (anyVideo && anyAudio)
        return l10n.transcodingVideoAndAudio();
    if (anyVideo)
        return l10n.transcodingVideo();
    if (anyAudio)
        return l10n.transcodingAudio();
    // Reached with no reasons, or with reasons in none of the sets, such as
    // "ContainerNotSupported".
    return l10n.transcoding();
}

// Unlike the sets in playbackMethodLabel, these comparisons are case-sensitive. An unlisted code
// is returned unchanged, so the user sees the raw code rather than an empty line.
QString transcodeReasonLabel(const QString &code, const AppLocalizations &l10n)
{
    if (code == QLatin1String("ContainerNotSupported")) return l10n.transcodeContainerNotSupported();
    if (code == QLatin1String("VideoCodecNotSupported")) return l10n.transcodeVideoCodecNotSupported();
    if (code == QLatin1String("AudioCodecNotSupported")) return l10n.transcodeAudioCodecNotSupported();
    if (code == QLatin1String("SubtitleCodecNotSupported")) return l10n.transcodeSubtitleCodecNotSupported();
    if (code == QLatin1String("AudioProfileNotSupported")) return l10n.transcodeAudioProfileNotSupported();
    if (code == QLatin1String("VideoProfileNotSupported")) return l10n.transcodeVideoProfileNotSupported();
    if (code == QLatin1String("VideoLevelNotSupported")) return l10n.transcodeVideoLevelNotSupported();
    if (code == QLatin1String("VideoResolutionNotSupported")) return l10n.transcodeVideoResolutionNotSupported();
    if (code == QLatin1String("VideoBitDepthNotSupported")) return l10n.transcodeVideoBitDepthNotSupported();
    if (code == QLatin1String("VideoFramerateNotSupported")) return l10n.transcodeVideoFramerateNotSupported();
    if (code == QLatin1String("ContainerBitrateExceedsLimit")) return l10n.transcodeContainerBitrateExceedsLimit();
    if (code == QLatin1String("VideoBitrateExceedsLimit")) return l10n.transcodeVideoBitrateExceedsLimit();
    if (code == QLatin1String("AudioBitrateExceedsLimit")) return l10n.transcodeAudioBitrateExceedsLimit();
    if (code == QLatin1String("AudioChannelsNotSupported")) return l10n.transcodeAudioChannelsNotSupported();
    return code;
}

namespace {
// Uses decimal megabits with one digit after the point: 12345678 gives "12.3 Mbps". A plain %1 is
// formatted without the user's locale, so the separator is a point in every language.
QString mbps(std::int64_t bps) { return QStringLiteral("%1 Mbps").arg(double(bps) / 1'000'000.0, 0, 'f', 1); }
} // namespace

// Pairs a sentence with an optional hint; std::nullopt means there is no hint to show. Codes are
// compared exactly and each branch returns, so the plain table at the end handles only what no
// branch has taken.
DirectPlayReasonItem formatDirectPlayReason(const DirectPlayFailureDetail &d, const AppLocalizations &l10n,
                                            const DirectPlayReasonPreferences &prefs)
{
    const QString &r = d.reason;
    // An absent codec becomes an empty string, and the branches below test for that to pick a
    // sentence that names no codec.
    const QString codec = d.codec.value_or(QString());
    const QString upper = codec.toUpper();
    if (r == QLatin1String("AudioCodecNotSupported")) {
        if (codec.isEmpty())
            return {l10n.transcodeAudioCodecNotSupported(), std::nullopt};
        std::optional<QString> hint;
        // In manual passthrough mode the hint is left out and only the sentence naming the codec
        // is returned.
        if (prefs.audioPassthroughMode != AudioPassthroughMode::manual)
            hint = l10n.transcodeAudioCodecHintPassthrough(upper);
        return {l10n.transcodeAudioCodecWithCodec(upper), hint};
    }
    // The sentence states the channel count when the detail carries one; the hint is given either
    // way.
    if (r == QLatin1String("AudioChannelsNotSupported"))
        return {d.channels ? l10n.transcodeAudioChannelsExceeded(int(*d.channels)) : l10n.transcodeAudioChannelsNotSupported(),
                l10n.transcodeAudioChannelsHint()};
    if (r == QLatin1String("SubtitleCodecNotSupported")) {
        const QString lower = codec.toLower();
        // Matches on part of the name, so longer codec names containing either text are covered
        // too.
        if (lower.contains(QLatin1String("ass")) || lower.contains(QLatin1String("ssa"))) {
            // With direct play of this format enabled, the setting is not the cause, so the format
            // itself is reported. With it disabled, the text says the subtitle is burned in and
            // adds a hint.
            if (prefs.assDirectPlay)
                return {l10n.transcodeSubtitleNotSupportedWithCodec(upper), std::nullopt};
            return {l10n.transcodeSubtitleBurnInAssDisabled(), l10n.transcodeSubtitleBurnInAssHint()};
        }
        // The fixed name replaces the codec text, so "pgssub" is shown as "PGS" rather than
        // "PGSSUB".
        if (lower.contains(QLatin1String("pgs"))) {
            if (prefs.pgsDirectPlay)
                return {l10n.transcodeSubtitleNotSupportedWithCodec(QStringLiteral("PGS")), std::nullopt};
            return {l10n.transcodeSubtitleBurnInPgsDisabled(), l10n.transcodeSubtitleBurnInPgsHint()};
        }
        return {codec.isEmpty() ? l10n.transcodeSubtitleCodecNotSupported() : l10n.transcodeSubtitleNotSupportedWithCodec(upper),
                std::nullopt};
    }
    if (r == QLatin1String("ContainerBitrateExceedsLimit") || r == QLatin1String("VideoBitrateExceedsLimit")) {
        // Both numbers are needed for the detailed sentence: 20000000 against 8000000 reads as
        // "20.0 Mbps" and "8.0 Mbps". If either is missing, the plain sentence for the code is
        // used, and the hint stays the same.
        const QString text = d.bitrate && d.maxStreamingBitrate
                                 ? l10n.transcodeBitrateExceededWithValues(mbps(*d.bitrate), mbps(*d.maxStreamingBitrate))
                                 : transcodeReasonLabel(r, l10n);
        return {text, l10n.transcodeBitrateHint()};
    }
    if (r == QLatin1String("AudioBitrateExceedsLimit"))
        return {l10n.transcodeAudioBitrateExceedsLimit(), l10n.transcodeBitrateHint()};
    if (r == QLatin1String("VideoResolutionNotSupported"))
        return {l10n.transcodeVideoResolutionNotSupported(), l10n.transcodeResolutionHint()};
    if (r == QLatin1String("VideoRangeNotSupported"))
        return {l10n.transcodeVideoRangeNotSupported(), std::nullopt};
    // This code and the display and fallback codes below start with a lower-case letter and must
    // be matched in that form.
    if (r == QLatin1String("dolbyVisionProfileNotDirectPlayable"))
        return {l10n.transcodeDolbyVisionProfile7ElDisabled(), l10n.transcodeDolbyVisionProfile7ElHint()};
    if (r == QLatin1String("displayReportsNoHdr"))
        return {l10n.transcodeDisplayReportsNoHdr(), std::nullopt};
    if (r == QLatin1String("dolbyVisionFallbackPreferenceTranscode"))
        return {l10n.transcodeDolbyVisionFallbackPreferenceTranscode(), l10n.transcodeDolbyVisionFallbackHint()};
    if (r == QLatin1String("displayLacksHdr10ForFallback"))
        return {l10n.transcodeDisplayLacksHdr10ForFallback(), std::nullopt};
    if (r == QLatin1String("AudioSampleRateNotSupported"))
        return {l10n.transcodeAudioSampleRateNotSupported(), std::nullopt};
    if (r == QLatin1String("AudioBitDepthNotSupported"))
        return {l10n.transcodeAudioBitDepthNotSupported(), std::nullopt};
    if (r == QLatin1String("RefFramesNotSupported"))
        return {l10n.transcodeRefFramesNotSupported(), std::nullopt};
    if (r == QLatin1String("AnamorphicVideoNotSupported"))
        return {l10n.transcodeAnamorphicVideoNotSupported(), std::nullopt};
    if (r == QLatin1String("InterlacedVideoNotSupported"))
        return {l10n.transcodeInterlacedVideoNotSupported(), std::nullopt};
    if (r == QLatin1String("SecondaryAudioNotSupported"))
        return {l10n.transcodeSecondaryAudioNotSupported(), std::nullopt};
    if (r == QLatin1String("DirectPlayError"))
        return {l10n.transcodeDirectPlayError(), std::nullopt};
    // The remaining table codes read as their plain sentences; anything else as the code.
    return {transcodeReasonLabel(r, l10n), std::nullopt};
}

// Reads the three settings once into a plain struct, so the formatting code needs no
// UserPreferences and a whole list is built from the same values.
DirectPlayReasonPreferences directPlayReasonPreferences(const UserPreferences &preferences)
{
    DirectPlayReasonPreferences out;
    out.audioPassthroughMode = preferences.get(UserPreferences::audioPassthroughMode);
    out.assDirectPlay = preferences.get(UserPreferences::assDirectPlay);
    out.pgsDirectPlay = preferences.get(UserPreferences::pgsDirectPlay);
    return out;
}

std::vector<DirectPlayReasonItem> buildDirectPlayReasonItems(const Json &deviceProfile, const AppLocalizations &l10n,
                                                             std::optional<std::int64_t> maxStreamingBitrate,
                                                             const DirectPlaySourceSummary &source,
                                                             const DirectPlayReasonPreferences &preferences,
                                                             std::optional<int> audioStreamIndex,
                                                             std::optional<int> subtitleStreamIndex,
                                                             const QStringList &transcodeReasons,
                                                             const DirectPlayFailureResolver &resolver)
{
    // Collects all that the resolver may look at. The localization and the preferences stay out,
    // as they affect only the wording and not which reasons are found.
    DirectPlayFailureInputs inputs;
    inputs.selectedAudioStreamIndex = audioStreamIndex;
    inputs.container = source.container;
    inputs.deviceProfile = deviceProfile;
    inputs.maxStreamingBitrate = maxStreamingBitrate;
    inputs.mediaStreams = source.streams;
    inputs.transcodeReasons = transcodeReasons;
    inputs.sourceBitrate = source.bitrate;
    inputs.selectedSubtitleStreamIndex = subtitleStreamIndex;
    std::vector<DirectPlayReasonItem> items;
    // Without a resolver the result is an empty list, even when transcodeReasons has entries.
    if (!resolver)
        return items;
    // Items keep the resolver's order, one for each detail, and repeated details are not merged.
    for (const DirectPlayFailureDetail &detail : resolver(inputs))
        items.push_back(formatDirectPlayReason(detail, l10n, preferences));
    return items;
}

} // namespace tarvo
