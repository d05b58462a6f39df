/*
 * Maps each download quality to its stored name, label and encoding limits through one table, and
 * derives the size estimate and the encoding text from those values. The original quality has no
 * limits, so its numeric and codec getters give none, and callers must handle that before
 * dereferencing. Stored names are read back leniently: an unknown one falls to a default instead
 * of failing.
 */
#include "data/models/download_quality.h"

#include <cmath>

namespace tarvo {

namespace {

struct Preset {
    const char *name;
    const char *label;
    std::int64_t video;
    std::int64_t audio;
    int width;
};
// The row order must match the enumerators of DownloadQuality, since preset() uses the enum value
// as the index. The zeros of the first row are placeholders that the getters turn into none.
constexpr Preset kPresets[] = {
    {"original", "Original", 0, 0, 0},
    {"high1080p", "High (1080p)", 4'000'000, 192'000, 1920},
    {"medium720p", "Medium (720p)", 2'000'000, 128'000, 1280},
    {"low480p", "Low (480p)", 1'000'000, 96'000, 854},
    {"mobile360p", "Mobile (360p)", 500'000, 64'000, 640},
};
const Preset &preset(DownloadQuality q) { return kPresets[int(q)]; }
bool isOriginal(DownloadQuality q) { return q == DownloadQuality::original; }
} // namespace

// An absent or unknown name gives original. The loop bound and the cast back to the enum both rely
// on the table having five rows in enum order.
DownloadQuality downloadQualityFromName(const std::optional<QString> &name)
{
    if (name)
        for (int i = 0; i < 5; ++i)
            if (*name == QLatin1String(kPresets[i].name))
                return DownloadQuality(i);
    return DownloadQuality::original;
}

QString downloadQualityName(DownloadQuality q) { return QLatin1String(preset(q).name); }
QString downloadQualityLabel(DownloadQuality q) { return QLatin1String(preset(q).label); }
std::optional<std::int64_t> downloadQualityVideoBitRate(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<std::int64_t>(preset(q).video);
}
std::optional<std::int64_t> downloadQualityAudioBitRate(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<std::int64_t>(preset(q).audio);
}
std::optional<std::int64_t> downloadQualityTotalBitRate(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<std::int64_t>(preset(q).video + preset(q).audio);
}
std::optional<int> downloadQualityMaxWidth(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<int>(preset(q).width);
}
std::optional<QString> downloadQualityContainer(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<QString>(QStringLiteral("mp4"));
}
std::optional<QString> downloadQualityVideoCodec(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<QString>(QStringLiteral("hevc"));
}
std::optional<QString> downloadQualityAudioCodec(DownloadQuality q)
{
    return isOriginal(q) ? std::nullopt : std::optional<QString>(QStringLiteral("aac"));
}
std::optional<int> downloadQualityAudioChannels(DownloadQuality q) { return isOriginal(q) ? std::nullopt : std::optional<int>(2); }

QString downloadQualityEncodingInfo(DownloadQuality q)
{
    // Returning here makes the dereferences below valid, as every other quality has a container
    // and both codecs; those give "MP4 • HEVC/AAC".
    if (isOriginal(q))
        return {};
    return downloadQualityContainer(q)->toUpper() + QStringLiteral(" \u2022 ") + downloadQualityVideoCodec(q)->toUpper()
           + QLatin1Char('/') + downloadQualityAudioCodec(q)->toUpper();
}

QString downloadQualityEstimatedSizePerHour(DownloadQuality q)
{
    const auto total = downloadQualityTotalBitRate(q);
    if (!total)
        return QStringLiteral("Varies");
    // Bits per second become bytes per hour, multiplied before dividing so no fraction is lost
    // early. For medium720p, 2,128,000 * 3600 / 8 is 957,600,000 bytes, under the 1,073,741,824
    // limit, so it reads "~913 MB/hr"; high1080p gives 1,886,400,000 bytes and "~1.8 GB/hr".
    const std::int64_t bytesPerHour = *total * 3600 / 8;
    if (bytesPerHour < 1'073'741'824LL)
        return QStringLiteral("~%1 MB/hr").arg(std::llround(double(bytesPerHour) / 1'048'576.0));
    return QStringLiteral("~%1 GB/hr").arg(double(bytesPerHour) / 1'073'741'824.0, 0, 'f', 1);
}

DownloadSource downloadSourceFromName(const std::optional<QString> &name)
{
    // Only the exact text "auto" selects autoDownload; an absent or unknown name counts as manual.
    return name && *name == QLatin1String("auto") ? DownloadSource::autoDownload : DownloadSource::manual;
}

QString downloadSourceName(DownloadSource s)
{
    return s == DownloadSource::autoDownload ? QStringLiteral("auto") : QStringLiteral("manual");
}

} // namespace tarvo
