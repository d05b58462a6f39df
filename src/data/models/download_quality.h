/*
 * Declares the download qualities and sources with the free functions that turn them into stored
 * names, labels, encoding limits and display texts. The limits are optional because the original
 * quality sets none.
 */
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvo {

// The order is also the row order of the preset table, so a new or moved enumerator needs the same
// change there.
enum class DownloadQuality { original, high1080p, medium720p, low480p, mobile360p };
enum class DownloadSource { autoDownload, manual };

DownloadQuality downloadQualityFromName(const std::optional<QString> &name);
QString downloadQualityName(DownloadQuality quality);
QString downloadQualityLabel(DownloadQuality quality);
std::optional<std::int64_t> downloadQualityVideoBitRate(DownloadQuality quality);
std::optional<std::int64_t> downloadQualityAudioBitRate(DownloadQuality quality);
std::optional<std::int64_t> downloadQualityTotalBitRate(DownloadQuality quality);
std::optional<int> downloadQualityMaxWidth(DownloadQuality quality);
// "mp4", "hevc", "aac", 2 channels for every preset but original.
std::optional<QString> downloadQualityContainer(DownloadQuality quality);
std::optional<QString> downloadQualityVideoCodec(DownloadQuality quality);
std::optional<QString> downloadQualityAudioCodec(DownloadQuality quality);
std::optional<int> downloadQualityAudioChannels(DownloadQuality quality);
QString downloadQualityEncodingInfo(DownloadQuality quality);
// Gives "Varies" for original, otherwise a rounded figure from the total bit rate, such as "~913
// MB/hr".
QString downloadQualityEstimatedSizePerHour(DownloadQuality quality);

// Stored names: "auto" and "manual".
DownloadSource downloadSourceFromName(const std::optional<QString> &name);
QString downloadSourceName(DownloadSource source);

} // namespace tarvo
