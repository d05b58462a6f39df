#include "data/downloads/download_storage_policy.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace tarvo {

std::optional<QString> downloadStorageRefusal(const DownloadStorageUse &use, qint64 estimate)
{
    if (use.limited() && use.usedBytes + use.reservedBytes + estimate > qint64(use.limitMb) * 1048576)
        return currentAppLocalizations().downloadStorageLimitReached();
    return std::nullopt;
}

std::optional<qint64> downloadStorageHeadroom(const DownloadStorageUse &use)
{
    if (!use.limited())
        return std::nullopt;
    return std::clamp<qint64>(qint64(use.limitMb) * 1048576 - use.usedBytes - use.reservedBytes, 0, qint64(1) << 62);
}

} // namespace tarvo
