#include "di/setup_screen_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "data/services/connectivity_service.h"
#include "data/services/plugin_sync_service.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "util/device/platform_detection.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <design/theme_registry.h>
#include <server_core/media_server_client.h>

namespace tarvo {

namespace {

// The companion plugin's settings sync as the gate asks it.
class PluginSyncSetupSettings final : public SetupPluginSettings {
public:
    explicit PluginSyncSetupSettings(std::shared_ptr<PluginSyncService> plugin) : m_plugin(std::move(plugin)) {}
    bool pluginAvailable() const override { return m_plugin->pluginAvailable(); }
    bool syncInitialized(const QString &baseUrl, const QString &serverId) const override
    {
        return m_plugin->isSyncInitializedForServer(baseUrl, serverId);
    }

private:
    std::shared_ptr<PluginSyncService> m_plugin;
};

} // namespace

void registerSetupWizardGate(ServiceRegistry &r)
{
    r.registerLazySingleton<SetupWizardGate>([&r] {
        SetupWizardGate::Collaborators c;
        c.preferences = r.required<UserPreferences>("The setup wizard");
        c.clock = Clock::system();
        if (const std::shared_ptr<MediaServerClientFactory> clients = r.maybeGet<MediaServerClientFactory>()) {
            c.serverIdOf = [clients](const MediaServerClient &client) -> std::optional<QString> {
                const QString id = clients->serverIdOf(client);
                for (const auto &entry : clients->clients())
                    if (entry.first == id)
                        return id;
                return std::nullopt; // the factory holds no entry for it
            };
        }
        if (const std::shared_ptr<ConnectivityService> connectivity = r.maybeGet<ConnectivityService>())
            c.online = [connectivity] { return connectivity->isServerUsable(); };
        if (std::shared_ptr<PluginSyncService> plugin = r.maybeGet<PluginSyncService>())
            c.plugin = std::make_shared<PluginSyncSetupSettings>(std::move(plugin));
        c.allowBottomNavbar = [] { return !PlatformDetection::isTV() && PlatformDetection::useMobileUi(); };
        return std::make_shared<SetupWizardGate>(std::move(c));
    });
}

std::unique_ptr<SetupWizardServices> setupWizardServices(ServiceRegistry &registry, NavigationChrome &chrome)
{
    const char *const who = "The setup wizard";
    auto services = std::make_unique<SetupWizardServices>(nullptr);
    SetupWizardCollaborators &parts = services->parts;
    parts.gate = registry.required<SetupWizardGate>(who);
    parts.preferences = registry.required<UserPreferences>(who);
    parts.themes = registry.maybeGet<ThemeRegistry>();
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    parts.activeClient = [clients] { return clients->activeClientOrNull(); };
    parts.publishNavbarPosition = [&chrome](int position) { chrome.setPositionRequest(position); };
    return services;
}

} // namespace tarvo
