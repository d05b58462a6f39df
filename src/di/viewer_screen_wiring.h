#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class PhotoViewerServices;
class ServiceRegistry;

// What the photo viewer is made with: each photo's own server's client
// (the active one for a photo without a server id) and the system clock.
std::unique_ptr<PhotoViewerServices> photoViewerServices(ServiceRegistry &registry, AppRouter &router);

} // namespace tarvo
