#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class ExternalHandoffServices;
class PhotoViewerServices;
class ServiceRegistry;
class TrailerPlayerServices;

// What the photo viewer is made with: each photo's own server's client
// (the active one for a photo without a server id) and the system clock.
std::unique_ptr<PhotoViewerServices> photoViewerServices(ServiceRegistry &registry, AppRouter &router);

// What the trailer page is made with: a player of its own for direct links
// (the server's credentials only for the server's own origin), the system
// browser for the video site's watch page (never in kids mode by itself),
// and while it is open theme music hears of its sound and the main playback
// pauses.
std::unique_ptr<TrailerPlayerServices> trailerPlayerServices(ServiceRegistry &registry, AppRouter &router);

// What the external-player hand-off page is made with: the playback
// manager's deferred queue and the external-player service. Nothing on this
// platform opens the page: the manager defers no start to an external player.
std::unique_ptr<ExternalHandoffServices> externalHandoffServices(ServiceRegistry &registry, AppRouter &router);

} // namespace tarvo
