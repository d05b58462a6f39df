/*
 * Turns the media streams of a live channel into the audio and subtitle pickers and the rows of a
 * stream information panel. The functions keep no state: each works from its arguments, and those
 * that need one kind of stream get it through the same order-keeping filter. That shared order
 * ties the subtitle picker to the function that reads the viewer's choice, because a choice is
 * only a row position. Call both with the same streams and captions, or a position can point at
 * another track.
 */
#include "ui/screens/livetv/live_tv_player_tracks.h"

#include "data/text/time_labels.h"
#include "data/tracks/playback_labels.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo::livetvtracks {

// Compares the type exactly, case included, and keeps the order of the input. The pickers number
// their rows by that order, so sorting here would change both the fallback labels and the meaning
// of a chosen row.
Streams streamsOfType(const Streams &streams, const char *type)
{
    Streams out;
    for (const LiveMediaStream &s : streams)
        if (s.type == QLatin1String(type))
            out.append(s);
    return out;
}

// The first non-empty text wins, from display title through title to language. The fallback is
// used only when all three are empty; the pickers pass a numbered name built from the row's place.
QString streamLabel(const LiveMediaStream &stream, const QString &fallback)
{
    for (const QString *t : {&stream.displayTitle, &stream.title, &stream.language})
        if (!t->isEmpty())
            return *t;
    return fallback;
}

// Builds one row per audio stream, with no row for off. Without audio it returns an untouched
// picker, which also keeps the front() below off an empty list.
Picker audioPicker(const Streams &streams, std::optional<int> currentIndex, const AppLocalizations &l10n)
{
    const Streams audio = streamsOfType(streams, "Audio");
    Picker out;
    if (audio.empty())
        return out;
    std::optional<int> current = currentIndex;
    // With no index given, the row to mark is the first default stream, or the first audio stream
    // when none is default. An index that was given is not replaced, so if it matches no stream no
    // row gets marked.
    if (!current) {
        const LiveMediaStream *chosen = &audio.front();
        for (const LiveMediaStream &s : audio)
            if (s.isDefault) {
                chosen = &s;
                break;
            }
        current = chosen->index;
    }
    int n = 0;
    for (const LiveMediaStream &s : audio) {
        TrackOption option;
        // Counts from 1 for the viewer while n counts from 0: the third audio stream without any
        // text of its own gets the number 3.
        option.label = streamLabel(s, l10n.audioTrack() + QLatin1Char(' ') + QString::number(n + 1));
        QStringList parts;
        if (const QString codec = s.codec.toUpper(); !codec.isEmpty())
            parts << codec;
        if (!s.channelLayout.isEmpty())
            parts << s.channelLayout;
        if (!parts.isEmpty())
            option.secondLine = parts.join(QStringLiteral(" • "));
        // Stream indexes and row positions differ. With audio streams of index 1 and 2 and a
        // current index of 2, the selected row is 1.
        if (current && s.index == current && !out.selected)
            out.selected = n;
        out.entries << option;
        ++n;
    }
    return out;
}

// Rows run in three blocks: off at 0, then the server's subtitle streams, then the embedded
// captions. subtitleChoice decodes the same layout, so a change to the order here has to be made
// there too.
Picker subtitlePicker(const Streams &streams, const QList<EmbeddedCaptionTrack> &captions, std::optional<int> subtitleIndex,
                      std::optional<int> captionNumber, const AppLocalizations &l10n)
{
    const Streams subtitles = streamsOfType(streams, "Subtitle");
    Picker out;
    TrackOption off;
    off.label = l10n.off();
    out.entries << off;
    int p = -1;
    int n = 0;
    for (const LiveMediaStream &s : subtitles) {
        // A negative index stands for no subtitle stream and matches nothing; on duplicate indexes
        // the first row is kept.
        if (subtitleIndex && *subtitleIndex >= 0 && p < 0 && s.index == subtitleIndex)
            p = n;
        TrackOption option;
        option.label = streamLabel(s, l10n.subtitleTrack() + QLatin1Char(' ') + QString::number(n + 1));
        if (const QString codec = s.codec.toUpper(); !codec.isEmpty())
            option.secondLine = codec;
        out.entries << option;
        ++n;
    }
    int q = -1;
    for (int i = 0; i < captions.size(); ++i) {
        const EmbeddedCaptionTrack &c = captions.at(i);
        // Captions are matched by their own number, not by their place in the list.
        if (captionNumber && c.number == *captionNumber && q < 0)
            q = i;
        TrackOption option;
        option.label = c.label;
        option.secondLine = c.language && !c.language->isEmpty() ? *c.language : l10n.embedded();
        out.entries << option;
    }
    // A matched caption wins over a matched subtitle stream, and off remains when neither matched.
    // With 2 subtitle streams and the second caption current, q is 1 and the row is 1 + 2 + 1 = 4.
    out.selected = q >= 0 ? q + int(subtitles.size()) + 1 : p >= 0 ? p + 1 : 0;
    return out;
}

