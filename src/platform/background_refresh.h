#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tarvo {

class UserPreferences;

// The scheduler of background refreshes that other platforms host natively.
// There is no native side here: configuring does nothing and the status is
// "unknown".
class BackgroundRefresh {
public:
    void configure(bool enabled, bool wifiOnly = false);
    QString refreshStatus() const;
};

// Keeps the background scheduler in step with the automatic-download
// subscriptions and settings; the scheduler is told only when the
// (enabled, wifi-only) pair changes.
class AutoDownloadBackgroundBinding {
public:
    using Configure = std::function<void(bool enabled, bool wifiOnly)>;
    struct Settings {
        bool autoDownloadEnabled = true;
        bool backgroundRefresh = true;
        bool downloadWifiOnly = false;
    };

    explicit AutoDownloadBackgroundBinding(Configure configure);

    void setHasSubscriptions(bool has);
    void setSettings(Settings settings);
    // Stops following; with clear, the scheduler is switched off.
    void detach(bool clear);

    std::optional<std::pair<bool, bool>> lastSent() const { return m_lastSent; }

private:
    void sync();

    Configure m_configure;
    Settings m_settings;
    bool m_hasSubscriptions = false;
    bool m_attached = true;
    std::optional<std::pair<bool, bool>> m_lastSent;
};

} // namespace tarvo
