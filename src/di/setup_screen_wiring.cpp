/*
 * Connects the setup wizard to the app's services in two steps. registerSetupWizardGate gives the
 * registry a factory for the shared gate, and setupWizardServices, which requires that gate,
 * collects what the wizard calls; the first must therefore have run before the second. Small
 * adapters stand in front of the plugin sync and of the home media bar, whose changes are passed
 * on as barChanged.
 */
#include "di/setup_screen_wiring.h"

#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "data/services/connectivity_service.h"
#include "data/repositories/media_bar_repository.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/screens/setup/setup_preview_data.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "util/device/platform_detection.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <design/theme_registry.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

namespace {

// The companion plugin's settings sync as the gate asks it.
class PluginSyncSetupSettings final : public SetupPluginSettings {
public:
    explicit PluginSyncSetupSettings(std::shared_ptr<PluginSyncService> plugin) : m_plugin(std::move(plugin)) {}
    bool pluginAvailable() const override { return m_plugin->pluginAvailable(); }
    bool pluginAbsent() const override { return m_plugin->pluginAbsent(); }
    bool syncInitialized(const QString &baseUrl, const QString &serverId) const override
    {
        return m_plugin->isSyncInitializedForServer(baseUrl, serverId);
    }

private:
    std::shared_ptr<PluginSyncService> m_plugin;
};

// The signed-in user's home media bar and the repository's direct fetch, as
// the registry holds them at each call.
class RegistryPreviewSources final : public SetupPreviewSources {
public:
    RegistryPreviewSources(SessionService<MediaBarViewModel> bar, SessionService<MediaBarRepository> repository)
        : m_bar(std::move(bar)), m_repository(std::move(repository))
    {
    }
    // More than a query: like the other bar methods it goes through watched(), which connects to a
    // bar it has not seen before. A bar's changes are passed on from the first such call onwards.
    bool hasMediaBar() override { return watched() != nullptr; }
    BarState barState() override
    {
        const std::shared_ptr<MediaBarViewModel> bar = watched();
        if (!bar)
            return BarState::other;
        if (std::holds_alternative<MediaBarReady>(bar->state()))
            return BarState::ready;
        // Having no bar and being in a state other than ready or disabled both come out as other,
        // so callers cannot tell the two apart here; hasMediaBar() can.
        return std::holds_alternative<MediaBarDisabled>(bar->state()) ? BarState::disabled : BarState::other;
    }
    std::vector<MediaBarSlideItem> barSlides() override
    {
        const std::shared_ptr<MediaBarViewModel> bar = watched();
        return bar ? bar->slides() : std::vector<MediaBarSlideItem>{};
    }
    QCoro::Task<void> loadBar(bool force) override { return loadWith(watched(), force); }
    // The outer optional tells a missing repository, where nothing is started, from a fetch whose
    // list may turn out empty.
    std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetchPreviewItems() override
    {
        std::shared_ptr<MediaBarRepository> repository = m_repository.current();
        if (!repository)
            return std::nullopt;
        return fetchWith(std::move(repository));
    }

private:
    // The current bar, its changes passed on once per bar.
    std::shared_ptr<MediaBarViewModel> watched()
    {
        std::shared_ptr<MediaBarViewModel> bar = m_bar.current();
        // Connecting at each call would multiply the signal: three calls on one bar would give
        // three barChanged for one change. m_watching turns null when its bar is destroyed, so a
        // new bar is connected even if it gets the same address.
        if (bar && bar.get() != m_watching.data()) {
            m_watching = bar.get();
            connect(bar.get(), &MediaBarViewModel::stateChanged, this, &SetupPreviewSources::barChanged);
        }
        return bar;
    }
    // The by-value pointer keeps the bar alive until loading ends. A null bar makes the task
    // complete without loading.
    static QCoro::Task<void> loadWith(std::shared_ptr<MediaBarViewModel> bar, bool force)
    {
        if (bar)
            co_await bar->loadNow(force);
    }
    static QCoro::Task<std::vector<MediaBarSlideItem>> fetchWith(std::shared_ptr<MediaBarRepository> repository)
    {
        co_return co_await repository->fetchPreviewItems();
    }

