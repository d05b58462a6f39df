#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

// The answers the router asks of services that other parts of the application
// own (sessions, users, connectivity, preferences, the setup wizard, the
// playback manager, game back-ends). The application wires each one at
// start-up. An unset answer takes the default noted beside it: the defaults
// describe an unrestricted, online session so that every placeholder screen
// is reachable before sign-in exists; the session services replace them.
struct NavigationEnvironment {
    // Current user id; none when nobody is signed in. Default: signed in, id "".
    std::function<std::optional<QString>()> currentUserId;
    // Whether the current user is an administrator. Default: false (the
    // administration area stays closed unless the session says so).
    std::function<bool()> currentUserIsAdministrator;
    // "pref_kids_mode". Default: false.
    std::function<bool()> kidsMode;
    // Connectivity. Defaults: true.
    std::function<bool()> networkUp;
    std::function<bool()> activeServerReachable;
    // Setup-wizard gate for the active client; a throw counts as false. Default: false.
    std::function<bool()> shouldRunSetupWizard;
    // "pref_detail_screen_style" is the classic layout. Default: false.
    std::function<bool()> detailStyleIsClassic;
    // Whether a core runs in the native game player. Default: false.
    std::function<bool(const QString &core)> usesNativeGameBackendFor;

    std::optional<QString> userId() const;
    bool signedIn() const { return userId().has_value(); }
    bool isAdministrator() const;
    bool isKidsMode() const;
    bool isNetworkUp() const;
    bool isActiveServerReachable() const;
    bool setupWizardDue() const;
    bool isDetailStyleClassic() const;
    bool nativeGameBackendFor(const QString &core) const;
};

} // namespace tarvo
