#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class ItemDetailServices;
class ServiceRegistry;

// What the item detail pages are made with: each page's view model gets the
// client of the route's server (else the active one) and the session's
// repositories and services at the moment the page opens, and the companion
// plugin's answers as its last availability check left them. The pages share
// the background and theme-music services, and play from a chapter through
// the video player's launch with the playback manager.
std::unique_ptr<ItemDetailServices> itemDetailServices(ServiceRegistry &registry, AppRouter &router);

} // namespace tarvo
