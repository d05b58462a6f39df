#pragma once

#include <memory>

namespace tarvo {

class ArtworkPipeline;
class HomeScreenServices;
class ServiceRegistry;

// What the home screen is made with: the session's home view model, the
// background, theme music, connectivity, socket and playback services read
// when the screen is built, a preview player over a secondary engine, and
// row-image prefetches through the artwork pipeline at low priority.
std::unique_ptr<HomeScreenServices> homeScreenServices(ServiceRegistry &registry, ArtworkPipeline *artwork);

} // namespace tarvo
