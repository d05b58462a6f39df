#include "di/viewer_screen_wiring.h"

#include "app/adapters/server_credentials.h"
#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/trailer_helpers.h"
#include "playback/services/theme_music_service.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/photo_player_screen_model.h"
#include "ui/screens/playback/trailer_player_screen_model.h"
#include "ui/screens/playback/trailer_stream.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcViewerWiring, "tarvotv.app.viewers")

std::unique_ptr<PhotoViewerServices> photoViewerServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<PhotoViewerServices>(nullptr);
    services->clients = registry.required<MediaServerClientFactory>("The photo viewer");
    services->clock = Clock::system();
    services->router = &router;
    return services;
}

std::unique_ptr<TrailerPlayerServices> trailerPlayerServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<TrailerPlayerServices>(nullptr);
    const char *const screen = "The trailer player";
    TrailerPlayerCollaborators &c = services->collaborators;
    c.clock = Clock::system();
    c.makeStream = []() -> std::unique_ptr<TrailerStream> { return std::make_unique<SecondaryTrailerStream>(); };
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(screen);
    c.requestHeaders = [activeClient, clients](const QUrl &url) {
        return serverCredentialsFor(url, activeClient.current(), clients->clients());
    };
    c.launchExternally = [](QString address) { return launchTrailerExternally(std::move(address)); };
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    c.canAutoFallback = [preferences] { return canAutoFallbackToYouTube(*preferences); };
    const SessionService<ThemeMusicService> music = registry.perSession<ThemeMusicService>(screen);
    c.externalAudioActive = [music](bool active) {
        if (const std::shared_ptr<ThemeMusicService> playing = music.current())
            playing->setExternalAudioActive(active);
    };
    const std::shared_ptr<PlaybackManager> manager = registry.required<PlaybackManager>(screen);
    c.pauseMainPlayback = [manager] {
        if (manager->state().isPlaying())
            runDetached(manager->pause(), lcViewerWiring, "pausing for a trailer");
    };
    services->router = &router;
    return services;
}

} // namespace tarvo
