#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// What the session layer asks of the application shell, the playback core and
// the companion-plugin services. Each default does nothing, so the session
// layer works before those subsystems exist.
class SessionHooks {
public:
    virtual ~SessionHooks() = default;

    // Application shell.
    virtual void setActiveServerClient(std::shared_ptr<MediaServerClient>) {}
    virtual void resetUserScopedSingletons() {}
    virtual void setActiveStreamResolver(std::shared_ptr<MediaServerClient>) {}
    virtual void forgetStreamResolverClient() {}
    virtual void clearAutoDownloadForSignOut() {}
    virtual void navigate(const QString &) {}
    virtual void requestHomeRefresh() {}

    // Companion plugin, achievements, server messages.
    virtual void resetPluginState() {}
    virtual bool isPluginSyncInitializedForServer(const QString &) { return true; }
    virtual QCoro::Task<void> syncOnLogin(std::shared_ptr<MediaServerClient>, QString) { co_return; }
    virtual QCoro::Task<bool> configureSeerr(std::shared_ptr<MediaServerClient>, std::optional<QString>, QString)
    {
        co_return false;
    }
    virtual void handlePluginEvent(std::shared_ptr<MediaServerClient>, const nlohmann::json &) {}
    virtual void flushCrashReports() {}
    virtual void initLanguagePrefs(const nlohmann::json &) {}

    // Media session of the operating system.
    virtual void refreshMediaBrowse(bool /*signedIn*/) {}

    // Playback core.
    virtual bool keepSocketAlive() { return false; }
};

} // namespace tarvo
