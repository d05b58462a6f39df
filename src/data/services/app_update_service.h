#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tarvo {

class PreferenceStore;
class UserPreferences;

enum class DesktopUpdateCheckStatus { unsupportedPlatform };

struct DesktopUpdateInfo {
    QString version;
    QString downloadUrl;
};

struct DesktopUpdateCheckResult {
    DesktopUpdateCheckStatus status = DesktopUpdateCheckStatus::unsupportedPlatform;
    std::optional<DesktopUpdateInfo> update;
};

// The application's update checker. The desktop build has no update channel:
// every check answers at once without a request.
class AppUpdateService {
public:
    AppUpdateService(PreferenceStore *store, UserPreferences *preferences);

    // The scheduled check behind the update banner: none on the desktop.
    QCoro::Task<std::optional<DesktopUpdateInfo>> checkForUpdateIfDue();
    // The settings' check-now action: always unsupportedPlatform on the desktop.
    QCoro::Task<DesktopUpdateCheckResult> checkForUpdateNowDetailed();

private:
    DesktopUpdateCheckResult checkForUpdate(bool respectSchedule, bool showBanner, bool rememberCheck) const;

    // Kept for the platforms that do check; unused here.
    PreferenceStore *m_store;
    UserPreferences *m_preferences;
};

} // namespace tarvo
