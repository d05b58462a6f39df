/*
 * Decides from a stream's descriptive texts whether its video is HDR or Dolby Vision, and picks
 * the subtitle style to match the picture. The stream tests work on normalised text, so spelling
 * and punctuation matter little, and the HDR test builds on the Dolby Vision one. Subtitle choice
 * doesn't use these tests; it goes by the range text passed in and the viewer's preferences.
 */
#include "playback/profile/hdr_support.h"

#include "preference/user_preferences.h"

#include <QtGlobal>

namespace tarvo {

namespace {

// The texts in upper case without anything but letters and digits: the first
// that is not empty, or all of them each after a blank.
QString token(std::initializer_list<const QString *> texts, bool firstOnly)
{
    // "Dolby-Vision" becomes "DOLBYVISION". A text made up of punctuation alone counts as empty
    // and is passed over.
    QString out;
    for (const QString *value : texts) {
        QString text = value->toUpper();
        text.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
        if (text.isEmpty())
            continue;
        if (firstOnly)
            return text;
        // The blank keeps a search from matching across two neighbouring texts, such as one ending
        // in "DV" and the next starting with "HE".
        out += QLatin1Char(' ') + text;
    }
    return out;
}

} // namespace

int HdrComposition::dwmMode()
{
    // The variable is read once, on the first call, so later changes to it have no effect in this
    // process. Unset or not an integer gives 0.
    static const int mode = qEnvironmentVariableIntValue("VELKORA_HDR_DWM");
    return mode;
}

bool HdrStreamCapability::isVideoStream(const MediaStream &s) { return s.hasType(QLatin1String("video")); }

bool HdrStreamCapability::isDolbyVisionVideoStream(const MediaStream &s)
{
    if (!isVideoStream(s))
        return false;
    // The first usable text decides: once videoRangeType says something, the other two aren't
    // looked at.
    const QString range = token({&s.videoRangeType, &s.extendedVideoType, &s.videoRange}, true);
    if (range.contains(QLatin1String("DOVI")) || range.contains(QLatin1String("DOLBYVISION")))
        return true;
    // A range that names something else doesn't settle it. With "HDR10" as the range and "dvh1" as
    // the codec tag, the stream still counts as Dolby Vision.
    const QString codec = token({&s.codec, &s.codecTag, &s.codecTagString, &s.codecId, &s.profile}, false);
    return codec.contains(QLatin1String("DVHE")) || codec.contains(QLatin1String("DVH1"))
           || codec.contains(QLatin1String("DOVI"));
}

bool HdrStreamCapability::isHdrVideoStream(const MediaStream &s)
{
    if (!isVideoStream(s))
        return false;
    if (isDolbyVisionVideoStream(s))
        return true;
    const QString range = token({&s.videoRangeType, &s.extendedVideoType, &s.videoRange}, true);
    const QString codec = token({&s.codec, &s.codecTag, &s.codecTagString, &s.codecId, &s.profile}, false);
    const QLatin1String hdr10Plus("HDR10PLUS");
    if (range.contains(hdr10Plus) || codec.contains(hdr10Plus))
        return true;
    // Falls back to videoRange but not to extendedVideoType, and keeps punctuation. "HDR10" and
    // "HLG" pass; an empty name, "SDR" or a name with none of the three marks gives false.
    const QString named = (!s.videoRangeType.isEmpty() ? s.videoRangeType : s.videoRange).toUpper();
    return !named.isEmpty() && named != QLatin1String("SDR")
           && (named.contains(QLatin1String("HDR")) || named.contains(QLatin1String("DOVI"))
               || named.contains(QLatin1String("HLG")));
}

bool KnownDefects::shouldAllowDolbyVisionProfile7ElDirectPlay(DolbyVisionProfile7DirectPlayBehavior behavior, bool,
                                                              bool)
{
    return behavior != DolbyVisionProfile7DirectPlayBehavior::disabled;
}

SubtitleLook subtitleLookForStream(const UserPreferences &p, bool transcoded, const std::optional<QString> &videoRange)
{
    // The HDR style needs an untranscoded stream, a range other than SDR and the viewer's
    // separate-style setting. " sdr " or a missing range gives the regular style. The test for a
    // present range must come before it is dereferenced.
    const bool hdr = !transcoded && videoRange && !videoRange->trimmed().isEmpty()
                     && videoRange->trimmed().compare(QLatin1String("SDR"), Qt::CaseInsensitive) != 0
                     && p.get(UserPreferences::subtitlesHdrSeparate);
    SubtitleLook look;
    // All six values come from the same set, so a look never mixes HDR and regular settings.
    if (hdr) {
        look.textColor = quint32(p.get(UserPreferences::subtitlesHdrTextColor));
        look.backgroundColor = quint32(p.get(UserPreferences::subtitlesHdrBackgroundColor));
        look.outlineColor = quint32(p.get(UserPreferences::subtitlesHdrTextStrokeColor));
        look.size = p.get(UserPreferences::subtitlesHdrTextSize);
        look.weight = int(p.get(UserPreferences::subtitlesHdrTextWeight));
        look.offset = p.get(UserPreferences::subtitlesHdrOffsetPosition);
    } else {
        look.textColor = quint32(p.get(UserPreferences::subtitlesTextColor));
        look.backgroundColor = quint32(p.get(UserPreferences::subtitlesBackgroundColor));
        look.outlineColor = quint32(p.get(UserPreferences::subtitleTextStrokeColor));
        look.size = p.get(UserPreferences::subtitlesTextSize);
        look.weight = int(p.get(UserPreferences::subtitlesTextWeight));
        look.offset = p.get(UserPreferences::subtitlesOffsetPosition);
    }
    return look;
}

} // namespace tarvo
