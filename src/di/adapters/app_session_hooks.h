#pragma once

#include "auth/repositories/session_hooks.h"

namespace tarvo {

class ServiceRegistry;

// The session layer's hooks over the application's registry, router and home
// refresh. Services that do not exist yet are skipped.
class AppSessionHooks : public SessionHooks {
public:
    explicit AppSessionHooks(ServiceRegistry &registry) : m_registry(registry) {}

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
    ServiceRegistry &m_registry;
};

} // namespace tarvo
