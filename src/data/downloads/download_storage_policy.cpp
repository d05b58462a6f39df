/*
 * Both functions apply the same two bounds, the configured limit and the drive's free space less
 * the margin, and both charge reserved bytes before they have landed.
 */
#include "data/downloads/download_storage_policy.h"

#include "data/downloads/download_helpers.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace tarvo {

std::optional<QString> downloadStorageRefusal(const DownloadStorageUse &use, qint64 estimate)
{
    // Widening to qint64 before multiplying keeps a limit of 2048 MB or more from overflowing int;
    // landing exactly on the limit still passes.
    if (use.limited() && use.usedBytes + use.reservedBytes + estimate > qint64(use.limitMb) * 1048576)
        return currentAppLocalizations().downloadStorageLimitReached();
    if (use.freeBytes && estimate + use.reservedBytes + kDownloadDeviceMargin > *use.freeBytes)
        return currentAppLocalizations().downloadNotEnoughStorage(formatBytes(estimate), formatBytes(*use.freeBytes));
    return std::nullopt;
}

std::optional<qint64> downloadStorageHeadroom(const DownloadStorageUse &use)
{
    std::optional<qint64> headroom;
    if (use.limited())
        headroom = qint64(use.limitMb) * 1048576 - use.usedBytes - use.reservedBytes;
    if (use.freeBytes) {
        const qint64 device = *use.freeBytes - use.reservedBytes - kDownloadDeviceMargin;
        headroom = headroom ? std::min(*headroom, device) : device;
    }
    if (!headroom)
        return std::nullopt;
    // With 120 MB used of 100, the negative room becomes 0.
    return std::clamp<qint64>(*headroom, 0, qint64(1) << 62);
}

} // namespace tarvo
