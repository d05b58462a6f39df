/*
 * Derives facts from a resolved stream: a fixed name for its play method, the format a transcode
 * delivers, whether it is audio or video, and its normalization gain. The transcode's format is
 * read back from the query of the stream URL, while kind and gain come from the stream list.
 * Nothing here keeps state, so the calls may come in any order.
 */
#include "playback_core/stream_resolution.h"

#include <QUrl>
#include <QUrlQuery>

namespace tarvo {

QString streamPlayMethodName(StreamPlayMethod method)
{
    switch (method) {
    case StreamPlayMethod::directPlay: return QStringLiteral("directPlay");
    case StreamPlayMethod::directStream: return QStringLiteral("directStream");
    case StreamPlayMethod::transcode: return QStringLiteral("transcode");
    }
    return {};
}

namespace {
std::optional<std::int64_t> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<DeliveredFormat> StreamResolutionResult::deliveredFormat() const
{
    if (playMethod != StreamPlayMethod::transcode)
        return std::nullopt;
    const QUrl url(streamUrl);
    QMap<QString, QString> query;
    // Keys match in any letter case and the first of a repeated key wins:
    // VideoCodec=h264&videocodec=hevc gives h264.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (!query.contains(key.toLower()))
            query.insert(key.toLower(), value);
    auto text = [&](const char *key) -> std::optional<QString> {
        const QString v = query.value(QLatin1String(key));
        if (v.isEmpty())
            return std::nullopt;
        return v;
    };
    DeliveredFormat f;
    f.container = text("segmentcontainer");
    if (!f.container)
        f.container = text("container");
    f.videoCodec = text("videocodec");
    f.audioCodec = text("audiocodec");
    f.videoBitrate = integerOf(query.value(QStringLiteral("videobitrate")));
    f.audioBitrate = integerOf(query.value(QStringLiteral("audiobitrate")));
    // One known bitrate is enough: video 4000000 without audio totals 4000000. The maximum counts
    // only when neither parsed, and then only from 1 up.
    if (f.videoBitrate || f.audioBitrate) {
        f.totalBitrate = f.videoBitrate.value_or(0) + f.audioBitrate.value_or(0);
    } else if (const auto max = integerOf(query.value(QStringLiteral("maxstreamingbitrate"))); max && *max >= 1) {
        f.totalBitrate = max;
    }
    return f;
}

MediaKind MediaStreamResolver::detectMediaType(const MediaStreamList &streams, const QString &url)
{
    bool anyAudio = false;
    for (const MediaStream &s : streams) {
        // A video stream decides at once, even when audio streams are listed before it.
        if (s.hasType(QLatin1String("video")))
            return MediaKind::video;
        anyAudio = anyAudio || s.hasType(QLatin1String("audio"));
    }
    if (anyAudio)
        return MediaKind::audio;
    static const char *const audioEndings[] = {".mp3", ".flac", ".aac", ".m4a", ".ogg", ".opus", ".wav", ".alac", ".ape", ".wma"};
    // Only the path is compared, so a query after ".mp3" does not hide the ending; an unknown
    // ending counts as video.
    const QString path = QUrl(url).path().toLower();
    for (const char *ending : audioEndings)
        if (path.endsWith(QLatin1String(ending)))
            return MediaKind::audio;
    return MediaKind::video;
}

std::optional<double> MediaStreamResolver::extractNormalizationGainDb(const MediaStreamList &streams)
{
    for (const MediaStream &s : streams) {
        if (s.hasType(QLatin1String("audio")) && s.normalizationGain)
            return s.normalizationGain;
    }
    return std::nullopt;
}

} // namespace tarvo
