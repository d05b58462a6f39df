/*
 * Answers the router's questions by calling the function wired for each one, or by returning a
 * fixed default when none is set. The functions are called anew on every query, so nothing is
 * cached here.
 */
#include "ui/navigation/navigation_environment.h"

#include "ui/navigation/navigation_log.h"

#include <server_core/errors.h>

#include <exception>

namespace tarvo {

std::optional<QString> NavigationEnvironment::userId() const
{
    // An unset function yields an empty id, which still counts as signed in; only a nullopt from
    // the wired function means signed out.
    return currentUserId ? currentUserId() : std::optional<QString>(QString());
}

bool NavigationEnvironment::isAdministrator() const
{
    return currentUserIsAdministrator ? currentUserIsAdministrator() : false;
}

bool NavigationEnvironment::isKidsMode() const { return kidsMode ? kidsMode() : false; }

bool NavigationEnvironment::isNetworkUp() const { return networkUp ? networkUp() : true; }

bool NavigationEnvironment::isActiveServerReachable() const
{
    return activeServerReachable ? activeServerReachable() : true;
}

bool NavigationEnvironment::setupWizardDue() const
{
    if (!shouldRunSetupWizard)
        return false;
    // A failing check is logged and read as "not due", so the exception never reaches the caller.
    try {
        return shouldRunSetupWizard();
    } catch (const std::exception &e) {
        qCDebug(lcNavigation) << "setup wizard check failed:" << e.what();
        return false;
    } catch (...) {
        qCDebug(lcNavigation) << "setup wizard check failed:" << failureReason();
        return false;
    }
}

bool NavigationEnvironment::isDetailStyleClassic() const
{
    return detailStyleIsClassic ? detailStyleIsClassic() : false;
}

bool NavigationEnvironment::nativeGameBackendFor(const QString &core) const
{
    return usesNativeGameBackendFor ? usesNativeGameBackendFor(core) : false;
}

} // namespace tarvo
