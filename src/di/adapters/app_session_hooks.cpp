#include "di/adapters/app_session_hooks.h"

#include "di/adapters/last_playback_session_store.h"
#include "async_support/detached_task.h"
#include "data/downloads/auto_download_service.h"
#include "data/services/crash_report_service.h"
#include "platform/background_refresh.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/server_messages_service.h"
#include "di/modules/app_module.h"
#include "di/modules/playback_module.h"
#include "di/modules/server_module.h"
#include "util/services/service_registry.h"
#include "auth/services/headless_session_bootstrap.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"

#include <server_core/media_server_client.h>
#include <typed_preference_store/preference_store.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSessionHooks, "tarvotv.session")

namespace {
QString languageSetting(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

AppSessionHooks::AppSessionHooks(ServiceRegistry &registry)
    : m_registry(registry)
    , m_preferences(registry.perSession<UserPreferences>("The session hooks"))
    , m_navigation(registry.whenRegistered<NavigationSystem>())
    , m_crashes(registry.whenRegistered<CrashReportService>())
    , m_plugin(registry.whenRegistered<PluginSyncService>())
    , m_lastSession(registry.whenRegistered<LastPlaybackSessionStore>())
    , m_activeClient(registry.whenRegistered<MediaServerClient>())
    , m_manager(registry.whenRegistered<PlaybackManager>())
{
}

void AppSessionHooks::setActiveServerClient(std::shared_ptr<MediaServerClient> client)
{
    tarvo::setActiveServerClient(m_registry, std::move(client));
}

void AppSessionHooks::resetUserScopedSingletons() { tarvo::resetUserScopedSingletons(m_registry); }

void AppSessionHooks::setActiveStreamResolver(std::shared_ptr<MediaServerClient> client)
{
    tarvo::setActiveStreamResolver(m_registry, std::move(client));
}

void AppSessionHooks::forgetStreamResolverClient() { tarvo::forgetStreamResolverClient(m_registry); }

void AppSessionHooks::clearAutoDownloadForSignOut()
{
    if (m_registry.isRegistered<AutoDownloadBackgroundBinding>()) {
        m_registry.get<AutoDownloadBackgroundBinding>()->detach(true);
        m_registry.unregister<AutoDownloadBackgroundBinding>();
    }
    if (m_registry.isRegistered<AutoDownloadService>()) {
        m_registry.get<AutoDownloadService>()->dispose();
        m_registry.unregister<AutoDownloadService>();
    }
}

bool AppSessionHooks::keepSocketAlive()
{
    const std::shared_ptr<PlaybackManager> manager = m_manager.current();
    return manager && manager->state().isPlaying();
}

void AppSessionHooks::navigate(const QString &location)
{
    if (const std::shared_ptr<NavigationSystem> navigation = m_navigation.current())
        navigation->router().go(location);
}

void AppSessionHooks::requestHomeRefresh()
{
    if (const std::shared_ptr<NavigationSystem> navigation = m_navigation.current())
        navigation->homeRefresh().requestNowOrAfterNavigation();
}

void AppSessionHooks::flushCrashReports()
{
    if (const std::shared_ptr<CrashReportService> crashes = m_crashes.current())
        crashes->flushPending();
}

void AppSessionHooks::initLanguagePrefs(const nlohmann::json &configuration)
{
    const std::shared_ptr<UserPreferences> preferences = m_preferences.current();
    if (!preferences || !configuration.is_object())
        return;
    preferences->initLanguagePrefs({languageSetting(configuration, "AudioLanguagePreference"),
                                    languageSetting(configuration, "SubtitleLanguagePreference"),
                                    languageSetting(configuration, "SubtitleMode")});
}

void AppSessionHooks::refreshMediaBrowse(bool signedIn)
{
    // The operating system's media session and the launcher rows of other
    // platforms have nothing to refresh on the desktop.
    if (m_registry.isCreated<HeadlessSessionBootstrap>())
        m_registry.get<HeadlessSessionBootstrap>()->forgetRememberedResult();
    // A signed-out user's last audio session must not be offered again.
    if (!signedIn)
        if (const std::shared_ptr<LastPlaybackSessionStore> store = m_lastSession.current())
            runDetached(store->clear(), lcSessionHooks, "forgetting the last audio session");
}

void AppSessionHooks::resetPluginState()
{
    // A service not made yet knows nothing to forget.
    if (m_registry.isCreated<PluginSyncService>())
        m_registry.get<PluginSyncService>()->resetState();
    if (m_registry.isCreated<ServerMessagesService>())
        m_registry.get<ServerMessagesService>()->clear();
}

bool AppSessionHooks::isPluginSyncInitializedForServer(const QString &serverId)
{
    const std::shared_ptr<PluginSyncService> plugin = m_plugin.current();
    const std::shared_ptr<MediaServerClient> client = m_activeClient.current();
    return !plugin || plugin->isSyncInitializedForServer(client ? client->baseUrl() : QString(), serverId);
}

QCoro::Task<void> AppSessionHooks::syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    const std::shared_ptr<PluginSyncService> plugin = m_plugin.current();
    if (plugin)
        co_await plugin->syncOnLogin(client, serverId);
}

QCoro::Task<bool> AppSessionHooks::configureSeerr(std::shared_ptr<MediaServerClient> client,
                                                  std::optional<QString> password, QString userName)
{
    const std::shared_ptr<PluginSyncService> plugin = m_plugin.current();
    if (!plugin)
        co_return false;
    const bool signedIn = co_await plugin->configureSeerr(client, password, userName);
    co_return signedIn;
}

void AppSessionHooks::handlePluginEvent(std::shared_ptr<MediaServerClient> client, const nlohmann::json &event)
{
    if (const std::shared_ptr<PluginSyncService> plugin = m_plugin.current())
        runDetached(plugin->handleServerEvent(client, event), lcSessionHooks, "a plugin event");
}

} // namespace tarvo
