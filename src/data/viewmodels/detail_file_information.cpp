/*
 * Builds the text lines that describe one media source: file name, size and container, creation
 * date, video, audio and subtitles. detailFileInformation() sorts the source's streams by kind,
 * joins the details of the first video stream into one line, and has trackLines() write a line for
 * each audio and subtitle track shown. Long track lists are cut to two lines and get a toggle
 * label, with the caller holding the state of that toggle. Missing values are replaced by
 * localized "unknown" texts or left out.
 */
#include "data/viewmodels/detail_file_information.h"

#include "data/text/time_labels.h"
#include "data/viewmodels/detail_technical.h"
#include "l10n/app_localizations.h"

#include <QLocale>

#include <cmath>

namespace tarvo {

namespace {

const QString kJoin = QStringLiteral("  \u2022  ");

// The source's "AverageFrameRate" when its record has no real rate: read
// from the item's own map, where the source lists its streams.
std::optional<double> averageFrameRate(const AggregatedItem &item, const QString &sourceId, std::optional<int> index)
{
    const Json &raw = item.rawData();
    const auto sources = raw.find("MediaSources");
    // Without the index check, a stream that has no "Index" would match a missing index, since two
    // empty optionals compare equal.
    if (!index || sources == raw.end() || !sources->is_array())
        return std::nullopt;
    for (const Json &source : *sources) {
        const Json *id = jsonread::find(source, "Id");
        if (!id || jsonread::idText(id).value_or(QString()) != sourceId)
            continue;
        const Json *streams = jsonread::find(source, "MediaStreams");
        if (!streams || !streams->is_array())
            return std::nullopt;
        for (const Json &stream : *streams) {
            // The first stream with this index settles the result, even when it has no average
            // rate.
            if (jsonread::toInt(jsonread::find(stream, "Index")) == index)
                return jsonread::toNumber(jsonread::find(stream, "AverageFrameRate"));
        }
    }
    return std::nullopt;
}

QString formatLanguage(const QString &language)
{
    return language.isEmpty() ? currentAppLocalizations().unknown() : language.toUpper();
}

QList<DetailTrackLine> trackLines(const QList<const MediaStream *> &streams, std::optional<int> highlighted, bool showAll,
                                  bool subtitles, const AppLocalizations &l10n)
{
    QList<DetailTrackLine> lines;
    // Lists of one or two tracks are shown whole; of five tracks two are shown until showAll is
    // set. The toggle labels in detailFileInformation() rest on the same limit of two, so both
    // have to change together.
    const qsizetype shown = showAll || streams.size() <= 2 ? streams.size() : 2;
    for (qsizetype i = 0; i < shown; ++i) {
        const MediaStream &stream = *streams.at(i);
        DetailTrackLine line;
        // -1 marks a stream without an index.
        line.index = stream.index.value_or(-1);
        // Without a display title the codec stands in: codec "aac" with language "eng" gives "AAC
        // (ENG)", followed by the bracketed marks for default and, for subtitles only, forced.
        line.text = (!stream.displayTitle.isEmpty() ? stream.displayTitle : stream.codec.toUpper())
                    + QStringLiteral(" (") + formatLanguage(stream.language) + u')';
        if (stream.isDefault)
            line.text += QStringLiteral(" [") + l10n.adminMetadataDefault() + u']';
        if (subtitles && stream.isForced)
            line.text += QStringLiteral(" [") + l10n.forced() + u']';
        // The first test keeps a track without an index from being highlighted when nothing is
        // selected, as two empty optionals would be equal.
        line.highlighted = highlighted && stream.index == highlighted;
        lines.append(line);
    }
    return lines;
}

} // namespace

// Splitting at both separators handles Unix and Windows paths alike: "D:\films\a.mkv" gives
// "a.mkv". split() returns at least one part, so last() also works on an empty path and gives
// empty text.
QString detailFileName(const QString &path)
{
    return path.split(u'/').last().split(u'\\').last();
}

// Zero and negative sizes count as unknown, as does a size for which fileSizeLabel() gives no
// label.
QString detailFileSize(std::optional<std::int64_t> bytes, const AppLocalizations &l10n)
{
    if (!bytes || *bytes < 1)
        return l10n.unknownSize();
    return fileSizeLabel(*bytes).value_or(l10n.unknownSize());
}

std::optional<QString> detailFrameRate(std::optional<double> rate)
{
    if (!rate || !std::isfinite(*rate))
        return std::nullopt;
    // Rounds to three decimals, and the 'g' format drops trailing zeros: 23.976024 becomes "23.976
    // fps" and 25.0 becomes "25 fps".
    return QString::number(std::round(*rate * 1000) / 1000, 'g', 12) + QStringLiteral(" fps");
}

DetailFileInformation detailFileInformation(const AggregatedItem &item, const MediaSource &source,
                                            std::optional<int> highlightedAudio, std::optional<int> highlightedSubtitle,
                                            bool showAllAudio, bool showAllSubtitles, const AppLocalizations &l10n)
{
    DetailFileInformation info;
    info.fileName = detailFileName(source.path);
    info.sizeLine = l10n.fileSizeFormat(detailFileSize(source.size, l10n),
                                        source.container.isEmpty() ? l10n.unknown() : source.container.toUpper());
    // The creation time is converted to local time before its date is taken, so the day shown is
    // the user's own. Without a creation date the line stays empty.
    if (const std::optional<QDateTime> created = item.dateCreated())
        info.dateLine = l10n.dateCreatedFormat(
            mediumDateLabel(created->toLocalTime().date(), QLocale(l10n.localeName())));

    QList<const MediaStream *> audio;
    QList<const MediaStream *> subtitles;
    const MediaStream *video = nullptr;
    for (const MediaStream &stream : mediaStreamsForItem(item, &source)) {
        // Only the first video stream is described; a further one matches none of the branches and
        // is passed over.
        if (stream.isVideo() && !video)
            video = &stream;
        else if (stream.isAudio())
            audio.append(&stream);
        else if (stream.isSubtitle())
            subtitles.append(&stream);
    }
    if (video) {
        // Each detail is added only when known, so the line has no gaps. A full one reads "HEVC
        // (Main 10)  •  3840 x 2160  •  23.976 fps  •  10-bit  •  HDR (HDR10)".
        QStringList parts;
        QString codec = video->codec.isEmpty() ? l10n.unknownCodec() : video->codec.toUpper();
        if (!video->profile.isEmpty())
            codec += QStringLiteral(" (") + video->profile + u')';
        parts.append(codec);
        if (video->width && video->height)
            parts.append(QStringLiteral("%1 x %2").arg(*video->width).arg(*video->height));
        // The stream's real rate is preferred; the average is looked up in the item's raw data
        // only when there is none.
        const std::optional<double> rate =
            video->realFrameRate ? video->realFrameRate : averageFrameRate(item, source.id, video->index);
        if (const std::optional<QString> fps = detailFrameRate(rate))
            parts.append(*fps);
        if (video->bitDepth)
            parts.append(QStringLiteral("%1-bit").arg(*video->bitDepth));
        if (!video->videoRange.isEmpty())
            parts.append(video->videoRangeType.isEmpty() ? video->videoRange
                                                         : video->videoRange + QStringLiteral(" (") + video->videoRangeType + u')');
        info.videoLine = parts.join(kJoin);
    }
    // The counts cover all tracks, not just the lines shown, so they stay the same when the list
    // is folded.
    info.audioCount = int(audio.size());
    info.audio = trackLines(audio, highlightedAudio, showAllAudio, false, l10n);
    // With two tracks or fewer nothing is hidden, so the label stays empty.
    if (audio.size() > 2)
        info.audioToggle = showAllAudio ? l10n.showLess() : l10n.showAllAudioTracks(int(audio.size()));
    info.subtitleCount = int(subtitles.size());
    info.subtitles = trackLines(subtitles, highlightedSubtitle, showAllSubtitles, true, l10n);
    if (subtitles.size() > 2)
        info.subtitleToggle = showAllSubtitles ? l10n.showLess() : l10n.showAllSubtitleTracks(int(subtitles.size()));
    return info;
}

} // namespace tarvo
