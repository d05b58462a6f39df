#pragma once

// Preference reads and fire-and-forget writes of the chrome. Without
// preferences (early start, some tests) reads give the declared defaults and
// writes do nothing.

#include "preference/user_preferences.h"
#include "ui/components/chrome/chrome_services.h"

namespace tarvo::chrome {

template <class P>
auto pref(const ChromeServices &services, const P &preference) -> std::decay_t<decltype(preference.defaultValue())>
{
    if (UserPreferences *prefs = services.preferences())
        return prefs->get(preference);
    return preference.defaultValue();
}

// Started and not awaited; the store notifies when the write completed.
template <class P, class V>
void writePref(const ChromeServices &services, const P &preference, V value)
{
    if (UserPreferences *prefs = services.preferences())
        prefs->set(preference, value);
}

} // namespace tarvo::chrome
