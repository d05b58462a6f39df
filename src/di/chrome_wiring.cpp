#include "di/chrome_wiring.h"

#include "data/games/game_library.h"
#include "di/adapters/chrome_playback_adapter.h"
#include "di/adapters/chrome_messages_adapter.h"
#include "di/adapters/chrome_plugin_adapter.h"
#include "di/adapters/chrome_social_adapter.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "data/services/plugin_sync_service.h"
#include "di/adapters/chrome_saved_media_adapter.h"
#include "data/services/server_messages_service.h"
#include "data/downloads/saved_media_presence.h"
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/user_views_repository.h"
#include "util/services/service_registry.h"
#include "ui/components/chrome/adapters/chrome_adapters.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/pin/pin_prompts.h"

#include <typed_preference_store/preference_store.h>
#include <server_core/media_server_client.h>

#include "playback_core/playback_manager.h"

namespace tarvo {

void installChromeAdapters(ServiceRegistry &registry, ChromeServices &services)
{
    const char *const screen = "The navigation chrome";
    const SessionService<MediaServerClient> active = registry.whenRegistered<MediaServerClient>();
    auto activeClient = [active]() -> std::shared_ptr<MediaServerClient> { return active.current(); };

    std::shared_ptr<SessionRepository> sessions = registry.required<SessionRepository>(screen);
    ChromeSessionAdapter::Parts parts;
    parts.sessions = sessions;
    parts.servers = registry.required<ServerRepository>(screen);
    parts.store = registry.required<AuthenticationStore>(screen);
    parts.users = registry.required<UserRepository>(screen);
    parts.pinStore = registry.required<PreferenceStore>(screen);
    parts.activeClient = activeClient;
    std::shared_ptr<PreferenceStore> pinStore = parts.pinStore;
    auto session = std::make_shared<ChromeSessionAdapter>(std::move(parts));
    // Optional: without a dialog host to ask in, a PIN-locked user is not switched to.
    if (std::shared_ptr<PinPrompts> prompts = registry.maybeGet<PinPrompts>()) {
        session->setPinPrompt([pinStore, prompts](QString serverId, QString userId) {
            Q_UNUSED(serverId)
            return ChromeSessionAdapter::askUserPin(prompts, pinStore, userId);
        });
    }
    services.setSession(session);

    // The user-scoped repositories are made again for every session: the
    // session's, and only while a client exists to build them on.
    const SessionService<UserViewsRepository> userViews = registry.perSession<UserViewsRepository>(screen);
    auto views = [active, userViews]() -> std::shared_ptr<UserViewsRepository> {
        return active.current() ? userViews.current() : nullptr;
    };
    // Optional: without it the bars list the active server's libraries only.
    const SessionService<MultiServerRepository> servers = registry.whenRegistered<MultiServerRepository>();
    auto multiServer = [active, servers]() -> std::shared_ptr<MultiServerRepository> {
        return active.current() ? servers.current() : nullptr;
    };
    // Optional: without it games libraries are judged by their name and type.
    const SessionService<games::GameLibraryRegistry> gameLibraries = registry.whenRegistered<games::GameLibraryRegistry>();
    auto games = [active, gameLibraries]() -> std::shared_ptr<games::GameLibraryRegistry> {
        return active.current() ? gameLibraries.current() : nullptr;
    };
    auto libraries = std::make_shared<ChromeLibraryAdapter>(views, multiServer, games);
    QObject::connect(sessions.get(), &SessionRepository::sessionChanged, libraries.get(),
                     &ChromeLibraryAdapter::sessionChanged);
    services.setLibraries(libraries);
    // Optional: without the playback manager the bars show nothing playing.
    if (const std::shared_ptr<PlaybackManager> manager = registry.maybeGet<PlaybackManager>())
        services.setPlayback(std::make_shared<ChromePlaybackAdapter>(manager, activeClient));
    // The saved-media entries, while anything is saved or on its way.
    // Optional: without the offline store the bars show none.
    if (const std::shared_ptr<SavedMediaPresence> presence = registry.maybeGet<SavedMediaPresence>()) {
        auto savedMedia = std::make_shared<ChromeSavedMediaAdapter>();
        savedMedia->bind(presence);
        services.setSavedMedia(savedMedia);
    }
    // The administrator's messages of the signed-in server.
    // Optional: without the service the bars show no messages.
    if (const std::shared_ptr<ServerMessagesService> messages = registry.maybeGet<ServerMessagesService>())
        services.setMessages(std::make_shared<ChromeMessagesAdapter>(messages));
    // The request service's entry, while the plugin switches it on.
    // Optional: without the plugin client the bars offer no such entry.
    if (const std::shared_ptr<PluginSyncService> plugin = registry.maybeGet<PluginSyncService>())
        services.setPlugin(std::make_shared<ChromePluginAdapter>(plugin));
    // The friends entry and its count, while the achievements plugin offers friends.
    // Optional: without the plugin client the bars offer no such entry.
    const std::shared_ptr<AchievementsService> achievements = registry.maybeGet<AchievementsService>();
    const std::shared_ptr<AchievementsPoller> poller = registry.maybeGet<AchievementsPoller>();
    if (achievements && poller)
        services.setSocial(std::make_shared<ChromeSocialAdapter>(achievements, poller));
}

} // namespace tarvo
