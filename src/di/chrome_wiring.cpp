#include "di/chrome_wiring.h"

#include "app/adapters/chrome_playback_adapter.h"
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_store.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/user_views_repository.h"
#include "util/services/service_registry.h"
#include "ui/components/chrome/adapters/chrome_adapters.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/screens/auth/pin/pin_prompts.h"

#include <typed_preference_store/preference_store.h>
#include <server_core/media_server_client.h>

#include "playback_core/playback_manager.h"

namespace tarvo {

void installChromeAdapters(ServiceRegistry &registry, ChromeServices &services)
{
    ServiceRegistry *r = &registry;
    auto activeClient = [r]() -> std::shared_ptr<MediaServerClient> { return r->maybeGet<MediaServerClient>(); };

    std::shared_ptr<SessionRepository> sessions = registry.maybeGet<SessionRepository>();
    if (sessions) {
        ChromeSessionAdapter::Parts parts;
        parts.sessions = sessions;
        parts.servers = registry.maybeGet<ServerRepository>();
        parts.store = registry.maybeGet<AuthenticationStore>();
        parts.users = registry.maybeGet<UserRepository>();
        parts.pinStore = registry.maybeGet<PreferenceStore>();
        parts.activeClient = activeClient;
        std::shared_ptr<PreferenceStore> pinStore = parts.pinStore;
        auto session = std::make_shared<ChromeSessionAdapter>(std::move(parts));
        std::shared_ptr<PinPrompts> prompts = registry.maybeGet<PinPrompts>();
        if (pinStore && prompts) {
            session->setPinPrompt([pinStore, prompts](QString serverId, QString userId) {
                Q_UNUSED(serverId)
                return ChromeSessionAdapter::askUserPin(prompts, pinStore, userId);
            });
        }
        services.setSession(session);
    }

    // The user-scoped repositories are made again for every session: ask the
    // registry each time, and only while a client exists to build them on.
    auto views = [r]() -> std::shared_ptr<UserViewsRepository> {
        if (!r->isRegistered<MediaServerClient>())
            return nullptr;
        return r->maybeGet<UserViewsRepository>();
    };
    auto multiServer = [r]() -> std::shared_ptr<MultiServerRepository> {
        if (!r->isRegistered<MediaServerClient>())
            return nullptr;
        return r->maybeGet<MultiServerRepository>();
    };
    auto libraries = std::make_shared<ChromeLibraryAdapter>(views, multiServer);
    if (sessions)
        QObject::connect(sessions.get(), &SessionRepository::sessionChanged, libraries.get(),
                         &ChromeLibraryAdapter::sessionChanged);
    services.setLibraries(libraries);
    if (auto manager = registry.maybeGet<PlaybackManager>())
        services.setPlayback(std::make_shared<ChromePlaybackAdapter>(manager, activeClient));
    // Server messages, social features, saved media and the
    // companion plugin keep their inert sources until those services exist.
}

} // namespace tarvo