// Reverses the row layout of subtitlePicker. With 2 subtitle streams, choice 2 is the second
// stream, and choice 4 gives 4 - 2 - 1 = 1, the second caption.
SubtitleChoice subtitleChoice(int choice, const Streams &streams, const QList<EmbeddedCaptionTrack> &captions)
{
    const Streams subtitles = streamsOfType(streams, "Subtitle");
    const int count = int(subtitles.size());
    if (choice <= 0)
        return SubtitlesOff{};
    // A row past the last caption, as when the list has shrunk since the picker was built, ends as
    // off instead of reading out of range.
    if (choice > count) {
        const int at = choice - count - 1;
        if (at < captions.size())
            return CaptionTrack{captions.at(at).number};
        return SubtitlesOff{};
    }
    return ServerSubtitle{subtitles.at(choice - 1)};
}

// Turns a count into the usual layout name, so 6 becomes 5.1 and 8 becomes 7.1. Other counts, such
// as 4, go through the localized count text.
QString formatChannels(std::optional<int> channels, const AppLocalizations &l10n)
{
    if (!channels)
        return l10n.unknown();
    const int n = *channels;
    switch (n) {
    case 1: return l10n.mono();
    case 2: return l10n.stereo();
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return l10n.channelsCount(n);
    }
}

QString formatAudioCodec(const LiveMediaStream &stream, const AppLocalizations &l10n)
{
    const QString codec = stream.codec.trimmed().toUpper();
    return codec.isEmpty() ? l10n.unknown() : codec;
}

// Zero and negative rates read as unknown, like a missing one. The divisor is a million, not 1024
// squared: 4,500,000 gives "4.5 Mbps".
QString formatBitrate(std::optional<double> bitsPerSecond, const AppLocalizations &l10n)
{
    if (!bitsPerSecond || *bitsPerSecond <= 0)
        return l10n.unknown();
    return QString::number(*bitsPerSecond / 1'000'000.0, 'f', 1) + QStringLiteral(" Mbps");
}

QString formatVideoCodec(const LiveMediaStream &stream, const AppLocalizations &l10n)
{
    const QString codec = stream.codec.trimmed().toUpper();
    if (codec.isEmpty())
        return l10n.unknown();
    const QString profile = stream.profile.trimmed();
    return profile.isEmpty() ? codec : codec + QLatin1Char(' ') + profile;
}

// The order of the tests matters because they look for parts of the text. "DOVIWithHDR10" also
// contains HDR10, and so does "HDR10Plus", so the narrower names must come first.
QString hdrType(const LiveMediaStream &stream)
{
    const QString &type = stream.videoRangeType;
    if (type.contains(QLatin1String("DOVI")) || type.contains(QLatin1String("DoVi")))
        return QStringLiteral("Dolby Vision");
    if (type.contains(QLatin1String("HDR10Plus")) || type.contains(QLatin1String("HDR10+")))
        return QStringLiteral("HDR10+");
    // Any remaining type containing HDR is reported as HDR10, even without the number.
    if (type.contains(QLatin1String("HDR10")) || type.contains(QLatin1String("HDR")))
        return QStringLiteral("HDR10");
    if (type.contains(QLatin1String("HLG")))
        return QStringLiteral("HLG");
    // The coarser range field is consulted only when the type named no known format; anything but
    // an exact "HDR", empty included, reads as SDR.
    return stream.videoRange == QLatin1String("HDR") ? QStringLiteral("HDR") : QStringLiteral("SDR");
}

// Tries the wanted index, then the first default stream, then the first of the type. An unknown or
// negative index therefore falls through instead of failing, and the result is empty only when no
// stream has the type. It is returned as a copy, since the filtered list ends with the call.
std::optional<LiveMediaStream> pickStream(const Streams &streams, const char *type, std::optional<int> index)
{
    const Streams ofType = streamsOfType(streams, type);
    if (index && *index >= 0)
        for (const LiveMediaStream &s : ofType)
            if (s.index == index)
                return s;
    for (const LiveMediaStream &s : ofType)
        if (s.isDefault)
            return s;
    if (!ofType.isEmpty())
        return ofType.front();
    return std::nullopt;
}

