/*
 * Answers both update checks through one function that ignores its three flags and reports an
 * unsupported platform without an update; neither coroutine awaits anything.
 */
#include "data/services/app_update_service.h"

#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

namespace tarvo {

AppUpdateService::AppUpdateService(PreferenceStore *store, UserPreferences *preferences)
    : m_store(store), m_preferences(preferences)
{
}

DesktopUpdateCheckResult AppUpdateService::checkForUpdate(bool, bool, bool) const
{
    return DesktopUpdateCheckResult{DesktopUpdateCheckStatus::unsupportedPlatform, std::nullopt};
}

QCoro::Task<std::optional<DesktopUpdateInfo>> AppUpdateService::checkForUpdateIfDue()
{
    // The scheduled check drops the status and hands on just the optional update, so its caller
    // cannot tell why there is none.
    const DesktopUpdateCheckResult result = checkForUpdate(true, true, true);
    std::optional<DesktopUpdateInfo> update = result.update;
    co_return update;
}

QCoro::Task<DesktopUpdateCheckResult> AppUpdateService::checkForUpdateNowDetailed()
{
    const DesktopUpdateCheckResult result = checkForUpdate(false, false, false);
    co_return result;
}

} // namespace tarvo
