#include "di/viewer_screen_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "ui/screens/playback/photo_player_screen_model.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

std::unique_ptr<PhotoViewerServices> photoViewerServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<PhotoViewerServices>(nullptr);
    services->clients = registry.required<MediaServerClientFactory>("The photo viewer");
    services->clock = Clock::system();
    services->router = &router;
    return services;
}

} // namespace tarvo
