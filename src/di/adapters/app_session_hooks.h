#pragma once

#include "auth/repositories/session_hooks.h"
#include "util/services/service_registry.h"

namespace tarvo {

class CrashReportService;
class LastPlaybackSessionStore;
class NavigationSystem;
class PlaybackManager;
class PluginSyncService;
class UserPreferences;

// The session layer's hooks over the application's registry, router and home
// refresh. What they use is resolved when they are made: the preferences are
// required (MissingRequiredService names them); the navigation comes with the
// windows, and the companion plugin's sync, the crash reports and the last
// audio session and the player with the application's modules, so a background run has none
// of them and the hooks that need one do nothing there.
class AppSessionHooks : public SessionHooks {
public:
    explicit AppSessionHooks(ServiceRegistry &registry);

    void setActiveServerClient(std::shared_ptr<MediaServerClient> client) override;
    void resetUserScopedSingletons() override;
    void setActiveStreamResolver(std::shared_ptr<MediaServerClient> client) override;
    void forgetStreamResolverClient() override;
    // Detaches the automatic downloads' background binding with its stored
    // state cleared, and disposes and unregisters the automatic-download
    // service; this platform creates neither, so usually nothing is there.
    void clearAutoDownloadForSignOut() override;
    bool keepSocketAlive() override;
    void navigate(const QString &location) override;
    void requestHomeRefresh() override;
    void flushCrashReports() override;
    void initLanguagePrefs(const nlohmann::json &configuration) override;
    void refreshMediaBrowse(bool signedIn) override;
    void resetPluginState() override;
    bool isPluginSyncInitializedForServer(const QString &serverId) override;
    QCoro::Task<void> syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId) override;
    QCoro::Task<bool> configureSeerr(std::shared_ptr<MediaServerClient> client, std::optional<QString> password,
                                     QString userName) override;
    void handlePluginEvent(std::shared_ptr<MediaServerClient> client, const nlohmann::json &event) override;

private:
    // What the hooks register, unregister and reset, and whether a service
    // was made at all.
    ServiceRegistry &m_registry;
    SessionService<UserPreferences> m_preferences;
    SessionService<NavigationSystem> m_navigation;
    SessionService<CrashReportService> m_crashes;
    SessionService<PluginSyncService> m_plugin;
    SessionService<LastPlaybackSessionStore> m_lastSession;
    SessionService<MediaServerClient> m_activeClient;
    SessionService<PlaybackManager> m_manager;
};

} // namespace tarvo
