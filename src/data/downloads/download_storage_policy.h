#pragma once

// The downloads' storage policy under "download_storage_limit_mb" (no limit
// below 1 MB): a download is refused when what the downloads use, what the
// transfers under way have reserved and its own estimate pass the limit,
// and the auto-downloads plan within the room the limit leaves. The free
// space of the device is the pipeline's own check.

#include <QString>

#include <optional>

namespace tarvo {

struct DownloadStorageUse {
    int limitMb = 0;
    qint64 usedBytes = 0;
    qint64 reservedBytes = 0;
    bool limited() const { return limitMb >= 1; }
};

// The refusal's text when a download of `estimate` bytes would pass the limit.
std::optional<QString> downloadStorageRefusal(const DownloadStorageUse &use, qint64 estimate);
// The bytes the limit still leaves (never below 0); none without a limit.
std::optional<qint64> downloadStorageHeadroom(const DownloadStorageUse &use);

} // namespace tarvo
