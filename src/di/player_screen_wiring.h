#pragma once

#include <memory>

namespace tarvo {

class AppRouter;
class ArtworkPipeline;
class GlobalKeyFilter;
class PlayerWindow;
class ServiceRegistry;
class VideoPlayerServices;

// What the video player screens are made with, over the registry's playback
// manager, preferences and libmpv engine. SyncPlay and casting have no
// service yet: the screen sees no group and no cast target. Seek thumbnails
// and logos load through the artwork pipeline with the session's credentials.
std::unique_ptr<VideoPlayerServices> videoPlayerServices(ServiceRegistry &registry, PlayerWindow *window,
                                                         AppRouter &router, GlobalKeyFilter &keys,
                                                         ArtworkPipeline *artwork = nullptr);

} // namespace tarvo
