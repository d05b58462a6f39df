/*
 * Works out how much memory the application may spend on a device. A mode name is parsed to a
 * mode, the mode and the memory report give a tier, and the layout and tier give an image cache
 * budget. An explicit mode settles the tier alone; the memory report counts only under auto. The
 * functions keep no state between calls.
 */
#include "util/device/device_performance.h"

#include <cmath>

namespace tarvo {

std::optional<DevicePerformanceMode> parseDevicePerformanceMode(const QString &name)
{
    if (name == QLatin1String("auto"))
        return DevicePerformanceMode::auto_;
    if (name == QLatin1String("standard"))
        return DevicePerformanceMode::standard;
    if (name == QLatin1String("reduced"))
        return DevicePerformanceMode::reduced;
    return std::nullopt;
}

bool deviceMemoryLooksLow(const QVariantMap &deviceMemory)
{
    const QVariant lowRam = deviceMemory.value(QStringLiteral("lowRam"));
    // Only a real boolean counts; a string such as "true" is ignored and the total decides.
    if (lowRam.typeId() == QMetaType::Bool && lowRam.toBool())
        return true;
    const QVariant total = deviceMemory.value(QStringLiteral("totalMem"));
    switch (total.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double value = total.toDouble();
        if (!std::isfinite(value))
            return false;
        // The fraction is dropped before comparing, so 0.5 becomes 0 and counts as unknown, not as
        // low memory.
        const double whole = std::trunc(value);
        return whole > 0 && whole < 1181116006.0;
    }
    default:
        // A missing or non-numeric total is not taken as a sign of low memory.
        return false;
    }
}

DevicePerformanceTier resolveDevicePerformanceTierFor(DevicePerformanceMode mode, const QVariantMap &deviceMemory)
{
    switch (mode) {
    case DevicePerformanceMode::reduced:
        return DevicePerformanceTier::reduced;
    case DevicePerformanceMode::standard:
        return DevicePerformanceTier::standard;
    case DevicePerformanceMode::auto_:
        break;
    }
    return deviceMemoryLooksLow(deviceMemory) ? DevicePerformanceTier::reduced : DevicePerformanceTier::standard;
}

ImageCacheBudget imageCacheBudgetFor(bool isTv, DevicePerformanceTier tier)
{
    constexpr std::int64_t MiB = 1024 * 1024;
    ImageCacheBudget budget;
    budget.maxEntries = isTv ? 500 : 600;
    // The reduced tier overrides the layout for bytes but not for entries: a reduced TV gets 500
    // entries, 32 MiB and 8 MiB idle.
    if (tier == DevicePerformanceTier::reduced)
        budget.maxBytes = 32 * MiB;
    else
        budget.maxBytes = isTv ? 96 * MiB : 256 * MiB;
    budget.maxIdleBytes = tier == DevicePerformanceTier::reduced ? 8 * MiB : isTv ? 16 * MiB : 24 * MiB;
    return budget;
}

} // namespace tarvo
