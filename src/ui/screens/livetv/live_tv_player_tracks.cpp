#include "ui/screens/livetv/live_tv_player_tracks.h"

#include "data/text/time_labels.h"
#include "data/tracks/playback_labels.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo::livetvtracks {

using nlohmann::json;

namespace {

QString textOf(const json &stream, const char *key)
{
    if (!stream.is_object())
        return {};
    const auto it = stream.find(key);
    if (it == stream.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

bool trueOf(const json &stream, const char *key)
{
    if (!stream.is_object())
        return false;
    const auto it = stream.find(key);
    return it != stream.end() && it->is_boolean() && it->get<bool>();
}

const json *numberOf(const json &stream, const char *key)
{
    if (!stream.is_object())
        return nullptr;
    const auto it = stream.find(key);
    return it != stream.end() && it->is_number() ? &*it : nullptr;
}

} // namespace

json streamsOfType(const json &streams, const char *type)
{
    json out = json::array();
    if (streams.is_array())
        for (const json &s : streams)
            if (textOf(s, "Type") == QLatin1String(type))
                out.push_back(s);
    return out;
}

QString streamLabel(const json &stream, const QString &fallback)
{
    for (const char *key : {"DisplayTitle", "Title", "Language"})
        if (const QString t = textOf(stream, key); !t.isEmpty())
            return t;
    return fallback;
}

std::optional<int> streamIndex(const json &stream)
{
    const json *n = numberOf(stream, "Index");
    if (!n || !n->is_number_integer())
        return std::nullopt;
    return n->get<int>();
}

Picker audioPicker(const json &streams, std::optional<int> currentIndex, const AppLocalizations &l10n)
{
    const json audio = streamsOfType(streams, "Audio");
    Picker out;
    if (audio.empty())
        return out;
    std::optional<int> current = currentIndex;
    if (!current) {
        const json *chosen = &audio.front();
        for (const json &s : audio)
            if (trueOf(s, "IsDefault")) {
                chosen = &s;
                break;
            }
        current = streamIndex(*chosen);
    }
    int n = 0;
    for (const json &s : audio) {
        TrackOption option;
        option.label = streamLabel(s, l10n.audioTrack() + QLatin1Char(' ') + QString::number(n + 1));
        QStringList parts;
        if (const QString codec = textOf(s, "Codec").toUpper(); !codec.isEmpty())
            parts << codec;
        if (const QString layout = textOf(s, "ChannelLayout"); !layout.isEmpty())
            parts << layout;
        if (!parts.isEmpty())
            option.secondLine = parts.join(QStringLiteral(" • "));
        if (current && streamIndex(s) == current && !out.selected)
            out.selected = n;
        out.entries << option;
        ++n;
    }
    return out;
}

Picker subtitlePicker(const json &streams, const QList<EmbeddedCaptionTrack> &captions, std::optional<int> subtitleIndex,
                      std::optional<int> captionNumber, const AppLocalizations &l10n)
{
    const json subtitles = streamsOfType(streams, "Subtitle");
    Picker out;
    TrackOption off;
    off.label = l10n.off();
    out.entries << off;
    int p = -1;
    int n = 0;
    for (const json &s : subtitles) {
        if (subtitleIndex && *subtitleIndex >= 0 && p < 0 && streamIndex(s) == subtitleIndex)
            p = n;
        TrackOption option;
        option.label = streamLabel(s, l10n.subtitleTrack() + QLatin1Char(' ') + QString::number(n + 1));
        if (const QString codec = textOf(s, "Codec").toUpper(); !codec.isEmpty())
            option.secondLine = codec;
        out.entries << option;
        ++n;
    }
    int q = -1;
    for (int i = 0; i < captions.size(); ++i) {
        const EmbeddedCaptionTrack &c = captions.at(i);
        if (captionNumber && c.number == *captionNumber && q < 0)
            q = i;
        TrackOption option;
        option.label = c.label;
        option.secondLine = c.language && !c.language->isEmpty() ? *c.language : l10n.embedded();
        out.entries << option;
    }
    out.selected = q >= 0 ? q + int(subtitles.size()) + 1 : p >= 0 ? p + 1 : 0;
    return out;
}

SubtitleChoice subtitleChoice(int choice, const json &streams, const QList<EmbeddedCaptionTrack> &captions)
{
    const json subtitles = streamsOfType(streams, "Subtitle");
    const int count = int(subtitles.size());
    if (choice <= 0)
        return SubtitlesOff{};
    if (choice > count) {
        const int at = choice - count - 1;
        if (at < captions.size())
            return CaptionTrack{captions.at(at).number};
        return SubtitlesOff{};
    }
    return ServerSubtitle{subtitles.at(std::size_t(choice - 1))};
}

QList<std::optional<double>> bitrateValues() { return {std::nullopt, 40.0, 20.0, 12.0, 8.0, 4.0, 2.0}; }

Picker bitratePicker(std::optional<double> currentCap, const AppLocalizations &l10n)
{
    Picker out;
    const QList<std::optional<double>> values = bitrateValues();
    for (int i = 0; i < values.size(); ++i) {
        TrackOption option;
        option.label = values[i] ? l10n.bitrateValueMbps(int(*values[i])) : l10n.auto_();
        out.entries << option;
        if (values[i] == currentCap)
            out.selected = i;
    }
    return out;
}

QString formatChannels(const json &channels, const AppLocalizations &l10n)
{
    if (!channels.is_number())
        return l10n.unknown();
    const int n = channels.get<int>();
    switch (n) {
    case 1: return l10n.mono();
    case 2: return l10n.stereo();
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return l10n.channelsCount(n);
    }
}

QString formatAudioCodec(const json &stream, const AppLocalizations &l10n)
{
    const QString codec = textOf(stream, "Codec").trimmed().toUpper();
    return codec.isEmpty() ? l10n.unknown() : codec;
}

QString formatBitrate(const json &bitsPerSecond, const AppLocalizations &l10n)
{
    if (!bitsPerSecond.is_number() || bitsPerSecond.get<double>() <= 0)
        return l10n.unknown();
    return QString::number(bitsPerSecond.get<double>() / 1'000'000.0, 'f', 1) + QStringLiteral(" Mbps");
}

QString formatVideoCodec(const json &stream, const AppLocalizations &l10n)
{
    const QString codec = textOf(stream, "Codec").trimmed().toUpper();
    if (codec.isEmpty())
        return l10n.unknown();
    const QString profile = textOf(stream, "Profile").trimmed();
    return profile.isEmpty() ? codec : codec + QLatin1Char(' ') + profile;
}

QString hdrType(const json &stream)
{
    const QString type = textOf(stream, "VideoRangeType");
    if (type.contains(QLatin1String("DOVI")) || type.contains(QLatin1String("DoVi")))
        return QStringLiteral("Dolby Vision");
    if (type.contains(QLatin1String("HDR10Plus")) || type.contains(QLatin1String("HDR10+")))
        return QStringLiteral("HDR10+");
    if (type.contains(QLatin1String("HDR10")) || type.contains(QLatin1String("HDR")))
        return QStringLiteral("HDR10");
    if (type.contains(QLatin1String("HLG")))
        return QStringLiteral("HLG");
    return textOf(stream, "VideoRange") == QLatin1String("HDR") ? QStringLiteral("HDR") : QStringLiteral("SDR");
}

std::optional<json> pickStream(const json &streams, const char *type, std::optional<int> index)
{
    const json ofType = streamsOfType(streams, type);
    if (index && *index >= 0)
        for (const json &s : ofType)
            if (streamIndex(s) == index)
                return s;
    for (const json &s : ofType)
        if (trueOf(s, "IsDefault"))
            return s;
    if (!ofType.empty())
        return ofType.front();
    return std::nullopt;
}

QList<StreamInfoSection> streamInfoSections(const InfoInputs &in, const AppLocalizations &l10n)
{
    const json streams = in.resolution ? in.resolution->mediaStreams : json::array();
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
    playback.rows << StreamInfoRow{QStringLiteral("Duration"),
                                   in.durationMs <= 0 ? QStringLiteral("Live")
                                                      : formatPlaybackDuration(std::chrono::milliseconds(in.durationMs)),
                                   false};
    out << playback;

    const json video = streamsOfType(streams, "Video");
    if (!video.empty()) {
        const json &v = video.front();
        StreamInfoSection section;
        section.title = l10n.videoHeading();
        const json *width = numberOf(v, "Width");
        const json *height = numberOf(v, "Height");
        QString resolution = (width ? QString::number(width->get<qint64>()) : QStringLiteral("?")) + QLatin1Char('x')
                             + (height ? QString::number(height->get<qint64>()) : QStringLiteral("?"));
        if (const json *rate = numberOf(v, "RealFrameRate"))
            resolution += QStringLiteral(" @ ") + QString::number(std::lround(rate->get<double>())) + QStringLiteral("fps");
        section.rows << StreamInfoRow{l10n.resolution(), resolution, false};
        section.rows << StreamInfoRow{l10n.hdr(), hdrType(v), false};
        section.rows << StreamInfoRow{l10n.codec(), formatVideoCodec(v, l10n), false};
        if (const json *rate = numberOf(v, "BitRate"))
            section.rows << StreamInfoRow{l10n.videoBitrate(), formatBitrate(*rate, l10n), false};
        out << section;
    }
    if (const std::optional<json> a = pickStream(streams, "Audio", in.audioIndex)) {
        StreamInfoSection section;
        section.title = l10n.audioHeading();
        QString track = textOf(*a, "DisplayTitle");
        if (track.isEmpty())
            track = textOf(*a, "Language");
        section.rows << StreamInfoRow{l10n.track(), track.isEmpty() ? l10n.unknown() : track, false};
        section.rows << StreamInfoRow{l10n.codec(), formatAudioCodec(*a, l10n), false};
        const json *channels = numberOf(*a, "Channels");
        section.rows << StreamInfoRow{l10n.channels(), formatChannels(channels ? *channels : json(), l10n), false};
        if (const json *rate = numberOf(*a, "BitRate"))
            section.rows << StreamInfoRow{l10n.audioBitrate(), formatBitrate(*rate, l10n), false};
        if (const json *rate = numberOf(*a, "SampleRate"))
            section.rows << StreamInfoRow{l10n.sampleRate(),
                                          QString::number(rate->get<double>() / 1000.0, 'f', 1) + QStringLiteral(" kHz"),
                                          false};
        out << section;
    }
    if (in.subtitleIndex != -1) {
        if (const std::optional<json> s = pickStream(streams, "Subtitle", in.subtitleIndex)) {
            StreamInfoSection section;
            section.title = l10n.subtitlesHeading();
            QString track = textOf(*s, "DisplayTitle");
            if (track.isEmpty())
                track = textOf(*s, "Language");
            section.rows << StreamInfoRow{l10n.track(), track.isEmpty() ? l10n.unknown() : track, false};
            const QString codec = textOf(*s, "Codec");
            section.rows << StreamInfoRow{l10n.format_(), (codec.isEmpty() ? l10n.unknown() : codec).toUpper(), false};
            section.rows << StreamInfoRow{l10n.type(), trueOf(*s, "IsExternal") ? l10n.external() : l10n.embedded(),
                                          false};
            out << section;
        }
    }
    return out;
}

} // namespace tarvo::livetvtracks
