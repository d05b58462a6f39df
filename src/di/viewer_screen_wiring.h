#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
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

} // namespace tarvo
