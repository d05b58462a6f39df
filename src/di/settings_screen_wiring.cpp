#include "di/settings_screen_wiring.h"

#include "auth/repositories/session_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/app_update_service.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/library_grouping.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/plugin_themes.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/seerr_preferences.h"
#include <async_support/clock.h>
#include <server_core/device_info.h>
#include <server_core/media_server_client.h>
#include "di/app_state_providers.h"
#include "platform/app_distribution.h"
#include "preference/user_preferences.h"
#include "ui/screens/auth/pin/pin_prompts.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/services/service_registry.h"

#include <async_support/detached_task.h>
#include <design/app_theme_controller.h>
#include <design/theme_tokens.h>

#include <QLoggingCategory>

#include <QPointer>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSettingsWiring, "tarvotv.settings.wiring")

QCoro::Task<std::optional<bool>> pingPlugin(std::shared_ptr<PluginSyncService> plugin,
                                            std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        co_return std::nullopt;
    co_await plugin->refreshAvailability(client);
    co_return plugin->pluginAvailable();
}

// A theme by its id, or (not by id) a custom theme, "" being the built-in one.
QCoro::Task<void> applyTheme(QPointer<AppThemeController> controller, QString id, bool byId)
{
    if (!controller)
        co_return;
    if (byId)
        co_await controller->applyThemeById(std::move(id));
    else
        co_await controller->applyCustomTheme(std::move(id));
}
} // namespace

std::unique_ptr<SettingsServices> settingsServices(ServiceRegistry &registry, AppStateProviders &state,
                                                   ThemeTokens &theme, AppThemeController &themes)
{
    auto services = std::make_unique<SettingsServices>(nullptr);
    const char *const who = "The settings panel";
    services->preferences = registry.required<UserPreferences>(who);
    services->clock = Clock::system();
    services->plugin = registry.required<PluginSyncService>(who);
    services->pinPrompts = registry.required<PinPrompts>(who).get();
    const std::shared_ptr<SessionRepository> sessions = registry.required<SessionRepository>(who);
    services->currentUserId = [sessions] { return sessions->currentUserId().value_or(QString()); };
    services->activeUserIsAutoLoginTarget = [sessions] { return sessions->activeUserIsAutoLoginTarget(); };
    services->autoLoginTargetName = [sessions] { return sessions->autoLoginTargetDisplayName(); };
    services->applyAutoLogin = [sessions](pref::UserSelectBehavior behavior) {
        return sessions->applyAutoLoginForBehavior(behavior);
    };
    const QPointer<AppStateProviders> appState(&state);
    services->isAdministrator = [appState] { return appState && appState->isAdmin(); };
    const QPointer<ThemeTokens> tokens(&theme);
    services->glassTheme = [tokens] { return tokens && tokens->isGlass(); };
    services->inAppUpdates = [] { return AppDistribution::supportsInAppUpdates(); };
    // Emulator cores have no download target on this platform.
    services->coreDownloads = [] { return false; };
    // The achievements plugin's client is still a placeholder
    // (pending_services.h): its social features count as unavailable.
    services->socialAvailable = [] { return false; };
    const SessionService<SeerrPreferences> seerr = registry.whenRegistered<SeerrPreferences>();
    services->seerrEnabled = [seerr] {
        const std::shared_ptr<SeerrPreferences> preferences = seerr.current();
        return preferences && preferences->enabled();
    };
    const std::shared_ptr<PluginSyncService> plugin = services->plugin;
    const SessionService<MediaServerClient> client = registry.whenRegistered<MediaServerClient>();
    services->pushPersonalizationSync = [plugin, client] {
        const std::shared_ptr<MediaServerClient> active = client.current();
        if (active && plugin->pluginAvailable())
            runDetached(plugin->pushSettings(active), lcSettingsWiring, "pushing the settings");
    };
    services->serverGroupsIntoCollections = [client] { return serverGroupsBothIntoCollections(client.current()); };
    const SessionService<HomeViewModel> home = registry.whenRegistered<HomeViewModel>();
    services->reloadHomeRows = [home] {
        if (const std::shared_ptr<HomeViewModel> rows = home.current())
            runDetached(rows->load(false, true), lcSettingsWiring, "reloading home's rows");
    };
    const std::shared_ptr<DeviceInfo> device = registry.required<DeviceInfo>(who);
    services->appVersion = [device] { return device->version; };
    const std::shared_ptr<AppUpdateService> updates = registry.required<AppUpdateService>(who);
    services->checkForUpdates = [updates] { return updates->checkForUpdateNowDetailed(); };
    services->refreshPlugin = [plugin, client] { return pingPlugin(plugin, client.current()); };
    const SessionService<CustomExternalListsService> lists = registry.whenRegistered<CustomExternalListsService>();
    services->customLists = [lists] { return lists.current(); };
    const SessionService<SeerrRepository> seerrRepository = registry.whenRegistered<SeerrRepository>();
    services->seerrRepository = [seerrRepository] { return seerrRepository.current(); };
    services->seerrPreferences = [seerr] { return seerr.current(); };
    services->seerrLabel = [seerr] {
        const std::shared_ptr<SeerrPreferences> preferences = seerr.current();
        return preferences ? preferences->labelOrDefault() : QStringLiteral("Seerr");
    };
    services->themeStore = registry.required<ThemeStoreService>(who);
    const std::shared_ptr<UserPreferences> preferences = services->preferences;
    services->appliedThemeId = [preferences] { return preferences->get(PreferenceDeclarations::customThemeId); };
    const QPointer<AppThemeController> controller(&themes);
    services->applyThemeById = [controller](QString id) { return applyTheme(controller, std::move(id), true); };
    services->applyCustomTheme = [controller](QString id) { return applyTheme(controller, std::move(id), false); };
    SettingsServices *raw = services.get();
    QObject::connect(&state, &AppStateProviders::currentUserChanged, raw, &SettingsServices::changed);
    QObject::connect(&theme, &ThemeTokens::changed, raw, &SettingsServices::changed);
    return services;
}

} // namespace tarvo
