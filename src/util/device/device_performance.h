#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

#include "preference/preference_enum_types.h"

namespace tarvo {

using DevicePerformanceMode = pref::DevicePerformanceMode;
using DevicePerformanceTier = pref::DevicePerformanceTier;

std::optional<DevicePerformanceMode> parseDevicePerformanceMode(const QString &name);

// A device with little memory is treated as the reduced tier under `auto`.
bool deviceMemoryLooksLow(const QVariantMap &deviceMemory);
DevicePerformanceTier resolveDevicePerformanceTierFor(DevicePerformanceMode mode, const QVariantMap &deviceMemory);

// Size of the in-memory decoded-image cache for a layout and tier.
struct ImageCacheBudget {
    int maxEntries = 0;
    std::int64_t maxBytes = 0;
    // Of it, the decoded images nothing on screen holds any more.
    std::int64_t maxIdleBytes = 0;
};
ImageCacheBudget imageCacheBudgetFor(bool isTv, DevicePerformanceTier tier);

} // namespace tarvo
