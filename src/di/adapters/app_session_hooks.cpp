/*
 * Does the application's share of signing in and out. The base class needs just the registry: it
 * swaps the active clients, takes down the automatic downloads and applies the language settings.
 * The derived class adds the work of a run with windows on services it holds by shared pointer.
 * Signing in starts the achievements probe and the sync of the plugin, and resetPluginState clears
 * what these left behind. Work that the session need not wait for runs detached under the session
 * logging category.
 */
#include "di/adapters/app_session_hooks.h"

#include "playback/services/last_playback_session_store.h"
#include "async_support/detached_task.h"
#include "data/downloads/auto_download_service.h"
#include "data/services/crash_report_service.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "platform/background_refresh.h"
#include "data/services/plugin_sync_service.h"
#include "data/services/server_messages_service.h"
#include "data/repositories/multi_server_repository.h"
#include "di/modules/app_module.h"
#include "di/modules/playback_module.h"
#include "di/modules/server_module.h"
#include "util/services/service_registry.h"
#include "auth/services/headless_session_bootstrap.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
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
// A missing key or a value that is not text gives an empty string. The type test matters because
// reading a JSON null as a string would throw.
QString languageSetting(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

// The client and the preferences are kept as session services and read with current() at each use,
// so a change of session does not leave the hooks with an old object.
SessionRegistryHooks::SessionRegistryHooks(ServiceRegistry &registry)
    : m_registry(registry)
    , m_activeClient(registry.whenRegistered<MediaServerClient>())
    , m_preferences(registry.perSession<UserPreferences>("The session hooks"))
{
}

void SessionRegistryHooks::setActiveServerClient(std::shared_ptr<MediaServerClient> client)
{
    // The namespace prefix is needed: without it the name would find this member, which hides the
    // free function. The same goes for the three other forwarding methods.
    tarvo::setActiveServerClient(m_registry, std::move(client));
}

void SessionRegistryHooks::resetUserScopedSingletons() { tarvo::resetUserScopedSingletons(m_registry); }

void SessionRegistryHooks::setActiveStreamResolver(std::shared_ptr<MediaServerClient> client)
{
    tarvo::setActiveStreamResolver(m_registry, std::move(client));
}

void SessionRegistryHooks::forgetStreamResolverClient() { tarvo::forgetStreamResolverClient(m_registry); }

void SessionRegistryHooks::clearAutoDownloadForSignOut()
{
    // The binding is detached and unregistered first, while the service is still there. Both
    // blocks test for registration, so calling this again, or with neither present, does nothing.
    if (m_registry.isRegistered<AutoDownloadBackgroundBinding>()) {
        m_registry.get<AutoDownloadBackgroundBinding>()->detach(true);
        m_registry.unregister<AutoDownloadBackgroundBinding>();
    }
    if (m_registry.isRegistered<AutoDownloadService>()) {
        m_registry.get<AutoDownloadService>()->dispose();
        m_registry.unregister<AutoDownloadService>();
    }
}

void SessionRegistryHooks::initLanguagePrefs(const nlohmann::json &configuration)
{
    const std::shared_ptr<UserPreferences> preferences = m_preferences.current();
    // Without preferences, or with a configuration that is not an object, the language settings
    // stay as they are.
    if (!preferences || !configuration.is_object())
        return;
    // A key missing from the object is still passed on, as empty text: a configuration with just
    // AudioLanguagePreference "ger" gives "ger" and two empty strings.
    preferences->initLanguagePrefs({languageSetting(configuration, "AudioLanguagePreference"),
                                    languageSetting(configuration, "SubtitleLanguagePreference"),
                                    languageSetting(configuration, "SubtitleMode")});
}

AppSessionHooks::Parts AppSessionHooks::requiredParts(ServiceRegistry &registry)
{
    const char *const who = "The session hooks";
    Parts parts;
    parts.navigation = registry.required<NavigationSystem>(who);
    parts.crashes = registry.required<CrashReportService>(who);
    parts.plugin = registry.required<PluginSyncService>(who);
    parts.messages = registry.required<ServerMessagesService>(who);
    parts.lastSession = registry.required<LastPlaybackSessionStore>(who);
    parts.manager = registry.required<PlaybackManager>(who);
    parts.achievements = registry.required<AchievementsService>(who);
    parts.poller = registry.required<AchievementsPoller>(who);
    return parts;
}

// Parts filled in by hand may leave out the achievements service and the poller, which are tested
// before use. The other parts are used without a test and must be set.
AppSessionHooks::AppSessionHooks(ServiceRegistry &registry, Parts parts)
    : SessionRegistryHooks(registry), m_parts(std::move(parts))
{
}

bool AppSessionHooks::keepSocketAlive() { return m_parts.manager->state().isPlaying(); }

void AppSessionHooks::navigate(const QString &location) { m_parts.navigation->router().go(location); }

void AppSessionHooks::requestHomeRefresh() { m_parts.navigation->homeRefresh().requestNowOrAfterNavigation(); }

void AppSessionHooks::flushCrashReports() { m_parts.crashes->flushPending(); }

// Asking whether the headless bootstrap was created, not just registered, avoids fetching one
// merely to clear it. Forgetting the last audio session runs detached, so this method returns
// without waiting for it.
void AppSessionHooks::refreshMediaBrowse(bool signedIn)
{
    // The operating system's media session and the launcher rows of other
    // platforms have nothing to refresh on the desktop; a headless sign-in
    // made earlier in the run forgets its answer.
    if (m_registry.isCreated<HeadlessSessionBootstrap>())
        m_registry.get<HeadlessSessionBootstrap>()->forgetRememberedResult();
    // A signed-out user's last audio session must not be offered again.
    if (!signedIn)
        runDetached(m_parts.lastSession->clear(), lcSessionHooks, "forgetting the last audio session");
}

void AppSessionHooks::resetPluginState()
{
    m_parts.plugin->resetState();
    m_parts.messages->clear();
    // The poll is reset before the achievements client.
    if (m_parts.poller)
        m_parts.poller->reset();
    if (m_parts.achievements)
        m_parts.achievements->reset();
}

bool AppSessionHooks::isPluginSyncInitializedForServer(const QString &serverId)
{
    // With no active client the question is still asked, with an empty address, and the plugin
    // service decides the answer.
    const std::shared_ptr<MediaServerClient> client = m_activeClient.current();
    return m_parts.plugin->isSyncInitializedForServer(client ? client->baseUrl() : QString(), serverId);
}

namespace {
// The achievements plugin's probe, and its poll when it answered.
QCoro::Task<void> startAchievements(std::shared_ptr<AchievementsService> achievements,
                                    std::shared_ptr<AchievementsPoller> poller, std::shared_ptr<MediaServerClient> client)
{
    // The arguments are shared pointers taken by value, so they live in the coroutine while it
    // waits for the server, even after the sign-in that started it has returned.
    const bool available = co_await achievements->refreshAvailability(client);
    // Polling starts with the same client that was probed; without the plugin, no poll is started.
    if (available && poller)
        poller->startPolling(client);
}

// The clients of the stored servers signed in beside the session's own, so
// an item of one of them (a merged row's, one kept from before a restart)
// plays, shows and changes on its own server.
QCoro::Task<void> restoreServersBeside(std::shared_ptr<MultiServerRepository> servers)
{
    // The call is made for its effect on the stored servers; the answer serves the log line alone.
    // It may be null, which is logged as 0.
    const ServerUserSessions signedIn = co_await servers->getLoggedInServers();
    qCDebug(lcSessionHooks) << "servers signed in:" << (signedIn ? signedIn->size() : 0);
}
} // namespace

// The achievements probe and the other servers are started detached, ahead of the awaited plugin
// sync. A slow server among them does not hold up the sign-in, and the returned task ends with the
// plugin sync alone.
QCoro::Task<void> AppSessionHooks::syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    if (m_parts.achievements)
        runDetached(startAchievements(m_parts.achievements, m_parts.poller, client), lcSessionHooks, "starting the achievements client");
    // A registry without the multi-server repository gives null here, and this step is left out.
    if (const std::shared_ptr<MultiServerRepository> servers = m_registry.maybeGet<MultiServerRepository>())
        runDetached(restoreServersBeside(servers), lcSessionHooks, "the servers signed in beside the session");
    co_await m_parts.plugin->syncOnLogin(client, serverId);
}

QCoro::Task<bool> AppSessionHooks::configureSeerr(std::shared_ptr<MediaServerClient> client,
                                                  std::optional<QString> password, QString userName)
{
    const bool signedIn = co_await m_parts.plugin->configureSeerr(client, password, userName);
    co_return signedIn;
}

void AppSessionHooks::handlePluginEvent(std::shared_ptr<MediaServerClient> client, const nlohmann::json &event)
{
    runDetached(m_parts.plugin->handleServerEvent(client, event), lcSessionHooks, "a plugin event");
}

} // namespace tarvo
