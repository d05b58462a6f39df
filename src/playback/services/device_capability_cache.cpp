/*
 * Reads a capability map back from the preference store. Each check that fails ends in no map;
 * only text that is too large or unreadable is also logged, as an absent entry is no error.
 */
#include "playback/services/device_capability_cache.h"

#include <typed_preference_store/preference_store.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcCapabilityCache, "tarvotv.playback.capabilities")

DeviceCapabilityCache::DeviceCapabilityCache(std::shared_ptr<PreferenceStore> store) : m_store(std::move(store)) {}

std::optional<QVariantMap> DeviceCapabilityCache::readMap(const QString &key) const
{
    if (!m_store || !m_store->isInitialized())
        return std::nullopt;
    const std::optional<QString> stored = m_store->getString(key);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const QByteArray bytes = stored->toUtf8();
    // Measured after the UTF-8 conversion, since the limit counts bytes: 40,000 letters "é" make
    // 80,000 bytes and exceed the 65,536 allowed.
    if (bytes.size() > kMaxStoredBytes) {
        qCWarning(lcCapabilityCache) << "stored capabilities too large:" << key;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON can still be an array, which parses without error but has no keys to map.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcCapabilityCache) << "stored capabilities unreadable:" << key;
        return std::nullopt;
    }
    return doc.object().toVariantMap();
}

} // namespace tarvo
