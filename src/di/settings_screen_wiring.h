#pragma once

#include <memory>

namespace tarvo {

class AppStateProviders;
class AppThemeController;
class ArtworkStack;
class ServiceRegistry;
class SettingsImageCache;
class SettingsServices;
class ThemeTokens;

// What the settings panel is made with: the preferences (kids mode and the
// kids PIN's store), the companion plugin's offers, the PIN prompts, the
// signed-in user and whether that user administers the server, and the
// platform's and theme's answers that decide which settings exist, the
// theme store and the theme choice.
std::unique_ptr<SettingsServices> settingsServices(ServiceRegistry &registry, AppStateProviders &state,
                                                   ThemeTokens &theme, AppThemeController &themes);

// The settings' image cache over the artwork stack's disk cache; the stack
// outlives it.
std::shared_ptr<SettingsImageCache> settingsImageCache(ArtworkStack &artwork);

} // namespace tarvo
