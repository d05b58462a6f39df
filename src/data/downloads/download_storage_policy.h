#pragma once

// The downloads' storage policy: a download is refused when what the
// downloads use, what the transfers under way have reserved and its own
// estimate pass "download_storage_limit_mb" (no limit below 1 MB), or, where
// the free space of the download folder's drive is known, when its estimate
// and the reserved bytes leave less than a 200 MiB margin of it. The
// auto-downloads plan within the room both leave.

#include <QString>

#include <optional>

namespace tarvo {

struct DownloadStorageUse {
    int limitMb = 0;
    qint64 usedBytes = 0;
    qint64 reservedBytes = 0;
    // Free bytes on the download folder's drive; none when unknown.
    std::optional<qint64> freeBytes;
    bool limited() const { return limitMb >= 1; }
};

// What the drive keeps free beside the downloads.
inline constexpr qint64 kDownloadDeviceMargin = 209715200; // 200 MiB

// The refusal's text, in the catalogue's words, when a download of
// `estimate` bytes would pass the limit or not fit on the drive.
std::optional<QString> downloadStorageRefusal(const DownloadStorageUse &use, qint64 estimate);
// The bytes the limit and the drive still leave (never below 0); none
// without a limit and without a known free space.
std::optional<qint64> downloadStorageHeadroom(const DownloadStorageUse &use);

} // namespace tarvo
