#include "data/viewmodels/detail_technical.h"

#include "data/models/resolution_label.h"
#include "data/text/time_labels.h"
#include "data/tracks/remote_subtitles.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tarvo {

namespace {

const Json *firstStreamOfType(const std::vector<Json> &streams, std::string_view type)
{
    for (const Json &s : streams)
        if (jsonread::strView(jsonread::find(s, "Type")) == type)
            return &s;
    return nullptr;
}

std::optional<QString> nonEmptyText(const Json *stream, std::string_view key)
{
    if (!stream)
        return std::nullopt;
    const Json *v = jsonread::find(*stream, key);
    if (!jsonread::isString(v) || v->get_ref<const std::string &>().empty())
        return std::nullopt;
    return jsonread::str(v);
}

std::optional<std::int64_t> jsonInteger(const Json *v)
{
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<std::int64_t>();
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
    default: return QString::number(channels) + QStringLiteral("ch");
    }
}

} // namespace

std::optional<Json> selectedMediaSourceForItem(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    const std::vector<Json> sources = jsonread::listOfMaps(item.raw("MediaSources"));
    if (sources.empty())
        return std::nullopt;
    if (mediaSourceId && !mediaSourceId->isEmpty()) {
        for (const Json &source : sources)
            if (jsonread::idText(jsonread::find(source, "Id")) == *mediaSourceId)
                return source;
    }
    return sources.front();
}

std::vector<Json> mediaStreamsForItem(const AggregatedItem &item, const Json *mediaSource)
{
    if (mediaSource) {
        std::vector<Json> own = jsonread::listOfMaps(jsonread::find(*mediaSource, "MediaStreams"));
        if (!own.empty())
            return own;
    }
    return jsonread::listOfMaps(item.raw("MediaStreams"));
}

std::optional<QString> resolutionFromStreams(const std::vector<Json> &streams)
{
    const Json *video = firstStreamOfType(streams, "Video");
    if (!video)
        return std::nullopt;
    const auto w = jsonInteger(jsonread::find(*video, "Width"));
    const auto h = jsonInteger(jsonread::find(*video, "Height"));
    if (!w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    return resolutionLabel(*w, *h, jsonread::isTrue(jsonread::find(*video, "IsInterlaced")));
}

std::optional<QString> hdrFromStreams(const std::vector<Json> &streams)
{
    return upper(nonEmptyText(firstStreamOfType(streams, "Video"), "VideoRangeType"));
}

std::optional<QString> codecFromStreams(const std::vector<Json> &streams)
{
    return upper(nonEmptyText(firstStreamOfType(streams, "Video"), "Codec"));
}

std::optional<QString> audioLabelFromStreams(const std::vector<Json> &streams)
{
    const Json *audio = firstStreamOfType(streams, "Audio");
    if (!audio)
        return std::nullopt;
    const Json *profile = jsonread::find(*audio, "Profile");
    const Json *codec = jsonread::find(*audio, "Codec");
    return audioLabelFromProfileCodec(jsonread::isString(profile) ? std::optional(jsonread::str(profile)) : std::nullopt,
                                      jsonread::isString(codec) ? std::optional(jsonread::str(codec)) : std::nullopt);
}

std::optional<QString> channelLayoutFromStreams(const std::vector<Json> &streams)
{
    const Json *audio = firstStreamOfType(streams, "Audio");
    if (!audio)
        return std::nullopt;
    if (auto layout = nonEmptyText(audio, "ChannelLayout"))
        return layout;
    if (const auto channels = jsonInteger(jsonread::find(*audio, "Channels")))
        return channelCountLabel(*channels);
    return std::nullopt;
}

std::optional<QString> fileSizeLabel(std::int64_t bytes)
{
    if (bytes <= 0)
        return std::nullopt;
    const double megabytes = double(bytes) / 1048576.0;
    if (megabytes > 999.0)
        return QString::number(megabytes / 1024.0, 'f', 2) + QStringLiteral(" GB");
    return QString::number(megabytes, 'f', 0) + QStringLiteral(" MB");
}

TechnicalDetails technicalDetailsFor(const AggregatedItem &item, const Json *mediaSource)
{
    const std::vector<Json> streams = mediaStreamsForItem(item, mediaSource);
    TechnicalDetails out;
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
        size = jsonInteger(jsonread::find(*mediaSource, "Size"));
    if (!size) {
        const std::vector<Json> sources = jsonread::listOfMaps(item.raw("MediaSources"));
        if (!sources.empty())
            size = jsonInteger(jsonread::find(sources.front(), "Size"));
    }
    const std::string_view type = item.rawType();
    if (size && type != "Series" && type != "Season")
        out.fileSize = fileSizeLabel(*size);
    return out;
}

std::optional<Micros> runtimeForItem(const AggregatedItem &item, const Json *mediaSource)
{
    if (mediaSource) {
        const Json *ticks = jsonread::find(*mediaSource, "RunTimeTicks");
        if (ticks && ticks->is_number() && ticks->get<double>() > 0)
            return Micros(jsonread::toInt(ticks).value_or(0) / 10);
    }
    return item.runtime();
}

QString endsAtLabel(const AggregatedItem &item, Micros runtime, bool use24Hour, const QDateTime &now)
{
    Micros remaining = runtime;
    const std::optional<double> played = item.playedPercentage();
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
