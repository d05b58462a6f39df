#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvo {

class PreferenceStore;

// Capability maps probed on an earlier run, kept in the preference store as
// JSON objects under their keys. Only the probes of mobile platforms write
// them; this platform reads what may be there.
class DeviceCapabilityCache {
public:
    static constexpr const char *kAudioKey = "device_capability_audio";
    // A stored text longer than this counts as none.
    static constexpr qsizetype kMaxStoredBytes = 64 * 1024;

    explicit DeviceCapabilityCache(std::shared_ptr<PreferenceStore> store);

    // The map stored under the key; none when nothing usable is stored.
    std::optional<QVariantMap> readMap(const QString &key) const;

private:
    std::shared_ptr<PreferenceStore> m_store;
};

} // namespace tarvo
