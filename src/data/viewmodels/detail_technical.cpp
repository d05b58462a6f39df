/*
 * Turns an item's media lists into the short texts of a detail page. A caller picks a version with
 * selectedMediaSourceForItem() and hands the pointer to the other functions, which accept null and
 * then use the item's own values. technicalDetailsFor() settles on one stream list, asks each
 * stream helper for a label and falls back to the item when a helper has none. The source and
 * stream lookups return pointers and references into existing lists, not copies, so their owner
 * has to stay alive.
 */
#include "data/viewmodels/detail_technical.h"

#include "data/models/resolution_label.h"
#include "data/text/time_labels.h"
#include "data/tracks/remote_subtitles.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tarvo {

namespace {

// Takes the first stream of the type in list order, whether or not it is the default one. The
// pointer is valid only as long as the list is.
const MediaStream *firstStreamOfType(const MediaStreamList &streams, QLatin1String type)
{
    for (const MediaStream &s : streams)
        if (s.type == type)
            return &s;
    return nullptr;
}

// Turns an empty text into "no value", which is what makes the callers' fallbacks take over.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> upper(std::optional<QString> text)
{
    if (text)
        return text->toUpper();
    return text;
}

QString channelCountLabel(std::int64_t channels)
{
    switch (channels) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("Stereo");
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    // Other counts keep their number: 3 channels give "3ch".
    default: return QString::number(channels) + QStringLiteral("ch");
    }
}

} // namespace

const MediaSource *selectedMediaSourceForItem(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    const MediaSourceList &sources = item.mediaSources();
    if (sources.empty())
        return nullptr;
    // An id that matches no source falls through to the first one, so a non-null result does not
    // prove that the chosen version was found.
    if (mediaSourceId && !mediaSourceId->isEmpty()) {
        for (const MediaSource &source : sources)
            if (source.id == *mediaSourceId)
                return &source;
    }
    return &sources.front();
}

const MediaStreamList &mediaStreamsForItem(const AggregatedItem &item, const MediaSource *mediaSource)
{
    if (mediaSource && !mediaSource->streams.empty())
        return mediaSource->streams;
    return item.mediaStreams();
}

std::optional<QString> resolutionFromStreams(const MediaStreamList &streams)
{
    const MediaStream *video = firstStreamOfType(streams, QLatin1String("Video"));
    if (!video)
        return std::nullopt;
    const auto w = video->width;
    const auto h = video->height;
    // Both sides must be known and positive; half a size gives no label.
    if (!w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    return resolutionLabel(*w, *h, video->isInterlaced);
}

std::optional<QString> hdrFromStreams(const MediaStreamList &streams)
{
    const MediaStream *video = firstStreamOfType(streams, QLatin1String("Video"));
    return video ? upper(nonEmpty(video->videoRangeType)) : std::nullopt;
}

std::optional<QString> codecFromStreams(const MediaStreamList &streams)
{
    const MediaStream *video = firstStreamOfType(streams, QLatin1String("Video"));
    return video ? upper(nonEmpty(video->codec)) : std::nullopt;
}

std::optional<QString> audioLabelFromStreams(const MediaStreamList &streams)
{
    const MediaStream *audio = firstStreamOfType(streams, QLatin1String("Audio"));
    if (!audio)
        return std::nullopt;
    return audioLabelFromProfileCodec(nonEmpty(audio->profile), nonEmpty(audio->codec));
}

std::optional<QString> channelLayoutFromStreams(const MediaStreamList &streams)
{
    const MediaStream *audio = firstStreamOfType(streams, QLatin1String("Audio"));
    if (!audio)
        return std::nullopt;
    // The stream's own layout text wins and is passed on unchanged. Only without it is the count
    // translated, for example 6 to "5.1".
    if (auto layout = nonEmpty(audio->channelLayout))
        return layout;
    if (audio->channels)
        return channelCountLabel(*audio->channels);
    return std::nullopt;
}

std::optional<QString> fileSizeLabel(std::int64_t bytes)
{
    if (bytes <= 0)
        return std::nullopt;
    const double megabytes = double(bytes) / 1048576.0;
    // The switch to GB comes before a full 1024 MB: 1,048,576,000 bytes are 1000 MB and read "0.98
    // GB", while exactly 999 MB still reads "999 MB". Anything under half a megabyte rounds to "0
    // MB".
    if (megabytes > 999.0)
        return QString::number(megabytes / 1024.0, 'f', 2) + QStringLiteral(" GB");
    return QString::number(megabytes, 'f', 0) + QStringLiteral(" MB");
}

TechnicalDetails technicalDetailsFor(const AggregatedItem &item, const MediaSource *mediaSource)
{
    const MediaStreamList &streams = mediaStreamsForItem(item, mediaSource);
    TechnicalDetails out;
    // Missing labels are skipped without a placeholder, so a position in the list does not tell
    // which kind of label stands there. Only the order is fixed: resolution, HDR, codec, audio,
    // channels.
    auto add = [&out](const std::optional<QString> &label) {
        if (label)
            out.labels.append(*label);
    };
    // Each stream label falls back to the item's own reading of its default streams.
    auto resolution = resolutionFromStreams(streams);
    add(resolution ? resolution : item.videoResolution());
    auto hdr = hdrFromStreams(streams);
    add(hdr ? hdr : item.hdrType());
    auto codec = codecFromStreams(streams);
    add(codec ? codec : upper(item.videoCodec()));
    auto audio = audioLabelFromStreams(streams);
    add(audio ? audio : audioLabelFromProfileCodec(item.audioProfile(), item.audioCodec()));
    auto channels = channelLayoutFromStreams(streams);
    add(channels ? channels : item.channelLayout());

    std::optional<std::int64_t> size;
    if (mediaSource)
        size = mediaSource->size;
    // Reached without a source, and also when the given source states no size; the first source
    // then supplies it.
    if (!size && !item.mediaSources().empty())
        size = item.mediaSources().front().size;
    const std::string_view type = item.rawType();
    // A series or season is a group of episodes and not one file, so it gets no size even when one
    // was found.
    if (size && type != "Series" && type != "Season")
        out.fileSize = fileSizeLabel(*size);
    return out;
}

std::optional<Micros> runtimeForItem(const AggregatedItem &item, const MediaSource *mediaSource)
{
    // The default of 0 covers a missing value along with zero and negative ones, and guarantees
    // that the dereference below has a value.
    if (mediaSource && mediaSource->runTimeTicks.value_or(0) > 0)
        return ticksToMicros(*mediaSource->runTimeTicks);
    return item.runtime();
}

QString endsAtLabel(const AggregatedItem &item, Micros runtime, bool use24Hour, const QDateTime &now)
{
    Micros remaining = runtime;
    const std::optional<double> played = item.playedPercentage();
    // A two-hour item played to 25 percent has 90 minutes left. That is 5,400,000,000
    // microseconds, which the division below turns into the 5,400,000 milliseconds addMSecs()
    // expects.
    if (played && *played > 0)
        remaining = Micros(std::llround(double(runtime.count()) * (1.0 - *played / 100.0)));
    const QDateTime end = now.addMSecs(remaining.count() / 1000);
    return formatClockTime(end, use24Hour);
}

bool isReadableBookItem(const AggregatedItem &item)
{
    return item.rawType() == "Book" && jsonread::strView(item.raw("MediaType")) != "Audio";
}

} // namespace tarvo