QList<StreamInfoSection> streamInfoSections(const InfoInputs &in, const AppLocalizations &l10n)
{
    // Without a resolution the stream list is empty, so the sections below drop out and the
    // playback section stands alone, with unknown as its container.
    const Streams streams = in.resolution ? liveMediaStreamsOf(in.resolution->mediaStreams) : Streams();
    QList<StreamInfoSection> out;
    StreamInfoSection playback;
    playback.title = l10n.playback();
    playback.rows << StreamInfoRow{QStringLiteral("Channel"),
                                   in.channelNumber.isEmpty() ? in.channelName
                                                              : in.channelNumber + QLatin1Char(' ') + in.channelName,
                                   true};
    if (!in.programName.isEmpty())
        playback.rows << StreamInfoRow{QStringLiteral("Program"), in.programName, false};
    const std::optional<StreamPlayMethod> method =
        in.resolution ? std::optional<StreamPlayMethod>(in.resolution->playMethod) : std::nullopt;
    const QStringList reasons = in.resolution ? in.resolution->transcodingReasons : QStringList();
    playback.rows << StreamInfoRow{l10n.playMethod(), playbackMethodLabel(l10n, method, reasons), true};
    // Reasons get their own row only while transcoding; each is split into words before they are
    // joined with commas.
    if (method == StreamPlayMethod::transcode && !reasons.isEmpty()) {
        QStringList split;
        for (const QString &r : reasons)
            split << streaminfo::splitCamelCase(r);
        playback.rows << StreamInfoRow{l10n.transcodeReasons(), split.join(QStringLiteral(", ")), false};
    }
    playback.rows << StreamInfoRow{l10n.player(), in.playerName, false};
    const QString container = in.resolution && in.resolution->container ? in.resolution->container->trimmed().toUpper()
                                                                        : QString();
    playback.rows << StreamInfoRow{l10n.container(), container.isEmpty() ? l10n.unknown() : container, false};
    playback.rows << StreamInfoRow{QStringLiteral("Playing"), in.playing ? QStringLiteral("Yes") : QStringLiteral("No"), false};
    playback.rows << StreamInfoRow{QStringLiteral("Buffering"), in.buffering ? QStringLiteral("Yes") : QStringLiteral("No"),
                                   false};
    playback.rows << StreamInfoRow{QStringLiteral("Position"),
                                   formatPlaybackDuration(std::chrono::milliseconds(in.positionMs)), false};
    // A live stream may have no length, so zero or less shows as Live.
    playback.rows << StreamInfoRow{QStringLiteral("Duration"),
                                   in.durationMs <= 0 ? QStringLiteral("Live")
                                                      : formatPlaybackDuration(std::chrono::milliseconds(in.durationMs)),
                                   false};
    out << playback;

    const Streams video = streamsOfType(streams, "Video");
    if (!video.isEmpty()) {
        // Video has no chosen index to follow, so the first video stream is described.
        const LiveMediaStream &v = video.front();
        StreamInfoSection section;
        section.title = l10n.videoHeading();
        QString resolution = (v.width ? QString::number(*v.width) : QStringLiteral("?")) + QLatin1Char('x')
                             + (v.height ? QString::number(*v.height) : QStringLiteral("?"));
        // Rounded to a whole number: 59.94 shows as 60fps and 23.976 as 24fps.
        if (v.realFrameRate)
            resolution += QStringLiteral(" @ ") + QString::number(std::lround(*v.realFrameRate)) + QStringLiteral("fps");
        section.rows << StreamInfoRow{l10n.resolution(), resolution, false};
        section.rows << StreamInfoRow{l10n.hdr(), hdrType(v), false};
        section.rows << StreamInfoRow{l10n.codec(), formatVideoCodec(v, l10n), false};
        if (v.bitRate)
            section.rows << StreamInfoRow{l10n.videoBitrate(), formatBitrate(v.bitRate, l10n), false};
        out << section;
    }
    if (const std::optional<LiveMediaStream> a = pickStream(streams, "Audio", in.audioIndex)) {
        StreamInfoSection section;
        section.title = l10n.audioHeading();
        QString track = a->displayTitle;
        if (track.isEmpty())
            track = a->language;
        section.rows << StreamInfoRow{l10n.track(), track.isEmpty() ? l10n.unknown() : track, false};
        section.rows << StreamInfoRow{l10n.codec(), formatAudioCodec(*a, l10n), false};
        section.rows << StreamInfoRow{l10n.channels(), formatChannels(a->channels, l10n), false};
        if (a->bitRate)
            section.rows << StreamInfoRow{l10n.audioBitrate(), formatBitrate(a->bitRate, l10n), false};
        // Dividing by a floating-point value keeps the fraction, so 44100 gives "44.1 kHz".
        if (a->sampleRate)
            section.rows << StreamInfoRow{l10n.sampleRate(),
                                          QString::number(*a->sampleRate / 1000.0, 'f', 1) + QStringLiteral(" kHz"),
                                          false};
        out << section;
    }
    // Only -1 means subtitles are off and hides the section. An unset index differs from -1, so it
    // passes and pickStream falls back to the default or first subtitle stream.
    if (in.subtitleIndex != -1) {
        if (const std::optional<LiveMediaStream> s = pickStream(streams, "Subtitle", in.subtitleIndex)) {
            StreamInfoSection section;
            section.title = l10n.subtitlesHeading();
            QString track = s->displayTitle;
            if (track.isEmpty())
                track = s->language;
            section.rows << StreamInfoRow{l10n.track(), track.isEmpty() ? l10n.unknown() : track, false};
            const QString codec = s->codec;
            section.rows << StreamInfoRow{l10n.format_(), (codec.isEmpty() ? l10n.unknown() : codec).toUpper(), false};
            section.rows << StreamInfoRow{l10n.type(), s->isExternal ? l10n.external() : l10n.embedded(),
                                          false};
            out << section;
        }
    }
    return out;
}

} // namespace tarvo::livetvtracks
