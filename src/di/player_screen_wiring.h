#pragma once

#include "ui/screens/playback/player_activity_tellers.h"

#include <memory>

namespace tarvo {

class AppRouter;
class ArtworkPipeline;
class GlobalKeyFilter;
class PlayerActivity;
class PlayerImages;
class PlayerItemServices;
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

enum class PlayerLayout;

// The layout the players of this run take: TV, phone or desktop.
PlayerLayout playerLayout();

// The queue's items on their own servers (the active one for an item
// without a server id): their clients, favourite and played marks.
std::shared_ptr<PlayerItemServices> playerItemServices(ServiceRegistry &registry, const char *screen);
// Images through the artwork pipeline with the session's credentials; none without a pipeline.
std::shared_ptr<PlayerImages> playerImages(ArtworkPipeline *artwork);

// What a player tells while it plays: the screensaver that playback is
// active, the session's theme music that another player's sound plays.
std::shared_ptr<PlayerActivity> playerActivity(ServiceRegistry &registry, const char *screen,
                                               PlayerActivityCount count);

} // namespace tarvo
