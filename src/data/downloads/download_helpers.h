#pragma once

#include "data/models/aggregated_item.h"
#include "data/models/download_quality.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace tarvo {

class UserPreferences;

// The fields of a downloaded row that the grouping and labels read.
struct DownloadRowInfo {
    QString itemId;
    QString type;
    QString name;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<std::int64_t> indexNumber;
    std::optional<std::int64_t> parentIndexNumber;
    std::int64_t fileSizeBytes = 0;
};

struct DownloadGroupInfo {
    QString key;
    QString title;
    std::optional<QString> seriesId;
    std::vector<DownloadRowInfo> rows;
    std::int64_t totalBytes() const;
};

struct DownloadPathSplit {
    QString baseDirectory = QStringLiteral("root");
    QString directory;
    QString fileName;
};

std::optional<std::chrono::microseconds> runtimeForEstimate(const AggregatedItem &item);
std::int64_t sourceSizeBytes(const AggregatedItem &item);
std::optional<std::int64_t> estimateTranscodedSizeBytes(const AggregatedItem &item, DownloadQuality quality);
std::int64_t estimateDownloadSizeBytes(const AggregatedItem &item, DownloadQuality quality);
QString formatBytes(std::int64_t bytes);
// formatBytes as one left-to-right whole, for a size inside a sentence: in a
// right-to-left one its figure stays before its unit ("134.4 MB", not "MB 134.4").
QString formatBytesInText(std::int64_t bytes);
QString formatEta(std::int64_t seconds);
// Windows path rules: both separators, "." and ".." resolved.
DownloadPathSplit splitDownloadPath(const QString &path);

bool showsTvDownloadActions(bool isTvLayout, bool tvOfflineDownloads);
bool userCanDownload(bool showsTvActions, std::optional<bool> currentUserCanDownload);
// With the current layout (PlatformDetection) and the setting "tv_offline_downloads".
bool showsTvDownloadActions(const UserPreferences &preferences);
// currentUserCanDownload: the current user's stored "canDownload" (absent without a user).
bool userCanDownload(const UserPreferences &preferences, std::optional<bool> currentUserCanDownload);

std::vector<DownloadGroupInfo> groupDownloads(const std::vector<DownloadRowInfo> &rows);
std::optional<QString> episodeNumberLabel(const DownloadRowInfo &row);
QString downloadNotificationLabel(std::optional<std::int64_t> episode, const QString &name,
                                  std::optional<std::int64_t> season, const std::optional<QString> &seriesName);

} // namespace tarvo
