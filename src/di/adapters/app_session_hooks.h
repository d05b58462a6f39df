#pragma once

#include "auth/repositories/session_hooks.h"
#include "util/services/service_registry.h"

namespace tarvo {

class AchievementsPoller;
class AchievementsService;
class CrashReportService;
class LastPlaybackSessionStore;
class NavigationSystem;
class PlaybackManager;
class PluginSyncService;
class ServerMessagesService;
class UserPreferences;

// The session layer's work on the application's registry: the active
// server's client and stream resolver, the user-scoped services, the
// automatic downloads and the server's language settings. This is all a
// background run (no windows, no player) has; the preferences are required
// (MissingRequiredService names them).
class SessionRegistryHooks : public SessionHooks {
public:
    explicit SessionRegistryHooks(ServiceRegistry &registry);

    void setActiveServerClient(std::shared_ptr<MediaServerClient> client) override;
    void resetUserScopedSingletons() override;
    void setActiveStreamResolver(std::shared_ptr<MediaServerClient> client) override;
    void forgetStreamResolverClient() override;
    // Detaches the automatic downloads' background binding with its stored
    // state cleared, and disposes and unregisters the automatic-download
    // service; this platform creates neither, so usually nothing is there.
    void clearAutoDownloadForSignOut() override;
    void initLanguagePrefs(const nlohmann::json &configuration) override;

protected:
    // What the hooks register, unregister and reset.
    ServiceRegistry &m_registry;
    SessionService<MediaServerClient> m_activeClient;

private:
    SessionService<UserPreferences> m_preferences;
};

// The hooks of a run with windows: those above, and the router and home
// refresh, the crash reports, the companion plugin, the last audio session
// and the player, each taken when the hooks are made.
class AppSessionHooks final : public SessionRegistryHooks {
public:
    struct Parts {
        std::shared_ptr<NavigationSystem> navigation;
        std::shared_ptr<CrashReportService> crashes;
        std::shared_ptr<PluginSyncService> plugin;
        std::shared_ptr<ServerMessagesService> messages;
        std::shared_ptr<LastPlaybackSessionStore> lastSession;
        std::shared_ptr<PlaybackManager> manager;
        // Probed and polling after every sign-in, reset with the plugin state.
        std::shared_ptr<AchievementsService> achievements;
        std::shared_ptr<AchievementsPoller> poller;
    };
    // Every part from the registry: MissingRequiredService names the first
    // one that is not registered.
    static Parts requiredParts(ServiceRegistry &registry);

    AppSessionHooks(ServiceRegistry &registry, Parts parts);

    bool keepSocketAlive() override;
    void navigate(const QString &location) override;
    void requestHomeRefresh() override;
    void flushCrashReports() override;
    void refreshMediaBrowse(bool signedIn) override;
    void resetPluginState() override;
    bool isPluginSyncInitializedForServer(const QString &serverId) override;
    QCoro::Task<void> syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId) override;
    QCoro::Task<bool> configureSeerr(std::shared_ptr<MediaServerClient> client, std::optional<QString> password,
                                     QString userName) override;
    void handlePluginEvent(std::shared_ptr<MediaServerClient> client, const nlohmann::json &event) override;

private:
    Parts m_parts;
};

} // namespace tarvo
