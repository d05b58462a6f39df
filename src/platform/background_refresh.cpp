/*
 * Turns subscription state and settings into one (enabled, wifi-only) pair and passes it to the
 * configure callback. Both setters store their value and end in sync, which drops repeats.
 */
#include "platform/background_refresh.h"

namespace tarvo {

void BackgroundRefresh::configure(bool, bool) {}

QString BackgroundRefresh::refreshStatus() const { return QStringLiteral("unknown"); }

AutoDownloadBackgroundBinding::AutoDownloadBackgroundBinding(Configure configure) : m_configure(std::move(configure)) {}

void AutoDownloadBackgroundBinding::setHasSubscriptions(bool has)
{
    m_hasSubscriptions = has;
    sync();
}

void AutoDownloadBackgroundBinding::setSettings(Settings settings)
{
    m_settings = settings;
    sync();
}

void AutoDownloadBackgroundBinding::sync()
{
    if (!m_attached)
        return;
    const bool enabled = m_hasSubscriptions && m_settings.autoDownloadEnabled && m_settings.backgroundRefresh;
    // Masked by enabled, so changing the Wi-Fi setting while disabled sends nothing new.
    const bool wifiOnly = enabled && m_settings.downloadWifiOnly;
    const std::pair<bool, bool> pair{enabled, wifiOnly};
    if (m_lastSent == pair)
        return;
    m_lastSent = pair;
    if (m_configure)
        m_configure(enabled, wifiOnly);
}

void AutoDownloadBackgroundBinding::detach(bool clear)
{
    // Nothing sets this back to true, so later setter calls only store their values.
    m_attached = false;
    if (!clear)
        return;
    m_lastSent.reset();
    if (m_configure)
        m_configure(false, false);
}

} // namespace tarvo