    SessionService<MediaBarViewModel> m_bar;
    SessionService<MediaBarRepository> m_repository;
    QPointer<MediaBarViewModel> m_watching;
};

Q_LOGGING_CATEGORY(lcSetupWiring, "tarvotv.di.setup")

} // namespace

void registerSetupWizardGate(ServiceRegistry &r)
{
    // The lambda runs when the gate is first asked for, so the services it looks up must be
    // registered by then, not yet at this call. The registry is captured by reference and has to
    // be alive at that time.
    r.registerLazySingleton<SetupWizardGate>([&r] {
        SetupWizardGate::Collaborators c;
        c.preferences = r.required<UserPreferences>("The setup wizard");
        c.clock = Clock::system();
        if (const std::shared_ptr<MediaServerClientFactory> clients = r.maybeGet<MediaServerClientFactory>()) {
            // The id counts only if the factory lists it: with entries a and c, an id of b gives
            // nullopt.
            c.serverIdOf = [clients](const MediaServerClient &client) -> std::optional<QString> {
                const QString id = clients->serverIdOf(client);
                for (const auto &entry : clients->clients())
                    if (entry.first == id)
                        return id;
                return std::nullopt; // the factory holds no entry for it
            };
        }
        // Without a connectivity service online stays unset, just as plugin does below without the
        // plugin sync.
        if (const std::shared_ptr<ConnectivityService> connectivity = r.maybeGet<ConnectivityService>())
            c.online = [connectivity] { return connectivity->isServerUsable(); };
        if (std::shared_ptr<PluginSyncService> plugin = r.maybeGet<PluginSyncService>())
            c.plugin = std::make_shared<PluginSyncSetupSettings>(std::move(plugin));
        // Evaluated at each call. A TV gets false whatever useMobileUi() would say; another device
        // also needs the mobile layout.
        c.allowBottomNavbar = [] { return !PlatformDetection::isTV() && PlatformDetection::useMobileUi(); };
        return std::make_shared<SetupWizardGate>(std::move(c));
    });
}

std::unique_ptr<SetupWizardServices> setupWizardServices(ServiceRegistry &registry, NavigationChrome &chrome)
{
    const char *const who = "The setup wizard";
    auto services = std::make_unique<SetupWizardServices>(nullptr);
    // A reference, so the assignments below fill the object that is returned.
    SetupWizardCollaborators &parts = services->parts;
    parts.gate = registry.required<SetupWizardGate>(who);
    parts.preferences = registry.required<UserPreferences>(who);
    parts.themes = registry.maybeGet<ThemeRegistry>();
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    parts.activeClient = [clients] { return clients->activeClientOrNull(); };
    // The chrome is captured by reference and has to outlive these services.
    parts.publishNavbarPosition = [&chrome](int position) { chrome.setPositionRequest(position); };
    parts.previews = std::make_shared<SetupPreviewData>(
        std::make_shared<RegistryPreviewSources>(registry.whenRegistered<MediaBarViewModel>(),
                                                 registry.whenRegistered<MediaBarRepository>()),
        Clock::system());
    // Without a user repository userName stays unset. With one, the user is looked up at each
    // call, and nobody being signed in gives an empty string.
    if (const std::shared_ptr<UserRepository> users = registry.maybeGet<UserRepository>())
        parts.userName = [users] {
            const std::optional<PrivateUser> &user = users->currentUser();
            return user ? user->name : QString();
        };
    // Captures the pointer as it is now, so previews must be assigned first. The load is detached,
    // and the wizard does not wait for it.
    parts.loadPreviews = [previews = parts.previews] {
        runDetached(previews->ensureLoaded(), lcSetupWiring, "loading the setup previews' items");
    };
    return services;
}

} // namespace tarvo
