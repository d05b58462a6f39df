/*
 * Builds the rows of the playback information panel from a snapshot of what plays. sections()
 * first settles which streams and media source describe the current item, then writes the sections
 * in display order: playback, transcoding, video, audio, subtitles and the last playback decision.
 * The helpers above it turn single values into text, with the localized unknown label standing in
 * for many missing ones. Nothing is kept between calls except a compiled pattern.
 */
#include "ui/components/player/stream_info.h"

#include "data/text/time_labels.h"
#include "playback/services/playing_records.h"
#include "data/tracks/playback_labels.h"
#include "data/tracks/remote_subtitles.h"
#include "l10n/app_localizations.h"
#include "playback/hdr/hdr_output.h"
#include "playback_core/queue_entry.h"

#include <QRegularExpression>

#include <cmath>

namespace tarvo::streaminfo {

namespace {

// Turns an empty string into no value, so that callers can chain fallbacks with value_or.
std::optional<QString> infoText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Splits at both kinds of slash, whatever the platform: "C:\Films\a.mkv" and "/films/a.mkv" both
// give "a.mkv". A path that ends in a slash gives an empty string, which lets the caller try its
// next source for a name.
QString lastPathPart(const QString &path)
{
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

// A missing key, a null value and blank text all end up as the unknown label.
QString decisionText(const QVariant &value, const AppLocalizations &l10n)
{
    const QString t = value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
    return t.isEmpty() ? l10n.unknown() : t;
}

// A value that is not a list is shown as a single text. Blank items are dropped, so a list holding
// only blanks reads as unknown, like an empty one.
QString decisionList(const QVariant &value, const AppLocalizations &l10n)
{
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return decisionText(value, l10n);
    QStringList items;
    for (const QVariant &v : value.toList()) {
        const QString t = v.toString().trimmed();
        if (!t.isEmpty())
            items << t;
    }
    return items.isEmpty() ? l10n.unknown() : items.join(QStringLiteral(", "));
}

} // namespace

// Only a missing value is unknown; a known 0 gives "0 bps". Megabits keep one decimal and kilobits
// none, so 128,400 gives "128 Kbps".
QString formatBitrate(std::optional<std::int64_t> bps, const AppLocalizations &l10n)
{
    if (!bps)
        return l10n.unknown();
    if (*bps >= 1'000'000)
        return QString::number(double(*bps) / 1e6, 'f', 1) + QStringLiteral(" Mbps");
    if (*bps < 1000)
        return QString::number(*bps) + QStringLiteral(" bps");
    return QString::number(double(*bps) / 1e3, 'f', 0) + QStringLiteral(" Kbps");
}

// Counts 6 and 8 are taken as the usual surround layouts; the layout itself is not looked at. Any
// other count, such as 3, is shown as a number of channels.
QString formatChannels(std::optional<std::int64_t> channels, const AppLocalizations &l10n)
{
    if (!channels)
        return l10n.unknown();
    switch (*channels) {
    case 1: return l10n.mono();
    case 2: return l10n.stereo();
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return l10n.channelsCount(int(*channels));
    }
}

// The shared label helper is asked first, with the upper-cased codec as fallback. The comparisons
// below are case-sensitive and match the whole label, so "EAC3" is spelled out while a label with
// any addition passes through unchanged. With neither label nor codec the result is empty.
QString formatAudioCodec(const MediaStream &stream)
{
    const std::optional<QString> codec = infoText(stream.codec);
    QString label = audioLabelFromProfileCodec(infoText(stream.profile), codec)
                        .value_or(codec.value_or(QString()).toUpper());
    if (label == QLatin1String("EAC3"))
        return QStringLiteral("E-AC3 (Dolby Digital Plus)");
    if (label == QLatin1String("AC3"))
        return QStringLiteral("AC3 (Dolby Digital)");
    if (label == QLatin1String("TRUEHD"))
        return QStringLiteral("TrueHD");
    return label;
}

// Profile and level are added independently: "hevc" with "Main 10" and "150" gives "HEVC (H.265)
// Main 10@L150", and without a profile "HEVC (H.265)@L150". Codecs not named here are only
// upper-cased.
QString formatVideoCodec(const MediaStream &stream)
{
    QString codec = stream.codec.toUpper();
    if (codec == QLatin1String("HEVC"))
        codec = QStringLiteral("HEVC (H.265)");
    else if (codec == QLatin1String("H264") || codec == QLatin1String("AVC"))
        codec = QStringLiteral("AVC (H.264)");
    if (!stream.profile.isEmpty())
        codec += QLatin1Char(' ') + stream.profile;
    if (!stream.level.isEmpty())
        codec += QStringLiteral("@L") + stream.level;
    return codec;
}

// No value means that the row is left out, which is the case for another engine or while the
// status is not known. Statuses without a case of their own read as failed.
std::optional<QString> hdrOutputRow(bool mpvEngine, std::optional<HdrOutputStatus> status, bool tonemapped,
                                    const AppLocalizations &l10n)
{
    if (!mpvEngine || !status)
        return std::nullopt;
    switch (*status) {
    case HdrOutputStatus::active:
        return tonemapped ? l10n.hdrOutputActiveTonemapped() : l10n.hdrOutputActive(QStringLiteral("HDR10 (PQ, BT.2020)"));
    case HdrOutputStatus::disabledByPreference: return l10n.hdrOutputDisabled();
    case HdrOutputStatus::displayNotInHdrMode: return l10n.hdrOutputDisplayNotHdr();
    case HdrOutputStatus::contentIsSdr: return l10n.hdrOutputContentSdr();
    default: return l10n.hdrOutputFailed();
    }
}

// The pattern matches the empty place between the two letters, so the blank is inserted and no
// letter is lost: "VideoCodecNotSupported" becomes "Video Codec Not Supported". A run of capitals
// stays together, as in "HDRType".
QString splitCamelCase(const QString &text)
{
    static const QRegularExpression boundary(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
    return QString(text).replace(boundary, QStringLiteral(" "));
}

// The stream and source pointers used throughout point into the local lists, so those lists must
// not change once a pointer has been taken. The result holds its own strings and does not depend
// on them.
QList<StreamInfoSection> sections(const StreamInfoInputs &in, const AppLocalizations &l10n)
{
    MediaStreamList streams;
    MediaSourceList sources;
    const MediaSource *source = nullptr;
    if (in.current && in.current->kind() == QueueEntry::Kind::item) {
        const AggregatedItem record = playing::recordOf(*in.current);
        // The resolution's streams come first, as they belong to what is being played; the item's
        // own record fills in when there are none.
        if (in.resolution)
            streams = in.resolution->mediaStreams;
        if (streams.empty())
            streams = record.mediaStreams();
        sources = record.mediaSources();
        // The source is matched by the id in the resolution. With no id, or one the record does
        // not list, the first source is used.
        const QString wanted = in.resolution ? in.resolution->mediaSourceId : QString();
        for (const MediaSource &s : sources) {
            if (!wanted.isEmpty() && s.id == wanted) {
                source = &s;
                break;
            }
        }
        if (!source && !sources.empty())
            source = &sources.front();
    } else if (in.current && in.current->kind() == QueueEntry::Kind::itemMap && in.offline) {
        streams = in.offline->mediaStreams();
        sources = in.offline->mediaSources();
        if (!sources.empty())
            source = &sources.front();
    }
    // Stands in when no source was found, so the code below can read src without a null test and
    // simply finds empty fields. It must live as long as src.
    const MediaSource empty;
    const MediaSource &src = source ? *source : empty;
    const MediaStream *video = tarvo::pickStream(streams, QLatin1String("Video"), std::nullopt);
    const MediaStream *audio = tarvo::pickStream(streams, QLatin1String("Audio"), in.audioIndex);
    // Only -1 means off. A missing index still goes to pickStream, as it does for audio.
    const MediaStream *subtitle =
        in.subtitleIndex == -1 ? nullptr : tarvo::pickStream(streams, QLatin1String("Subtitle"), in.subtitleIndex);
    const bool transcoded = in.resolution && in.resolution->playMethod == StreamPlayMethod::transcode;
    // Stays empty unless the server transcodes, which also keeps the transcoding section away in
    // direct playback.
    const std::optional<DeliveredFormat> delivered = transcoded ? in.resolution->deliveredFormat() : std::nullopt;

    // Prefers the display title, then the language, then the unknown label.
    const auto trackName = [&l10n](const MediaStream &stream) {
        return !stream.displayTitle.isEmpty() ? stream.displayTitle
               : !stream.language.isEmpty()   ? stream.language
                                              : l10n.unknown();
    };

    QList<StreamInfoSection> out;
    auto add = [&out](StreamInfoSection section) {
        if (!section.rows.isEmpty())
            out << section;
    };

    // Playback.
    StreamInfoSection playback{l10n.playback(), {}};
    // The name is tried in order from the source's path, the id of an offline entry read as a
    // path, and the source's own name. Each step runs only if the ones before it gave nothing.
    QString fileName;
    if (!src.path.isEmpty())
        fileName = lastPathPart(src.path);
    if (fileName.isEmpty() && in.current && in.current->kind() == QueueEntry::Kind::offlineId)
        fileName = lastPathPart(in.current->id());
    if (fileName.isEmpty())
        fileName = src.name.trimmed();
    playback.rows << StreamInfoRow{QStringLiteral("File Name"), fileName.isEmpty() ? l10n.unknown() : fileName, false};
    playback.rows << StreamInfoRow{
        l10n.playMethod(),
        playbackMethodLabel(l10n, in.resolution ? std::optional(in.resolution->playMethod) : std::nullopt,
                            in.resolution ? in.resolution->transcodingReasons : QStringList(), in.bringupPlayMethod),
        true};
    // transcoded is true only when there is a resolution, so it can be dereferenced here without a
    // test.
    if (transcoded && !in.resolution->transcodingReasons.isEmpty()) {
        QStringList reasons;
        for (const QString &r : in.resolution->transcodingReasons)
            reasons << splitCamelCase(r);
        playback.rows << StreamInfoRow{l10n.transcodeReasons(), reasons.join(QStringLiteral(", ")), false};
    }
    playback.rows << StreamInfoRow{l10n.player(), in.mpvEngine ? QStringLiteral("libmpv") : l10n.unknown(), false};
    playback.rows << StreamInfoRow{l10n.container(), src.container.isEmpty() ? l10n.unknown() : src.container.toUpper(), false};
    // The delivered total wins when the server reports one. Otherwise the cap is shown if one is
    // set, and the source's own bitrate if not. The row is highlighted whenever a cap is set, even
    // when the figure shown is the delivered one.
    QString effective;
    if (delivered && delivered->totalBitrate)
        effective = formatBitrate(delivered->totalBitrate, l10n);
    else if (!in.bitrateCapMbps)
        effective = formatBitrate(src.bitrate, l10n);
    else
        effective = l10n.bitrateValueMbps(int(*in.bitrateCapMbps));
    playback.rows << StreamInfoRow{l10n.bitrate(), effective, in.bitrateCapMbps.has_value()};
    // The cap gets a row of its own because the row above may show the delivered total instead.
    if (in.bitrateCapMbps)
        playback.rows << StreamInfoRow{l10n.bitrateOverride(), l10n.bitrateValueMbps(int(*in.bitrateCapMbps)), true};
    add(playback);

    // What the server delivers.
    if (delivered) {
        StreamInfoSection t{l10n.transcoding(), {}};
        // Only the fields the server reported get a row. If it reported none of these, add() drops
        // the section.
        if (delivered->container)
            t.rows << StreamInfoRow{l10n.container(), delivered->container->toUpper(), false};
        if (delivered->videoCodec)
            t.rows << StreamInfoRow{l10n.videoHeading(), delivered->videoCodec->toUpper(), false};
        if (delivered->videoBitrate)
            t.rows << StreamInfoRow{l10n.videoBitrate(), formatBitrate(delivered->videoBitrate, l10n), false};
        if (delivered->audioCodec)
            t.rows << StreamInfoRow{l10n.audioLabel(), delivered->audioCodec->toUpper(), false};
        if (delivered->audioBitrate)
            t.rows << StreamInfoRow{l10n.audioBitrate(), formatBitrate(delivered->audioBitrate, l10n), false};
        add(t);
    }

    if (video) {
        StreamInfoSection v{l10n.videoHeading(), {}};
        // An unknown side shows as a question mark, so a width of 1920 without a height gives
        // "1920×?".
        const auto dimension = [](const std::optional<std::int64_t> &v) {
            return v ? QString::number(*v) : QStringLiteral("?");
        };
        QString resolution = dimension(video->width) + QStringLiteral("×") + dimension(video->height);
        // Rounded to the nearest whole rate: 23.976 is shown as 24fps.
        if (video->realFrameRate)
            resolution += QStringLiteral(" @ ") + QString::number(std::llround(*video->realFrameRate)) + QStringLiteral("fps");
        v.rows << StreamInfoRow{l10n.resolution(), resolution, false};
        v.rows << StreamInfoRow{l10n.hdr(), videoRangeLabel(*video), false};
        // The row above describes the content's range; this one tells what becomes of it on
        // output, and is present only if the engine has a status.
        if (const std::optional<QString> hdr = hdrOutputRow(in.mpvEngine, in.hdrStatus, in.hdrTonemapped, l10n))
            v.rows << StreamInfoRow{l10n.hdrOutput(), *hdr, false};
        v.rows << StreamInfoRow{l10n.codec(), formatVideoCodec(*video), false};
        if (video->bitRate)
            v.rows << StreamInfoRow{l10n.videoBitrate(), formatBitrate(video->bitRate, l10n), false};
        add(v);
    }
    if (audio) {
        StreamInfoSection a{l10n.audioLabel(), {}};
        a.rows << StreamInfoRow{l10n.track(), trackName(*audio), false};
        a.rows << StreamInfoRow{l10n.codec(), formatAudioCodec(*audio), false};
        a.rows << StreamInfoRow{l10n.channels(), formatChannels(audio->channels, l10n), false};
        if (audio->bitRate)
            a.rows << StreamInfoRow{l10n.audioBitrate(), formatBitrate(audio->bitRate, l10n), false};
        // Dividing by 1000.0 keeps the fraction: 44,100 gives "44.1 kHz", where a whole-number
        // division would lose the last digit.
        if (audio->sampleRate)
            a.rows << StreamInfoRow{l10n.sampleRate(), QString::number(*audio->sampleRate / 1000.0, 'f', 1) + QStringLiteral(" kHz"),
                                    false};
        add(a);
    }
    if (subtitle) {
        StreamInfoSection s{l10n.subtitlesLabel(), {}};
        s.rows << StreamInfoRow{l10n.track(), trackName(*subtitle), false};
        // The upper-casing applies to the unknown label as well as to a codec.
        s.rows << StreamInfoRow{l10n.format_(), (subtitle->codec.isEmpty() ? l10n.unknown() : subtitle->codec).toUpper(), false};
        s.rows << StreamInfoRow{l10n.type(), subtitle->isExternal ? l10n.external() : l10n.embedded(), false};
        add(s);
    }

    // The last decision may belong to something played earlier, so it is shown only if its source
    // id equals the current one. When either id is missing they cannot be compared, and the
    // decision is shown.
    if (in.lastDecision) {
        const QVariantMap &d = *in.lastDecision;
        const QString decisionSource = d.value(QStringLiteral("mediaSourceId")).toString();
        QString currentSource = in.resolution ? in.resolution->mediaSourceId : QString();
        // Without an id from the resolution, the source chosen above supplies it.
        if (currentSource.isEmpty())
            currentSource = src.id;
        if (decisionSource.isEmpty() || currentSource.isEmpty() || decisionSource == currentSource) {
            StreamInfoSection g{l10n.settingsAudioDiagnostics(), {}};
            // Adds its row even when the key is absent, with the unknown label as value, so this
            // section has a fixed set of rows apart from the bitrate at its end.
            auto text = [&](const QString &label, const char *key) {
                g.rows << StreamInfoRow{label, decisionText(d.value(QLatin1String(key)), l10n), false};
            };
            auto list = [&](const QString &label, const char *key) {
                g.rows << StreamInfoRow{label, decisionList(d.value(QLatin1String(key)), l10n), false};
            };
            text(l10n.player(), "backend");
            text(l10n.playMethod(), "playMethod");
            list(l10n.transcodeReasons(), "transcodingReasons");
            text(l10n.container(), "container");
            text(l10n.videoCodec(), "videoCodec");
            text(l10n.profile(), "videoProfile");
            text(l10n.settingsAudioDiagnosticsVideoLevel(), "videoLevel");
            text(l10n.settingsAudioDiagnosticsVideoRange(), "videoRange");
            text(l10n.audioCodec(), "audioCodec");
            text(l10n.profile(), "audioProfile");
            text(l10n.channels(), "audioChannels");
            text(l10n.settingsAudioDiagnosticsSubtitleCodec(), "subtitleCodec");
            list(l10n.settingsAudioDiagnosticsAllowedAudioCodecs(), "allowedAudioCodecs");
            list(l10n.settingsAudioDiagnosticsHlsMpegTsAudioCodecs(), "hlsMpegTsAudioCodecs");
            list(l10n.settingsAudioDiagnosticsHlsFmp4AudioCodecs(), "hlsFmp4AudioCodecs");
            list(l10n.settingsAudioDiagnosticsAudioSpdifPassthrough(), "audioSpdifCodecs");
            text(l10n.settingsAudioDiagnosticsActiveAudioRoute(), "activeRouteType");
            // toBool() would also accept numbers and text, so the type is tested too: the string
            // "true" reads as no.
            g.rows << StreamInfoRow{l10n.settingsAudioDiagnosticsRouteHdAudioSupport(),
                                    d.value(QStringLiteral("routeSupportsHdAudio")).toBool()
                                            && d.value(QStringLiteral("routeSupportsHdAudio")).typeId() == QMetaType::Bool
                                        ? l10n.settingsEnabledOnThisDevice()
                                        : l10n.no(),
                                    false};
            const QVariant max = d.value(QStringLiteral("maxStreamingBitrate"));
            bool numeric = false;
            const double maxValue = max.toDouble(&numeric);
            if (max.isValid() && numeric && max.typeId() != QMetaType::QString)
                g.rows << StreamInfoRow{l10n.maxStreamingBitrate(), formatBitrate(std::int64_t(maxValue), l10n), false};
            add(g);
        }
    }
    return out;
}

} // namespace tarvo::streaminfo
